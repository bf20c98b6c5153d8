#pragma once
// What the windowing system under us can do. Subsystem code asks these instead of
// looking at the platform itself.
namespace gui::Platform {

bool isX11();
// X11 served by XWayland: root grabs and global positions see only X clients.
bool isXWayland();
bool hasGlobalPositions();
bool hasPointerGrab();
bool canGrabScreen();
bool compositorActive();
// Global key grabs fire whatever window has the focus.
bool hasGlobalKeyGrabs();

} // namespace gui::Platform

#pragma once
// What the windowing system under us can do. Subsystem code asks these instead of
// looking at the platform itself.
class QWidget;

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
// Brings a shown top-level window to the front and gives it the focus, as the user asked
// (a restore from the tray): past the window manager's focus-stealing rules where it has them.
void activateForUser(QWidget* window);

} // namespace gui::Platform

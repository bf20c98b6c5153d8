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
// The window manager shows the top-level window in its normal state (not iconified), whatever
// the toolkit's own state says: that state can lag when the window manager restores a window
// before the toolkit has seen it minimized. False where this cannot be known.
bool shownNormally(QWidget* window);
// Asks the window manager to move the top-level window with the pointer while the left button
// is held (false where none does it); endSystemMove() ends it at the release in any case.
bool startSystemMove(QWidget* window);
void endSystemMove(QWidget* window);
// Sets a top-level window's opacity and has the window system see it at once (the toolkit
// holds the request until it next writes to the server); at 1 the window is plain opaque again.
void setWindowOpacity(QWidget* window, double level);

} // namespace gui::Platform

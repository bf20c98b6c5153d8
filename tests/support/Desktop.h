#pragma once
// A desktop on the test binary's own X server: a window manager (openbox) and a notification
// area (trayer), each started once per binary and ended with it, and what a user sees of the
// windows on it.
#include <QList>
#include <QString>

class QWidget;

namespace testsupport {

// openbox without session management; true once it manages windows.
bool startWindowManager();
// trayer at the screen's top right edge; true once it runs.
bool startTray();

// The window manager has taken the top-level widget over (it set the frame extents).
bool isManaged(const QWidget& window);
// Shows a top-level widget and waits until the window manager has taken it over. Right after
// its start the manager may still pass a new window by: it is mapped again then.
bool showManaged(QWidget& window);
// The managed windows from the bottom to the top of the stack.
QList<quint64> stackingOrder();

// The whole screen as a PNG in the build tree's screenshots folder; the file's path, or an
// empty string when it could not be taken.
QString screenshot(const QString& name);

} // namespace testsupport

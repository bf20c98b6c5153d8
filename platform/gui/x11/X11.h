#pragma once
// The X11 calls the suite makes. No X header leaks out of this folder.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace gui::x11 {

bool compositorActive();
// Sends what the toolkit queued about a window's opacity now; an opaque window loses the
// opacity property, as compositors expect of one that is no longer faded.
void sendWindowOpacity(std::uintptr_t window, bool opaque);
// Asks the window manager to show, raise and focus a top-level window for a user's action.
bool activateWindow(std::uintptr_t window);
// Tells the window manager to end a move or resize it was asked to start for the window (the
// button went up before it took the pointer, so it would wait for a release that never comes).
void cancelMoveResize(std::uintptr_t window);
// The window manager's ICCCM state of a top-level window: 0 withdrawn, 1 normal, 3 iconic;
// -1 when it has set none.
int windowManagerState(std::uintptr_t window);

// The name the running window manager gives itself ("Openbox"); empty when none runs or says.
QString windowManagerName();
// Replaces a top-level window's window types (_NET_WM_WINDOW_TYPE_ + each name, the first
// preferred). Window managers read them when they take the window over, that is when it is mapped.
void setWindowTypes(std::uintptr_t window, const QList<QByteArray>& types);

// Restacks a top-level window directly under another (both mapped or not), without focus.
bool stackBelow(std::uintptr_t window, std::uintptr_t sibling);

// Global key grabs on the root window. Each grab also covers the Caps Lock, Num Lock and
// Scroll Lock variants (taken from the server's modifier map) and is renewed when the
// keyboard mapping changes. Auto-repeated presses are dropped.
class KeyGrabber final : public QObject {
    Q_OBJECT
public:
    explicit KeyGrabber(QObject* parent = nullptr);
    ~KeyGrabber() override;

    // modifiers: 1 Alt, 2 Ctrl, 4 Shift. False when the key has no key code here or
    // another client holds the combination.
    bool grab(int id, std::uint32_t keysym, unsigned modifiers);
    void ungrab(int id);

signals:
    void activated(int id);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace gui::x11

#pragma once
// A nested event loop for menu and drag tracking. Its router sees every event of the
// application first (AppHooks). Exceptions never cross Qt's event loop: the router's
// work runs through Guard, which stashes an exception and leaves; the owner rethrows it
// after its own clean-up. The capture is a logical owner plus, where the platform has
// pointer grabs, a grab on a small always-mapped anchor window (it survives reparenting
// of the tracked windows). Another grab, a modal dialog opening, a failed grab or the
// application losing activation count as the capture lost, which ends the loop. Keys
// pressed inside the loop belong to it: their repeats and releases after it ends are dropped,
// so neither their text nor an Alt-tap release reaches the application.
#include "platform/gui/AppHooks.h"

#include <QEventLoop>
#include <QPoint>
#include <QPointer>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMouseEvent;
class QWidget;

namespace gui {

class ModalLoop final {
public:
    using Router = AppHooks::Observer;

    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    // False when the grab failed: the capture then counts as lost at once.
    bool SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return FCapture && !FLost; }
    // Runs once when the capture is lost, before the loop is told to leave.
    std::function<void()> OnCaptureLost;

    // Runs until Quit (at once when Quit came first); the router sees every event meanwhile.
    void Exec(Router router);
    void Quit();
    bool Quitting() const { return FQuit; }
    // How many loops run now (nested ones count each).
    static int RunningCount();

    // Runs f; an exception is stashed and the loop leaves.
    template <class F>
    bool Guard(F&& f) noexcept
    {
        try {
            f();
            return true;
        } catch (...) {
            Stash(std::current_exception());
            return false;
        }
    }
    void Stash(std::exception_ptr e);
    // Throws what was stashed, if anything.
    void RethrowStashed();

    // Leaves, keeping the press: ReplayPress hands it to the widget under its point.
    void LeaveWithPress(const QMouseEvent& press);
    // Posts the kept press (call once the loop has unwound and the owner has cleaned up).
    void ReplayPress();

    // The window that holds the pointer grab.
    static QWidget* anchor();

private:
    bool watch(QObject* receiver, QEvent* event);
    void lose();

    void noteKey(const QEvent* event);

    QEventLoop FLoop;
    std::vector<int> FHeldKeys;
    bool FCapture = false;
    bool FLost = false;
    bool FQuit = false;
    bool FRunning = false;
    std::exception_ptr FStashed;
    struct Press {
        QPoint global;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        bool doubleClick;
    };
    std::optional<Press> FPress;
    AppHooks::Handle FRouter;
};

} // namespace gui

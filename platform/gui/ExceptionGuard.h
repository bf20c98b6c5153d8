#pragma once
// Exceptions never cross Qt's event loop or a C callback: whatever reaches a guard is
// shown in the error box (caption: the application title) and the program goes on.
#include "platform/gui/core/Event.h"

#include <QApplication>

#include <exception>
#include <utility>

namespace gui {

// Makes HandleException show the error box (the Application does this itself).
void installErrorBox();

// Runs f; an exception goes to HandleException. True when f returned normally.
template <typename F>
bool guarded(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

// The programs' application object: an exception thrown by any event handler is caught
// in notify() and shown, and the event counts as handled.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    // Call before the application object exists: X11 first with Wayland as the fallback
    // (unless QT_QPA_PLATFORM or -platform decides), and whole-number device-pixel ratios
    // so that logical pixels stay exact.
    static void prepare(int argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace gui

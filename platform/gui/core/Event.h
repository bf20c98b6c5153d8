#pragma once
// A single-cast component event (OnClick, OnChange, OnTimer, ...): assignable, clearable,
// Assigned(). Invoking it runs the handler inside the exception guard, so an exception never
// crosses Qt's event loop: it is shown the way the application shows errors, and the caller goes on.
#include <QString>

#include <exception>
#include <functional>
#include <utility>

namespace gui {

// Shows an error that escaped a handler. The UI layer installs the error box; without one the
// message is logged. Safe to call from any thread: other threads hand it to the GUI thread.
void HandleException(std::exception_ptr error);
using ExceptionHandler = std::function<void(const QString& message)>;
void SetExceptionHandler(ExceptionHandler handler);
// The text an escaped exception shows.
QString ExceptionMessage(std::exception_ptr error);

template <class... Args>
class Event {
public:
    Event() = default;
    template <class F>
    Event& operator=(F&& handler)
    {
        FHandler = std::function<void(Args...)>(std::forward<F>(handler));
        return *this;
    }
    Event& operator=(std::nullptr_t)
    {
        FHandler = nullptr;
        return *this;
    }
    void clear() { FHandler = nullptr; }
    bool Assigned() const { return static_cast<bool>(FHandler); }
    void operator()(Args... args) const
    {
        if (!FHandler)
            return;
        try {
            FHandler(args...);
        } catch (...) {
            HandleException(std::current_exception());
        }
    }

private:
    std::function<void(Args...)> FHandler;
};

} // namespace gui

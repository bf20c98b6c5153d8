#pragma once
// A single-cast component event (OnClick, OnChange, ...): assignable, clearable, Assigned().
// Invoking it runs the handler inside a guard, so an exception never crosses Qt's event loop.
#include <QtGlobal>

#include <exception>
#include <functional>
#include <utility>

namespace widgets {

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
        } catch (const std::exception& e) {
            qWarning("event handler failed: %s", e.what());
        } catch (...) {
            qWarning("event handler failed");
        }
    }

private:
    std::function<void(Args...)> FHandler;
};

} // namespace widgets

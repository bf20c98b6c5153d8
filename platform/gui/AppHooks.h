#pragma once
// The only event filter on the application object. Observers run in a fixed order: the
// innermost modal loop's router first, then the hooks in the order they were added.
// An observer consumes an event by answering true; input-method events always go on.
#include <QObject>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace gui {

class AppHooks final : public QObject {
public:
    using Observer = std::function<bool(QObject* receiver, QEvent* event)>;

    // Removes its observer when it goes (move-only).
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&& other) noexcept : FId(std::exchange(other.FId, 0)) {}
        Handle& operator=(Handle&& other) noexcept;
        ~Handle() { reset(); }
        void reset();
        explicit operator bool() const { return FId != 0; }

    private:
        friend class AppHooks;
        explicit Handle(std::uint64_t id) : FId(id) {}
        std::uint64_t FId = 0;
    };

    // Created on first use, on the application object.
    static AppHooks& instance();

    [[nodiscard]] Handle addHook(Observer observer);
    // A modal loop's router; the newest (innermost) one is asked first.
    [[nodiscard]] Handle pushRouter(Observer router);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AppHooks(QObject* parent);
    struct Entry {
        std::uint64_t id;
        Observer observer;
    };
    void remove(std::uint64_t id);

    std::vector<Entry> FRouters;
    std::vector<Entry> FHooks;
    std::uint64_t FNextId = 1;
};

} // namespace gui

#include "platform/gui/AppHooks.h"

#include "platform/gui/ExceptionGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <algorithm>

namespace gui {
namespace {
QPointer<AppHooks> g_hooks;

bool isInputMethod(const QEvent* event)
{
    return event->type() == QEvent::InputMethod || event->type() == QEvent::InputMethodQuery;
}
} // namespace

AppHooks::Handle& AppHooks::Handle::operator=(Handle&& other) noexcept
{
    if (this != &other) {
        reset();
        FId = std::exchange(other.FId, 0);
    }
    return *this;
}

void AppHooks::Handle::reset()
{
    if (FId != 0 && g_hooks)
        g_hooks->remove(FId);
    FId = 0;
}

AppHooks::AppHooks(QObject* parent) : QObject(parent)
{
    parent->installEventFilter(this);
}

AppHooks& AppHooks::instance()
{
    if (!g_hooks) {
        Q_ASSERT(QCoreApplication::instance());
        g_hooks = new AppHooks(QCoreApplication::instance());
    }
    return *g_hooks;
}

AppHooks::Handle AppHooks::addHook(Observer observer)
{
    const std::uint64_t id = FNextId++;
    FHooks.push_back({id, std::move(observer)});
    return Handle(id);
}

AppHooks::Handle AppHooks::pushRouter(Observer router)
{
    const std::uint64_t id = FNextId++;
    FRouters.push_back({id, std::move(router)});
    return Handle(id);
}

void AppHooks::remove(std::uint64_t id)
{
    const auto byId = [id](const Entry& e) { return e.id == id; };
    FRouters.erase(std::remove_if(FRouters.begin(), FRouters.end(), byId), FRouters.end());
    FHooks.erase(std::remove_if(FHooks.begin(), FHooks.end(), byId), FHooks.end());
}

bool AppHooks::eventFilter(QObject* watched, QEvent* event)
{
    // Observers may add or remove observers while they run: work on a snapshot of ids
    // and skip those that went away meanwhile.
    std::vector<std::uint64_t> order;
    order.reserve(FHooks.size() + 1);
    if (!FRouters.empty())
        order.push_back(FRouters.back().id);
    for (const Entry& e : FHooks)
        order.push_back(e.id);

    const bool mayConsume = !isInputMethod(event);
    for (const std::uint64_t id : order) {
        const auto find = [id](const std::vector<Entry>& list) -> const Observer* {
            for (const Entry& e : list)
                if (e.id == id)
                    return &e.observer;
            return nullptr;
        };
        const Observer* found = find(FRouters);
        if (!found)
            found = find(FHooks);
        if (!found)
            continue;
        const Observer observer = *found;
        bool consumed = false;
        guarded([&] { consumed = observer(watched, event); });
        if (consumed && mayConsume)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gui

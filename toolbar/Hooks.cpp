#include "toolbar/Hooks.h"

#include "platform/gui/AppHooks.h"
#include "platform/gui/Component.h"
#include "platform/gui/core/Event.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWidget>

#include <algorithm>
#include <array>
#include <vector>

Q_LOGGING_CATEGORY(lcToolbarHooks, "tarnix.toolbar")

namespace toolbar {
namespace {

struct HookUser {
    const void* owner;
    unsigned kinds; // bit n: kind n
};

struct HookEntry {
    THookProc proc;
    THookProcCodes codes; // as first registered
    std::vector<HookUser> users;
};

thread_local std::vector<HookEntry>* t_procs = nullptr;
thread_local std::array<int, 3> t_useCounts{};
thread_local std::array<gui::AppHooks::Handle*, 3> t_handles{};

int kindOf(THookProcCode code)
{
    return code <= hpSendWindowPosChanged ? 0 : (code == hpPreDestroy ? 1 : 2);
}

void dispatch(THookProcCode code, QObject* wnd, std::intptr_t wParam, std::intptr_t lParam)
{
    if (!t_procs)
        return;
    // A snapshot: procedures may remove themselves or others while they run.
    std::vector<THookProc> order;
    for (const HookEntry& e : *t_procs)
        if (e.codes.contains(code))
            order.push_back(e.proc);
    for (THookProc proc : order) {
        if (!t_procs || std::none_of(t_procs->begin(), t_procs->end(), [proc](const HookEntry& e) { return e.proc == proc; }))
            continue;
        try {
            proc(code, wnd, wParam, lParam);
        } catch (...) {
            qCWarning(lcToolbarHooks) << "a hook procedure failed:" << gui::ExceptionMessage(std::current_exception());
        }
    }
}

bool isInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

bool observe(int kind, QObject* receiver, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (kind == 0) {
        if (t == QEvent::WindowActivate || t == QEvent::WindowDeactivate) {
            dispatch(hpSendActivate, receiver, t == QEvent::WindowActivate ? 1 : 0, 0);
        } else if (t == QEvent::ApplicationStateChange) {
            dispatch(hpSendActivateApp, receiver, std::intptr_t(QGuiApplication::applicationState()), 0);
        } else if (receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow()) {
            std::intptr_t flags = -1;
            switch (t) {
            case QEvent::Show: flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE; break;
            case QEvent::Hide: flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE; break;
            case QEvent::Move: flags = SWP_NOSIZE; break;
            case QEvent::Resize: flags = SWP_NOMOVE; break;
            case QEvent::WindowStateChange: flags = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE; break;
            default: break;
            }
            if (flags >= 0)
                dispatch(hpSendWindowPosChanged, receiver, 0, flags);
        }
    } else if (kind == 1) {
        if (t == gui::preDestroyEventType())
            dispatch(hpPreDestroy, receiver, 0, 0);
    } else if (isInput(t)) {
        dispatch(hpGetMessage, receiver, 1, reinterpret_cast<std::intptr_t>(event));
    }
    return false;
}

void install(int kind)
{
    if (t_handles[std::size_t(kind)])
        return;
    t_handles[std::size_t(kind)] = new gui::AppHooks::Handle(
        gui::AppHooks::instance().addHook([kind](QObject* r, QEvent* e) { return observe(kind, r, e); }));
}

void uninstall(int kind)
{
    delete t_handles[std::size_t(kind)];
    t_handles[std::size_t(kind)] = nullptr;
}

unsigned kindsFor(THookProcCodes codes)
{
    unsigned kinds = 0;
    for (THookProcCode c : {hpSendActivate, hpSendActivateApp, hpSendWindowPosChanged, hpPreDestroy, hpGetMessage})
        if (codes.contains(c))
            kinds |= 1u << kindOf(c);
    return kinds;
}

} // namespace

void AddHookUser(const void* Owner, THookProc Proc, THookProcCodes Codes)
{
    if (!t_procs)
        t_procs = new std::vector<HookEntry>;
    auto entry = std::find_if(t_procs->begin(), t_procs->end(), [Proc](const HookEntry& e) { return e.proc == Proc; });
    if (entry == t_procs->end()) {
        t_procs->push_back({Proc, Codes, {}});
        entry = t_procs->end() - 1;
    }
    auto user = std::find_if(entry->users.begin(), entry->users.end(), [Owner](const HookUser& u) { return u.owner == Owner; });
    if (user == entry->users.end()) {
        entry->users.insert(entry->users.begin(), {Owner, 0});
        user = entry->users.begin();
    }
    const unsigned wanted = kindsFor(Codes);
    for (int k = 0; k < 3; ++k)
        if ((wanted & (1u << k)) && !(user->kinds & (1u << k))) {
            user->kinds |= 1u << k;
            ++t_useCounts[std::size_t(k)];
        }
    for (int k = 0; k < 3; ++k)
        if (user->kinds & (1u << k))
            install(k);
}

void RemoveHookUser(const void* Owner, THookProc Proc)
{
    if (!t_procs)
        return;
    const auto entry = std::find_if(t_procs->begin(), t_procs->end(), [Proc](const HookEntry& e) { return e.proc == Proc; });
    if (entry == t_procs->end())
        return;
    const auto user = std::find_if(entry->users.begin(), entry->users.end(), [Owner](const HookUser& u) { return u.owner == Owner; });
    if (user == entry->users.end())
        return;
    const unsigned kinds = user->kinds;
    entry->users.erase(user);
    if (entry->users.empty())
        t_procs->erase(entry);
    for (int k = 0; k < 3; ++k)
        if ((kinds & (1u << k)) && --t_useCounts[std::size_t(k)] == 0)
            uninstall(k);
    if (t_procs->empty()) {
        delete t_procs;
        t_procs = nullptr;
    }
}

bool HookInstalled(int kind)
{
    return t_handles[std::size_t(kind)] != nullptr;
}

int HookUseCount(int kind)
{
    return t_useCounts[std::size_t(kind)];
}

void UninstallHooks()
{
    for (int k = 0; k < 3; ++k)
        uninstall(k);
}

} // namespace toolbar

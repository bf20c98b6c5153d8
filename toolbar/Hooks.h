#pragma once
// Components watch their thread's window traffic without subclassing windows: a procedure
// registers with the notice codes it wants, and the channels those codes need are switched
// on while anyone uses them. Notices: 0 a window was activated or deactivated, 1 the
// application's state changed, 2 a top-level window was shown, hidden, moved, resized or its
// frame changed (LParam: SWP_* flags), 3 a component is about to end, 4 any input event
// (LParam: the QEvent).
//
// Threads: per thread; a procedure is only called on the thread that registered it.
#include "platform/gui/core/Helpers.h"

#include <cstdint>

class QObject;

namespace toolbar {

enum THookProcCode : std::uint8_t {
    hpSendActivate,
    hpSendActivateApp,
    hpSendWindowPosChanged,
    hpPreDestroy,
    hpGetMessage
};
using THookProcCodes = gui::Set<THookProcCode>;
using THookProc = void (*)(THookProcCode Code, QObject* Wnd, std::intptr_t WParam, std::intptr_t LParam);

// Made-up window-position flags of notice 2.
constexpr std::intptr_t SWP_NOSIZE = 0x1, SWP_NOMOVE = 0x2, SWP_FRAMECHANGED = 0x20, SWP_SHOWWINDOW = 0x40,
                        SWP_HIDEWINDOW = 0x80;

void AddHookUser(const void* Owner, THookProc Proc, THookProcCodes Codes);
void RemoveHookUser(const void* Owner, THookProc Proc);
// Channels (0: codes 0-2, 1: code 3, 2: code 4) switched on for this thread.
bool HookInstalled(int kind);
int HookUseCount(int kind);
// Switches every channel off (shutdown).
void UninstallHooks();

} // namespace toolbar

#include "platform/gui/core/Messages.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace gui {

void reserveMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int n : kPrivateMessages) {
            const int got = QEvent::registerEventType(n);
            if (got != n) {
                std::fprintf(stderr, "private message %d is taken (Qt gave %d)\n", n, got);
                std::abort();
            }
        }
    });
}

bool isPrivateMessage(int type)
{
    return std::find(std::begin(kPrivateMessages), std::end(kPrivateMessages), type) != std::end(kPrivateMessages);
}

std::intptr_t SendMessage(QObject* receiver, int message, std::intptr_t wParam, std::intptr_t lParam)
{
    if (!receiver)
        return 0;
    MessageEvent e(message, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &e);
    return e.Result;
}

void PostMessage(QObject* receiver, int message, std::intptr_t wParam, std::intptr_t lParam)
{
    if (receiver)
        QCoreApplication::postEvent(receiver, new MessageEvent(message, wParam, lParam));
}

} // namespace gui

#pragma once
// Private window messages: a QEvent whose type is the message number itself.
#include <QEvent>

#include <cstdint>

namespace gui {

constexpr int WM_USER = 0x0400;

// Every private message number the programs use; reserveMessages() registers each once.
constexpr int kPrivateMessages[] = {1125, 1261, 1262, 1280, 1336, 1338, 1578, 2389, 2390};

class MessageEvent : public QEvent {
public:
    MessageEvent(int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0)
        : QEvent(static_cast<QEvent::Type>(message)), WParam(wParam), LParam(lParam)
    {
    }
    int Msg() const { return static_cast<int>(type()); }
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
    bool Handled = false;
};

// Registers every private message number with Qt, once per process, at start-up.
// Aborts when Qt hands back another number (a clash would route messages wrongly).
void reserveMessages();
bool isPrivateMessage(int type);

// SendMessage: delivered at once, returns the receiver's result. PostMessage: queued.
} // namespace gui

class QObject;
namespace gui {
std::intptr_t SendMessage(QObject* receiver, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
void PostMessage(QObject* receiver, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
} // namespace gui

#include "platform/gui/core/Messages.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

using namespace gui;

namespace {
class Receiver : public QObject {
public:
    QList<int> seen;
    bool event(QEvent* e) override
    {
        if (isPrivateMessage(e->type())) {
            auto* m = static_cast<MessageEvent*>(e);
            seen << m->Msg();
            m->Result = m->WParam + m->LParam;
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

TEST(Messages, PrivateNumbersAreTheEventTypesAndSendReturnsTheResult)
{
    reserveMessages();
    reserveMessages();  // once per process, however often asked
    EXPECT_NE(QEvent::registerEventType(1125), 1125) << "1125 must already be reserved";
    Receiver r;
    EXPECT_EQ(SendMessage(&r, WM_USER + 101, 2, 3), 5);
    PostMessage(&r, 2389);
    EXPECT_EQ(r.seen, QList<int>{1125});
    QCoreApplication::processEvents();
    EXPECT_EQ(r.seen, (QList<int>{1125, 2389}));
}

#include "platform/gui/AppHooks.h"

#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/core/Result.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gui {
namespace {

constexpr auto Probe = QEvent::Type(QEvent::User + 7);

class Target : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == Probe || e->type() == QEvent::InputMethod) {
            received = true;
            return true;
        }
        return QObject::event(e);
    }
    bool received = false;
};

class AppHooksTest : public ::testing::Test {
protected:
    AppHooks::Observer recorder(std::string name, bool consume = false)
    {
        return [this, name, consume](QObject* receiver, QEvent* e) {
            if (receiver != &target || (e->type() != Probe && e->type() != QEvent::InputMethod))
                return false;
            order.push_back(name);
            return consume;
        };
    }
    void send(QEvent::Type type = Probe)
    {
        target.received = false;
        if (type == QEvent::InputMethod) {
            QInputMethodEvent e;
            QCoreApplication::sendEvent(&target, &e);
        } else {
            QEvent e(type);
            QCoreApplication::sendEvent(&target, &e);
        }
    }
    Target target;
    std::vector<std::string> order;
};

TEST_F(AppHooksTest, InnermostRouterFirstThenHooksInTheOrderAdded)
{
    auto h1 = AppHooks::instance().addHook(recorder("hook1"));
    auto outer = AppHooks::instance().pushRouter(recorder("outer router"));
    auto h2 = AppHooks::instance().addHook(recorder("hook2"));
    auto inner = AppHooks::instance().pushRouter(recorder("inner router"));
    send();
    EXPECT_EQ(order, (std::vector<std::string>{"inner router", "hook1", "hook2"}));
    EXPECT_TRUE(target.received);

    order.clear();
    inner.reset(); // the inner loop ended: the outer router is asked again
    send();
    EXPECT_EQ(order, (std::vector<std::string>{"outer router", "hook1", "hook2"}));
}

TEST_F(AppHooksTest, ConsumedEventsStopThere)
{
    auto h1 = AppHooks::instance().addHook(recorder("hook1", true));
    auto h2 = AppHooks::instance().addHook(recorder("hook2"));
    send();
    EXPECT_EQ(order, (std::vector<std::string>{"hook1"}));
    EXPECT_FALSE(target.received);
}

TEST_F(AppHooksTest, InputMethodEventsAreNeverConsumed)
{
    auto h1 = AppHooks::instance().addHook(recorder("hook1", true));
    auto h2 = AppHooks::instance().addHook(recorder("hook2"));
    send(QEvent::InputMethod);
    EXPECT_EQ(order, (std::vector<std::string>{"hook1", "hook2"}));
    EXPECT_TRUE(target.received);
}

TEST_F(AppHooksTest, HooksMayGoWhileTheyRun)
{
    AppHooks::Handle second;
    auto first = AppHooks::instance().addHook([&](QObject* r, QEvent* e) {
        if (r == &target && e->type() == Probe) {
            order.push_back("first");
            second.reset();
        }
        return false;
    });
    second = AppHooks::instance().addHook(recorder("second"));
    send();
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    order.clear();
    first.reset();
    send();
    EXPECT_TRUE(order.empty()) << "a released handle takes its hook away";
}

TEST_F(AppHooksTest, AnExceptionInAHookIsShownAndTheEventGoesOn)
{
    std::vector<QString> boxes;
    installErrorBox();
    MessageBoxAnswerer answer([&](const MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return mrOk;
    });
    auto h = AppHooks::instance().addHook([&](QObject* r, QEvent* e) -> bool {
        if (r == &target && e->type() == Probe)
            throw Exception(QStringLiteral("hook failed"));
        return false;
    });
    send();
    EXPECT_TRUE(target.received);
    EXPECT_EQ(boxes, (std::vector<QString>{QStringLiteral("hook failed")}));
    SetExceptionHandler(nullptr);
}

} // namespace
} // namespace gui

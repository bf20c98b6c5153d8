#include "platform/gui/core/Event.h"

#include "platform/gui/core/Result.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace gui;

TEST(Event, IsSingleCastAssignableAndClearable)
{
    Event<int> e;
    EXPECT_FALSE(e.Assigned());
    e(1);  // unassigned: nothing happens
    int got = 0;
    e = [&](int v) { got = v; };
    e = [&](int v) { got = v * 10; };  // replaces, never adds
    EXPECT_TRUE(e.Assigned());
    e(2);
    EXPECT_EQ(got, 20);
    e = nullptr;
    EXPECT_FALSE(e.Assigned());
}

TEST(Event, AnEscapingExceptionIsShownAndTheCallerGoesOn)
{
    QStringList shown;
    SetExceptionHandler([&](const QString& m) { shown << m; });
    Event<> e;
    e = [] { throw Exception(QStringLiteral("Cannot create /x/")); };
    e();
    e = [] { throw std::runtime_error("plain"); };
    e();
    e = [] { throw 42; };
    e();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Cannot create /x/"), QStringLiteral("plain"), QStringLiteral("Unknown error")}));

    // From another thread the message reaches the GUI thread's handler.
    shown.clear();
    std::thread([] { HandleException(std::make_exception_ptr(Exception(QStringLiteral("late")))); }).join();
    EXPECT_TRUE(shown.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{QStringLiteral("late")});
    SetExceptionHandler(nullptr);
}

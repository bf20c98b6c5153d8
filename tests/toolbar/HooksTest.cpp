// Thread hooks: channels switched on by use counts, the notices, a throwing procedure and
// one that removes itself while it is called.
#include "platform/gui/Component.h"
#include "tests/support/QtMessages.h"
#include "toolbar/Hooks.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolbar {
namespace {

std::vector<std::string> g_calls;
int g_owner1, g_owner2;

void procA(THookProcCode code, QObject*, std::intptr_t, std::intptr_t lParam)
{
    g_calls.push_back("A" + std::to_string(code) + (code == hpSendWindowPosChanged ? ":" + std::to_string(lParam) : ""));
}
void procB(THookProcCode code, QObject*, std::intptr_t, std::intptr_t)
{
    g_calls.push_back("B" + std::to_string(code));
}
void procThrows(THookProcCode, QObject*, std::intptr_t, std::intptr_t)
{
    g_calls.push_back("T");
    throw std::runtime_error("hook failed");
}
void procLeaves(THookProcCode, QObject*, std::intptr_t, std::intptr_t)
{
    g_calls.push_back("L");
    RemoveHookUser(&g_owner1, &procLeaves);
}

std::vector<bool> installed()
{
    return {HookInstalled(0), HookInstalled(1), HookInstalled(2)};
}

class Hooks : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    void TearDown() override
    {
        for (THookProc p : {&procA, &procB, &procThrows, &procLeaves}) {
            RemoveHookUser(&g_owner1, p);
            RemoveHookUser(&g_owner2, p);
        }
        EXPECT_EQ(installed(), (std::vector<bool>{false, false, false}));
    }
};

TEST_F(Hooks, UseCountsDecideTheChannels)
{
    const THookProcCodes toThree{hpSendActivate, hpSendActivateApp, hpSendWindowPosChanged, hpPreDestroy};
    AddHookUser(&g_owner1, &procA, toThree);
    EXPECT_EQ(installed(), (std::vector<bool>{true, true, false})) << "codes 0..3 need kinds 0 and 1";
    AddHookUser(&g_owner2, &procA, toThree);
    EXPECT_EQ(HookUseCount(0), 2);
    RemoveHookUser(&g_owner1, &procA);
    EXPECT_EQ(installed(), (std::vector<bool>{true, true, false})) << "the second owner keeps them";
    RemoveHookUser(&g_owner1, &procA); // not registered any more: nothing
    EXPECT_EQ(HookUseCount(0), 1);
    // A later registration with other codes adds its kinds, but calls follow the first codes.
    AddHookUser(&g_owner1, &procA, {hpGetMessage});
    EXPECT_EQ(installed(), (std::vector<bool>{true, true, true}));
    QWidget w;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&w, &key);
    EXPECT_TRUE(g_calls.empty()) << "procA's entry still asks for codes 0..3 only";
    RemoveHookUser(&g_owner2, &procA);
    EXPECT_EQ(installed(), (std::vector<bool>{false, false, true}));
    RemoveHookUser(&g_owner1, &procA);
    EXPECT_EQ(installed(), (std::vector<bool>{false, false, false}));
}

TEST_F(Hooks, NoticesReachTheirProcedures)
{
    AddHookUser(&g_owner1, &procA, {hpSendWindowPosChanged, hpPreDestroy});
    AddHookUser(&g_owner1, &procB, {hpGetMessage});
    {
        QWidget top;
        top.show();
        top.move(10, 10);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QCoreApplication::sendEvent(&top, &key);
        top.hide();
    }
    const std::string show = "A2:" + std::to_string(SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    const std::string hide = "A2:" + std::to_string(SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), show), g_calls.end());
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), hide), g_calls.end());
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "B4"), g_calls.end());

    // The end of a component is heard while its children are still there.
    g_calls.clear();
    auto* form = new gui::ComponentOf<QWidget>(nullptr);
    auto* child = new QWidget(form);
    QObject::connect(child, &QObject::destroyed, [&] { g_calls.push_back("child gone"); });
    form->Free();
    ASSERT_GE(g_calls.size(), 2u);
    EXPECT_EQ(g_calls.front(), "A3");
    EXPECT_EQ(g_calls.back(), "child gone");
}

TEST_F(Hooks, AThrowingProcedureIsLoggedAndTheNextStillRuns)
{
    testsupport::expectQtMessage(QStringLiteral("hook procedure failed.*hook failed"));
    AddHookUser(&g_owner1, &procThrows, {hpGetMessage});
    AddHookUser(&g_owner1, &procB, {hpGetMessage});
    QWidget w;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QCoreApplication::sendEvent(&w, &key);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"T", "B4"}));
}

TEST_F(Hooks, AProcedureThatRemovesItselfDoesNotHideTheNext)
{
    AddHookUser(&g_owner1, &procLeaves, {hpGetMessage});
    AddHookUser(&g_owner1, &procB, {hpGetMessage});
    QWidget w;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"));
    QCoreApplication::sendEvent(&w, &key);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"L", "B4"}));
    g_calls.clear();
    QCoreApplication::sendEvent(&w, &key);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"B4"}));
}

} // namespace
} // namespace toolbar

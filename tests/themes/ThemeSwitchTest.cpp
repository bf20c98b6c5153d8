// A theme switch leaves nothing stale: a form switched into a theme looks exactly like one
// started in it (its bars re-measured, frames and colours asked again, a floating toolbar's
// frame resized), and many switches leave no window, theme instance or listener behind.
#include "platform/gui/Canvas.h"
#include "tests/support/Wait.h"
#include "tests/themes/ThemedFixtures.h"
#include "themes/ThemedToolbar.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace themes {
namespace {

using themedtest::Form;
using themedtest::probe;


// A form with a menu bar and a toolbar in a top dock and a second toolbar floating.
struct BarsForm {
    Form* form = nullptr;
    TTBKToolbar* menuBar = nullptr;
    TTBKToolbar* tools = nullptr;
    TTBKToolbar* floating = nullptr;

    BarsForm()
    {
        form = new Form(nullptr);
        form->setGeometry(50, 50, 420, 200);
        auto* dock = new TTBKDock(form, form);
        menuBar = bar(dock, 0, true);
        tools = bar(dock, 1, false);
        floating = bar(dock, 2, false);
        floating->SetCaption(QStringLiteral("Floating"));
        form->show();
        floating->SetFloatingPosition(gui::Bounds(300, 300, 10, 10));
        floating->SetFloating(true);
        settle();
    }
    ~BarsForm()
    {
        form->Free();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TTBKToolbar* bar(TTBKDock* dock, int row, bool menu)
    {
        auto* b = new TTBKToolbar(form);
        b->SetMenuBar(menu);
        b->SetDockRow(row);
        const char* captions[] = {"&File", "&Edit", "&View"};
        for (const char* c : captions) {
            auto* sub = new TTBKSubmenuItem(form);
            sub->SetCaption(QString::fromLatin1(c));
            sub->AppendItem(new TTBKItem(form));
            if (!menu)
                sub->SetDropdownCombo(row == 1);
            if (!menu && row != 1)
                sub->SetOptions({toolbar::tboDropdownArrow});
            b->Items()->AppendItem(sub);
        }
        b->Items()->AppendItem(new TTBKSeparatorItem(form));
        auto* plain = new TTBKItem(form);
        plain->SetCaption(QStringLiteral("Go"));
        b->Items()->AppendItem(plain);
        b->SetParent(dock);
        return b;
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QImage shot() const
    {
        settle();
        return form->grab().toImage();
    }
    QImage floatingShot() const
    {
        settle();
        return floating->FloatingParent()->grab().toImage();
    }
};

class ThemeSwitch : public themedtest::ThemedFixture {
protected:
    void SetUp() override
    {
        themedtest::ThemedFixture::SetUp();
        // Borders, margins and metrics all different from Default's.
        probe().FloatingBorder = {6, 7};
        probe().MenuMargins = {2, 3, 1, 1};
        ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Default")));
    }
};

TEST_F(ThemeSwitch, ASwitchedFormLooksLikeOneStartedInTheTheme)
{
    QStringList names;
    ListThemeNames(names);
    ASSERT_GE(names.size(), 2);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Started elsewhere, then switched.
        const QString other = name == names.front() ? names.back() : names.front();
        ASSERT_TRUE(SelectCurrentTheme(other));
        BarsForm switched;
        ASSERT_TRUE(SelectCurrentTheme(name));
        const QImage switchedForm = switched.shot();
        const QImage switchedFloating = switched.floatingShot();
        const QSize switchedFrame = switched.floating->FloatingParent()->size();

        BarsForm started;
        const QImage startedForm = started.shot();
        ASSERT_FALSE(startedForm.isNull());
        EXPECT_EQ(switched.floating->FloatingParent()->size(), started.floating->FloatingParent()->size());
        EXPECT_EQ(switchedFrame, started.floating->FloatingParent()->size());
        EXPECT_TRUE(switchedForm == startedForm) << "the docked bars differ";
        EXPECT_TRUE(switchedFloating == started.floatingShot()) << "the floating toolbar differs";
    }
}

TEST_F(ThemeSwitch, AHundredSwitchesLeaveNothingBehind)
{
    BarsForm form;
    QStringList names;
    ListThemeNames(names);
    const int topLevels = int(QApplication::topLevelWidgets().size());
    const int listeners = Nexus->NotifyCount();
    const int managerListeners = ThemeManager->NotifyCount();
    const QSize defaultFrame = form.floating->FloatingParent()->size();
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(SelectCurrentTheme(names[i % names.size()]));
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Default")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), topLevels);
    EXPECT_EQ(Nexus->NotifyCount(), listeners);
    EXPECT_EQ(ThemeManager->NotifyCount(), managerListeners);
    for (const QString& name : names)
        EXPECT_EQ(ThemeReferences(name), name == QStringLiteral("Default") ? 1 : 0) << name.toStdString();
    EXPECT_EQ(form.floating->FloatingParent()->size(), defaultFrame);
}

} // namespace
} // namespace themes

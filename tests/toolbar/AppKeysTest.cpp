// The keys a form's bars answer wherever the focus is: the keyboard-menu command made from
// Alt with a character, an Alt tap and F10, and shortcut processing for the active form's
// toolbars, then the main form's.
#include "tests/support/Wait.h"
#include "toolbar/AppKeys.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace toolbar {
namespace {

// A bar that records the keyboard-menu commands it is sent.
class MenuTarget : public QWidget, public IMenuEventsTarget {
public:
    using QWidget::QWidget;
    bool MenuEvents() const override { return takes; }
    bool KeyMenu(QChar key) override
    {
        keys.push_back(key);
        return answer;
    }
    bool takes = true;
    bool answer = true;
    std::vector<QChar> keys;
};

class ShortCutBar : public IShortCutToolbar {
public:
    ShortCutBar(QWidget* form, gui::TShortCut key) : form(form), key(key) { AddShortCutToolbar(this); }
    ~ShortCutBar() override { RemoveShortCutToolbar(this); }
    QWidget* ShortCutForm() const override { return form; }
    bool TryShortCut(gui::TShortCut sc) override
    {
        if (sc != key)
            return false;
        ++runs;
        return true;
    }
    QWidget* form;
    gui::TShortCut key;
    int runs = 0;
};

class Keys : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddKeyMenuUser();
        form.setGeometry(20, 20, 300, 120);
        edit = new QLineEdit(&form);
        edit->setGeometry(10, 60, 120, 24);
        show(form, edit);
    }
    void TearDown() override
    {
        RemoveKeyMenuUser();
        SetMainForm(nullptr);
    }
    static void show(QWidget& w, QWidget* focus)
    {
        w.show();
        w.activateWindow();
        focus->setFocus();
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::focusWidget() == focus; }));
    }
    QWidget form;
    QLineEdit* edit = nullptr;
};

TEST_F(Keys, KeyboardMenuCommands)
{
    const QChar none;
    struct Case {
        const char* name;
        std::function<void(QWidget*)> input;
        std::vector<QChar> want;
        QString editGets;
    } cases[] = {
        {"Alt+F", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F, Qt::AltModifier); }, {QChar('f')}, ""},
        {"Alt+Shift+F", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F, Qt::AltModifier | Qt::ShiftModifier); },
         {QChar('f')}, ""},
        {"F10", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10); }, {none}, ""},
        {"an Alt tap", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Alt); }, {none}, ""},
        {"Alt held over another key",
         [](QWidget* w) {
             QTest::keyPress(w, Qt::Key_Alt);
             QTest::keyClick(w, Qt::Key_Left, Qt::AltModifier);
             QTest::keyRelease(w, Qt::Key_Alt);
         },
         {},
         ""},
        {"Alt held over a click",
         [](QWidget* w) {
             QTest::keyPress(w, Qt::Key_Alt);
             QTest::mouseClick(w, Qt::LeftButton);
             QTest::keyRelease(w, Qt::Key_Alt);
         },
         {},
         ""},
        {"a release without its press", [](QWidget* w) { QTest::keyRelease(w, Qt::Key_Alt); }, {}, ""},
        {"Ctrl+Alt+F is no menu key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F, Qt::AltModifier | Qt::ControlModifier); },
         {}, "f"},
        {"a plain key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F); }, {}, "f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuTarget bar(&form);
        bar.setGeometry(0, 0, 300, 22);
        bar.show();
        edit->clear();
        c.input(edit);
        EXPECT_EQ(bar.keys, c.want);
        EXPECT_EQ(edit->text(), c.editGets);
    }
}

TEST_F(Keys, TheFirstShownEnabledTargetThatAnswersTakesIt)
{
    auto* holder = new QWidget(&form);
    auto* hidden = new MenuTarget(holder);
    auto* off = new MenuTarget(holder);
    auto* declines = new MenuTarget(holder);
    auto* takes = new MenuTarget(holder);
    auto* after = new MenuTarget(holder);
    hidden->hide();
    off->takes = false;
    declines->answer = false;
    holder->show();
    for (QWidget* w : {static_cast<QWidget*>(off), static_cast<QWidget*>(declines), static_cast<QWidget*>(takes),
                       static_cast<QWidget*>(after)})
        w->show();
    QTest::keyClick(edit, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(hidden->keys.empty());
    EXPECT_TRUE(off->keys.empty());
    EXPECT_EQ(declines->keys.size(), 1u);
    EXPECT_EQ(takes->keys, std::vector<QChar>{QChar('e')});
    EXPECT_TRUE(after->keys.empty());
    // Nobody answers: the key goes on to the focus.
    takes->answer = false;
    after->answer = false;
    EXPECT_FALSE(SendKeyMenu(&form, QChar('x')));
}

TEST_F(Keys, ShortCutsGoToTheActiveFormThenTheMainForm)
{
    const gui::TShortCut ctrlS = gui::ShortCut('S', false, true, false);
    const gui::TShortCut ctrlK = gui::ShortCut('K', false, true, false);
    QWidget main;
    main.setGeometry(400, 20, 200, 100);
    auto* mainEdit = new QLineEdit(&main);
    SetMainForm(&main);
    ShortCutBar formBar(&form, ctrlS);
    ShortCutBar mainBar(&main, ctrlK);
    ShortCutBar mainSave(&main, ctrlS);
    EXPECT_TRUE(ShortCutHookInstalled());

    // With the focus in a line edit: the form's toolbar takes its key, the edit never sees it.
    QTest::keyClick(edit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(formBar.runs, 1);
    EXPECT_EQ(mainSave.runs, 0);
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(mainBar.runs, 1);
    QTest::keyClick(edit, Qt::Key_Q);
    EXPECT_EQ(edit->text(), QStringLiteral("q"));

    // The main form itself active: its own toolbars only.
    show(main, mainEdit);
    QTest::keyClick(mainEdit, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(mainSave.runs, 1);
    EXPECT_EQ(formBar.runs, 1);

    // A modal dialog blocks the main form's shortcuts.
    QDialog dialog(&main);
    auto* dialogEdit = new QLineEdit(&dialog);
    dialog.setModal(true);
    show(dialog, dialogEdit);
    QTest::keyClick(dialogEdit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(mainBar.runs, 1);
    dialog.hide();
}

TEST_F(Keys, AShortCutWinsOverTheKeyboardMenu)
{
    MenuTarget bar(&form);
    bar.show();
    ShortCutBar altF(&form, gui::ShortCut('F', false, false, true));
    QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(altF.runs, 1);
    EXPECT_TRUE(bar.keys.empty());
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(bar.keys, std::vector<QChar>{QChar('g')});
}

TEST(ShortCutHook, LivesWhileAToolbarNeedsIt)
{
    QWidget form;
    {
        ShortCutBar a(&form, 1), b(&form, 2);
        EXPECT_TRUE(ShortCutHookInstalled());
        {
            ShortCutBar c(&form, 3);
        }
        EXPECT_TRUE(ShortCutHookInstalled());
    }
    EXPECT_FALSE(ShortCutHookInstalled());
}

} // namespace
} // namespace toolbar

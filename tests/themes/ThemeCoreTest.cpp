// The registry, the theme manager, the nexus with the current theme, the switcher and the
// animation choice, with test theme classes that log what reaches them.
#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Result.h"
#include "themes/DefaultTheme.h"
#include "themes/Nexus.h"
#include "themes/ThemeManager.h"
#include "themes/Themes.h"
#include "themes/core/Brushed.h"

#include "tests/themes/LookFixture.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace themes {
namespace {

std::vector<std::string>& eventLog()
{
    static std::vector<std::string> log;
    return log;
}

int& livingThemes()
{
    static int n = 0;
    return n;
}

int& constructions()
{
    static int n = 0;
    return n;
}

// A Default look that logs its colour rebuilds and counts itself.
class LoggingTheme : public TTBKDefaultTheme {
public:
    explicit LoggingTheme(const QString& name) : TTBKDefaultTheme(name), FId(++constructions())
    {
        ++livingThemes();
    }
    ~LoggingTheme() override { --livingThemes(); }
    void Dispatch(gui::MessageEvent& m) override
    {
        eventLog().push_back(Name.toStdString() + "#" + std::to_string(FId) + " notice " + std::to_string(m.WParam));
        TTBKDefaultTheme::Dispatch(m);
    }
    int Id() const { return FId; }

private:
    int FId;
};

class BrokenTheme : public TTBKDefaultTheme {
public:
    explicit BrokenTheme(const QString& name) : TTBKDefaultTheme(name) { throw std::runtime_error("no colours"); }
};

// A toolbar stand-in on the nexus list.
class Receiver : public QObject {
public:
    explicit Receiver(std::string name) : FName(std::move(name)) { AddNexusNotify(this); }
    ~Receiver() override { RemoveNexusNotify(this); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != static_cast<QEvent::Type>(WM_THEME_CHANGED))
            return QObject::event(e);
        auto* m = static_cast<gui::MessageEvent*>(e);
        eventLog().push_back(FName + " changed " + std::to_string(m->WParam) + "/" + std::to_string(m->LParam));
        return true;
    }

private:
    std::string FName;
};

// A manager and a nexus as start-up makes them, with logging classes: "Default", "Plain",
// "Other" and the failing "Broken".
class ThemeCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        eventLog().clear();
        constructions() = 0;
        ClearThemeRegistry();
        FManager = std::make_unique<TTBKThemeManager>();
        ThemeManager = FManager.get();
        for (const char* name : {"Default", "Plain", "Other"})
            AddThemeClass(QString::fromLatin1(name), ThemeClassOf<LoggingTheme>());
        AddThemeClass(QStringLiteral("Broken"), ThemeClassOf<BrokenTheme>());
        FNexus = std::make_unique<TTBKNexus>(QStringLiteral("Default"));
        Nexus = FNexus.get();
        eventLog().clear();
    }
    void TearDown() override
    {
        Nexus = nullptr;
        FNexus.reset();
        ClearThemeRegistry();
        ThemeManager = nullptr;
        FManager.reset();
        EXPECT_EQ(livingThemes(), 0);
    }
    static int currentId() { return static_cast<LoggingTheme*>(CurrentTheme())->Id(); }

    themetest::LookGlobals globals;
    std::unique_ptr<TTBKThemeManager> FManager;
    std::unique_ptr<TTBKNexus> FNexus;
};

using Log = std::vector<std::string>;

TEST_F(ThemeCore, RegistryTexts)
{
    struct Case {
        const char* name;
        std::function<void()> call;
        QString message;
    };
    TTBKTheme* stranger = reinterpret_cast<TTBKTheme*>(&eventLog());
    const Case cases[] = {
        {"SameNameOtherCase", [] { AddThemeClass(QStringLiteral("default"), ThemeClassOf<LoggingTheme>()); },
         QStringLiteral("Theme default is already registered")},
        {"EmptyName", [] { AddThemeClass(QString(), ThemeClassOf<LoggingTheme>()); }, QStringLiteral("Cannot register theme")},
        {"NoClass", [] { AddThemeClass(QStringLiteral("X"), nullptr); }, QStringLiteral("Cannot register theme")},
        {"Unknown", [] { AcquireTheme(QStringLiteral("Nonesuch")); }, QStringLiteral("Unknown theme Nonesuch")},
        {"NotHeld", [&stranger] { ReleaseTheme(stranger); }, QStringLiteral("Cannot release theme")},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const gui::Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
    }
    QStringList names;
    ListThemeNames(names);
    EXPECT_EQ(names, (QStringList{"Default", "Plain", "Other", "Broken"}));
    EXPECT_EQ(IndexOfTheme(QStringLiteral("oThEr")), 2);
    EXPECT_EQ(IndexOfTheme(QStringLiteral("Othe")), -1);
    AddThemeClass(QString(300, u'n'), ThemeClassOf<LoggingTheme>());
    names.clear();
    ListThemeNames(names);
    EXPECT_EQ(names.last().size(), 255);
}

TEST_F(ThemeCore, SharedInstancesAreCountedAndTheHolderClearedOnlyAtZero)
{
    const int before = livingThemes();
    TTBKTheme* a = AcquireTheme(QStringLiteral("PLAIN"));
    TTBKTheme* b = AcquireTheme(QStringLiteral("plain"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Name, QStringLiteral("Plain"));
    EXPECT_EQ(livingThemes(), before + 1);
    ReleaseTheme(a);
    EXPECT_EQ(a, b); // still held by b
    EXPECT_EQ(livingThemes(), before + 1);
    ReleaseTheme(b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(livingThemes(), before);
    EXPECT_EQ(ThemeReferences(QStringLiteral("Plain")), 0);
}

TEST_F(ThemeCore, BroadcastWithAnEmptyListAnswersZero)
{
    ThemeManager->RemoveThemeNotify(FNexus.get());
    ThemeManager->RemoveThemeNotify(CurrentTheme());
    EXPECT_EQ(ThemeManager->NotifyCount(), 0);
    EXPECT_EQ(ThemeManager->Broadcast(WM_THEME_NOTICE, 1, 0), 0);
    ThemeManager->NotifyChange();
    EXPECT_TRUE(eventLog().empty());
    ThemeManager->AddThemeNotify(CurrentTheme());
    ThemeManager->AddThemeNotify(FNexus.get());
}

TEST_F(ThemeCore, EveryThemeRebuildsBeforeAnyReceiverHearsTheEnd)
{
    TTBKTheme* plain = AcquireTheme(QStringLiteral("Plain"));
    Receiver bar("bar"), dock("dock");
    eventLog().clear();
    ThemeManager->NotifyChange();
    // The manager's list: Default, the nexus, Plain; the nexus relays with LParam 0.
    const Log want = {"Default#1 notice 1", "bar changed 1/0", "dock changed 1/0", "Plain#2 notice 1",
                      "Default#1 notice 2", "bar changed 2/0", "dock changed 2/0", "Plain#2 notice 2",
                      "Default#1 notice 3", "bar changed 3/0", "dock changed 3/0", "Plain#2 notice 3"};
    EXPECT_EQ(eventLog(), want);
    ReleaseTheme(plain);
}

TEST_F(ThemeCore, SelectingSendsBeginColoursEndAndReselectingRebuilds)
{
    Receiver bar("bar");
    EXPECT_FALSE(SelectCurrentTheme(QStringLiteral("Nonesuch")));
    EXPECT_TRUE(eventLog().empty());
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Default"));

    const int first = currentId();
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("default")));
    EXPECT_EQ(eventLog(), (Log{"bar changed 1/1", "bar changed 2/1", "bar changed 3/1"}));
    EXPECT_NE(currentId(), first); // freed and made again: nothing else held it
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Default"));

    TTBKTheme* held = AcquireTheme(QStringLiteral("Default"));
    const int kept = currentId();
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Default")));
    EXPECT_EQ(currentId(), kept); // another holder keeps the instance
    ReleaseTheme(held);
}

TEST_F(ThemeCore, AFailingThemeLeavesDefaultCurrent)
{
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Plain")));
    EXPECT_THROW(SelectCurrentTheme(QStringLiteral("Broken")), std::runtime_error);
    ASSERT_NE(CurrentTheme(), nullptr);
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Default"));
    EXPECT_EQ(ThemeReferences(QStringLiteral("Plain")), 0);
    EXPECT_EQ(ThemeReferences(QStringLiteral("Default")), 1);
}

TEST_F(ThemeCore, ASwitcherThatSwitchesInsideItsHandler)
{
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Plain")));
    const int plain = currentId();
    TTBKSwitcher switcher;
    Receiver bar("bar");
    int fired = 0;
    switcher.OnThemeChange = [&fired](TTBKSwitcher* s) {
        if (++fired == 1)
            s->SetTheme(QStringLiteral("Other")); // frees Plain while the manager walks its list
    };
    eventLog().clear();
    ThemeManager->NotifyChange();
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Other"));
    // The manager walks the nexus, then Plain: Plain is freed while the nexus relays notice 1,
    // so it hears nothing at all.
    const std::string freed = "Plain#" + std::to_string(plain);
    int heard = 0;
    for (const std::string& line : eventLog())
        heard += line.rfind(freed, 0) == 0;
    EXPECT_EQ(heard, 0);
    // The nested switch: 1, 2, 3 with LParam 1; then the relay goes on with 2 and 3.
    EXPECT_EQ(fired, 1 + 3 + 2);
    EXPECT_EQ(livingThemes(), 1);
}

TEST_F(ThemeCore, SwitchingInsideASwitchKeepsOneLiveInstance)
{
    TTBKSwitcher switcher;
    int fired = 0;
    switcher.OnThemeChange = [&fired](TTBKSwitcher* s) {
        if (++fired == 2)
            s->SetTheme(QStringLiteral("Other"));
    };
    ASSERT_TRUE(SelectCurrentTheme(QStringLiteral("Plain")));
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Other"));
    // The outer 1, 2, 3 and, from the second, the nested 1, 2, 3.
    EXPECT_EQ(fired, 3 + 3);
    EXPECT_EQ(livingThemes(), 1);
    EXPECT_EQ(ThemeReferences(QStringLiteral("Plain")), 0);
}

TEST_F(ThemeCore, TwoHundredSwitchesLeaveNothingBehind)
{
    TTBKSwitcher switcher;
    Receiver bar("bar");
    const int managerList = ThemeManager->NotifyCount(), nexusList = FNexus->NotifyCount();
    const auto windows = QApplication::topLevelWidgets().size();
    const auto qtWindows = QGuiApplication::allWindows().size();
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(SelectCurrentTheme(i % 2 ? QStringLiteral("Default") : QStringLiteral("Plain")));
    EXPECT_EQ(livingThemes(), 1);
    EXPECT_EQ(ThemeManager->NotifyCount(), managerList);
    EXPECT_EQ(FNexus->NotifyCount(), nexusList);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(QGuiApplication::allWindows().size(), qtWindows);
}

TEST_F(ThemeCore, SwitcherPropertiesReadAndWriteTheGlobalState)
{
    TTBKSwitcher switcher;
    int fired = 0;
    switcher.OnThemeChange = [&fired](TTBKSwitcher*) { ++fired; };
    EXPECT_EQ(TTBKSwitcher::LivingCount(), 1);
    switcher.SetTheme(QStringLiteral("other"));
    EXPECT_EQ(switcher.Theme(), QStringLiteral("Other"));
    EXPECT_EQ(fired, 3);
    switcher.SetTheme(QStringLiteral("Nonesuch"));
    EXPECT_EQ(switcher.Theme(), QStringLiteral("Other"));

    EXPECT_TRUE(switcher.EnableXPStyles());
    EXPECT_EQ(GetThemeSystemParam(2), 0);
    switcher.SetEnableXPStyles(false);
    EXPECT_EQ(GetThemeSystemParam(2), 2);
    EXPECT_FALSE(switcher.EnableXPStyles());
    EXPECT_FALSE(VisualStylesInUse);
    EXPECT_EQ(ThemedBarColor, gui::clBtnFace);
    EXPECT_EQ(GetThemeSystemParam(7), -1);

    struct Map {
        TFlatMenuStyle style;
        int mode;
    };
    for (const Map m : {Map{fmsEnable, 2}, Map{fmsDisable, 1}, Map{fmsAuto, 0}}) {
        switcher.SetFlatMenuStyle(m.style);
        EXPECT_EQ(GetThemeSystemParam(1), m.mode);
        EXPECT_EQ(switcher.FlatMenuStyle(), m.style);
    }
    SetThemeSystemParam(1, 9);
    EXPECT_EQ(switcher.FlatMenuStyle(), fmsAuto);
}

TEST_F(ThemeCore, ASettingChangeNotifiesOnlyWhenItChanges)
{
    Receiver bar("bar");
    SetThemeSystemParam(1, 0);
    SetThemeSystemParam(5, 1);
    EXPECT_TRUE(eventLog().empty());
    SetThemeSystemParam(1, 2);
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), std::string("bar changed 3/0")), 1);
}

TEST_F(ThemeCore, FlatMenuTable)
{
    struct Case {
        bool systemFlat;
        int mode;
        bool flat;
        TColor back, text;
    };
    const Case cases[] = {
        {true, 1, false, gui::clBtnFace, gui::clBtnText}, {true, 0, true, gui::clMenu, gui::clMenuText},
        {true, 2, true, gui::clMenu, gui::clMenuText},    {false, 2, true, gui::clWindow, gui::clWindowText},
        {false, 0, false, gui::clMenu, gui::clMenuText},  {false, 1, false, gui::clMenu, gui::clMenuText},
    };
    for (const Case& c : cases) {
        gui::FakeSystemSettings settings;
        settings->FlatMenus = c.systemFlat;
        ThemeManager->FlatMenuStyle = c.mode;
        ThemeManager->RefreshSystemState();
        EXPECT_EQ(FlatMenusInEffect, c.flat) << c.systemFlat << c.mode;
        EXPECT_EQ(MenuBackColor, c.back) << c.systemFlat << c.mode;
        EXPECT_EQ(MenuTextColor, c.text) << c.systemFlat << c.mode;
    }
}

TEST_F(ThemeCore, LowColourAndDisplayChanges)
{
    SetLowColorDisplayOverride(true);
    ThemeManager->RefreshSystemState();
    EXPECT_TRUE(LowColorDisplay);
    EXPECT_TRUE(SimpleDrawing);
    SetLowColorDisplayOverride(false);
    ThemeManager->RefreshSystemState();
    EXPECT_FALSE(LowColorDisplay);
    EXPECT_FALSE(SimpleDrawing);
    SetLowColorDisplayOverride(std::nullopt);

    GetBrushedSlot(0xFF808080u, 10);
    Receiver bar("bar");
    ThemeManager->DisplayChanged();
    EXPECT_EQ(BrushedSlotCount(), 0);
    EXPECT_EQ(std::count(eventLog().begin(), eventLog().end(), std::string("bar changed 2/0")), 1);
    FreeBrushedTextures();
}

TEST_F(ThemeCore, ActivationSendsFourAndFive)
{
    Receiver bar("bar");
    ThemeManager->ApplicationActivated(true);
    ThemeManager->ApplicationActivated(true);
    ThemeManager->ApplicationActivated(false);
    EXPECT_EQ(eventLog(), (Log{"Default#1 notice 4", "bar changed 4/0", "Default#1 notice 5", "bar changed 5/0"}));
}

TEST(ThemeStartUp, InitializeMakesDefaultCurrentAndShutdownUndoesIt)
{
    initialize();
    ASSERT_NE(ThemeManager, nullptr);
    ASSERT_NE(MenuAnimation, nullptr);
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Default"));
    EXPECT_NE(dynamic_cast<TTBKDefaultTheme*>(CurrentTheme()), nullptr);
    QStringList names;
    ListThemeNames(names);
    // The looks in the order the Skin menu lists them.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Default"), QStringLiteral("Stripes"), QStringLiteral("OfficeXP"),
                              QStringLiteral("Aluminum")}));
    EXPECT_EQ(ThemeReferences(QStringLiteral("Default")), 1);
    EXPECT_EQ(ThemeManager->NotifyCount(), 2); // the Default theme and the nexus
    shutdown();
    EXPECT_EQ(ThemeManager, nullptr);
    EXPECT_EQ(CurrentTheme(), nullptr);
    names.clear();
    ListThemeNames(names);
    EXPECT_TRUE(names.isEmpty());
}

TEST(MenuAnimationChoice, TypesAndStylesFollowTheSettings)
{
    struct Case {
        int requested;
        bool animation, fade;
        int type, style;
    };
    const Case cases[] = {
        {1, true, true, 1, 3}, {1, true, false, 1, 2}, {1, false, true, 0, 0}, {0, true, true, 0, 0},
        {3, true, true, 3, 1}, {4, false, false, 4, 2}, {5, false, false, 5, 3}, {9, true, true, 5, 3},
    };
    for (const Case& c : cases) {
        gui::FakeSystemSettings settings;
        settings->MenuAnimation = c.animation;
        settings->MenuFade = c.fade;
        const TTBKMenuAnimation a(c.requested);
        EXPECT_EQ(a.AnimationType(), c.type) << c.requested;
        EXPECT_EQ(a.ChooseStyle(), c.style) << c.requested;
    }
    gui::FakeSystemSettings settings;
    const TTBKMenuAnimation follow(1);
    settings->MenuAnimation = false; // switched off after the choice of type
    EXPECT_EQ(follow.AnimationType(), 1);
    EXPECT_EQ(follow.ChooseStyle(), 0);
    const TTBKMenuAnimation random(2);
    for (int i = 0; i < 20; ++i) {
        const int s = random.ChooseStyle();
        EXPECT_GE(s, 1);
        EXPECT_LE(s, 3);
    }
}

TEST(FrameRects, FromTheRecords)
{
    gui::FakeSystemSettings settings; // small captions 16 high
    FloatingFrameInfo f;
    f.ClientWidth = 100;
    f.FloatingBorderSize = {3, 3};
    EXPECT_EQ(FloatingCaptionRect(f, false, false), gui::Rect(0, 0, 100, 15));
    EXPECT_EQ(FloatingCaptionRect(f, false, true), gui::Rect(0, 0, 85, 15));
    EXPECT_EQ(FloatingCaptionRect(f, true, true), gui::Rect(3, 3, 88, 18));
    EXPECT_EQ(FloatingCloseButtonRect(f, true), gui::Rect(88, 3, 103, 18));

    struct Grip {
        bool drag;
        int style, close, size;
    };
    for (const Grip g : {Grip{false, dhDouble, 1, 0}, Grip{true, dhDouble, 0, 9}, Grip{true, dhNone, 0, 0},
                         Grip{true, dhSingle, 0, 6}, Grip{true, dhNone, 1, 14}, Grip{true, dhSingle, 3, 14}}) {
        ToolbarFrameInfo t;
        t.DragAllowed = g.drag;
        t.DragHandleStyle = g.style;
        t.CloseButtonState = g.close;
        EXPECT_EQ(ToolbarGripSize(t), g.size) << g.drag << g.style << g.close;
    }
    ToolbarFrameInfo t;
    t.DragAllowed = true;
    t.CloseButtonState = 1;
    t.BorderSize = {2, 2};
    t.ClientWidth = 40;
    EXPECT_EQ(DockedCloseButtonRect(t), gui::Rect(2, 2, 15, 15));
    t.Vertical = true;
    EXPECT_EQ(DockedCloseButtonRect(t), gui::Rect(29, 2, 42, 15));
}

TEST(ItemState, FlagsFromTheRecord)
{
    ItemDrawInfo i; // value-initialised: everything 0, so disabled
    EXPECT_EQ(ItemStateFlags(i), isDisabled);
    i.Enabled = true;
    i.HoverKind = 1;
    EXPECT_EQ(ItemStateFlags(i), 0);
    i.HoverKind = 2;
    i.Pushed = true;
    i.Checked = true;
    EXPECT_EQ(ItemStateFlags(i), isHot | isPushed | isChecked);
    EXPECT_TRUE(IsViewKind(vkToolbar | vkFloating, vkAnyToolbar | vkFloating));
    EXPECT_FALSE(IsViewKind(0, vkPopupMenu));
    EXPECT_FALSE(IsViewKind(vkChevronPopup, vkPopupMenu));
}

} // namespace
} // namespace themes

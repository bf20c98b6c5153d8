// Start-up steps, the status bar and long operations of the main window.
#include "tests/editor/EditorFixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include "themes/DefaultTheme.h"
#include "themes/Nexus.h"
#include "themes/ThemeManager.h"
#include "toolbar/Toolbar.h"

#include "tests/support/Wait.h"
#include "themes/ThemedToolbar.h"

#include <gtest/gtest.h>

#include <map>

using editortest::EditorFixture;

TEST(Startup, TheRegistryValueIsWrittenOnceAndNeverOverwritten)
{
    QSettings registry(QStringLiteral("Pelmora"), QStringLiteral("editor10"));
    registry.remove(QStringLiteral("path"));
    registry.sync();
    {
        EditorFixture f;
        f.start();
    }
    registry.sync();
    const QString written = registry.value(QStringLiteral("path")).toString();
    EXPECT_TRUE(written.endsWith(u'/'));
    EXPECT_EQ(written, QCoreApplication::applicationDirPath() + u'/');
    registry.setValue(QStringLiteral("path"), QStringLiteral("/elsewhere/"));
    registry.sync();
    {
        EditorFixture f;
        f.start();
    }
    registry.sync();
    EXPECT_EQ(registry.value(QStringLiteral("path")).toString(), QStringLiteral("/elsewhere/"));
}

TEST(Startup, NoArgumentOpensNothingAndTheSkinMenuListsTheThemes)
{
    EditorFixture f;
    f.start();
    f.window->FormShow(); // shown again: nothing is built twice
    EXPECT_TRUE(f.actions().isEmpty());
    EXPECT_FALSE(f.window->FileOpened);
    EXPECT_FALSE(f.window->NewRecording);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(f.window->PanelText(i).isEmpty()) << i;
    editor::MenuSurface& m = f.window->Menus();
    QStringList names;
    themes::ListThemeNames(names);
    ASSERT_EQ(m.count(f.window->skin1), names.size());
    EXPECT_EQ(m.captionAt(f.window->skin1, 0), QStringLiteral("Default"));
    EXPECT_TRUE(m.checked(m.itemAt(f.window->skin1, 0)));
    EXPECT_EQ(f.window->windowTitle(), QStringLiteral("Miravel Editor XP"));
    EXPECT_EQ(f.window->StatusBar1->findChildren<QLabel*>().size(), 7);
}

namespace {

// A second look for the switch: the Default look in other toolbar and menu colours.
class TestTheme : public themes::TTBKDefaultTheme {
public:
    using themes::TTBKDefaultTheme::TTBKDefaultTheme;
    themes::TColor ViewBackColor(std::uint32_t kind) override
    {
        return themes::IsViewKind(kind, themes::vkAnyToolbar) ? gui::RGB(0x30, 0x60, 0x90)
                                                              : themes::TTBKDefaultTheme::ViewBackColor(kind);
    }
};

class PaintCounter : public QObject {
public:
    std::map<QObject*, int> paints;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints[o];
        return false;
    }
};

} // namespace

TEST(Startup, SkinListsTheThemesInOrderAndAClickSwitchesAndRepaintsEveryBar)
{
    editor::ThemeLayer layer;
    themes::AddThemeClass(QStringLiteral("Test"), themes::ThemeClassOf<TestTheme>());
    EditorFixture f;
    f.start();
    f.window->show();
    editor::MenuSurface& m = f.window->Menus();
    QStringList names;
    themes::ListThemeNames(names);
    ASSERT_EQ(names.back(), QStringLiteral("Test"));
    ASSERT_EQ(m.count(f.window->skin1), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(m.captionAt(f.window->skin1, i), names[i]);
        EXPECT_EQ(m.checked(m.itemAt(f.window->skin1, i)), i == 0) << i;
    }
    const int test = int(names.size()) - 1;
    // The Skin menu and its entries stay plain: classic inside every theme.
    EXPECT_TRUE(dynamic_cast<toolbar::TTBSubmenuItem*>(f.window->skin1));
    EXPECT_FALSE(dynamic_cast<themes::TTBKCustomItem*>(m.itemAt(f.window->skin1, 0)));

    const auto bars = editortest::toolbarsOf(*f.window);
    ASSERT_EQ(bars.size(), 4u);
    QCoreApplication::processEvents();
    PaintCounter counter;
    for (toolbar::TTBCustomToolbar* bar : bars)
        bar->installEventFilter(&counter);
    f.click(QStringLiteral("skin_Test"));
    EXPECT_EQ(themes::CurrentThemeName(), QStringLiteral("Test"));
    for (int i = 0; i <= test; ++i)
        EXPECT_EQ(m.checked(m.itemAt(f.window->skin1, i)), i == test) << i;
    for (toolbar::TTBCustomToolbar* bar : bars) {
        auto* themed = dynamic_cast<themes::TTBKToolbar*>(bar);
        ASSERT_TRUE(themed) << bar->Name().toStdString();
        EXPECT_EQ(themed->EffectiveColor(), gui::RGB(0x30, 0x60, 0x90)) << bar->Name().toStdString();
        EXPECT_TRUE(testsupport::waitUntil([&] { return counter.paints[bar] > 0; })) << bar->Name().toStdString();
    }
    f.click(QStringLiteral("skin_Default"));
    EXPECT_EQ(themes::CurrentThemeName(), QStringLiteral("Default"));
    for (int i = 0; i <= test; ++i)
        EXPECT_EQ(m.checked(m.itemAt(f.window->skin1, i)), i == 0) << i;
}

TEST(Startup, RefreshFileStatusShowsTheDocumentAndSetsTheChannelButtons)
{
    struct Case {
        int channels;
        bool rightEnabled, rightChecked;
    };
    for (const Case& c : {Case{2, true, true}, Case{1, false, false}}) {
        EditorFixture f;
        f.start();
        f.fake.SetValue(QStringLiteral("Channel.ChannelCount"), c.channels);
        f.fake.SetValue(QStringLiteral("FileInfo.Description"), QStringLiteral("PCM 44100 Hz, 16 bit"));
        f.fake.SetValue(QStringLiteral("Position.Length"), 88200);
        f.fake.SetValue(QStringLiteral("Position.ViewStart"), 0);
        f.fake.SetValue(QStringLiteral("Position.ViewEnd"), 88200);
        f.fake.SetValue(QStringLiteral("Position.SelectionStart"), 100);
        f.fake.SetValue(QStringLiteral("Position.SelectionEnd"), 200);
        editor::MenuSurface& m = f.window->Menus();
        m.setChecked(f.window->btnlchannel, false);
        f.window->NewRecording = true;
        f.window->CurrentFileName = QStringLiteral("/music/take two.wav");
        f.window->RefreshFileStatus();
        QStringList panels;
        for (int i = 0; i < 7; ++i)
            panels << f.window->PanelText(i);
        EXPECT_EQ(panels, (QStringList{QStringLiteral("take two.wav"), QStringLiteral("PCM 44100 Hz, 16 bit"),
                                       QStringLiteral("88200"), QStringLiteral("0"), QStringLiteral("88200"),
                                       QStringLiteral("100"), QStringLiteral("200")}));
        EXPECT_TRUE(f.window->FileOpened);
        EXPECT_FALSE(f.window->NewRecording);
        EXPECT_TRUE(m.enabled(f.window->btnlchannel));
        EXPECT_TRUE(m.checked(f.window->btnlchannel));
        EXPECT_EQ(m.enabled(f.window->btnrchannel), c.rightEnabled);
        EXPECT_EQ(m.checked(f.window->btnrchannel), c.rightChecked);
    }
}

TEST(Startup, ALongOperationDisablesTheWindowButNotItsStatusAndLevelBars)
{
    EditorFixture f;
    f.start();
    f.fake.OnBlockOperation(40);
    EXPECT_FALSE(f.window->EditorView()->isEnabled());
    const auto bars = editortest::toolbarsOf(*f.window);
    EXPECT_EQ(bars.size(), 4u);
    for (auto* bar : bars)
        EXPECT_FALSE(bar->isEnabled()) << bar->Name().toStdString();
    EXPECT_TRUE(f.window->StatusBar1->isEnabled());
    EXPECT_TRUE(f.window->ProgressBar1->isEnabled());
    EXPECT_EQ(f.window->ProgressBar1->value(), 40);
    EXPECT_EQ(f.window->ProgressBar2->value(), 40);
    f.fake.OnEndOperation();
    EXPECT_TRUE(f.window->EditorView()->isEnabled());
    EXPECT_TRUE(f.window->Menus().enabled(f.window->Menus().menuBar()));
    f.fake.OnMeter(30, 70);
    EXPECT_EQ(f.window->ProgressBar1->value(), 30);
    EXPECT_EQ(f.window->ProgressBar2->value(), 70);
    f.fake.SetValue(QStringLiteral("Position.SelectionEnd"), 5);
    f.fake.OnChangePosition();
    EXPECT_EQ(f.window->PanelText(6), QStringLiteral("5"));
}

TEST(Startup, ClosingFinishesOnlyWhatTheEngineHolds)
{
    for (int guard : {0, 1}) {
        EditorFixture f;
        f.start();
        f.window->show();
        f.fake.SetValue(QStringLiteral("CloseGuard"), guard);
        f.fake.ClearCalls();
        EXPECT_TRUE(f.window->close());
        EXPECT_EQ(f.actions(), guard ? QStringList{QStringLiteral("FinishBeforeClose()")} : QStringList());
    }
}

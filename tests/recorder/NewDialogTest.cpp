#include "recorder/frmnew.h"

#include "DialogTestSupport.h"
#include "recorder/frmoption.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

using namespace recorder;
using dialogtest::DialogTest;
using dialogtest::golden;
using dialogtest::settingsBytes;

namespace {

void choose(QComboBox* c, int index)
{
    c->setCurrentIndex(index);
    emit c->activated(index);
}

class NewTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        FOption = std::make_unique<Tfrmoption>(FSettings);
        FNew = std::make_unique<Tfrmnew>(FSettings);
        frmoption = FOption.get();
        frmnew = FNew.get();
        FNew->Setlname = [this](const QString& t) { FLname = t; };
        FNew->Setlinfo = [this](const QString& t) { FLinfo = t; };
    }
    std::unique_ptr<Tfrmoption> FOption;
    std::unique_ptr<Tfrmnew> FNew;
    QString FLname, FLinfo;
};

TEST_F(NewTest, FreshFileGivesTheStoredDefaults)
{
    EXPECT_EQ(FNew->windowTitle(), QStringLiteral("Create a new recording work..."));
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("rectest.mp3"));
    EXPECT_EQ(FNew->fromatcom->currentText(), QStringLiteral("MP3"));
    EXPECT_FALSE(FNew->overcheck->isChecked());
    EXPECT_FALSE(FNew->rulecheck->isChecked());
    EXPECT_EQ(FSettings.fresh, TNewSettings());
}

struct ApplyCase {
    const char* name;
    int format;
    const char* result;
};

class NewApply : public NewTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(NewApply, AppendsTheFormatsExtensionUnlessItIsThere)
{
    FNew->show();
    FNew->efile->setText(QString::fromUtf8(GetParam().name));
    FNew->fromatcom->setCurrentIndex(GetParam().format);
    FNew->dxButton2->click();
    EXPECT_EQ(FNew->efile->text(), QString::fromUtf8(GetParam().result));
    EXPECT_EQ(FLname, QString::fromUtf8(GetParam().result));
    EXPECT_EQ(FLinfo, FOption->FormatDescription(GetParam().format));
    EXPECT_EQ(FSettings.fresh.name, QString::fromUtf8(GetParam().result));
    EXPECT_EQ(FSettings.fresh.format, GetParam().format);
    EXPECT_FALSE(FNew->isVisible());
    // Without "Save Settings" nothing is stored.
    EXPECT_EQ(settingsBytes(), QByteArray("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(Names, NewApply,
                         ::testing::Values(ApplyCase{"song.mp3", rfWav, "song.mp3.wav"},
                                           ApplyCase{"song.WAV", rfWav, "song.WAV"},
                                           ApplyCase{"song", rfOgg, "song.ogg"},
                                           ApplyCase{"take.Wma", rfWma, "take.Wma"},
                                           ApplyCase{"a.b.ogg", rfMp3, "a.b.ogg.mp3"}));

TEST_F(NewTest, SaveSettingsWritesTheNewSection)
{
    FNew->efile->setText(QStringLiteral("take"));
    choose(FNew->fromatcom, rfWav);
    FNew->overcheck->click();
    FNew->savecheck->click();
    FNew->dxButton2->click();
    EXPECT_EQ(settingsBytes().toStdString(), golden("dialogs-new.ini").toStdString());
}

TEST_F(NewTest, FormatChoiceReplacesTheExtension)
{
    FNew->efile->setText(QStringLiteral("my.take.mp3"));
    choose(FNew->fromatcom, rfOgg);
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("my.take.ogg"));
    FNew->efile->setText(QStringLiteral("plain"));
    choose(FNew->fromatcom, rfWav);
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("plain.wav"));
}

TEST_F(NewTest, CancelAndShowingAgainRestoreTheStoredChoice)
{
    dialogtest::writeSettings("[new]\nformat=3\nname=night.ogg\nover=1\n");
    FNew->show();
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("night.ogg"));
    FNew->efile->setText(QStringLiteral("other"));
    choose(FNew->fromatcom, rfWav);
    FNew->dxButton1->click();
    EXPECT_FALSE(FNew->isVisible());
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("night.ogg"));
    EXPECT_EQ(FNew->fromatcom->currentIndex(), rfOgg);
    EXPECT_EQ(FSettings.fresh, (TNewSettings{rfOgg, QStringLiteral("night.ogg"), true, false}));

    // What another dialog put into the controls is replaced when the dialog shows.
    FNew->efile->setText(QStringLiteral("from-wizard.wav"));
    FNew->fromatcom->setCurrentIndex(rfWav);
    FNew->show();
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("night.ogg"));
    EXPECT_EQ(FNew->fromatcom->currentIndex(), rfOgg);
}

TEST_F(NewTest, NameRuleDisablesTheNameAndShowsTheNextRuleName)
{
    FNew->show();
    FNew->rulecheck->click();
    EXPECT_FALSE(FNew->efile->isEnabled());
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("rectest-01.mp3"));
    FNew->BuildRuleNameHook = [] { return QStringLiteral("rectest-04.mp3"); };
    FNew->rulecheck->click();
    EXPECT_TRUE(FNew->efile->isEnabled());
    FNew->rulecheck->click();
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("rectest-04.mp3"));
    // Stored with the rule on: showing the dialog applies it.
    dialogtest::writeSettings("[new]\nformat=0\nnamerule=1\n");
    FNew->hide();
    FNew->show();
    EXPECT_FALSE(FNew->efile->isEnabled());
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("rectest-04.mp3"));
}

// Runs check on the options dialog once it is shown modally, then closes it.
void whenOptionsShow(Tfrmoption* option, std::function<void()> check)
{
    QTimer::singleShot(0, option, [option, check] {
        check();
        option->reject();
    });
}

TEST_F(NewTest, SettingsOpensTheOptionsOnTheFormatsPage)
{
    const struct {
        int format;
        int page;
        const char* caption;
    } rows[] = {{rfWav, Tfrmoption::opWav, "WAV Settings"},
                {rfMp3, Tfrmoption::opMp3, "MP3 Settings"},
                {rfWma, Tfrmoption::opWma, "WMA Settings"},
                {rfOgg, Tfrmoption::opOgg, "OGG Settings"}};
    for (const auto& row : rows) {
        FNew->fromatcom->setCurrentIndex(row.format);
        bool shown = false;
        whenOptionsShow(FOption.get(), [&] {
            shown = FOption->isVisible();
            EXPECT_EQ(FOption->pages->currentIndex(), row.page);
            EXPECT_EQ(FOption->windowTitle(), QString::fromLatin1(row.caption));
        });
        FNew->dxButton3->click();
        EXPECT_TRUE(shown) << row.format;
    }
    whenOptionsShow(FOption.get(), [&] {
        EXPECT_EQ(FOption->pages->currentIndex(), Tfrmoption::opName);
        EXPECT_EQ(FOption->windowTitle(), QStringLiteral("Name Rlue Settings"));
    });
    FNew->dxButton5->click();
    // With no format selected the options open as they are.
    FNew->fromatcom->setCurrentIndex(-1);
    whenOptionsShow(FOption.get(), [&] { EXPECT_EQ(FOption->pages->currentIndex(), Tfrmoption::opName); });
    FNew->dxButton3->click();
}

} // namespace

#include "recorder/frmoption.h"

#include "recorder/core/FormatDescription.h"
#include "recorder/core/WmaRecording.h"

#include "DialogTestSupport.h"
#include "platform/gui/MessageBox.h"
#include "recorder/frmnew.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include <map>

using namespace recorder;
using dialogtest::DialogTest;
using dialogtest::golden;
using dialogtest::settingsBytes;

namespace {

// What a user does: pick an item (the list's own change event follows) or click a switch.
void choose(QComboBox* c, int index)
{
    c->setCurrentIndex(index);
    emit c->activated(index);
}

QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

struct Keys {
    bool ctrl, shift, alt;
    int key;
    friend bool operator==(const Keys&, const Keys&) = default;
};

Keys shownKeys(const Tfrmoption& d)
{
    return {d.keyctrl->isChecked(), d.keyshift->isChecked(), d.keyalt->isChecked(), d.cboHotkey->currentIndex()};
}

// Collects the boxes the dialog shows and answers OK.
struct Boxes {
    QStringList texts;
    gui::MessageBoxAnswerer answerer{[this](const gui::MessageBoxRequest& r) {
        texts << r.text;
        return gui::mrOk;
    }};
};

class OptionsTest : public DialogTest {
protected:
    Tfrmoption& dialog()
    {
        if (!FDialog) {
            FDialog = std::make_unique<Tfrmoption>(FSettings);
            frmoption = FDialog.get();
        }
        return *FDialog;
    }
    std::unique_ptr<Tfrmoption> FDialog;
};

TEST_F(OptionsTest, FreshFileShowsTheDefaultsAndCreatesNothing)
{
    Tfrmoption& d = dialog();
    EXPECT_EQ(settingsBytes(), QByteArray("<missing>"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("WAV Settings"));
    EXPECT_EQ(d.wavratecom->currentText(), QStringLiteral("44100"));
    EXPECT_EQ(d.mp3bitcom->currentText(), QStringLiteral("128 kbps"));
    EXPECT_EQ(d.mp3ratecom->currentText(), QStringLiteral("44100 Hz"));
    EXPECT_EQ(d.wmabitcom->currentText(), QStringLiteral("128"));
    EXPECT_EQ(d.efolder->text(), QDir::homePath() + QStringLiteral("/output/"));
    EXPECT_FALSE(d.etimestop->isEnabled());
    EXPECT_FALSE(d.eslient->isEnabled());
    EXPECT_EQ(d.cboHotkey->count(), 48);
    EXPECT_EQ(d.cboHotkey->itemText(36), QStringLiteral("F1"));
    // The model the engine reads is what the dialog shows.
    EXPECT_EQ(FSettings.option, TOptionSettings());
    EXPECT_EQ(FSettings.wma, TWmaSettings());
    EXPECT_EQ(d.FormatDescription(rfMp3), QStringLiteral("MP3 CBR:128 kbps 44100 Hz"));
}

TEST_F(OptionsTest, HotKeyPageOffersTheRegisteredKeysAndWritesThePreviousActionAtOnce)
{
    Tfrmoption& d = dialog();
    // Alt with F1, F2 and F3: the keys registered on a fresh file.
    EXPECT_EQ(shownKeys(d), (Keys{false, false, true, 36}));
    choose(d.cobaction, 1);
    EXPECT_EQ(shownKeys(d), (Keys{false, false, true, 37}));
    choose(d.cobaction, 2);
    EXPECT_EQ(shownKeys(d), (Keys{false, false, true, 38}));

    // Browsing stores what was shown; a change reaches its own section before Apply.
    d.keyctrl->click();
    choose(d.cboHotkey, 15);
    choose(d.cobaction, 0);
    gui::IniFile ini = SettingsFile();
    EXPECT_EQ(ReadHotKeyForRegistering(ini, haStop), (THotKeySettings{true, false, true, 15}));
    EXPECT_EQ(ReadHotKeyForRegistering(ini, haPause), (THotKeySettings{false, false, true, 37}));
    EXPECT_EQ(ReadHotKeyForRegistering(ini, haStart), (THotKeySettings{false, false, true, 36}));
    EXPECT_EQ(shownKeys(d), (Keys{false, false, true, 36}));

    // Apply on Pause after merely browsing keeps three different keys.
    choose(d.cobaction, 1);
    int reRegistered = 0;
    d.ReRegisterHotKeys = [&] { ++reRegistered; };
    d.dxButton2->click();
    EXPECT_EQ(reRegistered, 1);
    EXPECT_EQ(ReadHotKeyForRegistering(ini, haPause).hotkey, 37);
    EXPECT_EQ(ReadHotKeyForRegistering(ini, haStart).hotkey, 36);
}

TEST_F(OptionsTest, OkKeepsTheChangesForTheRunAndWritesNothing)
{
    Tfrmoption& d = dialog();
    d.show();
    choose(d.wavratecom, 2);
    choose(d.cmode, 2);
    d.stopcheck->click();
    d.etimestop->setText(QStringLiteral("90"));
    d.dxButton1->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(settingsBytes(), QByteArray("<missing>"));
    // The next recording reads the changed settings.
    EXPECT_EQ(WavRate(FSettings.option), 22050);
    EXPECT_EQ(FSettings.option.encodemode, 2);
    EXPECT_TRUE(FSettings.option.stop);
    EXPECT_EQ(SecondsValue(FSettings.option.stopvalue), 90);
    // The next start shows the stored values again.
    TRecorderSettings next;
    Tfrmoption again(next);
    EXPECT_EQ(again.wavratecom->currentIndex(), 5);
    EXPECT_EQ(next.option, TOptionSettings());
}

// Escape and the close box cancel: after OK kept a change for the run, a cancelled showing
// returns to it, in the dialog, the settings in force and the key sections written meanwhile.
TEST_F(OptionsTest, CancelKeepsNothingOfWhatWasChangedWhileShown)
{
    Tfrmoption& d = dialog();
    d.show();
    choose(d.wavratecom, 2);
    d.dxButton1->click();  // OK: 22050 for this run
    const TRecorderSettings kept = FSettings;
    for (const char* how : {"Escape", "close box"}) {
        SCOPED_TRACE(how);
        d.show();
        choose(d.wavratecom, 4);
        choose(d.oggmodecom, 0);
        d.dxButton3->click();  // Default on the page shown
        d.slientstopcheck->click();
        choose(d.cobaction, 2);  // writes the start keys
        d.keyctrl->click();
        if (QLatin1String(how) == QLatin1String("Escape"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(FSettings, kept);
        EXPECT_EQ(d.wavratecom->currentText(), QStringLiteral("22050"));
        EXPECT_FALSE(d.slientstopcheck->isChecked());
        EXPECT_EQ(d.cobaction->currentIndex(), 0);
        EXPECT_FALSE(d.keyctrl->isChecked());
        const gui::IniFile ini = SettingsFile();
        for (THotKeyAction a : {haStart, haPause, haStop})
            EXPECT_EQ(ReadHotKeyForRegistering(ini, a), (THotKeySettings{false, false, true, HotKeyF1 + a})) << int(a);
    }
}

TEST_F(OptionsTest, ApplyWritesOptionWmaAndTheSelectedHotKeySection)
{
    Tfrmnew fresh(FSettings);
    frmnew = &fresh;
    Tfrmoption& d = dialog();
    QStringList linfo;
    QList<bool> soundcheck;
    d.Setlinfo = [&](const QString& text) { linfo << text; };
    d.Setsoundcheck = [&](bool on) { soundcheck << on; };
    d.SelectFolder = [](const QString& caption) {
        EXPECT_EQ(caption, QStringLiteral("Please select folder which your recording file output"));
        return QDir::homePath() + QStringLiteral("/takes");
    };
    QString defaultFolder;
    d.SetDefaultOutputFolder = [&](const QString& f) { defaultFolder = f; };

    d.show();
    choose(d.wavratecom, 2);
    choose(d.cmode, 2);
    choose(d.mp3vbrqualitycom, 3);
    choose(d.oggbitcom, 9);
    d.timecheck->click();
    choose(d.timecom, 1);
    d.editprefix->setText(QStringLiteral("take"));
    d.dxButton4->click();
    d.slientstopcheck->click();
    d.eslient->setText(QStringLiteral("5"));
    choose(d.wmachannelcom, 0); // asks the codec for the mono list
    ASSERT_TRUE(d.WmaListValid());
    choose(d.wmabitcom, d.wmabitcom->findText(QStringLiteral("64")));
    d.keyctrl->click();
    choose(d.cboHotkey, 10);
    d.dxButton2->click();

    EXPECT_EQ(defaultFolder, QDir::homePath() + QStringLiteral("/takes/"));
    EXPECT_EQ(settingsBytes().toStdString(), golden("dialogs-apply.ini").toStdString());
    EXPECT_EQ(linfo, QStringList{QStringLiteral("MP3 VBR:Quality:3 44100 Hz")});
    EXPECT_EQ(soundcheck.value(soundcheck.size() - 1, false), true);
    EXPECT_EQ(FSettings.wma, (TWmaSettings{1, 0, 64000, 0, false}));
    EXPECT_EQ(FSettings.option.prefixstring, QStringLiteral("take"));
    EXPECT_FALSE(d.isVisible());
}

TEST_F(OptionsTest, ApplyPutsTheNextRuleNameIntoTheNewRecordingDialog)
{
    Tfrmnew fresh(FSettings);
    frmnew = &fresh;
    Tfrmoption& d = dialog();
    fresh.rulecheck->click();
    d.BuildRuleNameHook = [] { return QStringLiteral("rectest-07.mp3"); };
    d.dxButton2->click();
    EXPECT_EQ(fresh.efile->text(), QStringLiteral("rectest-07.mp3"));
}

struct DefaultCase {
    int page;
    std::map<const char*, int> indexes; // control name -> item index after Default
};

class OptionsDefault : public OptionsTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(OptionsDefault, SetsThePagesDefaultsAndLeavesTheOtherPages)
{
    Tfrmoption& d = dialog();
    // Move every list off its default first.
    for (QComboBox* c : d.findChildren<QComboBox*>())
        if (c->count() > 1)
            c->setCurrentIndex(c->count() - 1);
    const QList<QComboBox*> before = d.findChildren<QComboBox*>();
    std::map<QString, int> untouched;
    for (QComboBox* c : before)
        untouched[c->objectName()] = c->currentIndex();

    d.ShowPage(GetParam().page);
    d.dxButton3->click();
    for (const auto& [name, index] : GetParam().indexes) {
        auto* c = d.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->currentIndex(), index) << name;
        untouched.erase(QString::fromLatin1(name));
    }
    QWidget* page = d.pages->widget(GetParam().page);
    for (const auto& [name, index] : untouched) {
        auto* c = d.findChild<QComboBox*>(name);
        if (!page->isAncestorOf(c)) {
            EXPECT_EQ(c->currentIndex(), index) << name.toStdString() << " is on another page";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, OptionsDefault,
    ::testing::Values(DefaultCase{Tfrmoption::opWav, {{"wavratecom", 5}, {"wavbitcom", 1}, {"wavmodecom", 0}}},
                      DefaultCase{Tfrmoption::opMp3,
                                  {{"mp3ratecom", 7}, {"mp3modecom", 2}, {"CQuality", 1}, {"cmode", 0}, {"cpreset", 0},
                                   {"mp3bitcom", 11}, {"mp3vbrqualitycom", 5}}},
                      DefaultCase{Tfrmoption::opWma, {{"wmaratecom", 1}, {"wmabitcom", 5}, {"wmachannelcom", 1}}},
                      DefaultCase{Tfrmoption::opOgg, {{"oggratecom", 1}, {"oggbitcom", 3}, {"oggmodecom", 1}}},
                      DefaultCase{Tfrmoption::opName, {{"timecom", 0}}}, DefaultCase{Tfrmoption::opMisc, {}},
                      DefaultCase{Tfrmoption::opHotKey, {}}));

// Default gives what a first start records with, so the page and a fresh face agree.
TEST_F(OptionsTest, DefaultOnTheMp3PageGivesTheFirstRunSettings)
{
    Tfrmoption& d = dialog();
    d.ShowPage(Tfrmoption::opMp3);
    d.cmode->setCurrentIndex(3);
    d.cmodeChange();
    d.dxButton3->click();
    EXPECT_FALSE(d.mp3bitcom->isHidden());
    EXPECT_TRUE(d.cpreset->isHidden());
    EXPECT_EQ(d.FormatDescription(rfMp3), FormatDescription(rfMp3, TOptionSettings{}, TWmaSettings{}));
}

TEST_F(OptionsTest, DefaultOnTheNamePageRestoresTheRule)
{
    Tfrmoption& d = dialog();
    d.prefixcheck->click();
    d.numcheck->click();
    EXPECT_EQ(d.slabel->text(), QString());
    d.editprefix->setText(QStringLiteral("x"));
    d.timecheck->click();
    d.ShowPage(Tfrmoption::opName);
    d.dxButton3->click();
    EXPECT_TRUE(d.prefixcheck->isChecked());
    EXPECT_FALSE(d.timecheck->isChecked());
    EXPECT_TRUE(d.numcheck->isChecked());
    EXPECT_EQ(d.editprefix->text(), QStringLiteral("rectest"));
    EXPECT_EQ(d.slabel->text(), QStringLiteral("rectest-01.mp3"));
}

TEST_F(OptionsTest, WmaTakeOverNeedsACodecListAndKeepsFieldsOfEmptyLists)
{
    Tfrmoption& d = dialog();
    // Without a list from the codec, OK changes no WMA field.
    d.wmachannelcom->setCurrentIndex(0);
    d.dxButton1->click();
    EXPECT_EQ(FSettings.wma, TWmaSettings());

    // 8000 Hz mono: the codec offers only the low rates.
    d.wmaratecom->setCurrentIndex(6);
    choose(d.wmachannelcom, 0);
    ASSERT_TRUE(d.WmaListValid());
    EXPECT_EQ(items(d.wmabitcom), (QStringList{"64", "48", "40", "32"}));
    EXPECT_EQ(d.wmabitcom->currentIndex(), 0);
    // Nothing selected in the bit-rate list: that figure stays, the others are taken.
    d.wmabitcom->setCurrentIndex(-1);
    d.dxButton1->click();
    EXPECT_EQ(FSettings.wma, (TWmaSettings{6, 0, 128000, 0, false}));
    EXPECT_EQ(d.FormatDescription(rfWma), QStringLiteral("WMA,128kbit/s 8000Hz Mono"));

    // OK after choosing "Mono" at 44100 Hz sets one channel.
    choose(d.wmaratecom, 1);
    choose(d.wmachannelcom, 0);
    d.dxButton1->click();
    EXPECT_EQ(WmaChannels(FSettings.wma), 1);
    EXPECT_EQ(WmaRate(FSettings.wma), 44100);
    EXPECT_EQ(FSettings.wma.bit, 320000);
    EXPECT_EQ(settingsBytes(), QByteArray("<missing>"));
}

// VBR is offered where the encoder has VBR qualities for the rate and channels, and nowhere
// else: a tick can never end in "Can't find codec" with Channel Mode and Bit Rate greyed.
TEST_F(OptionsTest, VbrIsOfferedOnlyWhereTheEncoderCanDoIt)
{
    dialogtest::writeSettings("[wma]\nrate=2\nchannel=1\nbit=96000\nvbr=0\n");
    Tfrmoption& d = dialog();
    d.ShowPage(Tfrmoption::opWma);
    Boxes boxes;
    for (int rate : {3, 1}) {  // 22050 and 44100 Hz
        for (int channel : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "rate " << rate << " channel " << channel);
            choose(d.wmaratecom, rate);
            choose(d.wmachannelcom, channel);
            const std::optional<QStringList> qualities = WmaOfferedItems(rate, channel, true);
            EXPECT_EQ(d.wmavbr->isEnabled(), qualities.has_value());
            d.wmavbr->click();
            EXPECT_EQ(d.wmavbr->isChecked(), qualities.has_value());
            if (qualities) {
                EXPECT_EQ(items(d.wmavbrqualitycom), *qualities);
            }
            EXPECT_EQ(d.wmachannelcom->isEnabled(), !d.wmavbr->isChecked());
            EXPECT_EQ(d.wmabitcom->isEnabled(), !d.wmavbr->isChecked());
            EXPECT_EQ(d.wmavbrqualitycom->isEnabled(), d.wmavbr->isChecked());
            if (d.wmavbr->isChecked())
                d.wmavbr->click();
        }
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();

    // Default on the WMA page: the VBR quality list has no item 8, and nothing breaks.
    d.dxButton3->click();
    EXPECT_EQ(d.wmavbrqualitycom->currentIndex(), -1);
    EXPECT_EQ(d.wmabitcom->currentText(), QStringLiteral("128"));
    EXPECT_FALSE(d.wmavbrqualitycom->isEnabled());
    d.dxButton1->click();
    EXPECT_EQ(FSettings.wma, (TWmaSettings{1, 1, 128000, 0, false}));
}

// A stored VBR choice the encoder cannot make: the dialog shows what is recorded, the stored
// bit rate without VBR, with every control it needs usable, also when it is opened again.
TEST_F(OptionsTest, StoredVbrTheEncoderCannotMakeShowsTheBitRateWithUsableControls)
{
    ASSERT_FALSE(WmaOfferedItems(1, 1, true).has_value()) << "this encoder has VBR: the case does not arise";
    dialogtest::writeSettings("[wma]\nvbr=1\nquality=75\nbit=96000\n");
    Tfrmoption& d = dialog();
    Boxes boxes;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        d.optiontree->setCurrentItem(d.optiontree->topLevelItem(Tfrmoption::opWma));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("WMA Settings"));
        EXPECT_FALSE(d.wmavbr->isChecked());
        EXPECT_FALSE(d.wmavbr->isEnabled());
        EXPECT_TRUE(d.wmachannelcom->isEnabled());
        EXPECT_TRUE(d.wmabitcom->isEnabled());
        EXPECT_FALSE(d.wmavbrqualitycom->isEnabled());
        EXPECT_EQ(d.wmabitcom->currentText(), QStringLiteral("96"));
        EXPECT_EQ(d.FormatDescription(rfWma), QStringLiteral("WMA,96kbit/s 44100Hz Stereo"));
        d.optiontree->setCurrentItem(d.optiontree->topLevelItem(Tfrmoption::opWav));
        d.LoadOptions();  // as after "Can't find codec", and at the next start
    }
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    choose(d.wmaratecom, 0);
    ASSERT_TRUE(d.WmaListValid());
    d.dxButton1->click();
    EXPECT_EQ(FSettings.wma, (TWmaSettings{0, 1, 320000, 75, false}));
}

struct DescriptionCase {
    int format;
    std::map<const char*, int> indexes;
    const char* text;
};

class OptionsDescription : public OptionsTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(OptionsDescription, ReadsTheControls)
{
    Tfrmoption& d = dialog();
    for (const auto& [name, index] : GetParam().indexes)
        d.findChild<QComboBox*>(QString::fromLatin1(name))->setCurrentIndex(index);
    EXPECT_EQ(d.FormatDescription(GetParam().format), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, OptionsDescription,
    ::testing::Values(
        DescriptionCase{rfWav, {}, "WAV, 16bit 44100Hz MONO"},
        DescriptionCase{rfWav, {{"wavbitcom", 0}, {"wavratecom", 0}, {"wavmodecom", 1}}, "WAV, 8bit 8000Hz STEREO"},
        DescriptionCase{rfMp3, {}, "MP3 CBR:128 kbps 44100 Hz"},
        DescriptionCase{rfMp3, {{"cmode", 1}, {"mp3bitcom", 17}, {"mp3ratecom", 8}}, "MP3 ABR:320 kbps 48000 Hz"},
        DescriptionCase{rfMp3, {{"cmode", 2}, {"mp3vbrqualitycom", 0}}, "MP3 VBR:Quality:0 44100 Hz"},
        DescriptionCase{rfMp3, {{"cmode", 3}, {"cpreset", 24}, {"mp3ratecom", 0}}, "MP3 Preset:STUDIO 8000 Hz"},
        DescriptionCase{rfWma, {}, "WMA,128kbit/s 44100Hz Stereo"},
        DescriptionCase{rfWma, {{"wmaratecom", 2}, {"wmachannelcom", 0}}, "WMA,128kbit/s 32000Hz Mono"},
        DescriptionCase{rfOgg, {}, "OGG,128kbit/s 44100Hz Stereo"},
        DescriptionCase{rfOgg, {{"oggbitcom", 9}, {"oggratecom", 0}, {"oggmodecom", 0}}, "OGG,498kbit/s 48000Hz Mono"},
        DescriptionCase{-1, {}, "MP3,128kbit/s 44100Hz Stereo"},
        DescriptionCase{4, {}, "MP3,128kbit/s 44100Hz Stereo"}));

TEST_F(OptionsTest, EncodeModeShowsItsOwnList)
{
    Tfrmoption& d = dialog();
    struct Row {
        int mode;
        const char* label;
        QComboBox* shown;
    };
    const Row rows[] = {{0, "Bit Rate:", d.mp3bitcom},
                        {1, "Bit Rate:", d.mp3bitcom},
                        {2, "VBR Quality:", d.mp3vbrqualitycom},
                        {3, "Quality Preset:", d.cpreset}};
    for (const Row& r : rows) {
        choose(d.cmode, r.mode);
        EXPECT_EQ(d.Label5->text(), QString::fromLatin1(r.label)) << r.mode;
        for (QComboBox* c : {d.mp3bitcom, d.mp3vbrqualitycom, d.cpreset})
            EXPECT_EQ(c->isHidden(), c != r.shown) << r.mode << " " << c->objectName().toStdString();
    }
}

TEST_F(OptionsTest, AfterTimeAndSilenceSwitchesExcludeEachOther)
{
    Tfrmoption& d = dialog();
    QList<bool> soundcheck;
    d.Setsoundcheck = [&](bool on) { soundcheck << on; };
    d.stopcheck->click();
    EXPECT_TRUE(d.etimestop->isEnabled());
    d.newcheck->click();
    EXPECT_FALSE(d.stopcheck->isChecked());
    EXPECT_TRUE(d.etimestop->isEnabled());
    d.newcheck->click();
    EXPECT_FALSE(d.etimestop->isEnabled());
    d.slientnewcheck->click();
    d.slientstopcheck->click();
    EXPECT_FALSE(d.slientnewcheck->isChecked());
    EXPECT_TRUE(d.eslient->isEnabled());
    d.dxButton2->click();
    EXPECT_EQ(soundcheck, QList<bool>{true});
    // A stored silence rule sets the switch when the options are loaded.
    Tfrmoption again(FSettings);
    again.Setsoundcheck = [&](bool on) { soundcheck << on; };
    again.LoadOptions();
    EXPECT_EQ(soundcheck.last(), true);
    EXPECT_TRUE(again.slientstopcheck->isChecked());
    EXPECT_TRUE(again.eslient->isEnabled());
}

TEST_F(OptionsTest, TypedTextIsFilteredByField)
{
    Tfrmoption& d = dialog();
    d.show();
    d.editprefix->clear();
    QTest::keyClicks(d.editprefix, QStringLiteral("Ab-9_z./"));
    EXPECT_EQ(d.editprefix->text(), QStringLiteral("Ab9z"));
    QTest::keyClick(d.editprefix, Qt::Key_Backspace);
    EXPECT_EQ(d.editprefix->text(), QStringLiteral("Ab9"));
    d.stopcheck->click();
    d.slientstopcheck->click();
    d.etimestop->clear();
    QTest::keyClicks(d.etimestop, QStringLiteral("1a2 3"));
    EXPECT_EQ(d.etimestop->text(), QStringLiteral("123"));
    d.eslient->clear();
    QTest::keyClicks(d.eslient, QStringLiteral("x7"));
    EXPECT_EQ(d.eslient->text(), QStringLiteral("7"));
    // The preview follows the prefix while the dialog is visible.
    EXPECT_EQ(d.slabel->text(), QStringLiteral("Ab9-01.mp3"));
}

TEST_F(OptionsTest, FolderPatternPreviewMakesNoFolderAndNeverFailsTheDialog)
{
    const QString missing = QDir::homePath() + QStringLiteral("/nowhere/deeper/");
    dialogtest::writeSettings("[option]\ntimeon=1\ntime=5\noutput=" + missing.toUtf8() + "\n");
    Tfrmoption& d = dialog();
    EXPECT_TRUE(d.slabel->text().endsWith(QStringLiteral("-01.mp3"))) << d.slabel->text().toStdString();
    EXPECT_TRUE(d.slabel->text().contains(QLatin1Char('/'))) << d.slabel->text().toStdString();
    EXPECT_FALSE(QDir(QDir::homePath() + QStringLiteral("/nowhere")).exists());
}

TEST_F(OptionsTest, TreeShowsOnePageWithItsCaption)
{
    Tfrmoption& d = dialog();
    for (int page = 0; page < Tfrmoption::opCount; ++page) {
        d.optiontree->setCurrentItem(d.optiontree->topLevelItem(page));
        EXPECT_EQ(d.pages->currentIndex(), page);
        EXPECT_EQ(d.windowTitle(), Tfrmoption::PageCaption(page));
    }
    EXPECT_EQ(Tfrmoption::PageCaption(Tfrmoption::opName), QStringLiteral("Name Rlue Settings"));
}

} // namespace

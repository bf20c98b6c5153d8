// The save entries of both submenus: each format dialog's filter, title, format call,
// completed name and the one save it leads to; failed checks, cancels and the replace question.
#include "editor/DialogParts.h"
#include "editor/RadioGroup.h"
#include "editor/frmformats.h"
#include "tests/editor/DialogFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using editortest::DialogFixture;

namespace {

QString q(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Delivers what the dialogs posted.
void deliverPosted()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Clicks the entry of a submenu, answers the save dialog with `answer` and presses OK in the
// format dialog (if one shows). Returns the format dialog's result (-1: none showed).
int saveThrough(DialogFixture& f, const QString& submenu, const QString& entry, const QString& answer,
                const std::function<void(QDialog&)>& before = {})
{
    f.window->Menus().enter(f.item(submenu));
    f.fileAnswers = QStringList{answer};
    int result = -1;
    f.use(entry, [&](QDialog& d) {
        if (before)
            before(d);
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        result = d.result();
        return result;
    });
    deliverPosted();
    return result;
}

} // namespace

TEST(FormatDialogs, EveryEntryOfBothSubmenusSetsItsFormatCompletesTheNameAndSavesOnce)
{
    struct Row {
        const char* entry;
        const char* filter;
        const char* title;  // nullptr: the save dialog keeps the title it had
        QStringList calls;
        const char* chosen;
        const char* saved;
        const char* dialog;  // objectName, nullptr for DSP
        const char* caption;
    };
    const Row rows[] = {
        {"WAV", "Wave files (*.WAV)|*.WAV", "Save Wave files", {"FileFormat.SetPcm(44100,2,16)"}, "take.WAV", "take.WAV",
         "frmpcm", "PCM Settings"},
        {"ADPCM", "ADPCM files (*.PCM)|*.PCM", "Save ADPCM files", {"FileFormat.SetAdpcm(44100,2)"}, "a", "a.pcm",
         "frmadpcm", "ADPCM Settings"},
        {"GSM", "GSM files (*.GSM)|*.GSM", "Save GSM files", {"FileFormat.SetGsm(8000)"}, "g.GSM", "g.GSM", "frmadpcm",
         "GSM Settings"},
        {"DSP", "DSP files (*.DSP)|*.DSP", nullptr, {"FileFormat.SetDsp()"}, "d.dsp", "d.dsp.wav", nullptr, nullptr},
        {"VOX", "VOX files (*.VOX)|*.VOX", "Save VOX files", {"FileFormat.SetVox(8000)"}, "v", "v.vox", "frmadpcm",
         "VOX Settings"},
        {"RAW", "RAW files (*.RAW)|*.RAW", "Save RAW files", {"FileFormat.SetRaw(1,44100,2,16)"}, "take.mp3",
         "take.mp3.raw", "frmxaw", "RAW Settings"},
        {"A-LAW", "RAW files (*.RAW)|*.RAW", "Save RAW files", {"FileFormat.SetALaw(8000,1)"}, "x", "x.raw", "Frmalaw",
         "A-LAW Settings"},
        {"U-LAW", "RAW files (*.RAW)|*.RAW", "Save RAW files", {"FileFormat.SetULaw(8000,1)"}, "u.Raw", "u.Raw", "Frmalaw",
         "U-LAW Settings"},
        {"G721", "G.721 files (*.721)|*.721", "Save G.721 files", {"FileFormat.SetG721(8000)"}, "s", "s.721", "frmg72x",
         "G.721 Settings"},
        {"G723", "G.723 files (*.723)|*.723", "Save G.723 files", {"FileFormat.SetG723(8000,3)"}, "s", "s.723", "frmg72x",
         "G.723 Settings"},
        {"G726", "G.726 files (*.726)|*.726", "Save G.726 files", {"FileFormat.SetG726(8000,3)"}, "n", "n.726", "frmg72x",
         "G.726 Settings"},
        {"WMA", "Windows Media Audio files (*.WMA)|*.WMA", "Save WMA files",
         {"FileFormat.SetWmaFormat(10)", "FileFormat.SetWmaFormat(10)"}, "w", "w.wma", "frmwma", "WMA Settings"},
        {"OGG", "OggVorbis files (*.OGG)|*.OGG", "Save OggVorbis files",
         {"FileFormat.CheckOgg(44100,2,128,0,0)", "FileFormat.SetOgg(44100,2,128,0,0,0)"}, "o", "o.ogg", "frmogg",
         "OggVorbis Settings"},
        {"MP3", "MP3 files (*.MP3)|*.MP3", "Save MP3 files", {"FileFormat.SetMp3Encoder()"}, "m.mp3", "m.mp3", "frmmp3",
         "MP3 Settings"},
        {"MP2", "MP2 files (*.MP2)|*.MP2", "Save MP2 files",
         {"FileFormat.CheckMp2(44100,128,2)", "FileFormat.SetMp2(44100,128,2)"}, "m", "m.mp2", "frmmp2", "MP2 Settings"},
    };
    DialogFixture f;
    f.start();
    const QString folder = testsupport::makeTempDir(QStringLiteral("save")) + u'/';
    for (const char* submenu : {"TBSubmenuItem2", "TBSubmenuItem3"}) {
        const bool selection = QByteArray(submenu) == "TBSubmenuItem3";
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(submenu) + " " + row.entry);
            f.fake.ClearCalls();
            f.modals.clear();
            const QString previousTitle = f.window->SaveDialog1.Title;
            QString caption;
            f.window->Menus().enter(f.item(QString::fromLatin1(submenu)));
            f.fileAnswers = QStringList{folder + QString::fromLatin1(row.chosen)};
            f.fileDialogTitles.clear();
            f.use(QLatin1String(selection ? "saveSel" : "save") + QString::fromLatin1(row.entry), [&](QDialog& d) {
                caption = d.windowTitle();
                d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                return d.result();
            });
            deliverPosted();
            EXPECT_EQ(f.modals, row.dialog ? QStringList{QString::fromLatin1(row.dialog)} : QStringList{});
            if (row.caption) {
                EXPECT_EQ(caption, QString::fromLatin1(row.caption));
            }
            EXPECT_EQ(f.window->SaveDialog1.Filter, QString::fromLatin1(row.filter));
            EXPECT_EQ(f.fileDialogTitles, QStringList{row.title ? QString::fromLatin1(row.title) : previousTitle});
            QStringList expected = row.calls;
            expected << QStringLiteral("SaveFile(%1,%2,0)")
                            .arg(q(folder + QString::fromLatin1(row.saved)), selection ? "true" : "false");
            EXPECT_EQ(f.actions(), expected);
        }
    }
}

TEST(FormatDialogs, TheListsPassTheValuesTheyShow)
{
    struct Row {
        const char* entry;
        std::function<void(QDialog&)> set;
        QStringList calls;
    };
    auto list = [](QDialog& d, const char* name, const char* text) {
        auto* combo = d.findChild<QComboBox*>(QString::fromLatin1(name));
        ASSERT_NE(combo, nullptr) << name;
        combo->setCurrentText(QString::fromLatin1(text));
        ASSERT_EQ(combo->currentText(), QString::fromLatin1(text));
    };
    auto radio = [](QDialog& d, const char* name, int index) {
        d.findChild<editor::TRadioGroup*>(QString::fromLatin1(name))->SetItemIndex(index);
    };
    const Row rows[] = {
        {"WAV", [&](QDialog& d) { list(d, "cmbBits", "6"); radio(d, "rgChannels", 0); }, {"FileFormat.SetPcm(44100,1,6)"}},
        {"WAV", [&](QDialog& d) { list(d, "cmbBits", "32"); list(d, "cmbFrequency", "96000"); },
         {"FileFormat.SetPcm(96000,1,32)"}},
        {"RAW", [&](QDialog& d) { list(d, "cmbCompressType", "MS_ADPCM"); list(d, "cmbBits", "4"); },
         {"FileFormat.SetRaw(6,44100,2,4)"}},
        {"G726", [&](QDialog& d) { list(d, "cmbBits", "5"); list(d, "cmbFrequency", "16000"); },
         {"FileFormat.SetG726(16000,5)"}},
        {"MP2", [&](QDialog& d) { list(d, "cmbBitrate", "320"); radio(d, "rgChannels", 2); list(d, "cmbFrequency", "48000"); },
         {"FileFormat.CheckMp2(48000,320,3)", "FileFormat.SetMp2(48000,320,3)"}},
        {"OGG",
         [&](QDialog& d) {
             d.findChild<QCheckBox*>(QStringLiteral("chVBR"))->setChecked(true);
             d.findChild<QCheckBox*>(QStringLiteral("chQuality"))->setChecked(true);
             list(d, "cmbNominal", "8");
             list(d, "cmbMin", "None");
             list(d, "cmbMax", "320");
             d.findChild<QSlider*>(QStringLiteral("tbQuality"))->setValue(650);
         },
         {"FileFormat.CheckOgg(44100,2,8,0,320)", "FileFormat.SetOgg(44100,2,8,0,320,650)"}},
        {"OGG",
         [&](QDialog& d) {
             // Unchecked boxes put the VBR lists back to "None" and the quality to 0.
             d.findChild<QCheckBox*>(QStringLiteral("chVBR"))->setChecked(false);
             d.findChild<QCheckBox*>(QStringLiteral("chQuality"))->setChecked(false);
             EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("grpVBR"))->isEnabled());
             list(d, "cmbNominal", "320");
         },
         {"FileFormat.CheckOgg(44100,2,320,0,0)", "FileFormat.SetOgg(44100,2,320,0,0,0)"}},
    };
    DialogFixture f;
    f.start();
    const QString folder = testsupport::makeTempDir(QStringLiteral("lists")) + u'/';
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entry);
        f.fake.ClearCalls();
        saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("save") + QString::fromLatin1(row.entry),
                    folder + QStringLiteral("t"), row.set);
        QStringList actions = f.actions();
        ASSERT_FALSE(actions.isEmpty());
        actions.removeLast();  // the save
        EXPECT_EQ(actions, row.calls);
    }
}

TEST(FormatDialogs, AFailedCheckSaysSoKeepsTheDialogOpenAndSavesNothing)
{
    DialogFixture f;
    f.start();
    const QString folder = testsupport::makeTempDir(QStringLiteral("check")) + u'/';
    const struct {
        const char* entry;
        const char* value;
        const char* check;
    } rows[] = {{"OGG", "FileFormat.CheckOgg", "FileFormat.CheckOgg(44100,2,128,0,0)"},
                {"MP2", "FileFormat.CheckMp2", "FileFormat.CheckMp2(44100,128,2)"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry);
        f.fake.SetValue(QString::fromLatin1(row.value), false);
        f.fake.ClearCalls();
        f.messages.clear();
        const int result = saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("save") + QString::fromLatin1(row.entry),
                                       folder + QStringLiteral("t"));
        EXPECT_NE(result, int(QDialog::Accepted));
        EXPECT_EQ(f.messages, QStringList{editor::FormatRefusedText()});
        EXPECT_EQ(f.actions(), QStringList{QString::fromLatin1(row.check)});
    }
}

TEST(FormatDialogs, CancelledSaveDialogsAndEngineErrorsKeepTheFormatDialogOpen)
{
    DialogFixture f;
    f.start();
    // The save dialog cancelled: the format dialog stays, no call, no save.
    EXPECT_EQ(saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("saveWAV"), QString()), 0);
    EXPECT_TRUE(f.actions().isEmpty());
    // Cancel of the format dialog: nothing.
    f.use(QStringLiteral("saveMP3"), [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
        return d.result();
    });
    deliverPosted();
    EXPECT_TRUE(f.actions().isEmpty());
    // The engine refuses G.723 at 6 bits: its error box, the dialog stays, nothing is saved.
    f.fake.FailNext(QStringLiteral("FileFormat.SetG723"), QStringLiteral("G.723: 3 or 5 bits"));
    const QString folder = testsupport::makeTempDir(QStringLiteral("err")) + u'/';
    const int result = saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("saveG723"), folder + QStringLiteral("t"),
                                   [](QDialog& d) { d.findChild<QComboBox*>(QStringLiteral("cmbBits"))->setCurrentText(QStringLiteral("6")); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(f.messages.contains(QStringLiteral("G.723: 3 or 5 bits")));
    EXPECT_EQ(f.actions(), QStringList{QStringLiteral("FileFormat.SetG723(8000,6)")});
}

TEST(FormatDialogs, ACompletedNameThatExistsIsReplacedOnlyWhenTheUserSaysYes)
{
    DialogFixture f;
    f.start();
    const QString folder = testsupport::makeTempDir(QStringLiteral("replace")) + u'/';
    QFile old(folder + QStringLiteral("take.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old take");
    old.close();
    for (const int answer : {gui::mrNo, gui::mrYes}) {
        SCOPED_TRACE(answer);
        QStringList asked;
        gui::MessageBoxAnswerer answerer([&](const gui::MessageBoxRequest& r) {
            asked << r.text;
            return answer;
        });
        f.fake.ClearCalls();
        const int result = saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("saveWAV"), folder + QStringLiteral("take"));
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(folder + QStringLiteral("take.wav")));
        if (answer == gui::mrNo) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(f.actions(), QStringList{QStringLiteral("FileFormat.SetPcm(44100,2,16)")});
        } else {
            EXPECT_EQ(result, int(QDialog::Accepted));
            EXPECT_EQ(f.actions().value(1), QStringLiteral("SaveFile(%1,false,0)").arg(q(folder + QStringLiteral("take.wav"))));
        }
    }
    // A name the save dialog confirmed itself is not asked about again.
    QStringList asked;
    gui::MessageBoxAnswerer answerer([&](const gui::MessageBoxRequest& r) {
        asked << r.text;
        return gui::mrNo;
    });
    saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("saveWAV"), folder + QStringLiteral("take.wav"));
    EXPECT_TRUE(asked.isEmpty());
}

TEST(FormatDialogs, WmaSetsTheShownFormatAtShowAndOnEveryChange)
{
    DialogFixture f;
    f.start();
    f.fake.SetValue(QStringLiteral("FileInfo.Description"), QStringLiteral("WMA 10"));
    const QString folder = testsupport::makeTempDir(QStringLiteral("wma")) + u'/';
    QString shown;
    saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("saveWMA"), folder + QStringLiteral("w"), [&](QDialog& d) {
        shown = d.findChild<QLineEdit*>(QStringLiteral("txtDescription"))->text();
        f.fake.SetValue(QStringLiteral("FileInfo.Description"), QStringLiteral("WMA 47"));
        d.findChild<editor::TUpDown*>(QStringLiteral("udFormat"))->SetPosition(99);
    });
    EXPECT_EQ(shown, QStringLiteral("WMA 10"));
    EXPECT_EQ(f.dialogs->Wma()->txtDescription->text(), QStringLiteral("WMA 47"));
    EXPECT_EQ(f.actions(), (QStringList{QStringLiteral("FileFormat.SetWmaFormat(10)"), QStringLiteral("FileFormat.SetWmaFormat(47)"),
                                        QStringLiteral("FileFormat.SetWmaFormat(47)"),
                                        QStringLiteral("SaveFile(%1,false,0)").arg(q(folder + QStringLiteral("w.wma")))}));
}

TEST(FormatDialogs, TheMp3DialogFillsItsOwnSettingsObject)
{
    DialogFixture f;
    f.start();
    const QString folder = testsupport::makeTempDir(QStringLiteral("mp3")) + u'/';
    // Untouched, the settings are the dialog's defaults.
    saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("saveMP3"), folder + QStringLiteral("a"));
    audioeditor::TAudioEditor2LameEnc defaults;
    defaults.SetEncoderQuality(8);
    EXPECT_TRUE(f.dialogs->Mp3()->AudioEditor2LameEnc1 == defaults);

    editor::Tfrmmp3& d = *f.dialogs->Mp3();
    saveThrough(f, QStringLiteral("TBSubmenuItem2"), QStringLiteral("saveMP3"), folder + QStringLiteral("b"), [&](QDialog&) {
        d.cmbFrequency->setCurrentText(QStringLiteral("22050"));
        d.rgChannels->SetItemIndex(0);
        d.cmbBitrate->setCurrentText(QStringLiteral("64"));
        d.cmbCodingMethod->setCurrentIndex(5);  // ABR
        d.tbAbr->setValue(200);
        d.cmbVbrBitrate->setCurrentText(QStringLiteral("256"));
        d.chVbrHeader->setChecked(true);
        d.chLowpass->setChecked(false);  // the bars still pass
        d.tbLowpassFreq->setValue(12000);
        d.chCrc->setChecked(true);
        d.chReservoir->setChecked(false);
        d.cmbAth->setCurrentIndex(3);
        d.cmbEmphasis->setCurrentIndex(2);
        d.rgPreset->SetItemIndex(11);
        d.rgAltPreset->SetItemIndex(5);
        EXPECT_TRUE(d.grpAbr->isEnabled());
        EXPECT_FALSE(d.grpVbrQuality->isEnabled());
        EXPECT_FALSE(d.tbLowpassWidth->isEnabled());
    });
    const audioeditor::TAudioEditor2LameEnc& s = d.AudioEditor2LameEnc1;
    EXPECT_EQ(s.SampleRate(), 22050);
    EXPECT_EQ(s.Channels(), 1);
    EXPECT_EQ(s.Bitrate(), 64);
    EXPECT_EQ(s.VbrMethod(), 4);
    EXPECT_EQ(s.AbrBitrate(), 200);
    EXPECT_EQ(s.VbrBitrate(), 256);
    EXPECT_TRUE(s.WriteVbrHeader());
    EXPECT_EQ(s.LowpassFrequency(), 12000);
    EXPECT_EQ(s.LowpassWidth(), 760);
    EXPECT_TRUE(s.Crc());
    EXPECT_FALSE(s.BitReservoir());
    EXPECT_EQ(s.AthControl(), 4);
    EXPECT_EQ(s.Emphasis(), 3);
    EXPECT_EQ(s.Preset(), 11);
    EXPECT_EQ(s.AltPreset(), 5);
    d.cmbCodingMethod->setCurrentIndex(0);
    EXPECT_FALSE(d.grpAbr->isEnabled());
    EXPECT_FALSE(d.grpVbrQuality->isEnabled());
    d.cmbCodingMethod->setCurrentIndex(4);
    EXPECT_TRUE(d.grpVbrQuality->isEnabled());
}

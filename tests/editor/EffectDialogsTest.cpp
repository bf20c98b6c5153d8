// The effect dialogs: what each command presets, what OK calls, what Cancel and Esc do.
#include "editor/DialogParts.h"
#include "editor/frmeffects.h"
#include "tests/editor/DialogFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using editortest::DialogFixture;

namespace {

struct Shown {
    QString title;
    QString form;
    int min = 0, max = 0, value = 0;
};

// Opens the item's dialog, notes what it shows of the control, then presses OK.
Shown openAndOk(DialogFixture& f, const QString& item, const QString& control)
{
    Shown shown;
    f.use(item, [&](QDialog& d) {
        auto& dialog = dynamic_cast<editor::TEffectDialog&>(d);
        shown.title = dialog.windowTitle();
        shown.form = dialog.objectName();
        QWidget* w = dialog.Control(control);
        if (auto* u = dynamic_cast<editor::TUpDown*>(w))
            shown = {shown.title, shown.form, u->Min(), u->Max(), u->Position()};
        else if (auto* b = dynamic_cast<QSlider*>(w))
            shown = {shown.title, shown.form, b->minimum(), b->maximum(), b->value()};
        dialog.Button1Click();
        return int(QDialog::Accepted);
    });
    return shown;
}

} // namespace

TEST(EffectDialogs, EachCommandPresetsItsDialogAndOkMakesItsCall)
{
    struct Row {
        const char* item;
        const char* form;
        const char* title;
        const char* control;
        int min, max, value;
        const char* call;
    };
    // In this order: Amplify - follows Amplify +, and Low Pass follows the other pass filters.
    const Row rows[] = {
        {"mnuAmplifyPlus_OLD", "frmAmplifyPlus", "Amplify + Action", "ua", 100, 200, 140, "Transform.Amplify(140)"},
        {"mnuAmplifyMinus_OLD", "frmAmplifyPlus", "Amplify - Action", "ua", 0, 100, 60, "Transform.Amplify(60)"},
        {"tbAmplifyPlus", "frmAmplifyPlus", "Amplify + Action", "ua", 100, 200, 140, "Transform.Amplify(140)"},
        {"mnuFadeIn_OLD", "frmfade", "Fade In Action", "ul", 0, 100, 0, "Transform.Fade(0,100)"},
        {"mnuFadeOut_OLD", "frmfade", "Fade Out Action", "ul", 0, 100, 100, "Transform.Fade(100,0)"},
        {"mnuNormalize_OLD", "frmnorm", "Normailize Action", "un", 0, 100, 80, "Transform.Normalize(80,true)"},
        {"mnuFlanger_OLD", "frmFlanger", "Flanger Action", "tbDelayRate", 0, 100, 20, "Transform.Flanger(20,30,10,50,5,0)"},
        {"mnuChorus_OLD", "frmFlanger", "chorus Action", "tbDelayRate", 0, 100, 20, "Transform.Chorus(20,30,10,50,5,0)"},
        {"mnuVibrato_OLD", "frmVibrato", "Vibrato Action", "tbSweepDepth", 0, 100, 30, "Transform.Vibrato(30,3,0)"},
        {"mnuDelay_OLD", "frmDelay", "Delay Action", "tbDelayTime", 0, 1000, 120, "Transform.Delay(120,30,10)"},
        {"mnuInsertSilence_OLD", "frmInsertSilence", "Insert Silence Action", "tbValue", 0, 1000, 320,
         "Transform.InsertSilence(320)"},
        {"tbNotch", "frmInsertSilence", "Notch Filter Action", "tbValue", 1, 10000, 10000, "Transform.Notch(441,100)"},
        {"mnuBandPass_OLD", "frmInsertSilence", "Band Pass Filter Action", "tbValue", 1, 10000, 10000,
         "Transform.BandPass(441,100)"},
        {"mnuHighPass_OLD", "frmInsertSilence", "High Pass Filter Action", "tbValue", 1, 10000, 10000,
         "Transform.HighPass(441,100)"},
        {"mnuLowPass_OLD", "frmInsertSilence", "Low Pass Filter Action", "tbValue", 1, 10000, 5000,
         "Transform.LowPass(441,50)"},
        {"mnuNotch_OLD", "frmInsertSilence", "Notch Filter Action", "tbValue", 1, 10000, 10000, "Transform.Notch(441,100)"},
        {"mnuHighShelf_OLD", "frmlowshelf", "High Shelf Filter Action", "ugain", -92, 0, -10,
         "Transform.HighShelf(441,-10,100)"},
        {"mnuLowShelf_OLD", "frmlowshelf", "Low Shelf Filter Action", "ugain", -92, 0, -10, "Transform.LowShelf(441,-10,100)"},
        {"mnuPeakEQ_OLD", "frmlowshelf", "Peak EQ filter Action", "ugain", 1, 92, 50, "Transform.PeakEq(50,441,100)"},
        {"mnuAddNoise_OLD", "frmAddNoise", "Add Noise Action", "ulevel", -92, 0, -10, "Transform.AddNoise(-10,1)"},
        {"mnuCompressor_OLD", "frmCompressor", "Compressor Action", "tbRate", 1, 100, 50, "Transform.Compress(-10,50,100)"},
        {"mnuExpander_OLD", "frmCompressor", "Expander Action", "tbRate", 1, 100, 50, "Transform.Expand(-10,50,100)"},
        {"mnuTrim_OLD", "frmTrim", "Trim Action", "tbFadeTime", 1, 200, 100, "Transform.Trim(-10,100,2)"},
        {"mnuTimeStretch_OLD", "frmtime", "Time Stretch Action", "tbRate", 1, 200, 150, "Transform.TimeStretch(150)"},
        {"mnuResample_OLD", "frmtime", "Resample Action", "tbRate", 50, 150, 125, "Transform.Resample(125)"},
        {"mnuPitchShift_OLD", "frmtime", "Pitch Shift Action", "tbRate", 1, 200, 150, "Transform.PitchShift(150)"},
        {"mnuMixStereoChannels_OLD", "frmmixchannel", "Mix Stereo Channels Action", "tbLL", 0, 100, 30,
         "Transform.MixChannels(30,40,30,40)"},
        {"mnuMix_OLD", "frmmix", "Mix Action", "us", 0, 100, 50, "MixPaste(50,50)"},
        {"btnpastemix", "frmmix", "Mix Action", "up", 0, 100, 50, "MixPaste(50,50)"},
    };
    DialogFixture f;
    f.start();
    f.fake.SetValue(QStringLiteral("FileInfo.SampleRate"), 44100u);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        f.fake.ClearCalls();
        const Shown shown = openAndOk(f, QString::fromLatin1(row.item), QString::fromLatin1(row.control));
        EXPECT_EQ(shown.form, QString::fromLatin1(row.form));
        EXPECT_EQ(shown.title, QString::fromLatin1(row.title));
        EXPECT_EQ(shown.min, row.min);
        EXPECT_EQ(shown.max, row.max);
        EXPECT_EQ(shown.value, row.value);
        EXPECT_EQ(f.actions(), QStringList{QString::fromLatin1(row.call)});
    }
}

TEST(EffectDialogs, TheRateIsTheDocumentsSampleRateOverAHundredAsAReal)
{
    DialogFixture f;
    f.start();
    f.fake.SetValue(QStringLiteral("FileInfo.SampleRate"), 22050u);
    openAndOk(f, QStringLiteral("mnuNotch_OLD"), QStringLiteral("tbValue"));
    openAndOk(f, QStringLiteral("mnuLowShelf_OLD"), QStringLiteral("ugain"));
    EXPECT_EQ(f.actions(), (QStringList{QStringLiteral("Transform.Notch(220.5,100)"),
                                        QStringLiteral("Transform.LowShelf(220.5,-10,100)")}));
}

TEST(EffectDialogs, ChorusAndFlangerShareTheirValuesAndALabelSwitchFollowsTheCommand)
{
    DialogFixture f;
    f.start();
    f.use(QStringLiteral("mnuFlanger_OLD"), [](QDialog& d) {
        auto& dialog = dynamic_cast<editor::TEffectDialog&>(d);
        dialog.SetValue(QStringLiteral("tbMixDepth"), 77);
        dialog.SetValue(QStringLiteral("tbSweepPhase"), 12);
        dialog.Button1Click();
        return int(QDialog::Accepted);
    });
    openAndOk(f, QStringLiteral("mnuChorus_OLD"), QStringLiteral("tbMixDepth"));
    EXPECT_EQ(f.actions(), (QStringList{QStringLiteral("Transform.Flanger(20,77,10,50,5,12)"),
                                        QStringLiteral("Transform.Chorus(20,77,10,50,5,12)")}));

    // One dialog serves Insert Silence and the pass filters, with the labels of each.
    editor::TEffectDialog* silence = f.dialogs->Effect(QStringLiteral("frmInsertSilence"));
    openAndOk(f, QStringLiteral("mnuNotch_OLD"), QStringLiteral("tbValue"));
    EXPECT_EQ(silence->Label(QStringLiteral("tbValue"))->text(), QStringLiteral("Steepness:"));
    EXPECT_EQ(silence->Note(QStringLiteral("tbValue"))->text(), QStringLiteral("varies from 0.01 to 100"));
    EXPECT_EQ(silence->Tag(), 1);
    openAndOk(f, QStringLiteral("mnuInsertSilence_OLD"), QStringLiteral("tbValue"));
    EXPECT_EQ(silence->Label(QStringLiteral("tbValue"))->text(), QStringLiteral("Millisec:"));
    EXPECT_EQ(silence->Note(QStringLiteral("tbValue"))->text(),
              QStringLiteral("milliseconds Varies from 0 to 1000 default 320"));
    EXPECT_EQ(silence->Tag(), 0);
    editor::TEffectDialog* amplify = f.dialogs->Effect(QStringLiteral("frmAmplifyPlus"));
    openAndOk(f, QStringLiteral("mnuAmplifyMinus_OLD"), QStringLiteral("ua"));
    EXPECT_EQ(amplify->Label(QStringLiteral("ua"))->text(), QStringLiteral("Amplify Minus:"));
    EXPECT_EQ(amplify->Note(QStringLiteral("ua"))->text(), QStringLiteral("Varies from 0 to 100"));
}

TEST(EffectDialogs, CancelEscAndTheCloseBoxStopAPreviewExceptInAmplifyAndCompressor)
{
    struct Row {
        const char* item;
        const char* cancelCaption;
        bool stops;
    };
    const Row rows[] = {
        {"mnuMix_OLD", "&Cacel", true},          {"mnuAmplifyPlus_OLD", "&Cancel", false},
        {"mnuFadeIn_OLD", "&Cacel", true},       {"mnuNormalize_OLD", "&Cacel", true},
        {"mnuFlanger_OLD", "&Cancel", true},     {"mnuVibrato_OLD", "&Cancel", true},
        {"mnuDelay_OLD", "&Cancel", true},       {"mnuInsertSilence_OLD", "&Cancel", true},
        {"mnuHighShelf_OLD", "&Cancel", true},   {"mnuAddNoise_OLD", "&Cancel", true},
        {"mnuCompressor_OLD", "&Cancel", false}, {"mnuTrim_OLD", "&Cancel", true},
        {"mnuTimeStretch_OLD", "&Cancel", true}, {"mnuMixStereoChannels_OLD", "&Cancel", true},
    };
    DialogFixture f;
    f.start();
    const QStringList stop{QStringLiteral("Stop()")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        for (int way = 0; way < 3; ++way) {
            f.fake.ClearCalls();
            int result = -1;
            f.use(QString::fromLatin1(row.item), [&](QDialog& d) {
                auto* cancel = d.findChild<QPushButton*>(QStringLiteral("Button2"));
                EXPECT_EQ(cancel->text(), QString::fromLatin1(row.cancelCaption));
                if (way == 0)
                    cancel->click();
                else if (way == 1)
                    QTest::keyClick(&d, Qt::Key_Escape);
                else {
                    d.show();
                    d.close();
                }
                result = d.result();
                return result;
            });
            EXPECT_EQ(result, int(QDialog::Rejected));
            EXPECT_EQ(f.actions(), row.stops ? stop : QStringList{}) << "way " << way;
        }
    }
}

TEST(EffectDialogs, TrackBarsShowTheirPositionAsHintTheShelfOneHundredth)
{
    DialogFixture f;
    editor::TEffectDialog* shelf = f.dialogs->Effect(QStringLiteral("frmlowshelf"));
    auto* steep = dynamic_cast<QSlider*>(shelf->Control(QStringLiteral("tbSteepness")));
    const std::pair<int, const char*> shelfHints[] = {{1, "0.01"}, {10000, "100"}, {250, "2.5"}};
    for (const auto& [position, hint] : shelfHints) {
        steep->setValue(position);
        EXPECT_EQ(steep->toolTip(), QString::fromLatin1(hint));
    }
    auto* delay = dynamic_cast<QSlider*>(f.dialogs->Effect(QStringLiteral("frmDelay"))->Control(QStringLiteral("tbDelayTime")));
    EXPECT_EQ(delay->toolTip(), QStringLiteral("120"));
    delay->setValue(999);
    EXPECT_EQ(delay->toolTip(), QStringLiteral("999"));
}

TEST(EffectDialogs, AnEngineErrorShowsTheBoxAndKeepsTheDialogOpen)
{
    DialogFixture f;
    f.start();
    f.fake.FailNext(QStringLiteral("Transform.Delay"), QStringLiteral("no selection"));
    int result = -1;
    f.use(QStringLiteral("mnuDelay_OLD"), [&](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        result = d.result();
        return result;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(f.messages.contains(QStringLiteral("no selection")));
}

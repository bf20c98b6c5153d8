#include "recorder/frmwiz.h"

#include "DialogTestSupport.h"
#include "platform/audio/FakeBackend.h"
#include "platform/gui/MessageBox.h"
#include "recorder/frmnew.h"
#include "recorder/frmoption.h"
#include "skin/Slider.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

using namespace recorder;
using dialogtest::DialogTest;
using dialogtest::golden;
using dialogtest::settingsBytes;

namespace {

const char* const kStep1 = "First step:Select sound card output device";
const char* const kStep2 = "Second step:Select sound source to record";
const char* const kStep3 = "Third step:Set recording file properties";

audio::BassInfo info(audio::DWORD flags)
{
    audio::BassInfo i;
    i.flags = flags;
    i.minrate = 1;
    i.maxrate = 384000;
    i.minbuf = 25;
    i.speakers = 2;
    return i;
}

class WizardTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        auto fake = std::make_unique<audio::FakeBackend>();
        FFake = fake.get();
        FFake->setDevices({{QStringLiteral("Built-in Audio"),
                            {{QStringLiteral("Microphone"), audio::itMicrophone, 70},
                             {QStringLiteral("Line In"), audio::itLine, 60},
                             {QStringLiteral("Monitor of Speakers"), audio::itWave, 100}},
                            0,
                            info(audio::kInfoContinuousRate)},
                           {QStringLiteral("USB Headset"),
                            {{QStringLiteral("Headset Microphone"), audio::itMicrophone, 40}},
                            0,
                            info(audio::kInfoContinuousRate | 256)}});
        audio::setBackend(std::move(fake));
        // The main window opened device 0 at start-up.
        ASSERT_TRUE(audio::BASS_RecordInit(0));

        FOption = std::make_unique<Tfrmoption>(FSettings);
        FNew = std::make_unique<Tfrmnew>(FSettings);
        FWiz = std::make_unique<Tfrmwiz>(FSettings);
        frmoption = FOption.get();
        frmnew = FNew.get();
        FWiz->RecordDevice = [] { return 0; };
        FWiz->SelectedInput = [] { return 1; };
    }
    void TearDown() override
    {
        FWiz.reset();
        audio::setBackend(std::make_unique<audio::FakeBackend>());
        DialogTest::TearDown();
    }

    audio::FakeBackend* FFake = nullptr;
    std::unique_ptr<Tfrmoption> FOption;
    std::unique_ptr<Tfrmnew> FNew;
    std::unique_ptr<Tfrmwiz> FWiz;
};

TEST_F(WizardTest, ShowingStartsAtTheDeviceStepWithTheDeviceClosed)
{
    FWiz->show();
    EXPECT_EQ(FWiz->windowTitle(), QStringLiteral("Miravel Recorder XP Wizard"));
    EXPECT_EQ(FWiz->Step(), 0);
    EXPECT_EQ(FWiz->lcaption->text(), QString::fromLatin1(kStep1));
    EXPECT_EQ(FWiz->nbtn->text(), QStringLiteral("&Next"));
    EXPECT_FALSE(FWiz->pbtn->isEnabled());
    // The real volume of the input that records ("Line In").
    EXPECT_EQ(FWiz->sourcevolume->value(), 60);
    EXPECT_EQ(FWiz->sourcevolume->toolTip(), QStringLiteral("60"));
    EXPECT_EQ(FWiz->Soundcardcom->count(), 2);
    EXPECT_EQ(FWiz->Soundcardcom->currentText(), QStringLiteral("Built-in Audio"));
    EXPECT_EQ(FWiz->fileformatcom->currentText(), QStringLiteral("MP3"));
    // The default file lies in the output folder.
    EXPECT_EQ(FWiz->fileedit->text(), QDir::homePath() + QStringLiteral("/output/rectest.mp3"));
    EXPECT_EQ(FFake->recordDevice(), -1);
}

TEST_F(WizardTest, DeviceInfoShowsTheCapabilityOnlyWhenExactlyOneBitMatches)
{
    FWiz->show();
    FWiz->CheckBox1->click();
    EXPECT_EQ(FWiz->soundinfo->toPlainText(),
              QStringLiteral("supports all sample rates between min/maxrate\n"
                             "minimum sample rate supported:1\n"
                             "maximum sample rate supported:384000\n"
                             "latency (ms):25\n"
                             "Support speakers number:2"));
    FWiz->Soundcardcom->setCurrentIndex(1);
    emit FWiz->Soundcardcom->activated(1);
    EXPECT_TRUE(FWiz->soundinfo->toPlainText().startsWith(QStringLiteral("minimum sample rate supported:1\n")));
    EXPECT_EQ(FFake->recordDevice(), -1);
    FWiz->CheckBox1->click();
    EXPECT_EQ(FWiz->soundinfo->toPlainText(), QString());
}

TEST_F(WizardTest, InputTypesHaveTheirTexts)
{
    const std::pair<int, const char*> rows[] = {
        {0, "other types"},
        {1, "Digital input source, like a DAT or audio CD."},
        {2, "Line-in. On some devices, \"Line-in\" may be combined with other analog sources."},
        {3, "Microphone"},
        {4, "Internal MIDI synthesizer"},
        {5, "Analog audio CD"},
        {6, "Telephone"},
        {7, "PC speaker"},
        {8, "WAVE/PCM output"},
        {9, "Auxiliary"},
        {10, "Analog, typically a mix of all analog sources"},
        {11, "other types"},
        {255, "other types"}};
    for (const auto& [type, text] : rows)
        EXPECT_EQ(Tfrmwiz::InputTypeText(type), QString::fromUtf8(text)) << type;
    EXPECT_EQ(Tfrmwiz::CapabilityText(16 | 32), QString());
    EXPECT_EQ(Tfrmwiz::CapabilityText(2048), QStringLiteral("16-bit samples are supported by hardware mixing"));
}

TEST_F(WizardTest, FinishHandsTheChoicesOverAndWritesTheNewSection)
{
    QString lname, linfo;
    int volume = -1;
    QStringList menu;
    int menuSelected = -2;
    FWiz->Setlname = [&](const QString& t) { lname = t; };
    FWiz->Setlinfo = [&](const QString& t) { linfo = t; };
    FWiz->SetRecordVolume = [&](int v) { volume = v; };
    FWiz->RebuildSourceMenu = [&](const QStringList& items, int selected) {
        menu = items;
        menuSelected = selected;
    };

    FWiz->show();
    FWiz->nbtn->click();
    EXPECT_EQ(FWiz->Step(), 1);
    EXPECT_EQ(FWiz->lcaption->text(), QString::fromLatin1(kStep2));
    EXPECT_EQ(FFake->recordDevice(), 0);
    EXPECT_EQ(FWiz->soundsourcecom->count(), 3);
    EXPECT_EQ(FWiz->soundsourcecom->currentIndex(), 1);
    EXPECT_EQ(FWiz->sourceinfo->toPlainText(),
              QStringLiteral("Line-in. On some devices, \"Line-in\" may be combined with other analog sources."));
    FWiz->soundsourcecom->setCurrentIndex(2);
    emit FWiz->soundsourcecom->activated(2);
    EXPECT_EQ(FWiz->sourceinfo->toPlainText(), QStringLiteral("WAVE/PCM output"));
    FWiz->sourcevolume->setValue(85);
    EXPECT_EQ(FWiz->sourcevolume->toolTip(), QStringLiteral("85"));

    FWiz->nbtn->click();
    EXPECT_EQ(FWiz->Step(), 2);
    EXPECT_EQ(FWiz->lcaption->text(), QString::fromLatin1(kStep3));
    EXPECT_EQ(FWiz->nbtn->text(), QStringLiteral("&Finish"));
    FWiz->fileformatcom->setCurrentIndex(rfWav);
    emit FWiz->fileformatcom->activated(rfWav);
    EXPECT_EQ(FWiz->fileedit->text(), QDir::homePath() + QStringLiteral("/output/rectest.wav"));
    FWiz->fileedit->setText(QDir::homePath() + QStringLiteral("/takes/song.wav"));
    FWiz->rulecheck->click();
    EXPECT_FALSE(FWiz->fileedit->isEnabled());
    EXPECT_FALSE(FWiz->dxButton4->isEnabled());
    FWiz->nbtn->click();

    EXPECT_FALSE(FWiz->isVisible());
    EXPECT_EQ(FWiz->result(), QDialog::Accepted);
    // With the name rule on, name and folder still come from the file box.
    EXPECT_EQ(lname, QStringLiteral("song.wav"));
    EXPECT_EQ(FNew->efile->text(), QStringLiteral("song.wav"));
    EXPECT_EQ(FOption->efolder->text(), QDir::homePath() + QStringLiteral("/takes/"));
    EXPECT_EQ(FNew->fromatcom->currentIndex(), rfWav);
    EXPECT_TRUE(FNew->rulecheck->isChecked());
    EXPECT_FALSE(FNew->overcheck->isChecked());
    EXPECT_EQ(linfo, QStringLiteral("WAV, 16bit 44100Hz MONO"));
    EXPECT_EQ(volume, 85);
    EXPECT_EQ(menu, (QStringList{"Microphone", "Line In", "Monitor of Speakers"}));
    EXPECT_EQ(menuSelected, 2);
    // The chosen input is on with the chosen volume, on the device opened at step 2.
    EXPECT_EQ(FFake->recordDevice(), 0);
    const audio::DWORD input = audio::BASS_RecordGetInput(2);
    EXPECT_EQ(input & audio::kInputOff, 0u);
    EXPECT_EQ(input & audio::kInputVolumeMask, 85u);
    // The model the next recording reads.
    EXPECT_EQ(FSettings.fresh, (TNewSettings{rfWav, QStringLiteral("song.wav"), false, true}));
    EXPECT_EQ(FSettings.option.output, QDir::homePath() + QStringLiteral("/takes/"));
    // The name the user chose is stored, not a fixed one.
    EXPECT_EQ(settingsBytes().toStdString(), golden("dialogs-wizard.ini").toStdString());
}

TEST_F(WizardTest, PreviousWalksBackAndKeepsTheDeviceOpen)
{
    FWiz->show();
    FWiz->Soundcardcom->setCurrentIndex(1);
    emit FWiz->Soundcardcom->activated(1);
    FWiz->nbtn->click();
    FWiz->nbtn->click();
    FWiz->pbtn->click();
    EXPECT_EQ(FWiz->Step(), 1);
    EXPECT_EQ(FWiz->lcaption->text(), QString::fromLatin1(kStep2));
    EXPECT_EQ(FWiz->nbtn->text(), QStringLiteral("&Next>>"));
    EXPECT_EQ(FWiz->nbtnTag, 1);
    EXPECT_EQ(FWiz->pbtnTag, 0);
    FWiz->pbtn->click();
    EXPECT_EQ(FWiz->Step(), 0);
    EXPECT_FALSE(FWiz->pbtn->isEnabled());
    EXPECT_EQ(FWiz->nbtnTag, 0);
    EXPECT_EQ(FFake->recordDevice(), 1);
    // The headset has one input; the main window's input 1 does not exist there.
    EXPECT_EQ(FWiz->soundsourcecom->count(), 1);
    EXPECT_EQ(FWiz->soundsourcecom->currentIndex(), -1);
}

enum class Leave { CancelButton, CloseButton, Escape };

class WizardLeave : public WizardTest, public ::testing::WithParamInterface<std::tuple<Leave, int>> {};

TEST_P(WizardLeave, RestoresTheRecordingDevice)
{
    const auto [how, steps] = GetParam();
    FWiz->show();
    FWiz->Soundcardcom->setCurrentIndex(1);
    emit FWiz->Soundcardcom->activated(1);
    for (int i = 0; i < steps; ++i)
        FWiz->nbtn->click();
    switch (how) {
    case Leave::CancelButton:
        FWiz->dxButton1->click();
        break;
    case Leave::CloseButton:
        FWiz->close();
        break;
    case Leave::Escape:
        QTest::keyClick(FWiz.get(), Qt::Key_Escape);
        break;
    }
    EXPECT_FALSE(FWiz->isVisible());
    EXPECT_EQ(FWiz->result(), QDialog::Rejected);
    EXPECT_EQ(FFake->recordDevice(), 0);
    EXPECT_EQ(settingsBytes(), QByteArray("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(Ways, WizardLeave,
                         ::testing::Combine(::testing::Values(Leave::CancelButton, Leave::CloseButton, Leave::Escape),
                                            ::testing::Values(0, 1, 2)));

TEST_F(WizardTest, DeviceThatCannotBeOpenedAgainEndsTheProgram)
{
    QStringList boxes;
    gui::MessageBoxAnswerer answerer([&](const gui::MessageBoxRequest& r) {
        boxes << r.text;
        return gui::mrOk;
    });
    int terminated = 0;
    FWiz->Terminate = [&] { ++terminated; };
    FWiz->show();
    FFake->setFailRecordInit(true);
    FWiz->close();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Can't start recording device")});
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(FWiz->isVisible());
}

TEST_F(WizardTest, SaveDialogNameGetsTheFormatsExtension)
{
    QStringList filters;
    QString answer = QStringLiteral("/music/Take.MP3");
    FWiz->SaveFileName = [&](const QString& filter) {
        filters << filter;
        return answer;
    };
    FWiz->show();
    FWiz->dxButton4->click();
    EXPECT_EQ(FWiz->fileedit->text(), QStringLiteral("/music/Take.MP3"));
    FWiz->fileformatcom->setCurrentIndex(rfOgg);
    answer = QStringLiteral("/music/take");
    FWiz->dxButton4->click();
    EXPECT_EQ(FWiz->fileedit->text(), QStringLiteral("/music/take.ogg"));
    // Cancelled: the name chosen before comes back.
    FWiz->fileedit->setText(QStringLiteral("/elsewhere/x.ogg"));
    answer.clear();
    FWiz->dxButton4->click();
    EXPECT_EQ(FWiz->fileedit->text(), QStringLiteral("/music/take.ogg"));
    EXPECT_EQ(filters, (QStringList{"MP3 File(*.mp3) (*.mp3)", "OGG file(*.ogg) (*.ogg)", "OGG file(*.ogg) (*.ogg)"}));
}

} // namespace

// The wizard starts from what is in force, and Finish leaves the input's volume alone unless
// the user moved the slider.
TEST_F(WizardTest, StartsFromTheSettingsInForceAndKeepsTheVolumeUnlessMoved)
{
    FSettings.fresh = TNewSettings{rfWav, QStringLiteral("take.wav"), false, false};
    FWiz->RecordVolume = [] { return 60; };
    FWiz->show();
    EXPECT_EQ(FWiz->sourcevolume->value(), 60);
    EXPECT_EQ(FWiz->fileformatcom->currentText(), QStringLiteral("WAV"));
    EXPECT_EQ(FWiz->fileedit->text(), QDir::homePath() + QStringLiteral("/output/take.wav"));
    FWiz->nbtn->click();
    EXPECT_EQ(FWiz->soundsourcecom->currentIndex(), 1);  // the input in force
    FFake->setDevices([&] {
        auto d = FFake->devices();
        d[0].inputs[1].volume = 35;  // changed elsewhere meanwhile
        return d;
    }());
    FWiz->nbtn->click();
    FWiz->nbtn->click();
    EXPECT_EQ(FWiz->result(), QDialog::Accepted);
    const audio::DWORD input = audio::BASS_RecordGetInput(1);
    EXPECT_EQ(input & audio::kInputOff, 0u);
    EXPECT_EQ(input & audio::kInputVolumeMask, 35u);
}

// With the name rule and overwriting on, the wizard shows both on and the rule's next name;
// going through it without a change leaves the settings and the file as they were.
TEST_F(WizardTest, EveryPageStartsFromTheSettingsInForceAndFinishChangesOnlyWhatWasChanged)
{
    const QByteArray stored = "[new]\nformat=3\nname=rec-21.ogg\nover=1\nnamerule=1\nrecordvoluem=30\n";
    dialogtest::writeSettings(stored);
    FNew->LoadNewSettings();
    FWiz->BuildRuleNameHook = [] { return QStringLiteral("rec-24.ogg"); };
    FWiz->show();
    EXPECT_TRUE(FWiz->rulecheck->isChecked());
    EXPECT_TRUE(FWiz->overcheck->isChecked());
    EXPECT_EQ(FWiz->fileformatcom->currentText(), QStringLiteral("OGG"));
    EXPECT_EQ(FWiz->fileedit->text(), QDir::homePath() + QStringLiteral("/output/rec-24.ogg"));
    EXPECT_FALSE(FWiz->fileedit->isEnabled());
    // The input's own volume, not the stored one.
    EXPECT_EQ(FWiz->sourcevolume->value(), 60);
    FWiz->nbtn->click();
    FWiz->nbtn->click();
    FWiz->nbtn->click();
    EXPECT_EQ(FWiz->result(), QDialog::Accepted);
    EXPECT_EQ(settingsBytes(), stored);
    EXPECT_EQ(FSettings.fresh, (TNewSettings{rfOgg, QStringLiteral("rec-21.ogg"), true, true}));
    EXPECT_EQ(audio::BASS_RecordGetInput(1) & audio::kInputVolumeMask, 60u);

    // Unticking one switch changes that one alone.
    FWiz->show();
    FWiz->nbtn->click();
    FWiz->nbtn->click();
    FWiz->overcheck->click();
    FWiz->nbtn->click();
    EXPECT_EQ(settingsBytes(), QByteArray(stored).replace("over=1", "over=0"));
    EXPECT_EQ(FSettings.fresh, (TNewSettings{rfOgg, QStringLiteral("rec-21.ogg"), false, true}));
}

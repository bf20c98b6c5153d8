// Every menu, bar and popup item of the main window reaches its handler: clicked once on the
// call-logging engine, and every dialog command run through the real dialogs.
#include "tests/editor/DialogFixture.h"
#include "tests/editor/EditorFixture.h"

#include "editor/frmabout.h"
#include "platform/shell/core/DataPath.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include "toolbar/Toolbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>

using editortest::DialogFixture;
using editortest::EditorFixture;
using C = editor::TDialogCommand;

namespace {

QString q(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Where a click ends: a command of the dialogs, calls that change the engine, or a modal
// dialog of the main window itself. Nothing at all for the rest.
struct Reach {
    std::optional<C> command;
    QStringList actions = {};
    QString modal = {};
};

Reach dialog(C command)
{
    return {command};
}

Reach calls(QStringList actions)
{
    return {std::nullopt, std::move(actions)};
}

// Every item a user can click: menus (submenus included), bars and the popup.
QStringList clickableItems(editor::Tfrmmain& w)
{
    editor::MenuSurface& m = w.Menus();
    QStringList names;
    std::function<void(editor::MenuSurface::Item)> walk = [&](editor::MenuSurface::Item parent) {
        for (int i = 0; i < m.count(parent); ++i) {
            editor::MenuSurface::Item item = m.itemAt(parent, i);
            if (m.isSeparator(item))
                continue;
            auto* entry = dynamic_cast<toolbar::TTBCustomItem*>(item);
            if (entry && (entry->ItemStyle() & toolbar::tbisHasSubmenu))
                walk(item);
            else
                names << item->Name();
        }
    };
    walk(m.menuBar());
    for (auto* bar : editortest::toolbarsOf(w))
        if (bar != m.menuBar())
            walk(bar);
    walk(m.find(QStringLiteral("TBPopupMenu1")));
    return names;
}

} // namespace

TEST(CommandTable, EveryItemReachesItsHandler)
{
    const QString picked = editortest::makeFile(QStringLiteral("pick.wav"));
    const QString image = testsupport::makeTempDir() + QStringLiteral("/shot");
    const Reach open = calls({QStringLiteral("OpenFile(%1,0)").arg(q(picked))});
    const Reach waveImage = calls({QStringLiteral("SaveWaveImage(%1)").arg(q(image + QStringLiteral(".bmp")))});
    const Reach nothing;
    const auto call = [](const char* action) { return calls({QString::fromLatin1(action)}); };

    // One row per handler, with the items that share it.
    const std::vector<std::pair<Reach, std::vector<const char*>>> routes = {
        // File, with both save submenus.
        {dialog(C::btnnewClick), {"mnuNew_OLD", "btnnew", "popNew"}},
        {open, {"mnuOpen_OLD", "btnopen", "popOpen"}},
        {dialog(C::mnuConvertSampleType_OLDClick), {"mnuConvertSampleType_OLD"}},
        {dialog(C::TBItem18Click), {"saveWAV", "saveSelWAV"}},
        {dialog(C::TBItem19Click), {"saveADPCM", "saveSelADPCM"}},
        {dialog(C::TBItem20Click), {"saveGSM", "saveSelGSM"}},
        {dialog(C::TBItem21Click), {"saveDSP", "saveSelDSP"}},
        {dialog(C::TBItem22Click), {"saveVOX", "saveSelVOX"}},
        {dialog(C::TBItem23Click), {"saveRAW", "saveSelRAW"}},
        {dialog(C::TBItem24Click), {"saveA-LAW", "saveSelA-LAW"}},
        {dialog(C::TBItem25Click), {"saveU-LAW", "saveSelU-LAW"}},
        {dialog(C::TBItem26Click), {"saveG721", "saveSelG721"}},
        {dialog(C::TBItem27Click), {"saveG723", "saveSelG723"}},
        {dialog(C::TBItem28Click), {"saveG726", "saveSelG726"}},
        {dialog(C::TBItem29Click), {"saveWMA", "saveSelWMA"}},
        {dialog(C::TBItem30Click), {"saveOGG", "saveSelOGG"}},
        {dialog(C::TBItem31Click), {"saveMP3", "saveSelMP3"}},
        {dialog(C::TBItem32Click), {"saveMP2", "saveSelMP2"}},
        {waveImage, {"mnuSaveWaveImage_OLD", "btnsave1"}},
        {call("FinishBeforeClose()"), {"mnuExit_OLD"}},
        // View.
        {call("SetTypeView(0)"), {"mnuWaveFormView_OLD"}},
        {call("SetTypeView(1)"), {"mnuSpectralView_OLD"}},
        {call("SetTypeView(2)"), {"TBItem1"}},
        {nothing, {"mnuInfoList_OLD", "popInfo"}}, // no file yet
        {dialog(C::mnuMarkerList_OLDClick), {"mnuMarkerList_OLD"}},
        // Edit.
        {call("Copy()"), {"mnuCopy_OLD", "btncopy", "popCopy"}},
        {call("Cut()"), {"mnuCut_OLD", "btncut", "popCut"}},
        {call("Paste()"), {"mnuPaste_OLD", "btnpaste", "popPaste"}},
        {calls({QStringLiteral("PasteFromFile(%1)").arg(q(picked))}), {"nmuPasteFromFile_OLD"}},
        {call("CopyToClipboard()"), {"mnuCopytoWindowsClipboard_OLD"}},
        {call("PasteFromClipboard()"), {"mnuPastefromWindowsClipboard_OLD"}},
        {dialog(C::btnpastemixClick), {"mnuMix_OLD", "btnpastemix"}},
        {calls({QStringLiteral("MixFromFile(%1,50,50)").arg(q(picked))}), {"mnuMixFromFile_OLD"}},
        {dialog(C::InsertSilenceClick), {"mnuInsertSilence_OLD", "tbInsertSilence"}},
        {call("Transform.DeleteSilence()"), {"mnuDeleteSilence_OLD", "tbSilence"}},
        // Operation, Filters and Feature, with the operation and filters bars.
        {dialog(C::AmplifyPlusClick), {"mnuAmplifyPlus_OLD", "tbAmplifyPlus"}},
        {dialog(C::AmplifyMinusClick), {"mnuAmplifyMinus_OLD", "tbAmplifyMinus"}},
        {dialog(C::FadeInClick), {"mnuFadeIn_OLD", "tbFadeIn"}},
        {dialog(C::FadeOutClick), {"mnuFadeOut_OLD", "tbFadeOut"}},
        {dialog(C::NormalizeClick), {"mnuNormalize_OLD", "tbNormalize"}},
        {call("Transform.Invert()"), {"mnuInvert_OLD", "tbInvert"}},
        {dialog(C::FlangerClick), {"mnuFlanger_OLD", "tbFlanger"}},
        {dialog(C::DelayClick), {"mnuDelay_OLD", "tbDelay"}},
        {dialog(C::VibratoClick), {"mnuVibrato_OLD", "tbVibrato"}},
        {dialog(C::BandPassClick), {"mnuBandPass_OLD", "tbBandPass"}},
        {dialog(C::HighPassClick), {"mnuHighPass_OLD", "tbHighPass"}},
        {dialog(C::LowPassClick), {"mnuLowPass_OLD", "tbLowPass"}},
        {dialog(C::HighShelfClick), {"mnuHighShelf_OLD", "tbHighShelf"}},
        {dialog(C::LowShelfClick), {"mnuLowShelf_OLD", "tbLowShelf"}},
        {dialog(C::NotchClick), {"mnuNotch_OLD", "tbNotch"}},
        {dialog(C::FFTClick), {"mnuFFT_OLD", "tbFFT"}},
        {call("Transform.FirFilter([5],[5],[5],100)"), {"mnuFIR_OLD"}},
        {dialog(C::PeakEqClick), {"mnuPeakEQ_OLD"}},
        {dialog(C::AddNoiseClick), {"mnuAddNoise_OLD"}},
        {dialog(C::EqualizerClick), {"mnuEqualizer_OLD"}},
        {dialog(C::ChorusClick), {"mnuChorus_OLD"}},
        {dialog(C::CompressorClick), {"mnuCompressor_OLD"}},
        {dialog(C::ExpanderClick), {"mnuExpander_OLD"}},
        {call("Transform.Envelope([999])"), {"mnuEnvelope_OLD"}},
        {dialog(C::TrimClick), {"mnuTrim_OLD"}},
        {dialog(C::TimeStretchClick), {"mnuTimeStretch_OLD"}},
        {call("Transform.Reverse()"), {"mnuReverse_OLD"}},
        {dialog(C::ResampleClick), {"mnuResample_OLD"}},
        {dialog(C::PitchShiftClick), {"mnuPitchShift_OLD"}},
        {dialog(C::MixStereoChannelsClick), {"mnuMixStereoChannels_OLD"}},
        // Tools and Help (Help, WebSite and Mail go to the desktop's opener, tested below).
        {dialog(C::mnuInputDevice_OLDClick), {"mnuInputDevice_OLD"}},
        {dialog(C::mnuOutputDevice_OLDClick), {"mnuOutputDevice_OLD"}},
        {dialog(C::mnuOptions_OLDClick), {"mnuOptions_OLD", "btnoption"}},
        {nothing, {"skin_Default", "skin_Stripes", "skin_OfficeXP", "skin_Aluminum"}},
        {nothing, {"TBItem49", "TBItem50", "TBItem51"}},
        {{std::nullopt, {}, QStringLiteral("frmabout")}, {"mnuAbout_OLD"}},
        // The rest of the main bar; undo, redo and record find nothing to do in a new window.
        {nothing, {"btnundo", "btnredo", "btnrecord"}},
        {call("ZoomIn()"), {"btnzoomin"}},
        {call("ZoomOut()"), {"btnzoomout"}},
        {call("ZoomFull()"), {"btnzoomfull"}},
        {call("Play(1)"), {"btnplay"}},
        {call("Play(2)"), {"btnplayend"}},
        {call("Play(3)"), {"btnplayloop"}},
        {call("Pause()"), {"btnpause"}},
        {call("Resume()"), {"btncontiue"}},
        {call("Stop()"), {"btnstop"}},
        {calls({QStringLiteral("Channel.SelectChannel(1)"), QStringLiteral("Channel.SetEnableChannel(false)"),
                QStringLiteral("Channel.SelectChannel(2)"), QStringLiteral("Channel.SetEnableChannel(true)")}),
         {"btnlchannel"}},
        {calls({QStringLiteral("Channel.SelectChannel(1)"), QStringLiteral("Channel.SetEnableChannel(true)"),
                QStringLiteral("Channel.SelectChannel(2)"), QStringLiteral("Channel.SetEnableChannel(false)")}),
         {"btnrchannel"}},
        {call("Recorder.SetAgcEnabled(true)"), {"btnagc"}},
    };

    std::map<QString, const Reach*> byItem;
    for (const auto& [reach, items] : routes)
        for (const char* item : items)
            EXPECT_TRUE(byItem.emplace(QString::fromLatin1(item), &reach).second) << "twice in the table: " << item;

    EditorFixture built;
    built.start();
    const QStringList clickable = clickableItems(*built.window);
    for (const QString& name : clickable)
        EXPECT_TRUE(byItem.count(name)) << "not in the table: " << name.toStdString();
    EXPECT_EQ(std::size_t(clickable.size()), byItem.size());

    for (const auto& [name, reach] : byItem) {
        SCOPED_TRACE(name.toStdString());
        EditorFixture f;
        f.start();
        f.fake.SetValue(QStringLiteral("CloseGuard"), 1);
        f.fake.ClearCalls();
        f.fileAnswers = {reach->actions == waveImage.actions ? image : picked};
        f.click(name);
        EXPECT_EQ(f.dialogCommands, reach->command ? std::vector<C>{*reach->command} : std::vector<C>{});
        EXPECT_EQ(f.actions(), reach->actions);
        EXPECT_EQ(f.modals, reach->modal.isEmpty() ? QStringList() : QStringList{reach->modal});
    }
}

TEST(CommandTable, EveryDialogCommandShowsItsDialogPresetForIt)
{
    struct Shown {
        C command;
        const char* form; // the modal dialog's object name; null: the save file dialog alone
        const char* title;
    };
    const Shown shown[] = {
        {C::btnnewClick, "frmConvert", "New Recording"},
        {C::mnuConvertSampleType_OLDClick, "frmConvert", "Convert Sample Type"},
        {C::TBItem18Click, "frmpcm", "PCM Settings"},
        {C::TBItem19Click, "frmadpcm", "ADPCM Settings"},
        {C::TBItem20Click, "frmadpcm", "GSM Settings"},
        {C::TBItem21Click, nullptr, nullptr},
        {C::TBItem22Click, "frmadpcm", "VOX Settings"},
        {C::TBItem23Click, "frmxaw", "RAW Settings"},
        {C::TBItem24Click, "Frmalaw", "A-LAW Settings"},
        {C::TBItem25Click, "Frmalaw", "U-LAW Settings"},
        {C::TBItem26Click, "frmg72x", "G.721 Settings"},
        {C::TBItem27Click, "frmg72x", "G.723 Settings"},
        {C::TBItem28Click, "frmg72x", "G.726 Settings"},
        {C::TBItem29Click, "frmwma", "WMA Settings"},
        {C::TBItem30Click, "frmogg", "OggVorbis Settings"},
        {C::TBItem31Click, "frmmp3", "MP3 Settings"},
        {C::TBItem32Click, "frmmp2", "MP2 Settings"},
        {C::mnuMarkerList_OLDClick, "frmCueList", "Cue List"},
        {C::mnuOptions_OLDClick, "frmOptions", "Options"},
        {C::mnuInputDevice_OLDClick, "frmDevices", "Devices"},
        {C::mnuOutputDevice_OLDClick, "frmDevices", "Devices"},
        {C::btnpastemixClick, "frmmix", "Mix Action"},
        {C::AmplifyPlusClick, "frmAmplifyPlus", "Amplify + Action"},
        {C::AmplifyMinusClick, "frmAmplifyPlus", "Amplify - Action"},
        {C::FadeInClick, "frmfade", "Fade In Action"},
        {C::FadeOutClick, "frmfade", "Fade Out Action"},
        {C::NormalizeClick, "frmnorm", "Normailize Action"},
        {C::FlangerClick, "frmFlanger", "Flanger Action"},
        {C::ChorusClick, "frmFlanger", "chorus Action"},
        {C::VibratoClick, "frmVibrato", "Vibrato Action"},
        {C::DelayClick, "frmDelay", "Delay Action"},
        {C::InsertSilenceClick, "frmInsertSilence", "Insert Silence Action"},
        {C::NotchClick, "frmInsertSilence", "Notch Filter Action"},
        {C::BandPassClick, "frmInsertSilence", "Band Pass Filter Action"},
        {C::HighPassClick, "frmInsertSilence", "High Pass Filter Action"},
        {C::LowPassClick, "frmInsertSilence", "Low Pass Filter Action"},
        {C::HighShelfClick, "frmlowshelf", "High Shelf Filter Action"},
        {C::LowShelfClick, "frmlowshelf", "Low Shelf Filter Action"},
        {C::PeakEqClick, "frmlowshelf", "Peak EQ filter Action"},
        {C::AddNoiseClick, "frmAddNoise", "Add Noise Action"},
        {C::CompressorClick, "frmCompressor", "Compressor Action"},
        {C::ExpanderClick, "frmCompressor", "Expander Action"},
        {C::TrimClick, "frmTrim", "Trim Action"},
        {C::TimeStretchClick, "frmtime", "Time Stretch Action"},
        {C::ResampleClick, "frmtime", "Resample Action"},
        {C::PitchShiftClick, "frmtime", "Pitch Shift Action"},
        {C::MixStereoChannelsClick, "frmmixchannel", "Mix Stereo Channels Action"},
        {C::EqualizerClick, "frmeq", "Equalizer Action"},
        {C::FFTClick, "frmeq", "FFT Action"},
    };
    // Every command, in the order of the enumeration.
    ASSERT_EQ(std::size(shown), std::size_t(editor::kLastDialogCommand) + 1);
    for (std::size_t i = 0; i < std::size(shown); ++i)
        ASSERT_EQ(shown[i].command, C(i)) << "row " << i;

    DialogFixture f;
    f.start();
    for (const Shown& s : shown) {
        SCOPED_TRACE(int(s.command));
        QString title;
        f.onModal = [&](QDialog& d) {
            title = d.windowTitle();
            d.done(QDialog::Rejected);
            return int(QDialog::Rejected);
        };
        f.modals.clear();
        f.fileDialogTitles.clear();
        f.fake.ClearCalls();
        f.window->DialogCommand(s.command);
        if (s.form) {
            EXPECT_EQ(f.modals, QStringList{QString::fromLatin1(s.form)});
            EXPECT_EQ(title, QString::fromLatin1(s.title));
            EXPECT_TRUE(f.fileDialogTitles.isEmpty());
        } else {
            // DSP asks for the name at once and, cancelled, saves nothing.
            EXPECT_TRUE(f.modals.isEmpty());
            EXPECT_EQ(f.fileDialogTitles.size(), 1);
            EXPECT_EQ(f.window->SaveDialog1.Filter, QStringLiteral("DSP files (*.DSP)|*.DSP"));
            EXPECT_TRUE(f.actions().isEmpty());
        }
    }
}

TEST(CommandTable, CaptionsAndHintsOfTheBarsAreTheProgramsOwn)
{
    EditorFixture f;
    f.start();
    editor::MenuSurface& m = f.window->Menus();
    struct Hint {
        const char* item;
        const char* caption;
        const char* hint;
    };
    const Hint hints[] = {
        {"btnnew", "New Recording", "New a Audio File"}, {"btnopen", "Open", "Open Auido Files"},
        {"btnsave1", "Save", "Save Wave Image"},         {"btnpastemix", "Pastemix", "Paste and Mix"},
        {"btnzoomfull", "ZoomFull", "Zomm Full"},        {"btnplay", "Play", "Play File"},
        {"btnplayend", "PlayEnd", "Play End"},           {"btnplayloop", "PlayLoop", "Play Loop"},
        {"btnlchannel", "Lchannel", "Left Channel"},     {"btnrchannel", "Rchannel", "Right Channel"},
        {"btnagc", "Agc", "Auto Gain Control"},          {"tbSilence", "Silence", "Silence"},
        {"tbFFT", "FFT Filter", "FFT Filter"},
    };
    for (const Hint& h : hints) {
        auto* a = dynamic_cast<toolbar::TTBCustomItem*>(f.item(QString::fromLatin1(h.item)));
        ASSERT_NE(a, nullptr) << h.item;
        EXPECT_EQ(a->Caption(), QString::fromLatin1(h.caption));
        EXPECT_EQ(m.hint(a), QString::fromLatin1(h.hint));
    }
    QStringList bars;
    for (auto* bar : editortest::toolbarsOf(*f.window))
        if (bar != m.menuBar())
            bars << bar->Caption();
    EXPECT_EQ(bars, (QStringList{QStringLiteral("Miravel Editor XP Mian Bar"), QStringLiteral("operation Bar"),
                                 QStringLiteral("Filters Bar")}));
    QStringList edit;
    editor::MenuSurface::Item editMenu = f.item(QStringLiteral("mnuEdit_OLD"));
    for (int i = 0; i < m.count(editMenu); ++i)
        edit << (m.isSeparator(m.itemAt(editMenu, i)) ? QStringLiteral("|") : m.captionAt(editMenu, i));
    EXPECT_EQ(edit.join(u','), QStringLiteral("Copy,Cut,Paste,Paste From File...,|,Copy to System Clipboard,"
                                              "Paste from Windows Clipboard,|,Mix,Mix From File,|,Insert Silence,"
                                              "DeleteSilence"));
}

TEST(CommandTable, UndoAndRedoCallOnlyWhenTheEngineHasSomething)
{
    struct Case {
        bool canUndo, canRedo;
        QStringList actions;
    };
    const Case cases[] = {
        {false, false, {}},
        {true, false, {QStringLiteral("Undo()")}},
        {false, true, {QStringLiteral("Redo()")}},
        {true, true, {QStringLiteral("Undo()"), QStringLiteral("Redo()")}},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.start();
        f.fake.SetValue(QStringLiteral("CanUndo"), c.canUndo);
        f.fake.SetValue(QStringLiteral("CanRedo"), c.canRedo);
        f.fake.ClearCalls();
        f.click(QStringLiteral("btnundo"));
        f.click(QStringLiteral("btnredo"));
        EXPECT_EQ(f.actions(), c.actions) << c.canUndo << c.canRedo;
    }
}

TEST(CommandTable, ChannelButtonsNeverLeaveBothOff)
{
    // Before the click: left, right checked; the button clicked; after: both enable calls.
    struct Case {
        bool left, right;
        const char* button;
        bool enableLeft, enableRight;
    };
    const Case cases[] = {
        {true, true, "btnlchannel", false, true},   {true, true, "btnrchannel", true, false},
        {true, false, "btnlchannel", true, true},   {true, false, "btnrchannel", true, true},
        {false, true, "btnlchannel", true, true},   {false, true, "btnrchannel", true, true},
        {false, false, "btnlchannel", true, false}, {false, false, "btnrchannel", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.right << c.button);
        EditorFixture f;
        f.start();
        editor::MenuSurface& m = f.window->Menus();
        m.setChecked(f.window->btnlchannel, c.left);
        m.setChecked(f.window->btnrchannel, c.right);
        f.fake.ClearCalls();
        f.click(QString::fromLatin1(c.button));
        const auto b = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
        EXPECT_EQ(f.actions(), (QStringList{QStringLiteral("Channel.SelectChannel(1)"),
                                            QStringLiteral("Channel.SetEnableChannel(%1)").arg(b(c.enableLeft)),
                                            QStringLiteral("Channel.SelectChannel(2)"),
                                            QStringLiteral("Channel.SetEnableChannel(%1)").arg(b(c.enableRight))}));
        EXPECT_EQ(m.checked(f.window->btnlchannel), c.enableLeft);
        EXPECT_EQ(m.checked(f.window->btnrchannel), c.enableRight);
    }
}

TEST(CommandTable, RecordModeFollowsWhatWasOpenedOrMade)
{
    struct Case {
        bool fileOpened, newRecording;
        QStringList actions;
        QStringList messages;
    };
    const Case cases[] = {
        {true, false, {QStringLiteral("Record(2)")}, {}},
        {false, true, {QStringLiteral("Record(1)")}, {}},
        {false,
         false,
         {},
         {QStringLiteral("Before recording you have to create a new file or open an existed file.")}},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.start();
        f.window->FileOpened = c.fileOpened;
        f.window->NewRecording = c.newRecording;
        f.fake.ClearCalls();
        f.click(QStringLiteral("btnrecord"));
        EXPECT_EQ(f.actions(), c.actions);
        EXPECT_EQ(f.messages, c.messages);
    }
}

TEST(CommandTable, AgcFollowsItsCheckMarkAlsoAfterTheOptionsSetIt)
{
    EditorFixture f;
    f.start();
    editor::MenuSurface& m = f.window->Menus();
    f.fake.ClearCalls();
    f.click(QStringLiteral("btnagc"));
    EXPECT_TRUE(m.checked(f.window->btnagc));
    EXPECT_EQ(f.window->btnagcTag, 1);
    // The options dialog turns the mark off behind the tag's back: the next click turns it on.
    m.setChecked(f.window->btnagc, false);
    f.click(QStringLiteral("btnagc"));
    EXPECT_TRUE(m.checked(f.window->btnagc));
    f.click(QStringLiteral("btnagc"));
    EXPECT_FALSE(m.checked(f.window->btnagc));
    EXPECT_EQ(f.window->btnagcTag, 0);
    EXPECT_EQ(f.actions(), (QStringList{QStringLiteral("Recorder.SetAgcEnabled(true)"),
                                        QStringLiteral("Recorder.SetAgcEnabled(true)"),
                                        QStringLiteral("Recorder.SetAgcEnabled(false)")}));
}

TEST(CommandTable, EnvelopeAndFirPassTheirVectors)
{
    EditorFixture f;
    f.start();
    f.click(QStringLiteral("mnuEnvelope_OLD"));
    ASSERT_EQ(f.fake.LastArrays().size(), 1u);
    const std::vector<float>& env = f.fake.LastArrays()[0];
    ASSERT_EQ(env.size(), 999u);
    EXPECT_FLOAT_EQ(env[0], 0.0f);
    EXPECT_FLOAT_EQ(env[500], 1.0f);
    EXPECT_FLOAT_EQ(env[998], float(std::sin(998 * M_PI / 1000)));
    f.click(QStringLiteral("mnuFIR_OLD"));
    ASSERT_EQ(f.fake.LastArrays().size(), 3u);
    EXPECT_EQ(f.fake.LastArrays()[0], (std::vector<float>{0, 1000, -1, 1100, 22050}));
    EXPECT_EQ(f.fake.LastArrays()[1], (std::vector<float>{1, 1, -1, 0, 0}));
    EXPECT_EQ(f.fake.LastArrays()[2], (std::vector<float>{1000, 1000, -1, 1000, 1000}));
}

TEST(CommandTable, WaveImageNamesEndInBmpOnce)
{
    const QString dir = testsupport::makeTempDir();
    const std::pair<QString, QString> cases[] = {
        {dir + QStringLiteral("/x"), dir + QStringLiteral("/x.bmp")},
        {dir + QStringLiteral("/x.BMP"), dir + QStringLiteral("/x.BMP")},
        {dir + QStringLiteral("/x.bmp"), dir + QStringLiteral("/x.bmp")},
        {dir + QStringLiteral("/x.png"), dir + QStringLiteral("/x.png.bmp")},
    };
    for (const auto& [chosen, saved] : cases) {
        EditorFixture f;
        f.start();
        f.fake.ClearCalls();
        f.fileAnswers = {chosen};
        f.click(QStringLiteral("btnsave1"));
        EXPECT_EQ(f.actions(), QStringList{QStringLiteral("SaveWaveImage(%1)").arg(q(saved))});
        EXPECT_EQ(f.window->SaveDialog1.Filter, QStringLiteral("BMP files (*.BMP)|*.BMP"));
        EXPECT_EQ(f.fileDialogTitles, QStringList{QStringLiteral("Save Wave Image")});
    }
    EditorFixture f;
    f.start();
    f.fake.ClearCalls();
    f.click(QStringLiteral("btnsave1")); // cancelled
    EXPECT_TRUE(f.actions().isEmpty());
}

TEST(CommandTable, HelpWebSiteAndMailGoToTheDesktopsOpener)
{
    EditorFixture f;
    f.start();
    testsupport::clearStubCalls();
    f.click(QStringLiteral("TBItem49"));
    f.click(QStringLiteral("TBItem50"));
    f.click(QStringLiteral("TBItem51"));
    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::stubCalls().size() >= 3; }));
    QStringList opened;
    for (const QStringList& call : testsupport::stubCalls())
        opened << call.value(1);
    opened.sort();
    QStringList expected{editor::Tfrmabout::WebSite, QStringLiteral("mailto:") + editor::Tfrmabout::SupportMail,
                         shell::helpFile(QStringLiteral("tarnix"))};
    expected.sort();
    EXPECT_EQ(opened, expected);
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
}

TEST(CommandTable, PasteAndMixFromFileKeepTheOpenDialogsName)
{
    const QString picked = editortest::makeFile(QStringLiteral("b.wav"));
    for (const char* item : {"nmuPasteFromFile_OLD", "mnuMixFromFile_OLD"}) {
        EditorFixture f;
        f.start();
        f.window->OpenDialog1.FileName = QStringLiteral("/before.wav");
        f.fileAnswers = {picked};
        f.click(QString::fromLatin1(item));
        EXPECT_EQ(f.window->OpenDialog1.FileName, QStringLiteral("/before.wav"));
        f.fake.ClearCalls();
        f.click(QString::fromLatin1(item)); // cancelled: no call, the name stays
        EXPECT_TRUE(f.actions().isEmpty());
        EXPECT_EQ(f.window->OpenDialog1.FileName, QStringLiteral("/before.wav"));
    }
}

// Every menu, bar and popup item of the main window, clicked once on the call-logging engine.
#include "tests/editor/EditorFixture.h"

#include "editor/frmabout.h"
#include "platform/shell/core/DataPath.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include "toolbar/Toolbar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using editortest::EditorFixture;

namespace {

struct Row {
    const char* item;
    QStringList actions;        // the engine calls that change something
    QString dialogCommand = {}; // a dialog built elsewhere was asked for
    QString modal = {};         // a modal dialog of ours was shown
};

QString q(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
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

TEST(CommandTable, EveryItemEndsInItsCalls)
{
    const QString picked = editortest::makeFile(QStringLiteral("pick.wav"));
    const QString image = testsupport::makeTempDir() + QStringLiteral("/shot");
    const auto open = QStringList{QStringLiteral("OpenFile(%1,0)").arg(q(picked))};
    const auto dlg = [](const char* handler) { return QString::fromLatin1(handler); };

    const std::vector<Row> rows = {
        // File menu and its save submenus.
        {"mnuNew_OLD", {}, dlg("btnnewClick")},
        {"mnuOpen_OLD", open},
        {"mnuConvertSampleType_OLD", {}, dlg("mnuConvertSampleType_OLDClick")},
        {"saveMP3", {}, dlg("TBItem31Click")},    {"saveWMA", {}, dlg("TBItem29Click")},
        {"saveOGG", {}, dlg("TBItem30Click")},    {"saveMP2", {}, dlg("TBItem32Click")},
        {"saveWAV", {}, dlg("TBItem18Click")},    {"saveADPCM", {}, dlg("TBItem19Click")},
        {"saveGSM", {}, dlg("TBItem20Click")},    {"saveVOX", {}, dlg("TBItem22Click")},
        {"saveDSP", {}, dlg("TBItem21Click")},    {"saveRAW", {}, dlg("TBItem23Click")},
        {"saveA-LAW", {}, dlg("TBItem24Click")},  {"saveU-LAW", {}, dlg("TBItem25Click")},
        {"saveG721", {}, dlg("TBItem26Click")},   {"saveG723", {}, dlg("TBItem27Click")},
        {"saveG726", {}, dlg("TBItem28Click")},
        {"saveSelMP3", {}, dlg("TBItem31Click")}, {"saveSelWMA", {}, dlg("TBItem29Click")},
        {"saveSelOGG", {}, dlg("TBItem30Click")}, {"saveSelMP2", {}, dlg("TBItem32Click")},
        {"saveSelWAV", {}, dlg("TBItem18Click")}, {"saveSelADPCM", {}, dlg("TBItem19Click")},
        {"saveSelGSM", {}, dlg("TBItem20Click")}, {"saveSelVOX", {}, dlg("TBItem22Click")},
        {"saveSelDSP", {}, dlg("TBItem21Click")}, {"saveSelRAW", {}, dlg("TBItem23Click")},
        {"saveSelA-LAW", {}, dlg("TBItem24Click")}, {"saveSelU-LAW", {}, dlg("TBItem25Click")},
        {"saveSelG721", {}, dlg("TBItem26Click")}, {"saveSelG723", {}, dlg("TBItem27Click")},
        {"saveSelG726", {}, dlg("TBItem28Click")},
        {"mnuSaveWaveImage_OLD", {QStringLiteral("SaveWaveImage(%1)").arg(q(image + QStringLiteral(".bmp")))}},
        {"mnuExit_OLD", {QStringLiteral("FinishBeforeClose()")}},
        // View.
        {"mnuWaveFormView_OLD", {QStringLiteral("SetTypeView(0)")}},
        {"mnuSpectralView_OLD", {QStringLiteral("SetTypeView(1)")}},
        {"TBItem1", {QStringLiteral("SetTypeView(2)")}},
        {"mnuInfoList_OLD", {}},
        {"mnuMarkerList_OLD", {}, dlg("mnuMarkerList_OLDClick")},
        // Edit.
        {"mnuCopy_OLD", {QStringLiteral("Copy()")}},
        {"mnuCut_OLD", {QStringLiteral("Cut()")}},
        {"mnuPaste_OLD", {QStringLiteral("Paste()")}},
        {"nmuPasteFromFile_OLD", {QStringLiteral("PasteFromFile(%1)").arg(q(picked))}},
        {"mnuCopytoWindowsClipboard_OLD", {QStringLiteral("CopyToClipboard()")}},
        {"mnuPastefromWindowsClipboard_OLD", {QStringLiteral("PasteFromClipboard()")}},
        {"mnuMix_OLD", {}, dlg("btnpastemixClick")},
        {"mnuMixFromFile_OLD", {QStringLiteral("MixFromFile(%1,50,50)").arg(q(picked))}},
        {"mnuInsertSilence_OLD", {}, dlg("InsertSilenceClick")},
        {"mnuDeleteSilence_OLD", {QStringLiteral("Transform.DeleteSilence()")}},
        // Operation, Filters, Feature.
        {"mnuAmplifyPlus_OLD", {}, dlg("AmplifyPlusClick")},
        {"mnuAmplifyMinus_OLD", {}, dlg("AmplifyMinusClick")},
        {"mnuFadeIn_OLD", {}, dlg("FadeInClick")},
        {"mnuFadeOut_OLD", {}, dlg("FadeOutClick")},
        {"mnuNormalize_OLD", {}, dlg("NormalizeClick")},
        {"mnuInvert_OLD", {QStringLiteral("Transform.Invert()")}},
        {"mnuFlanger_OLD", {}, dlg("FlangerClick")},
        {"mnuDelay_OLD", {}, dlg("DelayClick")},
        {"mnuVibrato_OLD", {}, dlg("VibratoClick")},
        {"mnuBandPass_OLD", {}, dlg("BandPassClick")},
        {"mnuHighPass_OLD", {}, dlg("HighPassClick")},
        {"mnuLowPass_OLD", {}, dlg("LowPassClick")},
        {"mnuHighShelf_OLD", {}, dlg("HighShelfClick")},
        {"mnuLowShelf_OLD", {}, dlg("LowShelfClick")},
        {"mnuNotch_OLD", {}, dlg("NotchClick")},
        {"mnuFFT_OLD", {}, dlg("FFTClick")},
        {"mnuFIR_OLD", {QStringLiteral("Transform.FirFilter([5],[5],[5],100)")}},
        {"mnuPeakEQ_OLD", {}, dlg("PeakEqClick")},
        {"mnuAddNoise_OLD", {}, dlg("AddNoiseClick")},
        {"mnuEqualizer_OLD", {}, dlg("EqualizerClick")},
        {"mnuChorus_OLD", {}, dlg("ChorusClick")},
        {"mnuCompressor_OLD", {}, dlg("CompressorClick")},
        {"mnuExpander_OLD", {}, dlg("ExpanderClick")},
        {"mnuEnvelope_OLD", {QStringLiteral("Transform.Envelope([999])")}},
        {"mnuTrim_OLD", {}, dlg("TrimClick")},
        {"mnuTimeStretch_OLD", {}, dlg("TimeStretchClick")},
        {"mnuReverse_OLD", {QStringLiteral("Transform.Reverse()")}},
        {"mnuResample_OLD", {}, dlg("ResampleClick")},
        {"mnuPitchShift_OLD", {}, dlg("PitchShiftClick")},
        {"mnuMixStereoChannels_OLD", {}, dlg("MixStereoChannelsClick")},
        // Tools and Help.
        {"mnuInputDevice_OLD", {}, dlg("mnuInputDevice_OLDClick")},
        {"mnuOutputDevice_OLD", {}, dlg("mnuOutputDevice_OLDClick")},
        {"mnuOptions_OLD", {}, dlg("mnuOptions_OLDClick")},
        {"skin_Default", {}},
        {"skin_Stripes", {}},
        {"skin_OfficeXP", {}},
        {"skin_Aluminum", {}},
        {"TBItem49", {}},
        {"TBItem50", {}},
        {"TBItem51", {}},
        {"mnuAbout_OLD", {}, {}, QStringLiteral("frmabout")},
        // The main bar.
        {"btnnew", {}, dlg("btnnewClick")},
        {"btnopen", open},
        {"btnsave1", {QStringLiteral("SaveWaveImage(%1)").arg(q(image + QStringLiteral(".bmp")))}},
        {"btnoption", {}, dlg("mnuOptions_OLDClick")},
        {"btncopy", {QStringLiteral("Copy()")}},
        {"btncut", {QStringLiteral("Cut()")}},
        {"btnpaste", {QStringLiteral("Paste()")}},
        {"btnpastemix", {}, dlg("btnpastemixClick")},
        {"btnundo", {}},
        {"btnredo", {}},
        {"btnzoomin", {QStringLiteral("ZoomIn()")}},
        {"btnzoomout", {QStringLiteral("ZoomOut()")}},
        {"btnzoomfull", {QStringLiteral("ZoomFull()")}},
        {"btnplay", {QStringLiteral("Play(1)")}},
        {"btnplayend", {QStringLiteral("Play(2)")}},
        {"btnplayloop", {QStringLiteral("Play(3)")}},
        {"btnrecord", {}},
        {"btnpause", {QStringLiteral("Pause()")}},
        {"btncontiue", {QStringLiteral("Resume()")}},
        {"btnstop", {QStringLiteral("Stop()")}},
        {"btnlchannel",
         {QStringLiteral("Channel.SelectChannel(1)"), QStringLiteral("Channel.SetEnableChannel(false)"),
          QStringLiteral("Channel.SelectChannel(2)"), QStringLiteral("Channel.SetEnableChannel(true)")}},
        {"btnrchannel",
         {QStringLiteral("Channel.SelectChannel(1)"), QStringLiteral("Channel.SetEnableChannel(true)"),
          QStringLiteral("Channel.SelectChannel(2)"), QStringLiteral("Channel.SetEnableChannel(false)")}},
        {"btnagc", {QStringLiteral("Recorder.SetAgcEnabled(true)")}},
        // The operation and filters bars.
        {"tbInvert", {QStringLiteral("Transform.Invert()")}},
        {"tbSilence", {QStringLiteral("Transform.DeleteSilence()")}},
        {"tbAmplifyPlus", {}, dlg("AmplifyPlusClick")},
        {"tbAmplifyMinus", {}, dlg("AmplifyMinusClick")},
        {"tbFadeIn", {}, dlg("FadeInClick")},
        {"tbFadeOut", {}, dlg("FadeOutClick")},
        {"tbNormalize", {}, dlg("NormalizeClick")},
        {"tbFlanger", {}, dlg("FlangerClick")},
        {"tbVibrato", {}, dlg("VibratoClick")},
        {"tbDelay", {}, dlg("DelayClick")},
        {"tbInsertSilence", {}, dlg("InsertSilenceClick")},
        {"tbNotch", {}, dlg("NotchClick")},
        {"tbBandPass", {}, dlg("BandPassClick")},
        {"tbHighPass", {}, dlg("HighPassClick")},
        {"tbLowPass", {}, dlg("LowPassClick")},
        {"tbHighShelf", {}, dlg("HighShelfClick")},
        {"tbLowShelf", {}, dlg("LowShelfClick")},
        {"tbFFT", {}, dlg("FFTClick")},
        // The waveform's popup.
        {"popNew", {}, dlg("btnnewClick")},
        {"popOpen", open},
        {"popCopy", {QStringLiteral("Copy()")}},
        {"popCut", {QStringLiteral("Cut()")}},
        {"popPaste", {QStringLiteral("Paste()")}},
        {"popInfo", {}},
    };

    std::set<QString> covered;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        EditorFixture f;
        f.start();
        f.fake.SetValue(QStringLiteral("CloseGuard"), 1);
        f.fake.ClearCalls();
        f.fileAnswers = {QString::fromLatin1(row.item).startsWith(QLatin1String("mnuSaveWave"))
                                 || QString::fromLatin1(row.item) == QLatin1String("btnsave1")
                             ? image
                             : picked};
        f.click(QString::fromLatin1(row.item));
        EXPECT_EQ(f.actions(), row.actions);
        EXPECT_EQ(f.dialogCommands, row.dialogCommand.isEmpty() ? QStringList() : QStringList{row.dialogCommand});
        EXPECT_EQ(f.modals, row.modal.isEmpty() ? QStringList() : QStringList{row.modal});
        covered.insert(QString::fromLatin1(row.item));
    }

    // No item a user can click is left out of the table.
    EditorFixture f;
    f.start();
    for (const QString& name : clickableItems(*f.window))
        EXPECT_TRUE(covered.count(name)) << "not in the table: " << name.toStdString();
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

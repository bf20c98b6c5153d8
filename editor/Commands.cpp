// The menu tree, the three bars and the popup of the main window, each item bound to its handler.
#include "editor/Commands.h"

#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"

#include <QFile>

namespace editor {

namespace {

QIcon EditorIcon(const QString& name)
{
    if (name.isEmpty())
        return {};
    const QString path = QStringLiteral(":/tarnix/icons/%1.png").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QString T(const char* text)
{
    return Tfrmmain::tr(text);
}

// Builds the main window's menus, bars and popup, one phase for each, in the order they show.
class TCommandBuilder final {
public:
    explicit TCommandBuilder(Tfrmmain& form) : F(form), M(form.Menus()), E(form.editor()) {}

    void Build()
    {
        BuildFileMenu();
        BuildViewMenu();
        BuildEditMenu();
        BuildOperationMenu();
        BuildFiltersMenu();
        BuildFeatureMenu();
        BuildToolsMenu();
        BuildHelpMenu();
        BuildMainBar();
        BuildOperationBar();
        BuildFiltersBar();
        BuildPopup();
    }

private:
    using Handler = std::function<void()>;
    using Item = MenuSurface::Item;

    Item Add(Item parent, const char* name, const char* caption, Handler onClick, const char* icon = "",
             const char* hint = nullptr, bool autoCheck = false, bool checkable = false)
    {
        MenuSurface::ItemSpec spec;
        spec.name = QString::fromLatin1(name);
        spec.caption = T(caption);
        spec.hint = hint ? T(hint) : QString();
        spec.icon = EditorIcon(QString::fromLatin1(icon));
        spec.checkable = checkable;
        spec.autoCheck = autoCheck;
        spec.onClick = std::move(onClick);
        return M.insertItem(parent, -1, spec);
    }
    Item AddCheck(Item parent, const char* name, const char* caption, Handler onClick, const char* icon,
                  const char* hint, bool autoCheck)
    {
        return Add(parent, name, caption, std::move(onClick), icon, hint, autoCheck, true);
    }
    void Separator(Item parent) { M.insertSeparator(parent, -1); }
    Item Submenu(Item parent, const char* name, const char* caption, Handler onEnter = {})
    {
        return M.addSubmenu(parent, QString::fromLatin1(name), T(caption), std::move(onEnter));
    }

    // The roads an item takes: a dialog of TDialogs, the engine at once, or a handler of the form.
    Handler Dialog(TDialogCommand command)
    {
        return [&f = F, command] { f.DialogCommand(command); };
    }
    Handler Engine(void (audioeditor::IAudioEditor2::*call)())
    {
        return [&e = E, call] { (e.*call)(); };
    }
    Handler Play(int mode)
    {
        return [&e = E, mode] { e.Play(mode); };
    }
    Handler View(int type)
    {
        return [&e = E, type] { e.SetTypeView(type); };
    }
    Handler Form(void (Tfrmmain::*handler)())
    {
        return [&f = F, handler] { (f.*handler)(); };
    }

    void BuildFileMenu()
    {
        const Item file = F.mnuFile_OLD = Submenu(M.menuBar(), "mnuFile_OLD", "File");
        Add(file, "mnuNew_OLD", "New", Form(&Tfrmmain::btnnewClick), "new");
        Add(file, "mnuOpen_OLD", "Open...", Form(&Tfrmmain::btnopenClick), "open");
        Separator(file);
        Add(file, "mnuConvertSampleType_OLD", "Convert Sample Type ...", Form(&Tfrmmain::mnuConvertSampleType_OLDClick));
        Separator(file);
        F.TBSubmenuItem2 = Submenu(file, "TBSubmenuItem2", "Save as...", Form(&Tfrmmain::TBSubmenuItem2Select));
        F.TBSubmenuItem3 = Submenu(file, "TBSubmenuItem3", "Save Selected as", Form(&Tfrmmain::TBSubmenuItem3Select));
        Add(file, "mnuSaveWaveImage_OLD", "Save Wave Image", Form(&Tfrmmain::btnsave1Click), "saveimage");
        Separator(file);
        Add(file, "mnuExit_OLD", "Exit", Form(&Tfrmmain::mnuExit_OLDClick));
        BuildSaveSubmenu(F.TBSubmenuItem2, QStringLiteral("save"));
        BuildSaveSubmenu(F.TBSubmenuItem3, QStringLiteral("saveSel"));
    }

    // Both save submenus hold the same entries; the submenu entered decides SaveSelectionOnly.
    void BuildSaveSubmenu(Item submenu, const QString& prefix)
    {
        using C = TDialogCommand;
        struct Entry {
            const char* format; // null: a separator
            TDialogCommand command;
        };
        static constexpr Entry entries[] = {
            {"MP3", C::TBItem31Click},   {"WMA", C::TBItem29Click},   {"OGG", C::TBItem30Click},
            {"MP2", C::TBItem32Click},   {nullptr, {}},               {"WAV", C::TBItem18Click},
            {"ADPCM", C::TBItem19Click}, {"GSM", C::TBItem20Click},   {"VOX", C::TBItem22Click},
            {"DSP", C::TBItem21Click},   {nullptr, {}},               {"RAW", C::TBItem23Click},
            {"A-LAW", C::TBItem24Click}, {"U-LAW", C::TBItem25Click}, {nullptr, {}},
            {"G721", C::TBItem26Click},  {"G723", C::TBItem27Click},  {"G726", C::TBItem28Click},
        };
        for (const Entry& e : entries) {
            if (!e.format) {
                Separator(submenu);
                continue;
            }
            MenuSurface::ItemSpec spec;
            spec.name = prefix + QLatin1String(e.format);
            spec.caption = QString::fromLatin1(e.format);
            spec.onClick = Dialog(e.command);
            M.insertItem(submenu, -1, spec);
        }
    }

    void BuildViewMenu()
    {
        const Item view = Submenu(M.menuBar(), "mnuView_OLD", "View");
        Add(view, "mnuWaveFormView_OLD", "WaveForm View", View(0));
        Add(view, "mnuSpectralView_OLD", "Spectral View", View(1));
        Add(view, "TBItem1", "Expanded View", View(2));
        Separator(view);
        Add(view, "mnuInfoList_OLD", "Info List ...", Form(&Tfrmmain::mnuInfoList_OLDClick));
        Add(view, "mnuMarkerList_OLD", "Marker List ...", Dialog(TDialogCommand::mnuMarkerList_OLDClick));
    }

    void BuildEditMenu()
    {
        using IA = audioeditor::IAudioEditor2;
        const Item edit = Submenu(M.menuBar(), "mnuEdit_OLD", "Edit");
        Add(edit, "mnuCopy_OLD", "Copy", Engine(&IA::Copy), "copy");
        Add(edit, "mnuCut_OLD", "Cut", Engine(&IA::Cut), "cut");
        Add(edit, "mnuPaste_OLD", "Paste", Engine(&IA::Paste), "paste");
        Add(edit, "nmuPasteFromFile_OLD", "Paste From File...", Form(&Tfrmmain::nmuPasteFromFile_OLDClick));
        Separator(edit);
        Add(edit, "mnuCopytoWindowsClipboard_OLD", "Copy to System Clipboard", Engine(&IA::CopyToClipboard));
        Add(edit, "mnuPastefromWindowsClipboard_OLD", "Paste from Windows Clipboard", Engine(&IA::PasteFromClipboard));
        Separator(edit);
        Add(edit, "mnuMix_OLD", "Mix", Dialog(TDialogCommand::btnpastemixClick), "pastemix");
        Add(edit, "mnuMixFromFile_OLD", "Mix From File", Form(&Tfrmmain::mnuMixFromFile_OLDClick));
        Separator(edit);
        Add(edit, "mnuInsertSilence_OLD", "Insert Silence", Dialog(TDialogCommand::InsertSilenceClick), "insertsilence");
        Add(edit, "mnuDeleteSilence_OLD", "DeleteSilence", Form(&Tfrmmain::DeleteSilenceClick), "deletesilence");
    }

    void BuildOperationMenu()
    {
        using C = TDialogCommand;
        const Item operation = Submenu(M.menuBar(), "mnuOperation_OLD", "Operation");
        Add(operation, "mnuAmplifyPlus_OLD", "Amplify +", Dialog(C::AmplifyPlusClick), "amplifyplus");
        Add(operation, "mnuAmplifyMinus_OLD", "Amplify -", Dialog(C::AmplifyMinusClick), "amplifyminus");
        Add(operation, "mnuFadeIn_OLD", "Fade In", Dialog(C::FadeInClick), "fadein");
        Add(operation, "mnuFadeOut_OLD", "Fade Out", Dialog(C::FadeOutClick), "fadeout");
        Add(operation, "mnuNormalize_OLD", "Normalize", Dialog(C::NormalizeClick), "normalize");
        Separator(operation);
        Add(operation, "mnuInvert_OLD", "Invert", Form(&Tfrmmain::InvertClick), "invert");
        Add(operation, "mnuFlanger_OLD", "Flanger", Dialog(C::FlangerClick), "flanger");
        Add(operation, "mnuDelay_OLD", "Delay", Dialog(C::DelayClick), "delay");
        Add(operation, "mnuVibrato_OLD", "Vibrato", Dialog(C::VibratoClick), "vibrato");
    }

    void BuildFiltersMenu()
    {
        using C = TDialogCommand;
        const Item filters = Submenu(M.menuBar(), "mnuFilters_OLD", "Filters");
        Add(filters, "mnuBandPass_OLD", "Band Pass", Dialog(C::BandPassClick), "bandpass");
        Add(filters, "mnuHighPass_OLD", "High Pass", Dialog(C::HighPassClick), "highpass");
        Add(filters, "mnuLowPass_OLD", "Low Pass", Dialog(C::LowPassClick), "lowpass");
        Add(filters, "mnuHighShelf_OLD", "High Shelf", Dialog(C::HighShelfClick), "highshelf");
        Add(filters, "mnuLowShelf_OLD", "Low Shelf", Dialog(C::LowShelfClick), "lowshelf");
        Separator(filters);
        Add(filters, "mnuNotch_OLD", "Notch", Dialog(C::NotchClick), "notch");
        Add(filters, "mnuFFT_OLD", "FFT", Dialog(C::FFTClick), "fft");
        Add(filters, "mnuFIR_OLD", "FIR", Form(&Tfrmmain::FIRClick));
        Add(filters, "mnuPeakEQ_OLD", "Peak EQ", Dialog(C::PeakEqClick));
    }

    void BuildFeatureMenu()
    {
        using C = TDialogCommand;
        const Item feature = Submenu(M.menuBar(), "mnuFeature_OLD", "Feature");
        Add(feature, "mnuAddNoise_OLD", "AddNoise", Dialog(C::AddNoiseClick));
        Add(feature, "mnuEqualizer_OLD", "Equalizer", Dialog(C::EqualizerClick));
        Add(feature, "mnuChorus_OLD", "Chorus", Dialog(C::ChorusClick));
        Add(feature, "mnuCompressor_OLD", "Compressor", Dialog(C::CompressorClick));
        Add(feature, "mnuExpander_OLD", "Expander", Dialog(C::ExpanderClick));
        Separator(feature);
        Add(feature, "mnuEnvelope_OLD", "Envelope", Form(&Tfrmmain::EnvelopeClick));
        Add(feature, "mnuTrim_OLD", "Trim", Dialog(C::TrimClick));
        Add(feature, "mnuTimeStretch_OLD", "TimeStretch", Dialog(C::TimeStretchClick));
        Add(feature, "mnuReverse_OLD", "Reverse", Form(&Tfrmmain::ReverseClick));
        Add(feature, "mnuResample_OLD", "Resample", Dialog(C::ResampleClick));
        Add(feature, "mnuPitchShift_OLD", "Pitch Shift", Dialog(C::PitchShiftClick));
        Add(feature, "mnuMixStereoChannels_OLD", "Mix Stereo Channels", Dialog(C::MixStereoChannelsClick));
    }

    void BuildToolsMenu()
    {
        using C = TDialogCommand;
        const Item tools = Submenu(M.menuBar(), "mnuTools_OLD", "Tools");
        Add(tools, "mnuInputDevice_OLD", "Input Device...", Dialog(C::mnuInputDevice_OLDClick));
        Add(tools, "mnuOutputDevice_OLD", "Output Device...", Dialog(C::mnuOutputDevice_OLDClick));
        Separator(tools);
        Add(tools, "mnuOptions_OLD", "Options...", Dialog(C::mnuOptions_OLDClick), "option");
        // Filled from the registered themes at the first show.
        F.skin1 = Submenu(tools, "skin1", "Skin");
    }

    void BuildHelpMenu()
    {
        const Item help = Submenu(M.menuBar(), "mnuHelp_OLD", "&Help");
        Add(help, "TBItem49", "Help", Form(&Tfrmmain::TBItem49Click));
        Separator(help);
        Add(help, "TBItem50", "WebSite", Form(&Tfrmmain::TBItem50Click));
        Add(help, "TBItem51", "Mail Support", Form(&Tfrmmain::TBItem51Click));
        Separator(help);
        Add(help, "mnuAbout_OLD", "About", Form(&Tfrmmain::mnuAbout_OLDClick));
    }

    void BuildMainBar()
    {
        using IA = audioeditor::IAudioEditor2;
        const Item bar = F.TBToolbar2 = M.addToolbar(QStringLiteral("TBToolbar2"), T("Miravel Editor XP Mian Bar"));
        Add(bar, "btnnew", "New Recording", Form(&Tfrmmain::btnnewClick), "new", "New a Audio File");
        Add(bar, "btnopen", "Open", Form(&Tfrmmain::btnopenClick), "open", "Open Auido Files");
        Add(bar, "btnsave1", "Save", Form(&Tfrmmain::btnsave1Click), "saveimage", "Save Wave Image");
        Separator(bar);
        Add(bar, "btnoption", "Option", Dialog(TDialogCommand::mnuOptions_OLDClick), "option");
        Separator(bar);
        Add(bar, "btncopy", "Copy", Engine(&IA::Copy), "copy");
        Add(bar, "btncut", "Cut", Engine(&IA::Cut), "cut");
        Add(bar, "btnpaste", "Paste", Engine(&IA::Paste), "paste");
        Add(bar, "btnpastemix", "Pastemix", Dialog(TDialogCommand::btnpastemixClick), "pastemix", "Paste and Mix");
        Separator(bar);
        Add(bar, "btnundo", "Undo", Form(&Tfrmmain::btnundoClick), "undo");
        Add(bar, "btnredo", "Redo", Form(&Tfrmmain::btnredoClick), "redo");
        Separator(bar);
        Add(bar, "btnzoomin", "Zoomin", Engine(&IA::ZoomIn), "zoomin");
        Add(bar, "btnzoomout", "Zoomout", Engine(&IA::ZoomOut), "zoomout");
        Add(bar, "btnzoomfull", "ZoomFull", Engine(&IA::ZoomFull), "zoomfull", "Zomm Full");
        Separator(bar);
        Add(bar, "btnplay", "Play", Play(1), "play", "Play File");
        Add(bar, "btnplayend", "PlayEnd", Play(2), "playend", "Play End");
        Add(bar, "btnplayloop", "PlayLoop", Play(3), "playloop", "Play Loop");
        Add(bar, "btnrecord", "Record", Form(&Tfrmmain::btnrecordClick), "record");
        Add(bar, "btnpause", "Pause", Engine(&IA::Pause), "pause");
        Add(bar, "btncontiue", "Contiue", Engine(&IA::Resume), "contiue");
        Add(bar, "btnstop", "Stop", Engine(&IA::Stop), "stop");
        Separator(bar);
        F.btnlchannel = AddCheck(bar, "btnlchannel", "Lchannel", Form(&Tfrmmain::btnlchannelClick), "lchannel",
                                 "Left Channel", true);
        F.btnrchannel = AddCheck(bar, "btnrchannel", "Rchannel", Form(&Tfrmmain::btnrchannelClick), "rchannel",
                                 "Right Channel", true);
        F.btnagc = AddCheck(bar, "btnagc", "Agc", Form(&Tfrmmain::btnagcClick), "agc", "Auto Gain Control", false);
        M.setChecked(F.btnlchannel, true);
        M.setChecked(F.btnrchannel, true);
    }

    // The operation and filters bars show pictures with hints only.
    void BuildOperationBar()
    {
        using C = TDialogCommand;
        const Item bar = F.TBToolbar3 = M.addToolbar(QStringLiteral("TBToolbar3"), T("operation Bar"));
        Add(bar, "tbInvert", "Invert", Form(&Tfrmmain::InvertClick), "invert", "Invert");
        Add(bar, "tbSilence", "Silence", Form(&Tfrmmain::DeleteSilenceClick), "deletesilence", "Silence");
        Add(bar, "tbAmplifyPlus", "Amplify +", Dialog(C::AmplifyPlusClick), "amplifyplus", "Amplify +");
        Add(bar, "tbAmplifyMinus", "Amplify -", Dialog(C::AmplifyMinusClick), "amplifyminus", "Amplify -");
        Add(bar, "tbFadeIn", "Fade In", Dialog(C::FadeInClick), "fadein", "Fade In");
        Add(bar, "tbFadeOut", "Fade Out", Dialog(C::FadeOutClick), "fadeout", "Fade Out");
        Add(bar, "tbNormalize", "Normalize", Dialog(C::NormalizeClick), "normalize", "Normalize");
        Separator(bar);
        Add(bar, "tbFlanger", "Flanger", Dialog(C::FlangerClick), "flanger", "Flanger");
        Add(bar, "tbVibrato", "Vibrato", Dialog(C::VibratoClick), "vibrato", "Vibrato");
        Add(bar, "tbDelay", "Delay", Dialog(C::DelayClick), "delay", "Delay");
        Separator(bar);
        Add(bar, "tbInsertSilence", "Insert Silence", Dialog(C::InsertSilenceClick), "insertsilence", "Insert Silence");
    }

    void BuildFiltersBar()
    {
        using C = TDialogCommand;
        const Item bar = F.TBToolbar4 = M.addToolbar(QStringLiteral("TBToolbar4"), T("Filters Bar"));
        Add(bar, "tbNotch", "Notch Filter", Dialog(C::NotchClick), "notch", "Notch Filter");
        Add(bar, "tbBandPass", "Band Pass Filter", Dialog(C::BandPassClick), "bandpass", "Band Pass Filter");
        Add(bar, "tbHighPass", "High Pass Filter", Dialog(C::HighPassClick), "highpass", "High Pass Filter");
        Add(bar, "tbLowPass", "Low Pass Filter", Dialog(C::LowPassClick), "lowpass", "Low Pass Filter");
        Add(bar, "tbHighShelf", "High Shelf Filter", Dialog(C::HighShelfClick), "highshelf", "High Shelf Filter");
        Add(bar, "tbLowShelf", "Low Shelf Filter", Dialog(C::LowShelfClick), "lowshelf", "Low Shelf Filter");
        Separator(bar);
        Add(bar, "tbFFT", "FFT Filter", Dialog(C::FFTClick), "fft", "FFT Filter");
    }

    void BuildPopup()
    {
        using IA = audioeditor::IAudioEditor2;
        const Item popup = F.TBPopupMenu1 = M.addPopup(QStringLiteral("TBPopupMenu1"));
        Add(popup, "popNew", "New", Form(&Tfrmmain::btnnewClick), "new");
        Add(popup, "popOpen", "Open Files", Form(&Tfrmmain::btnopenClick), "open");
        Separator(popup);
        Add(popup, "popCopy", "Copy", Engine(&IA::Copy), "copy");
        Add(popup, "popCut", "Cut", Engine(&IA::Cut), "cut");
        Add(popup, "popPaste", "Paste", Engine(&IA::Paste), "paste");
        Separator(popup);
        Add(popup, "popInfo", "File Information", Form(&Tfrmmain::mnuInfoList_OLDClick));
        M.attachPopup(popup, F.EditorView());
    }

    Tfrmmain& F;
    MenuSurface& M;
    audioeditor::IAudioEditor2& E;
};

} // namespace

void Tfrmmain::BuildMenus()
{
    TCommandBuilder(*this).Build();
}

void Tfrmmain::BuildSkinMenu()
{
    bool first = true;
    for (const QString& name : FThemes->ListThemeNames()) {
        auto holder = std::make_shared<MenuSurface::Item>(nullptr);
        MenuSurface::ItemSpec spec;
        spec.name = QStringLiteral("skin_") + name;
        spec.caption = name;
        spec.checkable = true;
        spec.onClick = [this, holder] { SkinItemClick(*holder); };
        *holder = FMenus->insertItem(skin1, -1, spec);
        FMenus->setChecked(*holder, first);
        first = false;
    }
}

} // namespace editor

// The menu tree, the three bars and the popup of the main window, each item bound to its handler.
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

} // namespace

void Tfrmmain::BuildMenus()
{
    MenuSurface& m = *FMenus;
    using Handler = std::function<void()>;
    auto item = [&m](MenuSurface::Item parent, const QString& name, const QString& caption, Handler onClick,
                     const QString& icon = {}, const QString& hint = {}) {
        MenuSurface::ItemSpec spec;
        spec.name = name;
        spec.caption = caption;
        spec.hint = hint;
        spec.icon = EditorIcon(icon);
        spec.onClick = std::move(onClick);
        return m.insertItem(parent, -1, spec);
    };
    auto sep = [&m](MenuSurface::Item parent) { m.insertSeparator(parent, -1); };
    auto dialog = [this](const QString& handler) -> Handler { return [this, handler] { DialogCommand(handler); }; };
    auto view = [this](int type) -> Handler { return [this, type] { FEditor.SetTypeView(type); }; };

    // Handlers shared by several items.
    const Handler copy = [this] { FEditor.Copy(); };
    const Handler cut = [this] { FEditor.Cut(); };
    const Handler paste = [this] { FEditor.Paste(); };
    const Handler open = [this] { btnopenClick(); };
    const Handler newFile = [this] { btnnewClick(); };
    const Handler info = [this] { mnuInfoList_OLDClick(); };
    const Handler options = dialog(QStringLiteral("mnuOptions_OLDClick"));
    const Handler pasteMix = dialog(QStringLiteral("btnpastemixClick"));

    MenuSurface::Item bar = m.menuBar();
    mnuFile_OLD = m.addSubmenu(bar, QStringLiteral("mnuFile_OLD"), tr("File"));
    item(mnuFile_OLD, QStringLiteral("mnuNew_OLD"), tr("New"), newFile, QStringLiteral("new"));
    item(mnuFile_OLD, QStringLiteral("mnuOpen_OLD"), tr("Open..."), open, QStringLiteral("open"));
    sep(mnuFile_OLD);
    item(mnuFile_OLD, QStringLiteral("mnuConvertSampleType_OLD"), tr("Convert Sample Type ..."),
         [this] { mnuConvertSampleType_OLDClick(); });
    sep(mnuFile_OLD);
    TBSubmenuItem2 = m.addSubmenu(mnuFile_OLD, QStringLiteral("TBSubmenuItem2"), tr("Save as..."),
                                  [this] { TBSubmenuItem2Select(); });
    TBSubmenuItem3 = m.addSubmenu(mnuFile_OLD, QStringLiteral("TBSubmenuItem3"), tr("Save Selected as"),
                                  [this] { TBSubmenuItem3Select(); });
    item(mnuFile_OLD, QStringLiteral("mnuSaveWaveImage_OLD"), tr("Save Wave Image"), [this] { btnsave1Click(); },
         QStringLiteral("saveimage"));
    sep(mnuFile_OLD);
    item(mnuFile_OLD, QStringLiteral("mnuExit_OLD"), tr("Exit"), [this] { mnuExit_OLDClick(); });

    // Both save submenus hold the same entries; the submenu entered decides SaveSelectionOnly.
    const QStringList formats = {QStringLiteral("MP3"), QStringLiteral("WMA"),   QStringLiteral("OGG"),
                                 QStringLiteral("MP2"), QString(),               QStringLiteral("WAV"),
                                 QStringLiteral("ADPCM"), QStringLiteral("GSM"), QStringLiteral("VOX"),
                                 QStringLiteral("DSP"), QString(),               QStringLiteral("RAW"),
                                 QStringLiteral("A-LAW"), QStringLiteral("U-LAW"), QString(),
                                 QStringLiteral("G721"), QStringLiteral("G723"), QStringLiteral("G726")};
    // The handlers are numbered in another order than the entries stand.
    const QStringList handlerOrder = {QStringLiteral("WAV"),  QStringLiteral("ADPCM"), QStringLiteral("GSM"),
                                      QStringLiteral("DSP"),  QStringLiteral("VOX"),   QStringLiteral("RAW"),
                                      QStringLiteral("A-LAW"), QStringLiteral("U-LAW"), QStringLiteral("G721"),
                                      QStringLiteral("G723"), QStringLiteral("G726"),  QStringLiteral("WMA"),
                                      QStringLiteral("OGG"),  QStringLiteral("MP3"),   QStringLiteral("MP2")};
    for (MenuSurface::Item sub : {TBSubmenuItem2, TBSubmenuItem3}) {
        const QString prefix = sub == TBSubmenuItem2 ? QStringLiteral("save") : QStringLiteral("saveSel");
        for (const QString& format : formats) {
            if (format.isEmpty()) {
                sep(sub);
                continue;
            }
            const int number = 18 + int(handlerOrder.indexOf(format));
            item(sub, prefix + format, format, dialog(QStringLiteral("TBItem%1Click").arg(number)));
        }
    }

    MenuSurface::Item viewMenu = m.addSubmenu(bar, QStringLiteral("mnuView_OLD"), tr("View"));
    item(viewMenu, QStringLiteral("mnuWaveFormView_OLD"), tr("WaveForm View"), view(0));
    item(viewMenu, QStringLiteral("mnuSpectralView_OLD"), tr("Spectral View"), view(1));
    item(viewMenu, QStringLiteral("TBItem1"), tr("Expanded View"), view(2));
    sep(viewMenu);
    item(viewMenu, QStringLiteral("mnuInfoList_OLD"), tr("Info List ..."), info);
    item(viewMenu, QStringLiteral("mnuMarkerList_OLD"), tr("Marker List ..."), dialog(QStringLiteral("mnuMarkerList_OLDClick")));

    MenuSurface::Item edit = m.addSubmenu(bar, QStringLiteral("mnuEdit_OLD"), tr("Edit"));
    item(edit, QStringLiteral("mnuCopy_OLD"), tr("Copy"), copy, QStringLiteral("copy"));
    item(edit, QStringLiteral("mnuCut_OLD"), tr("Cut"), cut, QStringLiteral("cut"));
    item(edit, QStringLiteral("mnuPaste_OLD"), tr("Paste"), paste, QStringLiteral("paste"));
    item(edit, QStringLiteral("nmuPasteFromFile_OLD"), tr("Paste From File..."), [this] { nmuPasteFromFile_OLDClick(); });
    sep(edit);
    item(edit, QStringLiteral("mnuCopytoWindowsClipboard_OLD"), tr("Copy to System Clipboard"),
         [this] { FEditor.CopyToClipboard(); });
    item(edit, QStringLiteral("mnuPastefromWindowsClipboard_OLD"), tr("Paste from Windows Clipboard"),
         [this] { FEditor.PasteFromClipboard(); });
    sep(edit);
    item(edit, QStringLiteral("mnuMix_OLD"), tr("Mix"), pasteMix, QStringLiteral("pastemix"));
    item(edit, QStringLiteral("mnuMixFromFile_OLD"), tr("Mix From File"), [this] { mnuMixFromFile_OLDClick(); });
    sep(edit);
    const Handler insertSilence = dialog(QStringLiteral("InsertSilenceClick"));
    const Handler deleteSilence = [this] { DeleteSilenceClick(); };
    item(edit, QStringLiteral("mnuInsertSilence_OLD"), tr("Insert Silence"), insertSilence, QStringLiteral("insertsilence"));
    item(edit, QStringLiteral("mnuDeleteSilence_OLD"), tr("DeleteSilence"), deleteSilence, QStringLiteral("deletesilence"));

    // The effects: one handler per effect, shared by its menu item and bar button.
    const Handler amplifyPlus = dialog(QStringLiteral("AmplifyPlusClick"));
    const Handler amplifyMinus = dialog(QStringLiteral("AmplifyMinusClick"));
    const Handler fadeIn = dialog(QStringLiteral("FadeInClick"));
    const Handler fadeOut = dialog(QStringLiteral("FadeOutClick"));
    const Handler normalize = dialog(QStringLiteral("NormalizeClick"));
    const Handler invert = [this] { InvertClick(); };
    const Handler flanger = dialog(QStringLiteral("FlangerClick"));
    const Handler delay = dialog(QStringLiteral("DelayClick"));
    const Handler vibrato = dialog(QStringLiteral("VibratoClick"));
    const Handler bandPass = dialog(QStringLiteral("BandPassClick"));
    const Handler highPass = dialog(QStringLiteral("HighPassClick"));
    const Handler lowPass = dialog(QStringLiteral("LowPassClick"));
    const Handler highShelf = dialog(QStringLiteral("HighShelfClick"));
    const Handler lowShelf = dialog(QStringLiteral("LowShelfClick"));
    const Handler notch = dialog(QStringLiteral("NotchClick"));
    const Handler fft = dialog(QStringLiteral("FFTClick"));

    MenuSurface::Item operation = m.addSubmenu(bar, QStringLiteral("mnuOperation_OLD"), tr("Operation"));
    item(operation, QStringLiteral("mnuAmplifyPlus_OLD"), tr("Amplify +"), amplifyPlus, QStringLiteral("amplifyplus"));
    item(operation, QStringLiteral("mnuAmplifyMinus_OLD"), tr("Amplify -"), amplifyMinus, QStringLiteral("amplifyminus"));
    item(operation, QStringLiteral("mnuFadeIn_OLD"), tr("Fade In"), fadeIn, QStringLiteral("fadein"));
    item(operation, QStringLiteral("mnuFadeOut_OLD"), tr("Fade Out"), fadeOut, QStringLiteral("fadeout"));
    item(operation, QStringLiteral("mnuNormalize_OLD"), tr("Normalize"), normalize, QStringLiteral("normalize"));
    sep(operation);
    item(operation, QStringLiteral("mnuInvert_OLD"), tr("Invert"), invert, QStringLiteral("invert"));
    item(operation, QStringLiteral("mnuFlanger_OLD"), tr("Flanger"), flanger, QStringLiteral("flanger"));
    item(operation, QStringLiteral("mnuDelay_OLD"), tr("Delay"), delay, QStringLiteral("delay"));
    item(operation, QStringLiteral("mnuVibrato_OLD"), tr("Vibrato"), vibrato, QStringLiteral("vibrato"));

    MenuSurface::Item filters = m.addSubmenu(bar, QStringLiteral("mnuFilters_OLD"), tr("Filters"));
    item(filters, QStringLiteral("mnuBandPass_OLD"), tr("Band Pass"), bandPass, QStringLiteral("bandpass"));
    item(filters, QStringLiteral("mnuHighPass_OLD"), tr("High Pass"), highPass, QStringLiteral("highpass"));
    item(filters, QStringLiteral("mnuLowPass_OLD"), tr("Low Pass"), lowPass, QStringLiteral("lowpass"));
    item(filters, QStringLiteral("mnuHighShelf_OLD"), tr("High Shelf"), highShelf, QStringLiteral("highshelf"));
    item(filters, QStringLiteral("mnuLowShelf_OLD"), tr("Low Shelf"), lowShelf, QStringLiteral("lowshelf"));
    sep(filters);
    item(filters, QStringLiteral("mnuNotch_OLD"), tr("Notch"), notch, QStringLiteral("notch"));
    item(filters, QStringLiteral("mnuFFT_OLD"), tr("FFT"), fft, QStringLiteral("fft"));
    item(filters, QStringLiteral("mnuFIR_OLD"), tr("FIR"), [this] { FIRClick(); });
    item(filters, QStringLiteral("mnuPeakEQ_OLD"), tr("Peak EQ"), dialog(QStringLiteral("PeakEqClick")));

    MenuSurface::Item feature = m.addSubmenu(bar, QStringLiteral("mnuFeature_OLD"), tr("Feature"));
    item(feature, QStringLiteral("mnuAddNoise_OLD"), tr("AddNoise"), dialog(QStringLiteral("AddNoiseClick")));
    item(feature, QStringLiteral("mnuEqualizer_OLD"), tr("Equalizer"), dialog(QStringLiteral("EqualizerClick")));
    item(feature, QStringLiteral("mnuChorus_OLD"), tr("Chorus"), dialog(QStringLiteral("ChorusClick")));
    item(feature, QStringLiteral("mnuCompressor_OLD"), tr("Compressor"), dialog(QStringLiteral("CompressorClick")));
    item(feature, QStringLiteral("mnuExpander_OLD"), tr("Expander"), dialog(QStringLiteral("ExpanderClick")));
    sep(feature);
    item(feature, QStringLiteral("mnuEnvelope_OLD"), tr("Envelope"), [this] { EnvelopeClick(); });
    item(feature, QStringLiteral("mnuTrim_OLD"), tr("Trim"), dialog(QStringLiteral("TrimClick")));
    item(feature, QStringLiteral("mnuTimeStretch_OLD"), tr("TimeStretch"), dialog(QStringLiteral("TimeStretchClick")));
    item(feature, QStringLiteral("mnuReverse_OLD"), tr("Reverse"), [this] { ReverseClick(); });
    item(feature, QStringLiteral("mnuResample_OLD"), tr("Resample"), dialog(QStringLiteral("ResampleClick")));
    item(feature, QStringLiteral("mnuPitchShift_OLD"), tr("Pitch Shift"), dialog(QStringLiteral("PitchShiftClick")));
    item(feature, QStringLiteral("mnuMixStereoChannels_OLD"), tr("Mix Stereo Channels"),
         dialog(QStringLiteral("MixStereoChannelsClick")));

    MenuSurface::Item tools = m.addSubmenu(bar, QStringLiteral("mnuTools_OLD"), tr("Tools"));
    item(tools, QStringLiteral("mnuInputDevice_OLD"), tr("Input Device..."), dialog(QStringLiteral("mnuInputDevice_OLDClick")));
    item(tools, QStringLiteral("mnuOutputDevice_OLD"), tr("Output Device..."), dialog(QStringLiteral("mnuOutputDevice_OLDClick")));
    sep(tools);
    item(tools, QStringLiteral("mnuOptions_OLD"), tr("Options..."), options, QStringLiteral("option"));
    skin1 = m.addSubmenu(tools, QStringLiteral("skin1"), tr("Skin"));

    MenuSurface::Item help = m.addSubmenu(bar, QStringLiteral("mnuHelp_OLD"), tr("&Help"));
    item(help, QStringLiteral("TBItem49"), tr("Help"), [this] { TBItem49Click(); });
    sep(help);
    item(help, QStringLiteral("TBItem50"), tr("WebSite"), [this] { TBItem50Click(); });
    item(help, QStringLiteral("TBItem51"), tr("Mail Support"), [this] { TBItem51Click(); });
    sep(help);
    item(help, QStringLiteral("mnuAbout_OLD"), tr("About"), [this] { mnuAbout_OLDClick(); });

    // The main bar.
    TBToolbar2 = m.addToolbar(QStringLiteral("TBToolbar2"), tr("Miravel Editor XP Mian Bar"));
    MenuSurface::Item b2 = TBToolbar2;
    item(b2, QStringLiteral("btnnew"), tr("New Recording"), newFile, QStringLiteral("new"), tr("New a Audio File"));
    item(b2, QStringLiteral("btnopen"), tr("Open"), open, QStringLiteral("open"), tr("Open Auido Files"));
    item(b2, QStringLiteral("btnsave1"), tr("Save"), [this] { btnsave1Click(); }, QStringLiteral("saveimage"),
         tr("Save Wave Image"));
    sep(b2);
    item(b2, QStringLiteral("btnoption"), tr("Option"), options, QStringLiteral("option"));
    sep(b2);
    item(b2, QStringLiteral("btncopy"), tr("Copy"), copy, QStringLiteral("copy"));
    item(b2, QStringLiteral("btncut"), tr("Cut"), cut, QStringLiteral("cut"));
    item(b2, QStringLiteral("btnpaste"), tr("Paste"), paste, QStringLiteral("paste"));
    item(b2, QStringLiteral("btnpastemix"), tr("Pastemix"), pasteMix, QStringLiteral("pastemix"), tr("Paste and Mix"));
    sep(b2);
    item(b2, QStringLiteral("btnundo"), tr("Undo"), [this] { btnundoClick(); }, QStringLiteral("undo"));
    item(b2, QStringLiteral("btnredo"), tr("Redo"), [this] { btnredoClick(); }, QStringLiteral("redo"));
    sep(b2);
    item(b2, QStringLiteral("btnzoomin"), tr("Zoomin"), [this] { FEditor.ZoomIn(); }, QStringLiteral("zoomin"));
    item(b2, QStringLiteral("btnzoomout"), tr("Zoomout"), [this] { FEditor.ZoomOut(); }, QStringLiteral("zoomout"));
    item(b2, QStringLiteral("btnzoomfull"), tr("ZoomFull"), [this] { FEditor.ZoomFull(); }, QStringLiteral("zoomfull"),
         tr("Zomm Full"));
    sep(b2);
    item(b2, QStringLiteral("btnplay"), tr("Play"), [this] { FEditor.Play(1); }, QStringLiteral("play"), tr("Play File"));
    item(b2, QStringLiteral("btnplayend"), tr("PlayEnd"), [this] { FEditor.Play(2); }, QStringLiteral("playend"),
         tr("Play End"));
    item(b2, QStringLiteral("btnplayloop"), tr("PlayLoop"), [this] { FEditor.Play(3); }, QStringLiteral("playloop"),
         tr("Play Loop"));
    item(b2, QStringLiteral("btnrecord"), tr("Record"), [this] { btnrecordClick(); }, QStringLiteral("record"));
    item(b2, QStringLiteral("btnpause"), tr("Pause"), [this] { FEditor.Pause(); }, QStringLiteral("pause"));
    item(b2, QStringLiteral("btncontiue"), tr("Contiue"), [this] { FEditor.Resume(); }, QStringLiteral("contiue"));
    item(b2, QStringLiteral("btnstop"), tr("Stop"), [this] { FEditor.Stop(); }, QStringLiteral("stop"));
    sep(b2);
    auto checkItem = [&](const QString& name, const QString& caption, Handler onClick, const QString& icon,
                         const QString& hint, bool autoCheck) {
        MenuSurface::ItemSpec spec;
        spec.name = name;
        spec.caption = caption;
        spec.hint = hint;
        spec.icon = EditorIcon(icon);
        spec.checkable = true;
        spec.autoCheck = autoCheck;
        spec.onClick = std::move(onClick);
        return m.insertItem(b2, -1, spec);
    };
    btnlchannel = checkItem(QStringLiteral("btnlchannel"), tr("Lchannel"), [this] { btnlchannelClick(); },
                            QStringLiteral("lchannel"), tr("Left Channel"), true);
    btnrchannel = checkItem(QStringLiteral("btnrchannel"), tr("Rchannel"), [this] { btnrchannelClick(); },
                            QStringLiteral("rchannel"), tr("Right Channel"), true);
    btnagc = checkItem(QStringLiteral("btnagc"), tr("Agc"), [this] { btnagcClick(); }, QStringLiteral("agc"),
                       tr("Auto Gain Control"), false);
    m.setChecked(btnlchannel, true);
    m.setChecked(btnrchannel, true);

    // The operation bar shows pictures with hints only.
    TBToolbar3 = m.addToolbar(QStringLiteral("TBToolbar3"), tr("operation Bar"));
    MenuSurface::Item b3 = TBToolbar3;
    item(b3, QStringLiteral("tbInvert"), tr("Invert"), invert, QStringLiteral("invert"), tr("Invert"));
    item(b3, QStringLiteral("tbSilence"), tr("Silence"), deleteSilence, QStringLiteral("deletesilence"), tr("Silence"));
    item(b3, QStringLiteral("tbAmplifyPlus"), tr("Amplify +"), amplifyPlus, QStringLiteral("amplifyplus"), tr("Amplify +"));
    item(b3, QStringLiteral("tbAmplifyMinus"), tr("Amplify -"), amplifyMinus, QStringLiteral("amplifyminus"), tr("Amplify -"));
    item(b3, QStringLiteral("tbFadeIn"), tr("Fade In"), fadeIn, QStringLiteral("fadein"), tr("Fade In"));
    item(b3, QStringLiteral("tbFadeOut"), tr("Fade Out"), fadeOut, QStringLiteral("fadeout"), tr("Fade Out"));
    item(b3, QStringLiteral("tbNormalize"), tr("Normalize"), normalize, QStringLiteral("normalize"), tr("Normalize"));
    sep(b3);
    item(b3, QStringLiteral("tbFlanger"), tr("Flanger"), flanger, QStringLiteral("flanger"), tr("Flanger"));
    item(b3, QStringLiteral("tbVibrato"), tr("Vibrato"), vibrato, QStringLiteral("vibrato"), tr("Vibrato"));
    item(b3, QStringLiteral("tbDelay"), tr("Delay"), delay, QStringLiteral("delay"), tr("Delay"));
    sep(b3);
    item(b3, QStringLiteral("tbInsertSilence"), tr("Insert Silence"), insertSilence, QStringLiteral("insertsilence"),
         tr("Insert Silence"));

    TBToolbar4 = m.addToolbar(QStringLiteral("TBToolbar4"), tr("Filters Bar"));
    MenuSurface::Item b4 = TBToolbar4;
    item(b4, QStringLiteral("tbNotch"), tr("Notch Filter"), notch, QStringLiteral("notch"), tr("Notch Filter"));
    item(b4, QStringLiteral("tbBandPass"), tr("Band Pass Filter"), bandPass, QStringLiteral("bandpass"), tr("Band Pass Filter"));
    item(b4, QStringLiteral("tbHighPass"), tr("High Pass Filter"), highPass, QStringLiteral("highpass"), tr("High Pass Filter"));
    item(b4, QStringLiteral("tbLowPass"), tr("Low Pass Filter"), lowPass, QStringLiteral("lowpass"), tr("Low Pass Filter"));
    item(b4, QStringLiteral("tbHighShelf"), tr("High Shelf Filter"), highShelf, QStringLiteral("highshelf"),
         tr("High Shelf Filter"));
    item(b4, QStringLiteral("tbLowShelf"), tr("Low Shelf Filter"), lowShelf, QStringLiteral("lowshelf"), tr("Low Shelf Filter"));
    sep(b4);
    item(b4, QStringLiteral("tbFFT"), tr("FFT Filter"), fft, QStringLiteral("fft"), tr("FFT Filter"));

    TBPopupMenu1 = m.addPopup(QStringLiteral("TBPopupMenu1"));
    item(TBPopupMenu1, QStringLiteral("popNew"), tr("New"), newFile, QStringLiteral("new"));
    item(TBPopupMenu1, QStringLiteral("popOpen"), tr("Open Files"), open, QStringLiteral("open"));
    sep(TBPopupMenu1);
    item(TBPopupMenu1, QStringLiteral("popCopy"), tr("Copy"), copy, QStringLiteral("copy"));
    item(TBPopupMenu1, QStringLiteral("popCut"), tr("Cut"), cut, QStringLiteral("cut"));
    item(TBPopupMenu1, QStringLiteral("popPaste"), tr("Paste"), paste, QStringLiteral("paste"));
    sep(TBPopupMenu1);
    item(TBPopupMenu1, QStringLiteral("popInfo"), tr("File Information"), info);
    m.attachPopup(TBPopupMenu1, FView);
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

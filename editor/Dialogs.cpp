#include "editor/Dialogs.h"

#include "editor/frmconvert.h"
#include "editor/frmcuelist.h"
#include "editor/frmdevices.h"
#include "editor/frmeffects.h"
#include "editor/frmeq.h"
#include "editor/frmformats.h"
#include "editor/RadioGroup.h"
#include "editor/frmmain.h"
#include "editor/frmoptions.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/core/Messages.h"

#include <QComboBox>
#include <QGroupBox>

namespace editor {

TDialogs::TDialogs(audioeditor::IAudioEditor2& editor, Tfrmmain& main) : FEditor(editor), FMain(main)
{
    FConvert = std::make_unique<TfrmConvert>(editor, main);
    FCueList = std::make_unique<TfrmCueList>(editor, &main);
    FOptions = std::make_unique<TfrmOptions>(editor, main);
    FDevices = std::make_unique<TfrmDevices>(main);
    for (const TEffectForm& form : EffectForms())
        FEffects.push_back(std::make_unique<TEffectDialog>(form, editor, &main));
    Ffrmpcm = std::make_unique<Tfrmpcm>(editor, main);
    Ffrmadpcm = std::make_unique<Tfrmadpcm>(editor, main);
    Ffrmxaw = std::make_unique<Tfrmxaw>(editor, main);
    FFrmalaw = std::make_unique<TFrmalaw>(editor, main);
    Ffrmg72x = std::make_unique<Tfrmg72x>(editor, main);
    Ffrmwma = std::make_unique<Tfrmwma>(editor, main);
    Ffrmogg = std::make_unique<Tfrmogg>(editor, main);
    Ffrmmp3 = std::make_unique<Tfrmmp3>(editor, main);
    Ffrmmp2 = std::make_unique<Tfrmmp2>(editor, main);
    FEq = std::make_unique<Tfrmeq>(editor, &main);
}

TDialogs::~TDialogs()
{
    FEq.reset();
    Ffrmmp2.reset();
    Ffrmmp3.reset();
    Ffrmogg.reset();
    Ffrmwma.reset();
    Ffrmg72x.reset();
    FFrmalaw.reset();
    Ffrmxaw.reset();
    Ffrmadpcm.reset();
    Ffrmpcm.reset();
    while (!FEffects.empty())
        FEffects.pop_back();
    FDevices.reset();
    FOptions.reset();
    FCueList.reset();
    FConvert.reset();
}

TEffectDialog* TDialogs::Effect(const QString& formName) const
{
    for (const auto& d : FEffects)
        if (d->objectName() == formName)
            return d.get();
    return nullptr;
}

TFormatDialog* TDialogs::PrepareFormat(TDialogCommand command)
{
    using C = TDialogCommand;
    switch (command) {
    case C::TBItem18Click:
        return Ffrmpcm.get();
    case C::TBItem23Click:
        return Ffrmxaw.get();
    case C::TBItem29Click:
        return Ffrmwma.get();
    case C::TBItem30Click:
        return Ffrmogg.get();
    case C::TBItem31Click:
        return Ffrmmp3.get();
    case C::TBItem32Click:
        return Ffrmmp2.get();
    default:
        break;
    }
    enum Which : std::uint8_t { wAdpcm, wALaw, wG72x };
    struct Shared {
        TDialogCommand command;
        Which which;
        int tag;
        const char* caption;
        const char* group;
        bool second;  // channels (ADPCM) or bits (G.72x) enabled
        int rate;     // ADPCM's preset rate
        const char* filter;
        const char* title;
        const char* extension;
    };
    static const Shared shared[] = {
        {C::TBItem19Click, wAdpcm, 0, "ADPCM Settings", "ADPCM", true, 44100, "ADPCM files (*.PCM)|*.PCM",
         "Save ADPCM files", ".pcm"},
        {C::TBItem20Click, wAdpcm, 1, "GSM Settings", "GSM", false, 8000, "GSM files (*.GSM)|*.GSM", "Save GSM files", ".gsm"},
        {C::TBItem22Click, wAdpcm, 2, "VOX Settings", "VOX", false, 8000, "VOX files (*.VOX)|*.VOX", "Save VOX files", ".vox"},
        {C::TBItem24Click, wALaw, 0, "A-LAW Settings", "A-LAW", true, 0, nullptr, nullptr, nullptr},
        {C::TBItem25Click, wALaw, 1, "U-LAW Settings", "U-LAW", true, 0, nullptr, nullptr, nullptr},
        {C::TBItem26Click, wG72x, 0, "G.721 Settings", "G.721", false, 0, "G.721 files (*.721)|*.721", "Save G.721 files", ".721"},
        {C::TBItem27Click, wG72x, 1, "G.723 Settings", "G.723", true, 0, "G.723 files (*.723)|*.723", "Save G.723 files", ".723"},
        {C::TBItem28Click, wG72x, 2, "G.726 Settings", "G.726", true, 0, "G.726 files (*.726)|*.726", "Save G.726 files", ".726"},
    };
    for (const Shared& s : shared) {
        if (s.command != command)
            continue;
        TFormatDialog* dialog = nullptr;
        QGroupBox* group = nullptr;
        switch (s.which) {
        case wAdpcm:
            dialog = Ffrmadpcm.get();
            group = Ffrmadpcm->GroupBox1;
            Ffrmadpcm->rgChannels->setEnabled(s.second);
            Ffrmadpcm->cmbFrequency->setCurrentText(QString::number(s.rate));
            break;
        case wALaw:
            dialog = FFrmalaw.get();
            group = FFrmalaw->GroupBox1;
            break;
        case wG72x:
            dialog = Ffrmg72x.get();
            group = Ffrmg72x->GroupBox1;
            Ffrmg72x->cmbBits->setEnabled(s.second);
            break;
        }
        dialog->setWindowTitle(QObject::tr(s.caption));
        group->setTitle(QObject::tr(s.group));
        dialog->Tag = s.tag;
        if (s.filter) {
            dialog->Filter = QString::fromLatin1(s.filter);
            dialog->Title = QObject::tr(s.title);
            dialog->Extension = QString::fromLatin1(s.extension);
        }
        return dialog;
    }
    return nullptr;
}

void TDialogs::SaveDsp()
{
    // The filter offers *.DSP; the file written is a WAV file and is named so. The title stays.
    const auto dsp = [](audioeditor::IAudioEditor2FileFormat& format) {
        format.SetDsp();
        return true;
    };
    FMain.SaveAs({QStringLiteral("DSP files (*.DSP)|*.DSP"), FMain.SaveDialog1.Title, QStringLiteral(".wav")}, dsp,
                 FMain.SaveSelectionOnly, &FMain, &FMain);
}

void TDialogs::ShowFormat(TFormatDialog& dialog)
{
    FMain.SaveDialog1.Filter = dialog.Filter;
    FMain.SaveDialog1.Title = dialog.Title;
    if (&dialog == Ffrmwma.get())
        Ffrmwma->Prepare();
    FMain.Modal(dialog);
}

void TDialogs::ShowConvert(bool newRecording)
{
    if (newRecording)
        FConvert->Tag = 1;
    FConvert->FormShow();
    FMain.Modal(*FConvert);
}

void TDialogs::ShowDevices(bool input)
{
    FDevices->DeviceInterface = input ? &FEditor.InputDevice() : &FEditor.OutputDevice();
    FDevices->SwitchCaption = input ? QObject::tr("Select") : QObject::tr("Mute");
    FDevices->FormShow();
    FMain.Modal(*FDevices);
}

void TDialogs::ShowEffect(TDialogCommand command)
{
    const TEffectCommand* effect = FindEffectCommand(command);
    TEffectDialog* dialog = effect ? Effect(effect->form) : nullptr;
    Q_ASSERT(dialog);
    if (!dialog)
        return;
    dialog->Prepare(*effect);
    FMain.Modal(*dialog);
}

void TDialogs::Run(TDialogCommand command)
{
    using C = TDialogCommand;
    // No default: a command added to the enumeration must find its place here.
    switch (command) {
    case C::btnnewClick:
    case C::mnuConvertSampleType_OLDClick:
        ShowConvert(command == C::btnnewClick);
        return;
    case C::TBItem18Click:
    case C::TBItem19Click:
    case C::TBItem20Click:
    case C::TBItem22Click:
    case C::TBItem23Click:
    case C::TBItem24Click:
    case C::TBItem25Click:
    case C::TBItem26Click:
    case C::TBItem27Click:
    case C::TBItem28Click:
    case C::TBItem29Click:
    case C::TBItem30Click:
    case C::TBItem31Click:
    case C::TBItem32Click:
        ShowFormat(*PrepareFormat(command));
        return;
    case C::TBItem21Click:
        SaveDsp();
        return;
    case C::mnuMarkerList_OLDClick:
        FCueList->FormShow();
        FMain.Modal(*FCueList);
        return;
    case C::mnuOptions_OLDClick:
        FOptions->FormShow();
        FMain.Modal(*FOptions);
        return;
    case C::mnuInputDevice_OLDClick:
    case C::mnuOutputDevice_OLDClick:
        ShowDevices(command == C::mnuInputDevice_OLDClick);
        return;
    case C::EqualizerClick:
        FEq->PrepareEqualizer();
        FMain.Modal(*FEq);
        return;
    case C::FFTClick:
        FEq->PrepareFft();
        FMain.Modal(*FEq);
        return;
    case C::btnpastemixClick:
    case C::AmplifyPlusClick:
    case C::AmplifyMinusClick:
    case C::FadeInClick:
    case C::FadeOutClick:
    case C::NormalizeClick:
    case C::FlangerClick:
    case C::ChorusClick:
    case C::VibratoClick:
    case C::DelayClick:
    case C::InsertSilenceClick:
    case C::NotchClick:
    case C::BandPassClick:
    case C::HighPassClick:
    case C::LowPassClick:
    case C::HighShelfClick:
    case C::LowShelfClick:
    case C::PeakEqClick:
    case C::AddNoiseClick:
    case C::CompressorClick:
    case C::ExpanderClick:
    case C::TrimClick:
    case C::TimeStretchClick:
    case C::ResampleClick:
    case C::PitchShiftClick:
    case C::MixStereoChannelsClick:
        ShowEffect(command);
        return;
    }
}

} // namespace editor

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

TFormatDialog* TDialogs::PrepareFormat(const QString& handler)
{
    enum Which : std::uint8_t { wAdpcm, wALaw, wG72x };
    struct Shared {
        const char* handler;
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
        {"TBItem19Click", wAdpcm, 0, "ADPCM Settings", "ADPCM", true, 44100, "ADPCM files (*.PCM)|*.PCM",
         "Save ADPCM files", ".pcm"},
        {"TBItem20Click", wAdpcm, 1, "GSM Settings", "GSM", false, 8000, "GSM files (*.GSM)|*.GSM", "Save GSM files", ".gsm"},
        {"TBItem22Click", wAdpcm, 2, "VOX Settings", "VOX", false, 8000, "VOX files (*.VOX)|*.VOX", "Save VOX files", ".vox"},
        {"TBItem24Click", wALaw, 0, "A-LAW Settings", "A-LAW", true, 0, nullptr, nullptr, nullptr},
        {"TBItem25Click", wALaw, 1, "U-LAW Settings", "U-LAW", true, 0, nullptr, nullptr, nullptr},
        {"TBItem26Click", wG72x, 0, "G.721 Settings", "G.721", false, 0, "G.721 files (*.721)|*.721", "Save G.721 files", ".721"},
        {"TBItem27Click", wG72x, 1, "G.723 Settings", "G.723", true, 0, "G.723 files (*.723)|*.723", "Save G.723 files", ".723"},
        {"TBItem28Click", wG72x, 2, "G.726 Settings", "G.726", true, 0, "G.726 files (*.726)|*.726", "Save G.726 files", ".726"},
    };
    const std::pair<const char*, TFormatDialog*> single[] = {
        {"TBItem18Click", Ffrmpcm.get()}, {"TBItem23Click", Ffrmxaw.get()}, {"TBItem29Click", Ffrmwma.get()},
        {"TBItem30Click", Ffrmogg.get()}, {"TBItem31Click", Ffrmmp3.get()}, {"TBItem32Click", Ffrmmp2.get()}};
    for (const auto& [name, dialog] : single)
        if (handler == QLatin1String(name))
            return dialog;
    for (const Shared& s : shared) {
        if (handler != QLatin1String(s.handler))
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

bool TDialogs::Run(const QString& handler)
{
    if (TFormatDialog* dialog = PrepareFormat(handler)) {
        FMain.SaveDialog1.Filter = dialog->Filter;
        FMain.SaveDialog1.Title = dialog->Title;
        if (dialog == Ffrmwma.get())
            Ffrmwma->Prepare();
        FMain.Modal(*dialog);
        return true;
    }
    if (handler == QLatin1String("btnnewClick") || handler == QLatin1String("mnuConvertSampleType_OLDClick")) {
        if (handler == QLatin1String("btnnewClick"))
            FConvert->Tag = 1;
        FConvert->FormShow();
        FMain.Modal(*FConvert);
        return true;
    }
    if (handler == QLatin1String("mnuMarkerList_OLDClick")) {
        FCueList->FormShow();
        FMain.Modal(*FCueList);
        return true;
    }
    if (handler == QLatin1String("mnuOptions_OLDClick")) {
        FOptions->FormShow();
        FMain.Modal(*FOptions);
        return true;
    }
    if (handler == QLatin1String("mnuInputDevice_OLDClick") || handler == QLatin1String("mnuOutputDevice_OLDClick")) {
        const bool input = handler == QLatin1String("mnuInputDevice_OLDClick");
        FDevices->DeviceInterface = input ? &FEditor.InputDevice() : &FEditor.OutputDevice();
        FDevices->SwitchCaption = input ? QObject::tr("Select") : QObject::tr("Mute");
        FDevices->FormShow();
        FMain.Modal(*FDevices);
        return true;
    }
    if (handler == QLatin1String("TBItem21Click")) {
        SaveDsp();
        return true;
    }
    if (const TEffectCommand* command = FindEffectCommand(handler)) {
        TEffectDialog* dialog = Effect(command->form);
        dialog->Prepare(*command);
        FMain.Modal(*dialog);
        return true;
    }
    if (handler == QLatin1String("EqualizerClick") || handler == QLatin1String("FFTClick")) {
        if (handler == QLatin1String("EqualizerClick"))
            FEq->PrepareEqualizer();
        else
            FEq->PrepareFft();
        FMain.Modal(*FEq);
        return true;
    }
    return false;
}

} // namespace editor

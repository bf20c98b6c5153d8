#pragma once
// The dialogs of the main window's commands, created in their start-up order, and the
// dispatch from a command to its dialog.
#include "editor/Commands.h"

#include <QString>

#include <memory>
#include <vector>

namespace audioeditor {
class IAudioEditor2;
}

namespace editor {

class TEffectDialog;
class TfrmConvert;
class TfrmCueList;
class TfrmDevices;
class TfrmOptions;
class TFormatDialog;
class TFrmalaw;
class Tfrmadpcm;
class Tfrmeq;
class Tfrmg72x;
class Tfrmmain;
class Tfrmmp2;
class Tfrmmp3;
class Tfrmogg;
class Tfrmpcm;
class Tfrmwma;
class Tfrmxaw;

class TDialogs final {
public:
    TDialogs(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    ~TDialogs();
    TDialogs(const TDialogs&) = delete;
    TDialogs& operator=(const TDialogs&) = delete;

    // Presets the command's dialog and shows it modally (the DSP entry has none).
    void Run(TDialogCommand command);

    TEffectDialog* Effect(const QString& formName) const;
    TfrmConvert* Convert() const { return FConvert.get(); }
    TfrmCueList* CueList() const { return FCueList.get(); }
    TfrmOptions* Options() const { return FOptions.get(); }
    TfrmDevices* Devices() const { return FDevices.get(); }
    Tfrmeq* Equalizer() const { return FEq.get(); }
    // The format dialog of a save entry (TBItem18Click ...), preset as its entry does; null
    // for any other command and for DSP.
    TFormatDialog* PrepareFormat(TDialogCommand command);
    Tfrmmp3* Mp3() const { return Ffrmmp3.get(); }
    Tfrmogg* Ogg() const { return Ffrmogg.get(); }
    Tfrmwma* Wma() const { return Ffrmwma.get(); }

    // The DSP entry: no dialog; the request goes to the main window.
    void SaveDsp();

private:
    void ShowFormat(TFormatDialog& dialog);
    void ShowConvert(bool newRecording);
    void ShowDevices(bool input);
    void ShowEffect(TDialogCommand command);

    audioeditor::IAudioEditor2& FEditor;
    Tfrmmain& FMain;
    std::unique_ptr<TfrmConvert> FConvert;
    std::unique_ptr<TfrmCueList> FCueList;
    std::unique_ptr<TfrmOptions> FOptions;
    std::unique_ptr<TfrmDevices> FDevices;
    std::vector<std::unique_ptr<TEffectDialog>> FEffects;
    std::unique_ptr<Tfrmpcm> Ffrmpcm;
    std::unique_ptr<Tfrmadpcm> Ffrmadpcm;
    std::unique_ptr<Tfrmxaw> Ffrmxaw;
    std::unique_ptr<TFrmalaw> FFrmalaw;
    std::unique_ptr<Tfrmg72x> Ffrmg72x;
    std::unique_ptr<Tfrmwma> Ffrmwma;
    std::unique_ptr<Tfrmogg> Ffrmogg;
    std::unique_ptr<Tfrmmp3> Ffrmmp3;
    std::unique_ptr<Tfrmmp2> Ffrmmp2;
    std::unique_ptr<Tfrmeq> FEq;
};

} // namespace editor

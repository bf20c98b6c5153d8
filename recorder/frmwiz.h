#pragma once
// The recording wizard: recording device, input and volume, then the output file. Finish
// hands the choices to the main window and the other dialogs.
#include "platform/gui/core/Event.h"
#include "recorder/DialogControls.h"
#include "recorder/core/RecorderSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace skin {
class TSlider;
}

namespace recorder {

class Tfrmwiz final : public QDialog {
public:
    explicit Tfrmwiz(TRecorderSettings& settings, QWidget* parent = nullptr);
    ~Tfrmwiz() override;

    // Handlers.
    void FormShow();
    void SoundcardcomChange();
    void CheckBox1Click();
    void nbtnClick();
    void pbtnClick();
    void soundsourcecomChange();
    void sourcevolumeChange();
    void fileformatcomClick();
    void rulecheckClick();
    void dxButton1Click();
    void dxButton3Click();
    void dxButton4Click();
    void dxButton5Click();

    // The main window's naming rule; unset, the rule with the first counter value, as a preview.
    std::function<QString()> BuildRuleNameHook;
    QString BuildRuleName() const;
    // The slider shows the real volume of the input chosen (before step 2: the one in force);
    // starting, an input without a volume shows the main window's.
    void ShowInputVolume(bool starting = false);

    void FillDevices();
    void ShowDeviceInfo();
    void FillSources();
    void ShowSourceInfo();
    void SaveWizardSettings();

    // The step shown: 0, 1 or 2.
    int Step() const;
    // Closing the window or Escape cancels like the Cancel button.
    void reject() override;

    static QString CapabilityText(quint32 flags);
    static QString InputTypeText(int type);

    // What the wizard reads from and sets on the main window.
    std::function<int()> RecordDevice;     // FRecordDevice (unset: 0)
    std::function<int()> SelectedInput;    // FSelectedInput (unset: -1)
    std::function<int()> RecordVolume;     // FRecordVolume (unset: 50)
    gui::Event<const QString&> Setlname;
    gui::Event<const QString&> Setlinfo;
    // sourcevoluem (progress and hint) and FRecordVolume.
    gui::Event<int> SetRecordVolume;
    // The source menu from the wizard's input list, the chosen input marked.
    gui::Event<const QStringList&, int> RebuildSourceMenu;
    // The recording device could not be opened again: the program ends (unset: the event
    // loop is left with status 1).
    gui::Event<> Terminate;
    // The save-file dialog (tests answer it); empty when cancelled.
    std::function<QString(const QString& filter)> SaveFileName;

    QLabel* lcaption = nullptr;
    QStackedWidget* panels = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QComboBox* Soundcardcom = nullptr;
    QPlainTextEdit* soundinfo = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* soundsourcecom = nullptr;
    QPlainTextEdit* sourceinfo = nullptr;
    skin::TSlider* sourcevolume = nullptr;
    QLineEdit* fileedit = nullptr;
    QComboBox* fileformatcom = nullptr;
    TdxButton* dxButton4 = nullptr;
    TdxButton* dxButton3 = nullptr;
    TdxButton* dxButton5 = nullptr;
    TdxCheckbox* rulecheck = nullptr;
    TdxCheckbox* overcheck = nullptr;
    TdxButton* dxButton1 = nullptr;
    TdxButton* nbtn = nullptr;
    TdxButton* pbtn = nullptr;
    int nbtnTag = 0;
    int pbtnTag = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void ShowStep(int step);
    void Finish();

    // What the third page showed at the start; Finish changes only what differs.
    struct TWizardChoice {
        QString file;
        int format = -1;
        bool rule = false;
        bool over = false;
    };

    TRecorderSettings& FSettings;
    QString FChosenFile; // the save dialog's name, kept between uses
    TWizardChoice FShown;
    bool FVolumeMoved = false;   // the user moved the slider: Finish sets that volume
    bool FShowingVolume = false; // the slider follows the input, not the user
};

extern Tfrmwiz* frmwiz;

} // namespace recorder

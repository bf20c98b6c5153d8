#pragma once
// The options dialog: every recording setting on seven pages. Its controls stand for the
// settings model the engine reads: whatever the controls show is the model for this run;
// Apply also writes the settings file. The WMA settings in force change only when taken over
// by OK or Apply from a list the codec offered.
#include "platform/gui/core/Event.h"
#include "recorder/DialogControls.h"
#include "recorder/core/RecorderSettings.h"

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace recorder {

class Tfrmoption final : public QDialog {
public:
    // Page indexes: the nodes of optiontree.
    enum TOptionPage : int { opWav, opMp3, opWma, opOgg, opName, opMisc, opHotKey, opCount };

    explicit Tfrmoption(TRecorderSettings& settings, QWidget* parent = nullptr);
    ~Tfrmoption() override;

    // The text the main window shows for a format.
    QString FormatDescription(int format) const;
    void LoadOptions();
    void SaveOptions();

    // Shows one page and its caption (the tree node's click).
    void ShowPage(int page);
    int CurrentPage() const;
    // The page caption of a page ("WAV Settings", ...).
    static QString PageCaption(int page);

    // Handlers.
    void FormCreate();
    void optiontreeClick();
    void dxButton1Click();
    void dxButton2Click();
    void dxButton3Click();
    void dxButton4Click();
    void cmodeChange();
    void prefixcheckClick();
    void timecheckClick();
    void timecomChange();
    void numcheckClick();
    void editprefixChange();
    void stopcheckClick();
    void newcheckClick();
    void slientstopcheckClick();
    void slientnewcheckClick();
    void cobactionChange();
    void wmaratecomChange(); // the WMA lists' refresh
    void RefreshWmaRates();
    void wmavbrClick();
    // The VBR switch where the encoder can do VBR, and the controls that follow it.
    void OfferWmaVbr();
    // OK and Apply: the WMA settings in force from the controls.
    void TakeWmaSettings(bool apply);

    bool WmaListValid() const { return FWmaListValid; }
    int HotKeyAction() const { return FHotKeyAction; }

    // What the dialog sets on the main window.
    gui::Event<const QString&> Setlinfo;           // linfo
    gui::Event<bool> Setsoundcheck;                // soundcheck: on (sUn) or off (sOff)
    gui::Event<> ReRegisterHotKeys;
    gui::Event<const QString&> SetDefaultOutputFolder; // FDefaultOutputFolder
    // The main window's naming rule (its file counter and lname); unset, the rule with the
    // first counter value, as a preview.
    std::function<QString()> BuildRuleNameHook;
    // The folder browser (tests answer it); empty when nothing was chosen.
    std::function<QString(const QString& caption)> SelectFolder;

    QString BuildRuleName() const;
    // A silence rule is on: the main window's soundcheck is greyed (sUn).
    bool SilenceRuleOn() const;

    // Controls, named as the recorder names them.
    QTreeWidget* optiontree = nullptr;
    QStackedWidget* pages = nullptr;
    QWidget* pwav = nullptr;
    QWidget* pmp3 = nullptr;
    QWidget* pwma = nullptr;
    QWidget* pogg = nullptr;
    QWidget* pname = nullptr;
    QWidget* pmisc = nullptr;
    QWidget* photkey = nullptr;

    QComboBox* wavratecom = nullptr;
    QComboBox* wavmodecom = nullptr;
    QComboBox* wavbitcom = nullptr;

    QComboBox* mp3ratecom = nullptr;
    QComboBox* mp3bitcom = nullptr;
    QComboBox* mp3modecom = nullptr;
    QComboBox* CQuality = nullptr;
    QComboBox* cmode = nullptr;
    QComboBox* mp3vbrqualitycom = nullptr;
    QComboBox* cpreset = nullptr;
    QLabel* Label5 = nullptr;

    QComboBox* wmaratecom = nullptr;
    TDropDownCombo* wmabitcom = nullptr;
    QComboBox* wmachannelcom = nullptr;
    TdxCheckbox* wmavbr = nullptr;
    QComboBox* wmavbrqualitycom = nullptr;

    QComboBox* oggratecom = nullptr;
    QComboBox* oggbitcom = nullptr;
    QComboBox* oggmodecom = nullptr;

    TdxCheckbox* prefixcheck = nullptr;
    QLineEdit* editprefix = nullptr;
    TdxCheckbox* timecheck = nullptr;
    QComboBox* timecom = nullptr;
    TdxCheckbox* numcheck = nullptr;
    QLabel* slabel = nullptr;

    QLineEdit* efolder = nullptr;
    TdxButton* dxButton4 = nullptr;
    TdxCheckbox* stopcheck = nullptr;
    TdxCheckbox* newcheck = nullptr;
    QLineEdit* etimestop = nullptr;
    TdxCheckbox* slientstopcheck = nullptr;
    TdxCheckbox* slientnewcheck = nullptr;
    QLineEdit* eslient = nullptr;
    TdxCheckbox* popen = nullptr;

    QComboBox* cobaction = nullptr;
    TdxCheckbox* keyctrl = nullptr;
    TdxCheckbox* keyshift = nullptr;
    TdxCheckbox* keyalt = nullptr;
    QComboBox* cboHotkey = nullptr;

    TdxButton* dxButton1 = nullptr;
    TdxButton* dxButton2 = nullptr;
    TdxButton* dxButton3 = nullptr;

    // Escape and the close box cancel: the dialog, the settings in force and the hot keys
    // return to what they were when it was shown.
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildWavPage();
    QWidget* BuildMp3Page();
    QWidget* BuildWmaPage();
    QWidget* BuildOggPage();
    QWidget* BuildNamePage();
    QWidget* BuildMiscPage();
    QWidget* BuildHotKeyPage();
    // The option part of the model from the controls (they stand for it).
    void SyncModel();
    TOptionSettings ControlsOptions() const;
    // The WMA settings as the controls show them; figures of lists without a selection
    // stay as in force.
    TWmaSettings ControlsWma() const;
    void RefreshPreview();
    // The controls (and so the model) from settings, with what follows from them.
    void ShowOptions(const TOptionSettings& o, const TWmaSettings& w);
    void ReadHotKeyControls(int action);
    void WriteHotKeyControls(int action);

    TRecorderSettings& FSettings;
    struct TShownState {
        TOptionSettings option;
        TWmaSettings wma;
        std::array<THotKeySettings, 3> keys;  // as stored, by action
        int action = 0;                       // cobaction
        THotKeySettings shownKeys;            // the key controls
    };
    TShownState FShown;
    bool FWmaListValid = false;
    int FHotKeyAction = 0;
    bool FLoading = false;
};

// The one options dialog of the program (set while it exists).
extern Tfrmoption* frmoption;

} // namespace recorder

#pragma once
// The new-recording dialog: file name, output format and the overwrite and name-rule
// switches the next recording uses. Its controls stand for that part of the settings model.
#include "platform/gui/core/Event.h"
#include "recorder/DialogControls.h"
#include "recorder/core/RecorderSettings.h"

#include <QDialog>

#include <functional>

class QLineEdit;

namespace recorder {

class Tfrmnew final : public QDialog {
public:
    explicit Tfrmnew(TRecorderSettings& settings, QWidget* parent = nullptr);
    ~Tfrmnew() override;

    void LoadNewSettings();
    void SaveNewSettings();

    // Handlers.
    void FormCreate();
    void FormShow();
    void dxButton1Click();
    void dxButton2Click();
    void dxButton3Click();
    void dxButton5Click();
    void fromatcomClick();
    void rulecheckClick();
    // Escape and the close box cancel as the Cancel button does.
    void reject() override;

    // What the dialog sets on the main window.
    gui::Event<const QString&> Setlname;
    gui::Event<const QString&> Setlinfo;
    // The main window's naming rule; unset, the rule with the first counter value, as a preview.
    std::function<QString()> BuildRuleNameHook;
    QString BuildRuleName() const;

    QLineEdit* efile = nullptr;
    QComboBox* fromatcom = nullptr;
    TdxCheckbox* rulecheck = nullptr;
    TdxCheckbox* overcheck = nullptr;
    TdxCheckbox* savecheck = nullptr;
    TdxButton* dxButton1 = nullptr;
    TdxButton* dxButton2 = nullptr;
    TdxButton* dxButton3 = nullptr;
    TdxButton* dxButton5 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void SyncModel();
    void ShowRuleName();

    TRecorderSettings& FSettings;
};

// Opens the options dialog modally on the page of a format (none selected: as it is).
void ShowFormatSettings(int format);
// Opens the options dialog modally on the name-rule page.
void ShowNameRuleSettings();

extern Tfrmnew* frmnew;

} // namespace recorder

#pragma once
// The effect dialogs: fourteen small forms described by one table, and the commands that
// preset one of them, show it and make its transform call on OK.
#include "editor/Commands.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;

namespace audioeditor {
class IAudioEditor2;
}

namespace editor {

enum TEffectControlKind : std::uint8_t { ekUpDown, ekBar, ekCheck, ekRadio, ekList };

struct TEffectControl {
    QString name;
    TEffectControlKind kind = ekBar;
    QString label;
    int min = 0;
    int max = 100;
    int value = 0;       // position, checked (1) or chosen item
    int tick = 0;        // track bars: tick frequency (0: the style's)
    QStringList items = {};  // radio groups and lists
    QString note = {};   // an explanatory line under the control
};

struct TEffectForm {
    QString name;
    QString caption;
    QString cancelCaption;
    bool stopOnCancel = true;
    int hintDivisor = 1;  // the shelf dialog's hints show position / 100
    std::vector<TEffectControl> controls;
};

class TEffectDialog;

// What an effect command sets before showing its dialog.
struct TEffectPreset {
    QString control;
    int min;
    int max;
    int value;
    int tick = 0;
};

struct TEffectCommand {
    TDialogCommand command;
    QString form;
    QString caption;
    int mode = 0;
    // Control name -> label text; "name.note" sets the note line.
    QMap<QString, QString> labels;
    std::vector<TEffectPreset> presets;
    // The call OK makes; rate is the document's sample rate / 100.
    std::function<void(audioeditor::IAudioEditor2&, const TEffectDialog&, float rate)> call;
};

const std::vector<TEffectForm>& EffectForms();
const std::vector<TEffectCommand>& EffectCommands();
// Null for a command that is not an effect.
const TEffectCommand* FindEffectCommand(TDialogCommand command);

class TEffectDialog final : public QDialog {
public:
    TEffectDialog(const TEffectForm& form, audioeditor::IAudioEditor2& editor, QWidget* parent = nullptr);

    // Caption, labels, presets and mode of the command.
    void Prepare(const TEffectCommand& command);
    // A control's position, check state (0/1) or chosen item.
    int Value(const QString& control) const;
    void SetValue(const QString& control, int value);
    QWidget* Control(const QString& control) const { return FControls.value(control); }
    QLabel* Label(const QString& control) const { return FLabels.value(control); }
    QLabel* Note(const QString& control) const { return FNotes.value(control); }
    int Tag() const { return FTag; }

    void Button1Click();  // OK
    void Button2Click();  // Cancel
    void reject() override;

private:
    void BuildForm();

    const TEffectForm& FForm;
    audioeditor::IAudioEditor2& FEditor;
    const TEffectCommand* FCommand = nullptr;
    QMap<QString, QWidget*> FControls;
    QMap<QString, QLabel*> FLabels;
    QMap<QString, QLabel*> FNotes;
    int FTag = 0;
};

} // namespace editor

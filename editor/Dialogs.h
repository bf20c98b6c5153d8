#pragma once
// The dialogs of the main window's commands, created in their start-up order, and the
// dispatch from a command's handler name to its dialog.
#include <QString>

#include <memory>
#include <vector>

namespace audioeditor {
class IAudioEditor2;
}

namespace editor {

class TEffectDialog;
class Tfrmeq;
class Tfrmmain;

class TDialogs final {
public:
    TDialogs(audioeditor::IAudioEditor2& editor, Tfrmmain& main);
    ~TDialogs();
    TDialogs(const TDialogs&) = delete;
    TDialogs& operator=(const TDialogs&) = delete;

    // Runs the command of the main window's handler; false when no dialog serves it.
    bool Run(const QString& handler);

    TEffectDialog* Effect(const QString& formName) const;
    Tfrmeq* Equalizer() const { return FEq.get(); }

private:
    audioeditor::IAudioEditor2& FEditor;
    Tfrmmain& FMain;
    std::vector<std::unique_ptr<TEffectDialog>> FEffects;
    std::unique_ptr<Tfrmeq> FEq;
};

} // namespace editor

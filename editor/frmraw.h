#pragma once
// The layout of a headerless .raw or .pcm file, asked before it is opened: OK passes rate,
// channels and sample encoding on.
#include <QDialog>

namespace audioeditor {
class IAudioEditor2;
}

namespace editor {

class TRadioGroup;

class TfrmRaw final : public QDialog {
public:
    explicit TfrmRaw(audioeditor::IAudioEditor2& editor, QWidget* parent = nullptr);

    TRadioGroup* rgFrequency = nullptr;
    TRadioGroup* rgChannels = nullptr;
    TRadioGroup* rgCompression = nullptr;
    void OKClick();

private:
    audioeditor::IAudioEditor2& FEditor;
};

extern TfrmRaw* frmRaw;

} // namespace editor

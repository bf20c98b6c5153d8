#pragma once
// A new empty recording (tag 1) or the document converted to another sample type (tag 0).
#include <QDialog>

namespace audioeditor {
class IAudioEditor2;
}

namespace editor {

class TRadioGroup;
class Tfrmmain;

class TfrmConvert final : public QDialog {
public:
    TfrmConvert(audioeditor::IAudioEditor2& editor, Tfrmmain& main);

    int Tag = 0;
    TRadioGroup* rgFrequency = nullptr;
    TRadioGroup* rgCnannels = nullptr;

    void FormShow();
    void OKClick();
    void done(int result) override;

private:
    audioeditor::IAudioEditor2& FEditor;
    Tfrmmain& FMain;
};

} // namespace editor

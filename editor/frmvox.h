#pragma once
// The layout of a headerless VOX file, asked before it is opened: OK passes the rate on.
#include <QDialog>

namespace audioeditor {
class IAudioEditor2;
}

namespace editor {

class TRadioGroup;

class TfrmVox final : public QDialog {
public:
    explicit TfrmVox(audioeditor::IAudioEditor2& editor, QWidget* parent = nullptr);

    TRadioGroup* rgFrequency = nullptr;
    void OKClick();

private:
    audioeditor::IAudioEditor2& FEditor;
};

// The rates the import dialogs offer, in order.
const QList<int>& ImportRates();
// The import rate choice both pre-dialogs show, 44100 Hz chosen.
TRadioGroup* NewImportRateGroup(QWidget* parent);

extern TfrmVox* frmVox;

} // namespace editor

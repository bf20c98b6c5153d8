#pragma once
// The cue markers of the document: list, add, change and delete.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace audioeditor {
class IAudioEditor2;
class IAudioEditor2Markers;
}

namespace editor {

class TfrmCueList final : public QDialog {
public:
    explicit TfrmCueList(audioeditor::IAudioEditor2& editor, QWidget* parent = nullptr);

    QTreeWidget* lvIndex = nullptr;
    QLineEdit* tPosition = nullptr;
    QLineEdit* tLength = nullptr;
    QLineEdit* tLabel = nullptr;
    QLineEdit* tNote = nullptr;
    QLineEdit* tText = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnDelete = nullptr;

    void FormShow();
    void FillList();
    void ShowSelection();
    void btnAddClick();
    void btnChangeClick();
    void btnDeleteClick();

private:
    // The typed position and length, or a message naming the first that is not a number.
    bool ReadNumbers(qint64& position, qint64& length);
    void Refuse(const QString& text, QLineEdit* edit);

    audioeditor::IAudioEditor2& FEditor;
    audioeditor::IAudioEditor2Markers* FMarkers = nullptr;
};

} // namespace editor

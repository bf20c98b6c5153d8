#pragma once
// The MPEG information dialog: the stream's facts, and its ID3v1 and ID3v2 tags to edit,
// copy between, add and remove. It works on the TMPEGaudio the caller loaded and writes
// through that object's tag objects.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace audiotags {

class TFileNameLabel;
class TMPEGaudio;

class TMPEGFileInfoForm final : public QDialog
{
public:
    explicit TMPEGFileInfoForm(QWidget* parent = nullptr);
    ~TMPEGFileInfoForm() override;

    // Called before each show; the object stays the caller's.
    void SetSource(const QString& fileName, TMPEGaudio& source);

    void FormCreate();
    void FormShow();
    void FormDestroy() {}
    void cbID3v1TagClick();
    void cbID3v2TagClick();
    void btnCopyToClick();
    void btnCopyFromClick();
    void btnUndoClick();
    void btnCancelClick();
    void btnUpdateClick();

    TFileNameLabel* fFileName = nullptr;
    QGroupBox* ID3v1Group = nullptr;
    QCheckBox* cbID3v1Tag = nullptr;
    QLineEdit *Tag1_TrackNo = nullptr, *Tag1_Title = nullptr, *Tag1_Artist = nullptr, *Tag1_Album = nullptr,
              *Tag1_Year = nullptr, *Tag1_Comment = nullptr;
    QComboBox* Tag1_Genre = nullptr;
    QGroupBox* ID3v2Group = nullptr;
    QCheckBox* cbID3v2Tag = nullptr;
    QLineEdit *Tag2_TrackNo = nullptr, *Tag2_Title = nullptr, *Tag2_Artist = nullptr, *Tag2_Album = nullptr,
              *Tag2_Year = nullptr, *Tag2_Composer = nullptr, *Tag2_OrigArtist = nullptr, *Tag2_Copyright = nullptr,
              *Tag2_URL = nullptr, *Tag2_Encodedby = nullptr;
    QPlainTextEdit* Tag2_Comment = nullptr;
    QComboBox* Tag2_Genre = nullptr;
    QPushButton *btnCopyTo = nullptr, *btnCopyFrom = nullptr;
    QLabel *lbSize = nullptr, *lbHeaderPos = nullptr, *lbLength = nullptr, *lbType = nullptr, *lbBitFrame = nullptr,
           *lbFreq_Channels = nullptr, *lbCRC = nullptr, *lbCopyrighted = nullptr, *lbOriginal = nullptr,
           *lbEmphasis = nullptr, *lbEncoder = nullptr;
    QPushButton *btnUpdate = nullptr, *btnCancel = nullptr, *btnUndo = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void Fill();
    void EnableID3v1(bool enabled);
    void EnableID3v2(bool enabled);

    QString FFileName;
    TMPEGaudio* FSource = nullptr;
    bool FHadID3v1 = false, FHadID3v2 = false;
};

} // namespace audiotags

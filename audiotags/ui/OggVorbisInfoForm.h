#pragma once
// The Ogg Vorbis information dialog: the stream's facts, the standard comments and a list of
// further NAME=value comments, written back with WriteCommentFile; and the small editor of
// one name and value that its Add New button shows.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace audiotags {

class TFileNameLabel;
class TOggVorbis;

class TTAGEditForm final : public QDialog
{
public:
    explicit TTAGEditForm(QWidget* parent = nullptr);

    void btnOKClick();
    void btnCancelClick();

    QLineEdit* TAGName = nullptr;
    QPlainTextEdit* TAGMemo = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;
};

class TOggVorbisInfoForm final : public QDialog
{
public:
    explicit TOggVorbisInfoForm(QWidget* parent = nullptr);
    ~TOggVorbisInfoForm() override;

    void SetSource(const QString& fileName, TOggVorbis& source);

    void FormCreate();
    void FormDestroy();
    void FormShow();
    void btnUpdateClick();
    void btnCancelClick();
    void btnAddNewClick();
    void btnDeleteClick();
    void btnDeleteAllClick();

    // The vendor text on the two lines of the form (split at a blank near 25 characters).
    static std::pair<QString, QString> SplitVendor(const QString& vendor);

    TFileNameLabel* fFileName = nullptr;
    QLineEdit *Tag_TrackNo = nullptr, *Tag_Title = nullptr, *Tag_Artist = nullptr, *Tag_Album = nullptr,
              *Tag_Date = nullptr;
    QComboBox* Tag_Genre = nullptr;
    QPlainTextEdit* Tag_Comment = nullptr;
    QLabel *lbFileSize = nullptr, *lbLength = nullptr, *lbNominalBitrate = nullptr, *lbAverageBitrate = nullptr,
           *lbChannels = nullptr, *lbSamplingRate = nullptr, *lbSerialNo = nullptr, *lbVersion = nullptr,
           *lbVendor = nullptr, *lbVendor1 = nullptr, *lbVendor2 = nullptr;
    QListWidget* ExtraTagList = nullptr;
    QPushButton *btnAddNew = nullptr, *btnDelete = nullptr, *btnDeleteAll = nullptr;
    QPushButton *btnUpdate = nullptr, *btnCancel = nullptr;
    TTAGEditForm* TAGEditForm = nullptr;  // made by FormCreate, a child of this dialog

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void refuse(const QString& text);

    QString FFileName;
    TOggVorbis* FSource = nullptr;
};

} // namespace audiotags

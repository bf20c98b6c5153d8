#pragma once
// The WMA information dialog: channel count and rate from the header reader, the other facts
// and twelve attributes read and written through the WMA attribute module.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace audiotags {

class TFileNameLabel;
class TWMAfile;

class TWMAInfoForm final : public QDialog
{
public:
    explicit TWMAInfoForm(QWidget* parent = nullptr);
    ~TWMAInfoForm() override;

    void SetSource(const QString& fileName, TWMAfile& source);

    void FormCreate() {}
    void FormDestroy() {}
    void FormShow();
    void ClearAll();
    void btnUpdateClick();
    void btnCancelClick();

    TFileNameLabel* fFileName = nullptr;
    QLineEdit *fTitle = nullptr, *fArtist = nullptr, *fAlbum = nullptr, *fYear = nullptr, *fTrack = nullptr,
              *fGenre = nullptr, *fEncoder = nullptr, *fComposer = nullptr, *fUrl = nullptr, *fCopyright = nullptr;
    QPlainTextEdit *fComments = nullptr, *fLyrics = nullptr;
    QLabel *lbSize = nullptr, *lbLength = nullptr, *lbBitrate = nullptr, *lbChannels = nullptr, *lbVBR = nullptr,
           *lbSamplingrate = nullptr, *lbVersion = nullptr;
    QPushButton *btnUpdate = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();

    QString FFileName;
    TWMAfile* FSource = nullptr;
};

} // namespace audiotags

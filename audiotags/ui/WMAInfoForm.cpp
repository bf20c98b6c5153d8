#include "audiotags/ui/WMAInfoForm.h"

#include "audiotags/WMAfile.h"
#include "audiotags/WmaAttributes.h"
#include "audiotags/ui/FormText.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/core/Result.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace audiotags {

TWMAInfoForm::TWMAInfoForm(QWidget* parent) : QDialog(parent)
{
    BuildForm();
    FormCreate();
    // The module's messages reach the user as boxes over this dialog.
    SetWmaMessageHandler([this](const QString& text) { gui::ShowMessage(text, this); });
}

TWMAInfoForm::~TWMAInfoForm()
{
    SetWmaMessageHandler(nullptr);
    FormDestroy();
}

void TWMAInfoForm::BuildForm()
{
    QHBoxLayout* columns = BuildDialogFrame(*this, "WMAInfoForm", tr("WMA info + tag editor"), fFileName);

    auto* fields = new QGridLayout;
    columns->addLayout(fields, 1);
    int r = 0;
    auto edit = [&](QLineEdit*& field, const char* name, const QString& caption) {
        field = Named(new QLineEdit(this), name);
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, r, 0);
        fields->addWidget(field, r++, 1);
    };
    auto memo = [&](QPlainTextEdit*& field, const char* name, const QString& caption) {
        field = Named(new QPlainTextEdit(this), name);
        field->setLineWrapMode(QPlainTextEdit::NoWrap);
        field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        field->setFixedHeight(field->fontMetrics().lineSpacing() * 4 + 12);
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        fields->addWidget(label, r, 0, Qt::AlignTop);
        fields->addWidget(field, r++, 1);
    };
    edit(fTitle, "fTitle", tr("Title:"));
    edit(fArtist, "fArtist", tr("Artist:"));
    edit(fAlbum, "fAlbum", tr("Album:"));
    edit(fYear, "fYear", tr("Year:"));
    edit(fTrack, "fTrack", tr("Track:"));
    edit(fGenre, "fGenre", tr("Genre:"));
    memo(fComments, "fComments", tr("Comments:"));
    edit(fEncoder, "fEncoder", tr("Encoded by:"));
    edit(fComposer, "fComposer", tr("Composer:"));
    edit(fUrl, "fUrl", tr("URL:"));
    edit(fCopyright, "fCopyright", tr("Copyright:"));
    memo(fLyrics, "fLyrics", tr("Lyrics:"));

    auto* side = new QVBoxLayout;
    columns->addLayout(side);
    side->addWidget(BuildInfoGroup(this, tr(" WMA info "), "WMAInfoGroup",
                                   {{&lbSize, "lbSize"}, {&lbLength, "lbLength"}, {&lbBitrate, "lbBitrate"},
                                    {&lbChannels, "lbChannels"}, {&lbVBR, "lbVBR"},
                                    {&lbSamplingrate, "lbSamplingrate"}, {&lbVersion, "lbVersion"}}),
                    1);
    btnUpdate = Named(new QPushButton(tr("Update"), this), "btnUpdate");
    btnCancel = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
    btnUpdate->setEnabled(false);
    btnUpdate->setDefault(true);
    side->addWidget(btnUpdate);
    side->addWidget(btnCancel);
    connect(btnUpdate, &QPushButton::clicked, this, [this] { gui::guarded([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TWMAInfoForm::SetSource(const QString& fileName, TWMAfile& source)
{
    FFileName = fileName;
    FSource = &source;
}

void TWMAInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        gui::guarded([this] { FormShow(); });
}

void TWMAInfoForm::ClearAll()
{
    for (QLineEdit* e : {fTitle, fArtist, fAlbum, fYear, fTrack, fGenre, fEncoder, fComposer, fUrl, fCopyright})
        e->clear();
    fComments->clear();
    fLyrics->clear();
}

void TWMAInfoForm::FormShow()
{
    ClearAll();
    fFileName->SetFileName(FFileName);
    // Update waits for a load that worked: saving empty fields would delete the attributes.
    btnUpdate->setEnabled(false);
    if (FSource) {
        lbSamplingrate->setText(QStringLiteral("Samplingrate: %1 Hz").arg(FSource->SampleRate()));
        lbChannels->setText(QStringLiteral("Channels: %1").arg(FSource->Channels()));
    }
    TTagsData data;
    bool loaded = false;
    try {
        loaded = LoadWmaAttributes(FFileName, data);
    } catch (const gui::Exception& e) {
        gui::ShowMessage(e.Message(), this);
    }
    lbSize->setText(QStringLiteral("File Size: ") + GroupedNumber(data.FileSizeBytes) + QStringLiteral(" bytes"));
    lbLength->setText(LengthText(data.DurationSeconds));
    lbBitrate->setText(QStringLiteral("Bitrate: %1 KBPS").arg(data.BitRateBps / 1000));
    lbVBR->setText(data.IsVBR ? QStringLiteral("VBR: Yes") : QStringLiteral("VBR: No"));
    // Only a file that names the version of the library that wrote it shows the line.
    lbVersion->setText(QStringLiteral("WMFSDK Version: ") + data.SdkVersion);
    lbVersion->setVisible(!data.SdkVersion.isEmpty());
    fEncoder->setText(data.EncodedBy);
    fGenre->setText(data.Genre);
    fArtist->setText(data.Author);
    fComposer->setText(data.Composer);
    fTitle->setText(data.Title);
    fAlbum->setText(data.AlbumTitle);
    fYear->setText(data.Year);
    fTrack->setText(data.TrackNumber);
    fUrl->setText(data.Url);
    fComments->setPlainText(data.Description);
    fLyrics->setPlainText(data.Lyrics);
    fCopyright->setText(data.Copyright);
    btnUpdate->setEnabled(loaded);
    fTitle->setFocus();
}

void TWMAInfoForm::btnUpdateClick()
{
    if (!TagsWritable(*this, FFileName))
        return;
    TTagsData data;
    data.EncodedBy = fEncoder->text();
    data.Genre = fGenre->text();
    data.Author = fArtist->text();
    data.Composer = fComposer->text();
    data.Title = fTitle->text();
    data.AlbumTitle = fAlbum->text();
    data.Year = fYear->text();
    data.TrackNumber = fTrack->text();
    data.Url = fUrl->text();
    data.Description = fComments->toPlainText();
    data.Lyrics = fLyrics->toPlainText();
    data.Copyright = fCopyright->text();
    try {
        SaveWmaAttributes(data);
    } catch (const gui::Exception& e) {
        gui::ShowMessage(e.Message(), this);
    }
    accept();
}

void TWMAInfoForm::btnCancelClick()
{
    reject();
}

} // namespace audiotags

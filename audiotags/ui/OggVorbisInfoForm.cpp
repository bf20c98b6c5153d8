#include "audiotags/ui/OggVorbisInfoForm.h"

#include "audiotags/OggVorbis.h"
#include "audiotags/ui/FormText.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace audiotags {

namespace {

// Names the writer stores as fields of their own, so the list never holds them.
const char* const kPredefined[] = {"TITLE", "ARTIST", "ALBUM", "TRACKNUMBER", "DATE", "GENRE", "COMMENT",
                                   "PERFORMER", "DESCRIPTION"};

// A comment's name is printable ASCII without "=" (0x20..0x7D); anything else would come
// back as another name or not at all.
bool carriable(const QString& name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() > 0x7D || c == u'=')
            return false;
    return true;
}

} // namespace

TTAGEditForm::TTAGEditForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAGEditForm"));
    setWindowTitle(tr("Edit Value"));
    auto* layout = new QGridLayout(this);
    TAGName = Named(new QLineEdit(this), "TAGName");
    TAGMemo = Named(new QPlainTextEdit(this), "TAGMemo");
    auto* nameLabel = new QLabel(tr("Name :"), this);
    nameLabel->setBuddy(TAGName);
    auto* valueLabel = new QLabel(tr("Value : "), this);
    valueLabel->setBuddy(TAGMemo);
    layout->addWidget(nameLabel, 0, 0);
    layout->addWidget(TAGName, 0, 1, 1, 3);
    layout->addWidget(valueLabel, 1, 0, Qt::AlignTop);
    layout->addWidget(TAGMemo, 1, 1, 1, 3);
    btnOK = Named(new QPushButton(tr("OK"), this), "btnOK");
    btnCancel = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
    btnOK->setDefault(true);
    layout->addWidget(btnOK, 2, 2);
    layout->addWidget(btnCancel, 2, 3);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TTAGEditForm::btnOKClick()
{
    accept();
}

void TTAGEditForm::btnCancelClick()
{
    reject();
}

TOggVorbisInfoForm::TOggVorbisInfoForm(QWidget* parent) : QDialog(parent)
{
    BuildForm();
    gui::guarded([this] { FormCreate(); });
}

TOggVorbisInfoForm::~TOggVorbisInfoForm()
{
    FormDestroy();
}

void TOggVorbisInfoForm::BuildForm()
{
    QHBoxLayout* columns = BuildDialogFrame(*this, "OggVorbisInfoForm", tr("Ogg Vorbis info + tag editor"), fFileName);
    auto* layout = static_cast<QVBoxLayout*>(this->layout());

    auto* standard = Named(new QGroupBox(tr(" Standard tags "), this), "StandardGroup");
    auto* g = new QGridLayout(standard);
    Tag_TrackNo = Named(new QLineEdit(standard), "Tag_TrackNo");
    Tag_Title = Named(new QLineEdit(standard), "Tag_Title");
    Tag_Artist = Named(new QLineEdit(standard), "Tag_Artist");
    Tag_Album = Named(new QLineEdit(standard), "Tag_Album");
    Tag_Date = Named(new QLineEdit(standard), "Tag_Date");
    Tag_Genre = Named(new QComboBox(standard), "Tag_Genre");
    Tag_Genre->setEditable(true);
    Tag_Genre->setInsertPolicy(QComboBox::NoInsert);
    Tag_Comment = Named(new QPlainTextEdit(standard), "Tag_Comment");
    int r = 0;
    for (auto [caption, field] : {std::pair<QString, QWidget*>{tr("Track:"), Tag_TrackNo}, {tr("Title:"), Tag_Title},
                                  {tr("Artist:"), Tag_Artist}, {tr("Album:"), Tag_Album}, {tr("Date:"), Tag_Date},
                                  {tr("Genre:"), Tag_Genre}, {tr("Comment:"), Tag_Comment}}) {
        auto* label = new QLabel(caption, standard);
        label->setBuddy(field);
        g->addWidget(label, r, 0, field == Tag_Comment ? Qt::AlignTop : Qt::Alignment());
        g->addWidget(field, r++, 1);
    }
    columns->addWidget(standard, 1);

    columns->addWidget(BuildInfoGroup(
        this, tr(" File / Stream info "), "StreamGroup",
        {{&lbFileSize, "lbFileSize"}, {&lbLength, "lbLength"}, {&lbNominalBitrate, "lbNominalBitrate"},
         {&lbAverageBitrate, "lbAverageBitrate"}, {&lbChannels, "lbChannels"}, {&lbSamplingRate, "lbSamplingRate"},
         {&lbSerialNo, "lbSerialNo"}, {&lbVersion, "lbVersion"}, {&lbVendor, "lbVendor"}, {&lbVendor1, "lbVendor1"},
         {&lbVendor2, "lbVendor2"}}));
    lbVendor->setText(tr("Vendor:"));

    auto* other = Named(new QGroupBox(tr(" Other "), this), "OtherGroup");
    auto* o = new QGridLayout(other);
    ExtraTagList = Named(new QListWidget(other), "ExtraTagList");
    btnAddNew = Named(new QPushButton(tr("Add New"), other), "btnAddNew");
    btnDelete = Named(new QPushButton(tr("Delete"), other), "btnDelete");
    btnDeleteAll = Named(new QPushButton(tr("All"), other), "btnDeleteAll");
    o->addWidget(ExtraTagList, 0, 0, 4, 1);
    o->addWidget(btnAddNew, 0, 1);
    o->addWidget(btnDelete, 1, 1);
    o->addWidget(btnDeleteAll, 2, 1);
    o->addWidget(new QLabel(tr("(double click to edit)"), other), 4, 0);
    layout->addWidget(other);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnUpdate = Named(new QPushButton(tr("Update"), this), "btnUpdate");
    btnCancel = Named(new QPushButton(tr("Cancel"), this), "btnCancel");
    btnUpdate->setDefault(true);
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    auto on = [this](QPushButton* button, void (TOggVorbisInfoForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { gui::guarded([&] { (this->*handler)(); }); });
    };
    on(btnAddNew, &TOggVorbisInfoForm::btnAddNewClick);
    on(btnDelete, &TOggVorbisInfoForm::btnDeleteClick);
    on(btnDeleteAll, &TOggVorbisInfoForm::btnDeleteAllClick);
    on(btnUpdate, &TOggVorbisInfoForm::btnUpdateClick);
    on(btnCancel, &TOggVorbisInfoForm::btnCancelClick);
}

void TOggVorbisInfoForm::FormCreate()
{
    TAGEditForm = new TTAGEditForm(this);
}

void TOggVorbisInfoForm::FormDestroy()
{
    delete TAGEditForm;
    TAGEditForm = nullptr;
}

void TOggVorbisInfoForm::SetSource(const QString& fileName, TOggVorbis& source)
{
    FFileName = fileName;
    FSource = &source;
}

void TOggVorbisInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        gui::guarded([this] { FormShow(); });
}

std::pair<QString, QString> TOggVorbisInfoForm::SplitVendor(const QString& vendor)
{
    if (vendor.size() <= 24)
        return {vendor, QString()};
    // Positions count from 1, as on the form's two 25-character lines.
    qsizetype blank = vendor.indexOf(u' ') + 1;
    if (blank == 0)
        return {QString(), vendor.left(25)};
    if (blank < 25)
        for (qsizetype next = vendor.indexOf(u' ', blank) + 1; next > 0 && next <= 25;
             next = vendor.indexOf(u' ', next) + 1)
            blank = next;
    return {vendor.left(blank - 1), vendor.mid(blank, 25)};
}

void TOggVorbisInfoForm::FormShow()
{
    fFileName->SetFileName(FFileName);
    if (!FSource)
        return;
    const TOggVorbis& o = *FSource;
    lbLength->setText(LengthText(o.Duration()));
    lbAverageBitrate->setText(QStringLiteral("Average bitrate: %1 kbps").arg(o.BitRate()));
    lbFileSize->setText(QStringLiteral("File size: ") + GroupedNumber(o.FileSize()) + QStringLiteral(" bytes"));
    lbNominalBitrate->setText(QStringLiteral("Nominal bitrate: %1 kbps").arg(o.BitRateNominal()));
    lbChannels->setText(QStringLiteral("Channels: %1").arg(o.Channels()));
    lbSamplingRate->setText(QStringLiteral("Sampling rate: %1 Hz").arg(o.SampleRate()));
    lbSerialNo->setText(QStringLiteral("Serial number: %1").arg(o.SerialNumber()));
    lbVersion->setText(QStringLiteral("Version: %1").arg(o.StreamVersion()));
    const auto [first, second] = SplitVendor(o.Vendor());
    lbVendor1->setText(first);
    lbVendor2->setText(second);

    Tag_TrackNo->setText(QString::number(o.Track()));
    Tag_Title->setText(o.Title());
    Tag_Artist->setText(o.Artist());
    Tag_Album->setText(o.Album());
    Tag_Date->setText(o.Date());
    Tag_Genre->setEditText(o.Genre());
    Tag_Comment->setPlainText(o.Comment());
    ExtraTagList->clear();
    ExtraTagList->addItems(o.ExtraTags().split(QChar(0), Qt::SkipEmptyParts));
    Tag_Title->setFocus();
}

void TOggVorbisInfoForm::refuse(const QString& text)
{
    gui::messageBox({QStringLiteral("Error"), text, gui::mtError, {gui::mbOK}, this});
}

void TOggVorbisInfoForm::btnAddNewClick()
{
    if (TAGEditForm->exec() != QDialog::Accepted)
        return;
    const QString name = TAGEditForm->TAGName->text();
    const QString value = TAGEditForm->TAGMemo->toPlainText();
    if (name.trimmed().isEmpty() || value.trimmed().isEmpty())
        return;
    const QString NAME = name.toUpper();
    for (const char* predefined : kPredefined)
        if (NAME == QLatin1String(predefined)) {
            refuse(tr("Can't add predefined TAG ID."));
            return;
        }
    if (!carriable(NAME)) {
        refuse(tr("Invalid TAG ID: use letters, digits and signs from space to \"}\", without \"=\"."));
        return;
    }
    for (int i = 0; i < ExtraTagList->count(); ++i)
        if (ExtraTagList->item(i)->text().section(u'=', 0, 0).compare(NAME, Qt::CaseInsensitive) == 0) {
            refuse(tr("Duplicate TAG ID."));
            return;
        }
    ExtraTagList->addItem(NAME + QLatin1Char('=') + value);
}

void TOggVorbisInfoForm::btnDeleteClick()
{
    if (QListWidgetItem* item = ExtraTagList->currentItem(); item && item->isSelected())
        delete item;
}

void TOggVorbisInfoForm::btnDeleteAllClick()
{
    ExtraTagList->clear();
}

void TOggVorbisInfoForm::btnUpdateClick()
{
    if (!FSource) {
        reject();
        return;
    }
    if (!TagsWritable(*this, FFileName))
        return;
    TOggVorbis& o = *FSource;
    o.SetTrack(std::uint16_t(TrackOf(Tag_TrackNo->text(), 65535)));
    o.SetTitle(Tag_Title->text());
    o.SetArtist(Tag_Artist->text());
    o.SetAlbum(Tag_Album->text());
    o.SetDate(Tag_Date->text());
    o.SetGenre(Tag_Genre->currentText());
    o.SetComment(Tag_Comment->toPlainText());
    QStringList extra;
    for (int i = 0; i < ExtraTagList->count(); ++i)
        extra << ExtraTagList->item(i)->text();
    o.SetExtraTags(extra.join(QChar(0)));
    if (!o.WriteCommentFile(FFileName))
        gui::ShowMessage(tr("Can't update the tag of an opened OGG file."), this);
    accept();
}

void TOggVorbisInfoForm::btnCancelClick()
{
    reject();
}

} // namespace audiotags

#include "audiotags/ui/MPEGFileInfoForm.h"

#include "audiotags/MPEGaudio.h"
#include "audiotags/ui/FormText.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace audiotags {

namespace {

// The ID3v1 genre is picked from the list only: typed characters go nowhere (arrow keys
// and the list still work).
class TypedKeysDropped final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape && key != Qt::Key_Tab &&
                key != Qt::Key_Backtab && key != Qt::Key_Space)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QStringList sortedGenreNames()
{
    QStringList names;
    for (const char* name : MusicGenre)
        names << QString::fromLatin1(name);
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

int genreIndexOf(const QString& name)
{
    for (int i = 0; i < MAX_MUSIC_GENRES; ++i)
        if (name == QLatin1String(MusicGenre[std::size_t(i)]))
            return i;
    return -1;
}

QString yesNo(const char* what, bool value)
{
    return QString::fromLatin1(what) + (value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

} // namespace

TMPEGFileInfoForm::TMPEGFileInfoForm(QWidget* parent) : QDialog(parent)
{
    BuildForm();
    gui::guarded([this] { FormCreate(); });
}

TMPEGFileInfoForm::~TMPEGFileInfoForm()
{
    FormDestroy();
}

void TMPEGFileInfoForm::BuildForm()
{
    QHBoxLayout* columns =
        BuildDialogFrame(*this, "MPEGFileInfoForm", tr("MPEG file info box + ID3 tag editor"), fFileName);
    auto* tags = new QVBoxLayout;
    columns->addLayout(tags, 1);

    auto row = [](QGridLayout* grid, int r, int c, const QString& caption, QWidget* field, int span = 1) {
        auto* label = new QLabel(caption, field->parentWidget());
        label->setBuddy(field);
        grid->addWidget(label, r, c);
        grid->addWidget(field, r, c + 1, 1, span);
    };

    ID3v1Group = Named(new QGroupBox(tr(" ID3v1 "), this), "ID3v1Group");
    auto* g1 = new QGridLayout(ID3v1Group);
    cbID3v1Tag = Named(new QCheckBox(tr("ID3v&1 Tag"), ID3v1Group), "cbID3v1Tag");
    g1->addWidget(cbID3v1Tag, 0, 0, 1, 4);
    Tag1_TrackNo = Named(new QLineEdit(ID3v1Group), "Tag1_TrackNo");
    Tag1_Title = Named(new QLineEdit(ID3v1Group), "Tag1_Title");
    Tag1_Artist = Named(new QLineEdit(ID3v1Group), "Tag1_Artist");
    Tag1_Album = Named(new QLineEdit(ID3v1Group), "Tag1_Album");
    Tag1_Year = Named(new QLineEdit(ID3v1Group), "Tag1_Year");
    Tag1_Comment = Named(new QLineEdit(ID3v1Group), "Tag1_Comment");
    Tag1_Genre = Named(new QComboBox(ID3v1Group), "Tag1_Genre");
    Tag1_Genre->installEventFilter(new TypedKeysDropped(Tag1_Genre));
    row(g1, 1, 0, tr("Track:"), Tag1_TrackNo);
    row(g1, 1, 2, tr("Year:"), Tag1_Year);
    row(g1, 2, 0, tr("Title:"), Tag1_Title, 3);
    row(g1, 3, 0, tr("Artist:"), Tag1_Artist, 3);
    row(g1, 4, 0, tr("Album:"), Tag1_Album, 3);
    row(g1, 5, 0, tr("Comment:"), Tag1_Comment, 3);
    row(g1, 6, 0, tr("Genre:"), Tag1_Genre, 3);
    tags->addWidget(ID3v1Group);

    ID3v2Group = Named(new QGroupBox(tr(" ID3v2 "), this), "ID3v2Group");
    auto* g2 = new QGridLayout(ID3v2Group);
    cbID3v2Tag = Named(new QCheckBox(tr("ID3v&2 Tag"), ID3v2Group), "cbID3v2Tag");
    g2->addWidget(cbID3v2Tag, 0, 0, 1, 2);
    btnCopyTo = Named(new QPushButton(tr("Copy &to ID3v1"), ID3v2Group), "btnCopyTo");
    btnCopyFrom = Named(new QPushButton(tr("Copy &from ID3v1"), ID3v2Group), "btnCopyFrom");
    g2->addWidget(btnCopyTo, 0, 2);
    g2->addWidget(btnCopyFrom, 0, 3);
    Tag2_TrackNo = Named(new QLineEdit(ID3v2Group), "Tag2_TrackNo");
    Tag2_Title = Named(new QLineEdit(ID3v2Group), "Tag2_Title");
    Tag2_Artist = Named(new QLineEdit(ID3v2Group), "Tag2_Artist");
    Tag2_Album = Named(new QLineEdit(ID3v2Group), "Tag2_Album");
    Tag2_Year = Named(new QLineEdit(ID3v2Group), "Tag2_Year");
    Tag2_Composer = Named(new QLineEdit(ID3v2Group), "Tag2_Composer");
    Tag2_OrigArtist = Named(new QLineEdit(ID3v2Group), "Tag2_OrigArtist");
    Tag2_Copyright = Named(new QLineEdit(ID3v2Group), "Tag2_Copyright");
    Tag2_URL = Named(new QLineEdit(ID3v2Group), "Tag2_URL");
    Tag2_Encodedby = Named(new QLineEdit(ID3v2Group), "Tag2_Encodedby");
    Tag2_Comment = Named(new QPlainTextEdit(ID3v2Group), "Tag2_Comment");
    Tag2_Comment->setFixedHeight(Tag2_Comment->fontMetrics().lineSpacing() * 3 + 12);
    Tag2_Genre = Named(new QComboBox(ID3v2Group), "Tag2_Genre");
    Tag2_Genre->setEditable(true);
    Tag2_Genre->setInsertPolicy(QComboBox::NoInsert);
    row(g2, 1, 0, tr("Track:"), Tag2_TrackNo);
    row(g2, 1, 2, tr("Year:"), Tag2_Year);
    row(g2, 2, 0, tr("Title:"), Tag2_Title, 3);
    row(g2, 3, 0, tr("Artist:"), Tag2_Artist, 3);
    row(g2, 4, 0, tr("Album:"), Tag2_Album, 3);
    row(g2, 5, 0, tr("Genre:"), Tag2_Genre, 3);
    row(g2, 6, 0, tr("Comment:"), Tag2_Comment, 3);
    row(g2, 7, 0, tr("Composer:"), Tag2_Composer, 3);
    row(g2, 8, 0, tr("Orig. Artist:"), Tag2_OrigArtist, 3);
    row(g2, 9, 0, tr("Copyright:"), Tag2_Copyright, 3);
    row(g2, 10, 0, tr("URL:"), Tag2_URL, 3);
    row(g2, 11, 0, tr("Encoded by:"), Tag2_Encodedby, 3);
    tags->addWidget(ID3v2Group);

    auto* side = new QVBoxLayout;
    columns->addLayout(side);
    side->addWidget(BuildInfoGroup(this, tr(" MPEG info "), "MPEGInfoGroup",
                                   {{&lbSize, "lbSize"}, {&lbHeaderPos, "lbHeaderPos"}, {&lbLength, "lbLength"},
                                    {&lbType, "lbType"}, {&lbBitFrame, "lbBitFrame"},
                                    {&lbFreq_Channels, "lbFreq_Channels"}, {&lbCRC, "lbCRC"},
                                    {&lbCopyrighted, "lbCopyrighted"}, {&lbOriginal, "lbOriginal"},
                                    {&lbEmphasis, "lbEmphasis"}, {&lbEncoder, "lbEncoder"}}),
                    1);
    btnUpdate = Named(new QPushButton(tr("&Update"), this), "btnUpdate");
    btnCancel = Named(new QPushButton(tr("&Cancel"), this), "btnCancel");
    btnUndo = Named(new QPushButton(tr("Undo Changes"), this), "btnUndo");
    btnUpdate->setDefault(true);
    side->addWidget(btnUpdate);
    side->addWidget(btnCancel);
    side->addWidget(btnUndo);

    auto on = [this](auto* sender, auto signal, void (TMPEGFileInfoForm::*handler)()) {
        connect(sender, signal, this, [this, handler] { gui::guarded([&] { (this->*handler)(); }); });
    };
    on(cbID3v1Tag, &QCheckBox::clicked, &TMPEGFileInfoForm::cbID3v1TagClick);
    on(cbID3v2Tag, &QCheckBox::clicked, &TMPEGFileInfoForm::cbID3v2TagClick);
    on(btnCopyTo, &QPushButton::clicked, &TMPEGFileInfoForm::btnCopyToClick);
    on(btnCopyFrom, &QPushButton::clicked, &TMPEGFileInfoForm::btnCopyFromClick);
    on(btnUndo, &QPushButton::clicked, &TMPEGFileInfoForm::btnUndoClick);
    on(btnCancel, &QPushButton::clicked, &TMPEGFileInfoForm::btnCancelClick);
    on(btnUpdate, &QPushButton::clicked, &TMPEGFileInfoForm::btnUpdateClick);
}

void TMPEGFileInfoForm::FormCreate()
{
    FFileName.clear();
    const QStringList names = sortedGenreNames();
    Tag1_Genre->addItem(QString());
    Tag1_Genre->addItems(names);
    Tag2_Genre->addItems(names);
    Tag1_Genre->setCurrentIndex(-1);
    Tag2_Genre->setCurrentIndex(-1);
}

void TMPEGFileInfoForm::SetSource(const QString& fileName, TMPEGaudio& source)
{
    FFileName = fileName;
    FSource = &source;
}

void TMPEGFileInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        gui::guarded([this] { FormShow(); });
}

void TMPEGFileInfoForm::FormShow()
{
    Fill();
    // Typing starts in the title of the tag the file has (ID3v2 first).
    (cbID3v2Tag->isChecked() || !cbID3v1Tag->isChecked() ? Tag2_Title : Tag1_Title)->setFocus();
    if (FSource) {
        FHadID3v1 = FSource->ID3v1().Exists();
        FHadID3v2 = FSource->ID3v2().Exists();
    }
}

void TMPEGFileInfoForm::btnUndoClick()
{
    Fill();
}

void TMPEGFileInfoForm::EnableID3v1(bool enabled)
{
    SetControlsEnabled({Tag1_TrackNo, Tag1_Title, Tag1_Artist, Tag1_Album, Tag1_Year, Tag1_Comment, Tag1_Genre},
                       enabled);
}

void TMPEGFileInfoForm::EnableID3v2(bool enabled)
{
    SetControlsEnabled({Tag2_TrackNo, Tag2_Title, Tag2_Artist, Tag2_Album, Tag2_Year, Tag2_Composer,
                        Tag2_OrigArtist, Tag2_Copyright, Tag2_URL, Tag2_Encodedby, Tag2_Comment, Tag2_Genre},
                       enabled);
}

void TMPEGFileInfoForm::Fill()
{
    fFileName->SetFileName(FFileName);
    if (!FSource)
        return;
    const TMPEGaudio& m = *FSource;
    const FrameData& f = m.Frame();
    lbEncoder->setText(QStringLiteral("Encod by: ") + m.EncoderName());
    lbSize->setText(QStringLiteral("Size: %1 bytes").arg(m.FileLength()));
    lbHeaderPos->setText(QStringLiteral("Header found at: %1 bytes").arg(f.Position));
    lbLength->setText(QStringLiteral("Length: %1 seconds").arg(qint64(m.Duration())));
    lbType->setText(QString::fromLatin1(MPEG_VERSION[f.VersionID & 3]) + QLatin1Char(' ') +
                    QString::fromLatin1(MPEG_LAYER[f.LayerID & 3]));
    lbBitFrame->setText(QStringLiteral("%1kbit, %2 frames").arg(m.BitRate()).arg(m.FrameCount()));
    lbFreq_Channels->setText(QStringLiteral("%1Hz %2").arg(m.SampleRate()).arg(m.ChannelModeName()));
    lbCRC->setText(yesNo("CRCs: ", f.ProtectionBit));
    lbCopyrighted->setText(yesNo("Copyrighted: ", f.CopyrightBit));
    lbOriginal->setText(yesNo("Original: ", f.OriginalBit));
    lbEmphasis->setText(QStringLiteral("Emphasis: ") + QString::fromLatin1(MPEG_EMPHASIS[f.EmphasisID & 3]));

    for (QLineEdit* e : {Tag1_TrackNo, Tag1_Title, Tag1_Artist, Tag1_Album, Tag1_Year, Tag1_Comment, Tag2_TrackNo,
                         Tag2_Title, Tag2_Artist, Tag2_Album, Tag2_Year, Tag2_Composer, Tag2_OrigArtist,
                         Tag2_Copyright, Tag2_URL, Tag2_Encodedby})
        e->clear();
    Tag1_Genre->setCurrentIndex(0);
    Tag2_Genre->setCurrentIndex(-1);
    Tag2_Genre->setEditText(QString());
    Tag2_Comment->clear();

    const TID3v1& v1 = m.ID3v1();
    cbID3v1Tag->setChecked(v1.Exists());
    EnableID3v1(v1.Exists());
    btnCopyFrom->setEnabled(v1.Exists());
    if (v1.Exists()) {
        Tag1_TrackNo->setText(QString::number(v1.Track()));
        Tag1_Title->setText(v1.Title());
        Tag1_Artist->setText(v1.Artist());
        Tag1_Album->setText(v1.Album());
        Tag1_Year->setText(v1.Year());
        Tag1_Comment->setText(v1.Comment());
        const int entry = v1.GenreID() < MAX_MUSIC_GENRES ? Tag1_Genre->findText(v1.Genre()) : 0;
        Tag1_Genre->setCurrentIndex(std::max(entry, 0));
    }

    const TID3v2& v2 = m.ID3v2();
    cbID3v2Tag->setChecked(v2.Exists());
    EnableID3v2(v2.Exists());
    btnCopyTo->setEnabled(v2.Exists());
    if (v2.Exists()) {
        Tag2_TrackNo->setText(QString::number(v2.Track()));
        Tag2_Title->setText(v2.Title());
        Tag2_Artist->setText(v2.Artist());
        Tag2_Album->setText(v2.Album());
        Tag2_Year->setText(v2.Year());
        Tag2_Genre->setCurrentIndex(Tag2_Genre->findText(v2.Genre()));
        Tag2_Genre->setEditText(v2.Genre());
        Tag2_Comment->setPlainText(v2.Comment());
        Tag2_Composer->setText(v2.Composer());
        Tag2_OrigArtist->setText(v2.OrigArtist());
        Tag2_Copyright->setText(v2.Copyright());
        Tag2_URL->setText(v2.Link());
        Tag2_Encodedby->setText(v2.Encoder());
    }
}

void TMPEGFileInfoForm::cbID3v1TagClick()
{
    EnableID3v1(cbID3v1Tag->isChecked());
    btnCopyFrom->setEnabled(cbID3v1Tag->isChecked());
}

void TMPEGFileInfoForm::cbID3v2TagClick()
{
    EnableID3v2(cbID3v2Tag->isChecked());
    btnCopyTo->setEnabled(cbID3v2Tag->isChecked());
}

void TMPEGFileInfoForm::btnCopyToClick()
{
    cbID3v1Tag->setChecked(true);
    EnableID3v1(true);
    Tag1_TrackNo->setText(Tag2_TrackNo->text());
    Tag1_Title->setText(Tag2_Title->text());
    Tag1_Artist->setText(Tag2_Artist->text());
    Tag1_Album->setText(Tag2_Album->text());
    Tag1_Year->setText(Tag2_Year->text());
    const QString genre = Tag2_Genre->currentText();
    const int entry = genre.isEmpty() ? 0 : Tag1_Genre->findText(genre);
    Tag1_Genre->setCurrentIndex(std::max(entry, 0));
    Tag1_Comment->setText(Tag2_Comment->toPlainText());
    btnCopyFrom->setEnabled(true);
}

void TMPEGFileInfoForm::btnCopyFromClick()
{
    cbID3v2Tag->setChecked(true);
    EnableID3v2(true);
    Tag2_TrackNo->setText(Tag1_TrackNo->text());
    Tag2_Title->setText(Tag1_Title->text());
    Tag2_Artist->setText(Tag1_Artist->text());
    Tag2_Album->setText(Tag1_Album->text());
    Tag2_Year->setText(Tag1_Year->text());
    Tag2_Genre->setEditText(QString());
    const QString genre = Tag1_Genre->currentText();
    Tag2_Genre->setCurrentIndex(genre.isEmpty() ? -1 : Tag2_Genre->findText(genre));
    Tag2_Comment->setPlainText(Tag1_Comment->text());
    btnCopyTo->setEnabled(true);
}

void TMPEGFileInfoForm::btnCancelClick()
{
    reject();
}

void TMPEGFileInfoForm::btnUpdateClick()
{
    if (!FSource) {
        reject();
        return;
    }
    if (!TagsWritable(*this, FFileName))
        return;
    TID3v1& v1 = FSource->ID3v1();
    if (cbID3v1Tag->isChecked()) {
        v1.SetTrack(std::uint8_t(TrackOf(Tag1_TrackNo->text(), 255)));
        v1.SetTitle(Tag1_Title->text());
        v1.SetArtist(Tag1_Artist->text());
        v1.SetAlbum(Tag1_Album->text());
        v1.SetComment(Tag1_Comment->text());
        v1.SetYear(Tag1_Year->text());
        // No genre picked: a byte the list cannot show stays as the file held it.
        const QString genre = Tag1_Genre->currentText();
        if (!genre.isEmpty())
            v1.SetGenreID(std::uint8_t(std::max(genreIndexOf(genre), 0)));
        else if (v1.GenreID() < MAX_MUSIC_GENRES)
            v1.SetGenreID(NO_GENRE);
    }
    TID3v2& v2 = FSource->ID3v2();
    if (cbID3v2Tag->isChecked()) {
        v2.SetTrack(std::uint16_t(TrackOf(Tag2_TrackNo->text(), 65535)));
        v2.SetTitle(Tag2_Title->text());
        v2.SetArtist(Tag2_Artist->text());
        v2.SetAlbum(Tag2_Album->text());
        v2.SetYear(Tag2_Year->text());
        v2.SetGenre(Tag2_Genre->currentText());
        v2.SetComment(Tag2_Comment->toPlainText());
        v2.SetComposer(Tag2_Composer->text());
        v2.SetOrigArtist(Tag2_OrigArtist->text());
        v2.SetCopyright(Tag2_Copyright->text());
        v2.SetLink(Tag2_URL->text());
        v2.SetEncoder(Tag2_Encodedby->text());
    }
    // Both tags go into the file in one update; when it fails, neither changed.
    const TTagAction a1 = cbID3v1Tag->isChecked() ? taWrite : FHadID3v1 ? taStrip : taKeep;
    const TTagAction a2 = cbID3v2Tag->isChecked() ? taWrite : FHadID3v2 ? taStrip : taKeep;
    if (!UpdateTagsFile(FFileName, v2, a2, v1, a1)) {
        if (a1 != taKeep)
            gui::ShowMessage(a1 == taStrip ? tr("Can't remove ID3v1 tag of an opened MPEG file.")
                             : FHadID3v1   ? tr("Can't update ID3v1 tag of an opened MPEG file.")
                                           : tr("Can't add ID3v1 tag to an opened MPEG file."),
                             this);
        if (a2 != taKeep)
            gui::ShowMessage(a2 == taStrip ? tr("Can't remove ID3v2 tag of an opened MPEG file.")
                             : FHadID3v2   ? tr("Can't reconstruct ID3v2 tag of an opened MPEG file.")
                                           : tr("Can't add ID3v2 tag to an opened MPEG file."),
                             this);
    }
    accept();
}

} // namespace audiotags

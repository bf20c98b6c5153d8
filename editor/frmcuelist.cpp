#include "editor/frmcuelist.h"

#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editor {

TfrmCueList::TfrmCueList(audioeditor::IAudioEditor2& editor, QWidget* parent) : QDialog(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("frmCueList"));
    FMarkers = &FEditor.Markers();
    setWindowTitle(tr("Cue List"));
    setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    auto* layout = new QHBoxLayout(this);
    lvIndex = new QTreeWidget(this);
    lvIndex->setObjectName(QStringLiteral("lvIndex"));
    lvIndex->setHeaderLabels({tr("Cue Index")});
    lvIndex->setRootIsDecorated(false);
    lvIndex->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvIndex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvIndex->setFixedWidth(120);
    layout->addWidget(lvIndex);
    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    auto edit = [&](const char* name, const QString& label, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(label, e);
        return e;
    };
    tPosition = edit("tPosition", tr("Position:"), QStringLiteral("0"));
    tLength = edit("tLength", tr("Length:"), QStringLiteral("0"));
    tLabel = edit("tLabel", tr("Label:"), tr("Label"));
    tNote = edit("tNote", tr("Note:"), tr("Note"));
    tText = edit("tText", tr("Text:"), tr("Text"));
    right->addLayout(form);
    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(tr("Add"), this);
    btnChange = new QPushButton(tr("Change"), this);
    btnDelete = new QPushButton(tr("Delete"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnChange->setObjectName(QStringLiteral("btnChange"));
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnChange->setEnabled(false);
    btnDelete->setEnabled(false);
    for (QPushButton* b : {btnAdd, btnChange, btnDelete}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    right->addStretch();
    layout->addLayout(right);
    connect(btnAdd, &QPushButton::clicked, this, [this] { gui::guarded([this] { btnAddClick(); }); });
    connect(btnChange, &QPushButton::clicked, this, [this] { gui::guarded([this] { btnChangeClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { gui::guarded([this] { btnDeleteClick(); }); });
    connect(lvIndex, &QTreeWidget::itemSelectionChanged, this, [this] { gui::guarded([this] { ShowSelection(); }); });
}

void TfrmCueList::FormShow()
{
    FMarkers = &FEditor.Markers();
    FillList();
}

void TfrmCueList::FillList()
{
    {
        const QSignalBlocker block(lvIndex);
        lvIndex->clear();
        const int count = FMarkers->Count();
        for (int i = 0; i < count; ++i)
            lvIndex->addTopLevelItem(new QTreeWidgetItem({tr("Cue #") + QString::number(i)}));
        if (count > 0)
            lvIndex->setCurrentItem(lvIndex->topLevelItem(0));
    }
    ShowSelection();
}

void TfrmCueList::ShowSelection()
{
    QTreeWidgetItem* item = lvIndex->selectedItems().value(0);
    if (!item || !FMarkers) {
        tPosition->setText(QStringLiteral("0"));
        tLength->setText(QStringLiteral("0"));
        tLabel->clear();
        tNote->clear();
        tText->clear();
        btnDelete->setEnabled(false);
        btnChange->setEnabled(false);
        return;
    }
    FMarkers->SelectCue(lvIndex->indexOfTopLevelItem(item) + 1);
    tPosition->setText(QString::number(FMarkers->Position()));
    tLength->setText(QString::number(FMarkers->Length()));
    tLabel->setText(FMarkers->Label());
    tNote->setText(FMarkers->Note());
    tText->setText(FMarkers->Text());
    btnDelete->setEnabled(true);
    btnChange->setEnabled(true);
}

void TfrmCueList::Refuse(const QString& text, QLineEdit* edit)
{
    gui::ShowMessage(text, this);
    edit->setFocus();
}

bool TfrmCueList::ReadNumbers(qint64& position, qint64& length)
{
    bool ok = false;
    position = tPosition->text().trimmed().toLongLong(&ok);
    if (!ok) {
        Refuse(tr("Invalid Position Value"), tPosition);
        return false;
    }
    length = tLength->text().trimmed().toLongLong(&ok);
    if (!ok) {
        Refuse(tr("Invalid Length Value"), tLength);
        return false;
    }
    return true;
}

void TfrmCueList::btnChangeClick()
{
    qint64 position = 0;
    qint64 length = 0;
    if (!ReadNumbers(position, length))
        return;
    const qint64 oldPosition = FMarkers->Position();
    try {
        FMarkers->SetPosition(position);
    } catch (const gui::Exception&) {
        Refuse(tr("Invalid Position Value"), tPosition);
        return;
    }
    try {
        FMarkers->SetLength(length);
    } catch (const gui::Exception&) {
        // Nothing else changes: the position goes back.
        FMarkers->SetPosition(oldPosition);
        Refuse(tr("Invalid Length Value"), tLength);
        return;
    }
    FMarkers->SetLabel(tLabel->text());
    FMarkers->SetNote(tNote->text());
    FMarkers->SetText(tText->text());
}

void TfrmCueList::btnAddClick()
{
    // The selected cue keeps its values; the typed ones only make the new cue.
    qint64 position = 0;
    qint64 length = 0;
    if (!ReadNumbers(position, length))
        return;
    FMarkers->Add(position, length, tLabel->text(), tNote->text(), tText->text(), -1, -1, -1, -1);
    FillList();
}

void TfrmCueList::btnDeleteClick()
{
    FMarkers->Delete();
    FillList();
}

} // namespace editor

#include "editor/frmconvert.h"

#include "editor/RadioGroup.h"
#include "editor/frmmain.h"
#include "editor/frmvox.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

TfrmConvert::TfrmConvert(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : QDialog(&main), FEditor(editor), FMain(main)
{
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(tr("Convert Sample Type"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    rgFrequency = NewImportRateGroup(this);
    row->addWidget(rgFrequency);
    rgCnannels = new TRadioGroup(tr("Channels"), {tr("Mono"), tr("Stereo")}, 1, this);
    rgCnannels->setObjectName(QStringLiteral("rgCnannels"));
    rgCnannels->SetItemIndex(1);
    row->addWidget(rgCnannels, 0, Qt::AlignTop);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { gui::guarded([this] { OKClick(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    gui::keepEveryTitleWhole(this);
}

void TfrmConvert::FormShow()
{
    if (Tag == 1) {
        setWindowTitle(tr("New Recording"));
        rgFrequency->SetItemIndex(int(ImportRates().indexOf(44100)));
        return;
    }
    rgCnannels->SetItemIndex(FEditor.FileInfo().Channels() - 1);
    // A rate that is not listed leaves no item chosen.
    rgFrequency->SetItemIndex(int(ImportRates().indexOf(int(FEditor.FileInfo().SampleRate()))));
}

void TfrmConvert::OKClick()
{
    const int item = rgFrequency->ItemIndex();
    const int channels = rgCnannels->ItemIndex() + 1;
    if (Tag == 1) {
        if (item >= 0)
            FEditor.NewFile(ImportRates().value(item), channels);
        FMain.NewRecording = true;
        FMain.FileOpened = false;
        FMain.RefreshDocumentStatus(true);
    } else if (item >= 0) {
        FEditor.ConvertFormat(ImportRates().value(item), channels);
        FMain.RefreshDocumentStatus(false);
    }
    accept();
}

void TfrmConvert::done(int result)
{
    setWindowTitle(tr("Convert Sample Type"));
    Tag = 0;
    QDialog::done(result);
}

} // namespace editor

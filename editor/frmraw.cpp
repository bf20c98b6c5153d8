#include "editor/frmraw.h"

#include "editor/RadioGroup.h"
#include "editor/frmvox.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/MessageBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

TfrmRaw* frmRaw = nullptr;

TfrmRaw::TfrmRaw(audioeditor::IAudioEditor2& editor, QWidget* parent) : QDialog(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("frmRaw"));
    setWindowTitle(tr("Set RAW Format"));
    auto* layout = new QVBoxLayout(this);
    rgFrequency = NewImportRateGroup(this);
    layout->addWidget(rgFrequency);
    auto* row = new QHBoxLayout;
    rgChannels = new TRadioGroup(tr("Channels"), {tr("Mono"), tr("Stereo")}, 1, this);
    rgChannels->setObjectName(QStringLiteral("rgChannels"));
    rgChannels->SetItemIndex(1);
    rgCompression = new TRadioGroup(tr("Compression"), {tr("16-bit PCM"), tr("8-bit A-Law"), tr("8-bit mu-Law")}, 1, this);
    rgCompression->setObjectName(QStringLiteral("rgCompression"));
    rgCompression->SetItemIndex(0);
    row->addWidget(rgChannels);
    row->addWidget(rgCompression);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    gui::keepEveryTitleWhole(this);
}

void TfrmRaw::OKClick()
{
    // codec 1 PCM, 2 A-law, 3 mu-law, each with its sample size.
    static const int codecs[3][2] = {{1, 16}, {2, 8}, {3, 8}};
    const int c = qBound(0, rgCompression->ItemIndex(), 2);
    FEditor.FileFormat().SetRaw(codecs[c][0], ImportRates().value(rgFrequency->ItemIndex(), 44100),
                                rgChannels->ItemIndex() + 1, codecs[c][1]);
    accept();
}

} // namespace editor

#include "editor/frmvox.h"

#include "editor/RadioGroup.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/MessageBox.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

TfrmVox* frmVox = nullptr;

const QList<int>& ImportRates()
{
    static const QList<int> rates = {6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    return rates;
}

TRadioGroup* NewImportRateGroup(QWidget* parent)
{
    QStringList rates;
    for (int r : ImportRates())
        rates << QString::number(r);
    auto* group = new TRadioGroup(QObject::tr("Frequency (Hz)"), rates, 2, parent);
    group->setObjectName(QStringLiteral("rgFrequency"));
    group->SetItemIndex(int(ImportRates().indexOf(44100)));
    return group;
}

TfrmVox::TfrmVox(audioeditor::IAudioEditor2& editor, QWidget* parent) : QDialog(parent), FEditor(editor)
{
    setObjectName(QStringLiteral("frmVox"));
    setWindowTitle(tr("Set VOX Format"));
    auto* layout = new QVBoxLayout(this);
    rgFrequency = NewImportRateGroup(this);
    layout->addWidget(rgFrequency);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OKClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    gui::keepEveryTitleWhole(this);
}

void TfrmVox::OKClick()
{
    FEditor.FileFormat().SetVox(ImportRates().value(rgFrequency->ItemIndex(), 44100));
    accept();
}

} // namespace editor

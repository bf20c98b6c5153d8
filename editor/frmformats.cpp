#include "editor/frmformats.h"

#include "editor/DialogParts.h"
#include "editor/RadioGroup.h"
#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editor {

namespace {

QStringList Texts(const QList<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

TRadioGroup* NewChannels(QWidget* parent, int chosen, const QString& caption = QObject::tr("Channels"))
{
    auto* group = new TRadioGroup(caption, {QObject::tr("Mono"), QObject::tr("Stereo")}, 2, parent);
    group->setObjectName(QStringLiteral("rgChannels"));
    group->SetItemIndex(chosen);
    return group;
}

QString Extension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

QComboBox* NewTextList(const QStringList& items, int chosen, QWidget* parent, const QString& name)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setCurrentIndex(chosen);
    return list;
}

TTrackBar* NewBar(int min, int max, int value, int tick, QWidget* parent, const QString& name)
{
    auto* bar = new TTrackBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(min, max);
    bar->setValue(value);
    if (tick > 0)
        bar->SetFrequency(tick);
    bar->setMinimumWidth(200);
    return bar;
}

QCheckBox* NewCheck(const QString& caption, bool checked, QWidget* parent, const QString& name)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    return box;
}

// A captioned row of a number list in a form.
QComboBox* AddNumberRow(QFormLayout* form, const QString& caption, const QList<int>& values, int chosen,
                        QWidget* parent, const QString& name)
{
    QComboBox* list = NewNumberList(values, chosen, parent, name);
    form->addRow(caption, list);
    return list;
}

// The framed rate list and channel choice of the dialogs that serve several formats.
void BuildRateGroup(QDialog* dialog, const QString& caption, int rate, int channelItem, QGroupBox*& group,
                    QComboBox*& frequency, TRadioGroup*& channels)
{
    auto* layout = new QVBoxLayout(dialog);
    group = new QGroupBox(caption, dialog);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* inner = new QVBoxLayout(group);
    auto* form = new QFormLayout;
    frequency = AddNumberRow(form, QObject::tr("Frequency"), SaveRates(), rate, group, QStringLiteral("cmbFrequency"));
    inner->addLayout(form);
    channels = NewChannels(group, channelItem);
    inner->addWidget(channels);
    layout->addWidget(group);
}

} // namespace

const QList<int>& SaveRates()
{
    static const QList<int> rates = {6000, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 88200, 96000};
    return rates;
}

const QList<int>& SaveBits()
{
    static const QList<int> bits = {2, 3, 4, 5, 6, 8, 16, 24, 32};
    return bits;
}

const QList<int>& SaveBitrates()
{
    static const QList<int> kbps = {8, 16, 24, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    return kbps;
}

const QList<int>& OggBitrateTable()
{
    static const QList<int> t = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 350};
    return t;
}

QString FormatRefusedText()
{
    return QObject::tr("The encoder does not accept these settings. Choose other values.");
}

bool CompleteSaveName(QString& fileName, const QString& extension, QWidget* parent)
{
    if (Extension(fileName).toLower() == extension)
        return true;
    const QString completed = fileName + extension;
    // The save dialog confirmed another name than the one that would be written.
    if (QFileInfo::exists(completed)
        && gui::MessageDlg(QObject::tr("%1 already exists.\nDo you want to replace it?").arg(completed),
                           gui::mtConfirmation, {gui::mbYes, gui::mbNo}, parent)
               != gui::mrYes)
        return false;
    fileName = completed;
    return true;
}

QComboBox* NewNumberList(const QList<int>& values, int chosen, QWidget* parent, const QString& name)
{
    return NewTextList(Texts(values), int(values.indexOf(chosen)), parent, name);
}

int NumberOf(const QComboBox* list)
{
    return list->currentText().toInt();
}

// --- the shared road ---------------------------------------------------------------------

TFormatDialog::TFormatDialog(audioeditor::IAudioEditor2& editor, Tfrmmain& main, const QString& name,
                             const QString& caption)
    : QDialog(&main), FEditor(editor), FMain(main)
{
    setObjectName(name);
    setWindowTitle(caption);
}

void TFormatDialog::SetSaveRoad(const QString& filter, const QString& title, const QString& extension)
{
    Filter = filter;
    Title = title;
    Extension = extension;
}

QFormLayout* TFormatDialog::BeginForm()
{
    auto* top = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    top->addLayout(form);
    return form;
}

TRadioGroup* TFormatDialog::AddChannels(int chosen, const QString& caption)
{
    TRadioGroup* group = NewChannels(this, chosen, caption);
    layout()->addWidget(group);
    return group;
}

void TFormatDialog::AddButtons()
{
    auto* box = qobject_cast<QBoxLayout*>(layout());
    const TButtonRow row = AddButtonRow(box, tr("&Ok"), tr("&Cancel"));
    Button1 = row.ok;
    Button2 = row.cancel;
    connect(Button1, &QPushButton::clicked, this, [this] { gui::guarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    box->setSizeConstraint(QLayout::SetFixedSize);
    gui::keepEveryTitleWhole(this);
}

void TFormatDialog::Button1Click()
{
    BeforeSaveDialog();
    // The save runs once this dialog has closed: the request goes to it.
    const auto format = [this](audioeditor::IAudioEditor2FileFormat& f) { return FormatCall(f); };
    if (FMain.SaveAs({Filter, Title, Extension}, format, FMain.SaveSelectionOnly, this, this))
        accept();
}

// --- the dialogs --------------------------------------------------------------------------

Tfrmpcm::Tfrmpcm(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmpcm"), tr("PCM Settings"))
{
    SetSaveRoad(QStringLiteral("Wave files (*.WAV)|*.WAV"), tr("Save Wave files"), QStringLiteral(".wav"));
    QFormLayout* form = BeginForm();
    cmbFrequency = AddNumberRow(form, tr("Frequency"), SaveRates(), 44100, this, QStringLiteral("cmbFrequency"));
    cmbBits = AddNumberRow(form, tr("Bits per Sample"), SaveBits(), 16, this, QStringLiteral("cmbBits"));
    rgChannels = AddChannels(1, tr("Channels"));
    AddButtons();
}

bool Tfrmpcm::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    format.SetPcm(NumberOf(cmbFrequency), rgChannels->ItemIndex() + 1, NumberOf(cmbBits));
    return true;
}

Tfrmadpcm::Tfrmadpcm(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmadpcm"), tr("ADPCM Settings"))
{
    BuildRateGroup(this, tr("ADPCM"), 44100, 1, GroupBox1, cmbFrequency, rgChannels);
    AddButtons();
}

bool Tfrmadpcm::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    const int rate = NumberOf(cmbFrequency);
    if (Tag == 0)
        format.SetAdpcm(rate, rgChannels->ItemIndex() + 1);
    else if (Tag == 1)
        format.SetGsm(rate);
    else
        format.SetVox(rate);
    return true;
}

Tfrmxaw::Tfrmxaw(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmxaw"), tr("RAW Settings"))
{
    SetSaveRoad(QStringLiteral("RAW files (*.RAW)|*.RAW"), tr("Save RAW files"), QStringLiteral(".raw"));
    QFormLayout* form = BeginForm();
    cmbCompressType = NewTextList({QStringLiteral("PCM"), QStringLiteral("ALAW"), QStringLiteral("ULAW"),
                                   QStringLiteral("GSM"), QStringLiteral("IMA_ADPCM"), QStringLiteral("MS_ADPCM")},
                                  0, this, QStringLiteral("cmbCompressType"));
    form->addRow(tr("Compress Type:"), cmbCompressType);
    cmbFrequency = AddNumberRow(form, tr("Frequency"), SaveRates(), 44100, this, QStringLiteral("cmbFrequency"));
    cmbBits = AddNumberRow(form, tr("Bits per Sample"), SaveBits(), 16, this, QStringLiteral("cmbBits"));
    rgChannels = AddChannels(1, tr("Channels"));
    AddButtons();
}

bool Tfrmxaw::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    format.SetRaw(cmbCompressType->currentIndex() + 1, NumberOf(cmbFrequency), rgChannels->ItemIndex() + 1,
                  NumberOf(cmbBits));
    return true;
}

TFrmalaw::TFrmalaw(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("Frmalaw"), tr("A-LAW Settings"))
{
    SetSaveRoad(QStringLiteral("RAW files (*.RAW)|*.RAW"), tr("Save RAW files"), QStringLiteral(".raw"));
    BuildRateGroup(this, tr("A-LAW"), 8000, 0, GroupBox1, cmbFrequency, rgChannels);
    AddButtons();
}

bool TFrmalaw::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    if (Tag == 0)
        format.SetALaw(NumberOf(cmbFrequency), rgChannels->ItemIndex() + 1);
    else
        format.SetULaw(NumberOf(cmbFrequency), rgChannels->ItemIndex() + 1);
    return true;
}

Tfrmg72x::Tfrmg72x(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmg72x"), tr("G.721 Settings"))
{
    auto* layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(tr("G.721"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(GroupBox1);
    cmbFrequency = AddNumberRow(form, tr("Frequency"), SaveRates(), 8000, GroupBox1, QStringLiteral("cmbFrequency"));
    cmbBits = AddNumberRow(form, tr("Bits per Sample"), SaveBits(), 3, GroupBox1, QStringLiteral("cmbBits"));
    layout->addWidget(GroupBox1);
    AddButtons();
}

bool Tfrmg72x::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    const int rate = NumberOf(cmbFrequency);
    if (Tag == 0)
        format.SetG721(rate);
    else if (Tag == 1)
        format.SetG723(rate, NumberOf(cmbBits));
    else
        format.SetG726(rate, NumberOf(cmbBits));
    return true;
}

Tfrmwma::Tfrmwma(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmwma"), tr("WMA Settings"))
{
    SetSaveRoad(QStringLiteral("Windows Media Audio files (*.WMA)|*.WMA"), tr("Save WMA files"),
                QStringLiteral(".wma"));
    QFormLayout* form = BeginForm();
    udFormat = new TUpDown(this);
    udFormat->setObjectName(QStringLiteral("udFormat"));
    udFormat->SetRange(1, audioeditor::kWmaFormats);
    udFormat->SetPosition(10);
    form->addRow(tr("Format"), udFormat);
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setReadOnly(true);
    txtDescription->setMinimumWidth(420);
    form->addRow(tr("Description"), txtDescription);
    AddButtons();
    udFormat->OnChange = [this](int) { gui::guarded([this] { FormatChange(); }); };
}

void Tfrmwma::FormatChange()
{
    FEditor.FileFormat().SetWmaFormat(udFormat->Position());
    txtDescription->setText(FEditor.FileInfo().Description());
    txtDescription->setCursorPosition(0);
}

void Tfrmwma::Prepare()
{
    // The number shown is the format the next save writes, also when it is left untouched.
    FormatChange();
}

bool Tfrmwma::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    format.SetWmaFormat(udFormat->Position());
    return true;
}

Tfrmogg::Tfrmogg(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmogg"), tr("OggVorbis Settings"))
{
    SetSaveRoad(QStringLiteral("OggVorbis files (*.OGG)|*.OGG"), tr("Save OggVorbis files"), QStringLiteral(".ogg"));
    QFormLayout* form = BeginForm();
    QLayout* layout = this->layout();
    cmbFrequency = AddNumberRow(form, tr("Sampling Frequency"), SaveRates(), 44100, this,
                                QStringLiteral("cmbFrequency"));
    const QStringList shown = Texts(OggBitrateTable().mid(1, 17));
    cmbNominal = NewTextList(shown, int(shown.indexOf(QStringLiteral("128"))), this, QStringLiteral("cmbNominal"));
    form->addRow(tr("Nominal Bitrate:"), cmbNominal);
    rgChannels = AddChannels(1, tr("Channels Mode"));

    chVBR = NewCheck(tr("VBR Enabled"), false, this, QStringLiteral("chVBR"));
    layout->addWidget(chVBR);
    grpVBR = new QGroupBox(tr("VBR"), this);
    grpVBR->setObjectName(QStringLiteral("grpVBR"));
    auto* vbr = new QFormLayout(grpVBR);
    const QStringList limits = QStringList{tr("None")} + shown;
    cmbMin = NewTextList(limits, 0, grpVBR, QStringLiteral("cmbMin"));
    cmbMax = NewTextList(limits, 0, grpVBR, QStringLiteral("cmbMax"));
    vbr->addRow(tr("Min:"), cmbMin);
    vbr->addRow(tr("Max:"), cmbMax);
    layout->addWidget(grpVBR);

    chQuality = NewCheck(tr("Quality Enabled"), false, this, QStringLiteral("chQuality"));
    layout->addWidget(chQuality);
    grpQuality = new QGroupBox(tr("Quality (Compression)"), this);
    grpQuality->setObjectName(QStringLiteral("grpQuality"));
    auto* quality = new QVBoxLayout(grpQuality);
    tbQuality = NewBar(0, 1000, 0, 50, grpQuality, QStringLiteral("tbQuality"));
    quality->addWidget(tbQuality);
    layout->addWidget(grpQuality);
    AddButtons();
    connect(chVBR, &QCheckBox::toggled, this, [this] { chVBRClick(); });
    connect(chQuality, &QCheckBox::toggled, this, [this] { chQualityClick(); });
    chVBRClick();
    chQualityClick();
}

void Tfrmogg::chVBRClick()
{
    grpVBR->setEnabled(chVBR->isChecked());
    if (!chVBR->isChecked()) {
        cmbMin->setCurrentIndex(0);
        cmbMax->setCurrentIndex(0);
    }
}

void Tfrmogg::chQualityClick()
{
    grpQuality->setEnabled(chQuality->isChecked());
    if (!chQuality->isChecked())
        tbQuality->setValue(0);
}

int Tfrmogg::Nominal() const { return OggBitrateTable().value(cmbNominal->currentIndex() + 1); }
int Tfrmogg::Minimum() const { return OggBitrateTable().value(cmbMin->currentIndex()); }
int Tfrmogg::Maximum() const { return OggBitrateTable().value(cmbMax->currentIndex()); }

bool Tfrmogg::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    const int rate = NumberOf(cmbFrequency);
    const int channels = rgChannels->ItemIndex() + 1;
    bool ok = false;
    format.CheckOgg(rate, channels, Nominal(), Minimum(), Maximum(), ok);
    if (ok)
        format.SetOgg(rate, channels, Nominal(), Minimum(), Maximum(), tbQuality->value());
    return ok;
}

Tfrmmp2::Tfrmmp2(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmmp2"), tr("MP2 Settings"))
{
    SetSaveRoad(QStringLiteral("MP2 files (*.MP2)|*.MP2"), tr("Save MP2 files"), QStringLiteral(".mp2"));
    QFormLayout* form = BeginForm();
    QLayout* layout = this->layout();
    cmbFrequency = AddNumberRow(form, tr("Sampling Frequency"), SaveRates(), 44100, this,
                                QStringLiteral("cmbFrequency"));
    cmbBitrate = AddNumberRow(form, tr("Bitrate"), SaveBitrates(), 128, this, QStringLiteral("cmbBitrate"));
    rgChannels = new TRadioGroup(tr("Channels Mode"), {tr("Mono"), tr("Stereo"), tr("Joint Stereo")}, 3, this);
    rgChannels->setObjectName(QStringLiteral("rgChannels"));
    rgChannels->SetItemIndex(1);
    layout->addWidget(rgChannels);
    AddButtons();
}

bool Tfrmmp2::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    const int rate = NumberOf(cmbFrequency);
    const int kbps = NumberOf(cmbBitrate);
    const int mode = rgChannels->ItemIndex() + 1;
    bool ok = false;
    format.CheckMp2(rate, kbps, mode, ok);
    if (ok)
        format.SetMp2(rate, kbps, mode);
    return ok;
}

Tfrmmp3::Tfrmmp3(audioeditor::IAudioEditor2& editor, Tfrmmain& main)
    : TFormatDialog(editor, main, QStringLiteral("frmmp3"), tr("MP3 Settings"))
{
    SetSaveRoad(QStringLiteral("MP3 files (*.MP3)|*.MP3"), tr("Save MP3 files"), QStringLiteral(".mp3"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);

    auto* general = new QWidget;
    auto* g = new QVBoxLayout(general);
    auto* gf = new QFormLayout;
    cmbFrequency = AddNumberRow(gf, tr("Sampling Frequency"), SaveRates(), 44100, general,
                                QStringLiteral("cmbFrequency"));
    cmbBitrate = AddNumberRow(gf, tr("Bitrate"), SaveBitrates(), 128, general, QStringLiteral("cmbBitrate"));
    g->addLayout(gf);
    rgChannels = NewChannels(general, 1, tr("Channels Mode"));
    g->addWidget(rgChannels);
    g->addStretch();
    PageControl1->addTab(general, tr("General"));

    auto* vbrPage = new QWidget;
    auto* v = new QVBoxLayout(vbrPage);
    auto* vf = new QFormLayout;
    cmbCodingMethod = NewTextList({tr("None"), tr("Default"), tr("Old"), tr("New"), tr("Mtrh"), tr("ABR")}, 0, vbrPage,
                                  QStringLiteral("cmbCodingMethod"));
    vf->addRow(tr("Coding Method:"), cmbCodingMethod);
    cmbVbrBitrate = AddNumberRow(vf, tr("VbrBitrate:"), SaveBitrates(), 320, vbrPage, QStringLiteral("cmbVbrBitrate"));
    cmbVbrBitrate->setToolTip(tr("Maximum VBR Bitrate"));
    cmbEncoderQuality = AddNumberRow(vf, tr("Encoder Quality"), SaveBitrates(), 8, vbrPage,
                                     QStringLiteral("cmbEncoderQuality"));
    v->addLayout(vf);
    chVbrHeader = NewCheck(tr("Write VBR Header"), false, vbrPage, QStringLiteral("chVbrHeader"));
    chEnforceMin = NewCheck(tr("Strictly enforce minimum bitrate"), false, vbrPage, QStringLiteral("chEnforceMin"));
    v->addWidget(chVbrHeader);
    v->addWidget(chEnforceMin);
    grpVbrQuality = new QGroupBox(tr("VBR Quality"), vbrPage);
    grpVbrQuality->setObjectName(QStringLiteral("grpVbrQuality"));
    tbVbrQuality = NewBar(0, 9, 5, 1, grpVbrQuality, QStringLiteral("tbVbrQuality"));
    (new QVBoxLayout(grpVbrQuality))->addWidget(tbVbrQuality);
    v->addWidget(grpVbrQuality);
    grpAbr = new QGroupBox(tr("ABR"), vbrPage);
    grpAbr->setObjectName(QStringLiteral("grpAbr"));
    auto* abr = new QVBoxLayout(grpAbr);
    abr->addWidget(new QLabel(tr("Targed bitrate for ABR"), grpAbr));
    tbAbr = NewBar(10, 310, 128, 20, grpAbr, QStringLiteral("tbAbr"));
    abr->addWidget(tbAbr);
    v->addWidget(grpAbr);
    PageControl1->addTab(vbrPage, tr("VBR"));

    auto* filters = new QWidget;
    auto* fl = new QVBoxLayout(filters);
    auto filterGroup = [&](const QString& caption, const QString& name, int freq, int width, QCheckBox*& check,
                           TTrackBar*& freqBar, TTrackBar*& widthBar) {
        check = NewCheck(caption, true, filters, QStringLiteral("ch") + name);
        fl->addWidget(check);
        auto* form = new QFormLayout;
        freqBar = NewBar(0, 48000, freq, 4000, filters, QStringLiteral("tb") + name + QStringLiteral("Freq"));
        widthBar = NewBar(0, 48000, width, 4000, filters, QStringLiteral("tb") + name + QStringLiteral("Width"));
        form->addRow(tr("Frequency"), freqBar);
        form->addRow(tr("Width"), widthBar);
        fl->addLayout(form);
        connect(check, &QCheckBox::toggled, this, [freqBar, widthBar](bool on) {
            freqBar->setEnabled(on);
            widthBar->setEnabled(on);
        });
    };
    filterGroup(tr("Highpass filtering frequency (in Hz):"), QStringLiteral("Highpass"), 30, 5, chHighpass,
                tbHighpassFreq, tbHighpassWidth);
    filterGroup(tr("Lowpass filtering frequency (in Hz):"), QStringLiteral("Lowpass"), 15160, 760, chLowpass,
                tbLowpassFreq, tbLowpassWidth);
    fl->addStretch();
    PageControl1->addTab(filters, tr("Filters"));

    auto* advanced = new QWidget;
    auto* a = new QVBoxLayout(advanced);
    chCrc = NewCheck(tr("include CRC -Checksums"), false, advanced, QStringLiteral("chCrc"));
    chIso = NewCheck(tr("comply as much as possible to ISO MPEG spec"), false, advanced, QStringLiteral("chIso"));
    chDiffBlocks = NewCheck(tr("allow block types to differ between channels"), false, advanced,
                            QStringLiteral("chDiffBlocks"));
    chShortBlocks = NewCheck(tr("short blocks"), true, advanced, QStringLiteral("chShortBlocks"));
    chReservoir = NewCheck(tr("bit reservoir"), true, advanced, QStringLiteral("chReservoir"));
    for (QCheckBox* box : {chCrc, chIso, chDiffBlocks, chShortBlocks, chReservoir})
        a->addWidget(box);
    auto* af = new QFormLayout;
    cmbAth = NewTextList({tr("Default"), tr("Only"), tr("Disabled"), tr("Only for short blocks")}, 0, advanced,
                         QStringLiteral("cmbAth"));
    af->addRow(tr("ATH Control:"), cmbAth);
    cmbEmphasis = NewTextList({tr("Default"), tr("0/15 microseconds"), tr("Citt j.17")}, 0, advanced,
                              QStringLiteral("cmbEmphasis"));
    af->addRow(tr("De-emphasis :"), cmbEmphasis);
    a->addLayout(af);
    a->addStretch();
    PageControl1->addTab(advanced, tr("Advanced"));

    rgPreset = new TRadioGroup(tr("Preset"),
                               {tr("None"), tr("Phone"), tr("SW"), tr("AM"), tr("FM"), tr("Voice"), tr("Radio"),
                                tr("Tape"), tr("HiFi"), tr("CD"), tr("Studio"), tr("R3Mix")},
                               2);
    rgPreset->setObjectName(QStringLiteral("rgPreset"));
    rgPreset->SetItemIndex(0);
    PageControl1->addTab(rgPreset, tr("Preset"));
    rgAltPreset = new TRadioGroup(
        tr("Alt-Preset"), {tr("None"), tr("Fast Standard"), tr("tandard"), tr("Fast Extreme"), tr("Extreme"), tr("nsane")}, 1);
    rgAltPreset->setObjectName(QStringLiteral("rgAltPreset"));
    rgAltPreset->SetItemIndex(0);
    PageControl1->addTab(rgAltPreset, tr("Alt-Preset"));

    AddButtons();
    connect(cmbCodingMethod, &QComboBox::currentIndexChanged, this, [this] { cmbCodingMethodChange(); });
    cmbCodingMethodChange();
}

void Tfrmmp3::cmbCodingMethodChange()
{
    const int method = cmbCodingMethod->currentIndex();
    grpVbrQuality->setEnabled(method >= 1 && method <= 4);
    grpAbr->setEnabled(method == 5);
}

void Tfrmmp3::BeforeSaveDialog()
{
    audioeditor::TAudioEditor2LameEnc& s = AudioEditor2LameEnc1;
    s.SetSampleRate(NumberOf(cmbFrequency));
    s.SetChannels(rgChannels->ItemIndex() + 1);
    s.SetBitrate(NumberOf(cmbBitrate));
    s.SetEncoderQuality(std::int16_t(NumberOf(cmbEncoderQuality)));
    s.SetVbrMethod(cmbCodingMethod->currentIndex() - 1);
    s.SetVbrBitrate(NumberOf(cmbVbrBitrate));
    s.SetWriteVbrHeader(chVbrHeader->isChecked());
    s.SetEnforceMinBitrate(chEnforceMin->isChecked());
    s.SetVbrQuality(std::int16_t(tbVbrQuality->value()));
    s.SetAbrBitrate(std::int16_t(tbAbr->value()));
    // The filter bars are passed whether or not their boxes are checked.
    s.SetHighpassFrequency(tbHighpassFreq->value());
    s.SetHighpassWidth(tbHighpassWidth->value());
    s.SetLowpassFrequency(tbLowpassFreq->value());
    s.SetLowpassWidth(tbLowpassWidth->value());
    s.SetCrc(chCrc->isChecked());
    s.SetStrictIso(chIso->isChecked());
    s.SetAllowDiffShort(chDiffBlocks->isChecked());
    s.SetShortBlocks(chShortBlocks->isChecked());
    s.SetBitReservoir(chReservoir->isChecked());
    s.SetAthControl(cmbAth->currentIndex() + 1);
    s.SetEmphasis(cmbEmphasis->currentIndex() + 1);
    s.SetPreset(rgPreset->ItemIndex());
    s.SetAltPreset(rgAltPreset->ItemIndex());
}

bool Tfrmmp3::FormatCall(audioeditor::IAudioEditor2FileFormat& format)
{
    format.SetMp3Encoder(AudioEditor2LameEnc1);
    return true;
}

} // namespace editor

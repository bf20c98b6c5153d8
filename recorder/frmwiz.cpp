#include "recorder/frmwiz.h"

#include "platform/audio/Backend.h"
#include "platform/audio/Bass.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "recorder/core/FormatDescription.h"
#include "recorder/core/RuleName.h"
#include "recorder/frmnew.h"
#include "recorder/frmoption.h"
#include "skin/Slider.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace recorder {

Tfrmwiz* frmwiz = nullptr;

namespace {

QString stepCaption(int step)
{
    switch (step) {
    case 0:
        return Tfrmwiz::tr("First step:Select sound card output device");
    case 1:
        return Tfrmwiz::tr("Second step:Select sound source to record");
    default:
        break;
    }
    return Tfrmwiz::tr("Third step:Set recording file properties");
}

QString folderOf(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

} // namespace

Tfrmwiz::Tfrmwiz(TRecorderSettings& settings, QWidget* parent) : QDialog(parent), FSettings(settings)
{
    SaveFileName = [this](const QString& filter) {
        return QFileDialog::getSaveFileName(this, QString(), fileedit->text(), filter);
    };
    BuildForm();
    // A volume changed elsewhere shows here too, until the user moves the slider.
    connect(&audio::events(), &audio::AudioEvents::devicesChanged, this, [this] {
        if (isVisible() && !FVolumeMoved)
            gui::guarded([this] { ShowInputVolume(); });
    });
}

Tfrmwiz::~Tfrmwiz()
{
    if (frmwiz == this)
        frmwiz = nullptr;
}

QString Tfrmwiz::CapabilityText(quint32 flags)
{
    switch (flags) {
    case 16:
        return tr("supports all sample rates between min/maxrate");
    case 32:
        return tr("drivers do NOT have DirectSound support, so it is being emulated. Updated drivers should be "
                  "installed");
    case 64:
        return tr("driver has been certified by Microsoft. This flag is always set on WDM drivers");
    case 256:
        return tr("Mono samples are supported by hardware mixing");
    case 512:
        return tr("Stereo samples are supported by hardware mixing");
    case 1024:
        return tr("8-bit samples are supported by hardware mixing");
    case 2048:
        return tr("16-bit samples are supported by hardware mixing");
    default:
        break;
    }
    return QString();
}

QString Tfrmwiz::InputTypeText(int type)
{
    switch (type) {
    case 1:
        return tr("Digital input source, like a DAT or audio CD.");
    case 2:
        return tr("Line-in. On some devices, \"Line-in\" may be combined with other analog sources.");
    case 3:
        return tr("Microphone");
    case 4:
        return tr("Internal MIDI synthesizer");
    case 5:
        return tr("Analog audio CD");
    case 6:
        return tr("Telephone");
    case 7:
        return tr("PC speaker");
    case 8:
        return tr("WAVE/PCM output");
    case 9:
        return tr("Auxiliary");
    case 10:
        return tr("Analog, typically a mix of all analog sources");
    default:
        break;
    }
    return tr("other types");
}

void Tfrmwiz::BuildForm()
{
    setObjectName(QStringLiteral("frmwiz"));
    setWindowTitle(tr("Miravel Recorder XP Wizard"));
    gui::keepTitleWhole(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lcaption = new QLabel(stepCaption(0), this);
    lcaption->setObjectName(QStringLiteral("lcaption"));
    QFont bold = lcaption->font();
    bold.setBold(true);
    lcaption->setFont(bold);

    auto name = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };

    Panel1 = new QWidget(this);
    name(Panel1, "Panel1");
    Soundcardcom = new QComboBox(Panel1);
    name(Soundcardcom, "Soundcardcom");
    soundinfo = new QPlainTextEdit(Panel1);
    name(soundinfo, "soundinfo");
    soundinfo->setReadOnly(true);
    CheckBox1 = new QCheckBox(tr("Show"), Panel1);
    name(CheckBox1, "CheckBox1");
    auto* p1 = new QVBoxLayout(Panel1);
    p1->addWidget(Soundcardcom);
    p1->addWidget(CheckBox1);
    p1->addWidget(soundinfo, 1);

    Panel2 = new QWidget(this);
    name(Panel2, "Panel2");
    soundsourcecom = new QComboBox(Panel2);
    name(soundsourcecom, "soundsourcecom");
    sourceinfo = new QPlainTextEdit(Panel2);
    name(sourceinfo, "sourceinfo");
    sourceinfo->setReadOnly(true);
    sourcevolume = new skin::TSlider(Panel2);
    name(sourcevolume, "sourcevolume");
    sourcevolume->SetMinValue(0);
    sourcevolume->SetMaxValue(100);
    sourcevolume->setMinimumSize(160, 30);
    auto* p2 = new QVBoxLayout(Panel2);
    p2->addWidget(soundsourcecom);
    p2->addWidget(sourceinfo, 1);
    p2->addWidget(new QLabel(tr("Volume:"), Panel2));
    p2->addWidget(sourcevolume);

    Panel3 = new QWidget(this);
    name(Panel3, "Panel3");
    fileedit = new QLineEdit(Panel3);
    name(fileedit, "fileedit");
    fileformatcom = new QComboBox(Panel3);
    name(fileformatcom, "fileformatcom");
    fileformatcom->addItems(lists::formatNames());
    dxButton4 = NewDxButton(QStringLiteral("..."), Panel3);
    name(dxButton4, "dxButton4");
    dxButton4->setMaximumWidth(36);
    dxButton3 = NewDxButton(tr("Settings"), Panel3);
    name(dxButton3, "dxButton3");
    dxButton5 = NewDxButton(tr("More..."), Panel3);
    name(dxButton5, "dxButton5");
    rulecheck = NewDxCheckbox(tr("Enabled name rule"), Panel3);
    name(rulecheck, "rulecheck");
    overcheck = NewDxCheckbox(tr("OverWrite When file exists"), Panel3);
    name(overcheck, "overcheck");
    auto* p3 = new QGridLayout(Panel3);
    p3->addWidget(new QLabel(tr("File name:"), Panel3), 0, 0);
    p3->addWidget(fileedit, 0, 1);
    p3->addWidget(dxButton4, 0, 2);
    p3->addWidget(new QLabel(tr("Output Format:"), Panel3), 1, 0);
    p3->addWidget(fileformatcom, 1, 1);
    p3->addWidget(dxButton3, 1, 2);
    p3->addWidget(rulecheck, 2, 1);
    p3->addWidget(dxButton5, 2, 2);
    p3->addWidget(overcheck, 3, 1);
    p3->setRowStretch(4, 1);

    panels = new QStackedWidget(this);
    panels->addWidget(Panel1);
    panels->addWidget(Panel2);
    panels->addWidget(Panel3);

    dxButton1 = NewDxButton(tr("&Cancel"), this);
    name(dxButton1, "dxButton1");
    pbtn = NewDxButton(tr("<&Previous"), this);
    name(pbtn, "pbtn");
    nbtn = NewDxButton(tr("&Next"), this);
    name(nbtn, "nbtn");
    nbtn->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbtn);
    buttons->addWidget(nbtn);
    buttons->addWidget(dxButton1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lcaption);
    layout->addWidget(panels, 1);
    layout->addLayout(buttons);
    setFixedSize(460, 320);

    auto on = [this](void (Tfrmwiz::*handler)()) {
        return [this, handler] { gui::guarded([&] { (this->*handler)(); }); };
    };
    connect(Soundcardcom, &QComboBox::activated, this, on(&Tfrmwiz::SoundcardcomChange));
    connect(CheckBox1, &QAbstractButton::clicked, this, on(&Tfrmwiz::CheckBox1Click));
    connect(soundsourcecom, &QComboBox::activated, this, on(&Tfrmwiz::soundsourcecomChange));
    connect(sourcevolume, &QAbstractSlider::valueChanged, this, on(&Tfrmwiz::sourcevolumeChange));
    connect(fileformatcom, &QComboBox::activated, this, on(&Tfrmwiz::fileformatcomClick));
    connect(rulecheck, &QAbstractButton::clicked, this, on(&Tfrmwiz::rulecheckClick));
    connect(nbtn, &QPushButton::clicked, this, on(&Tfrmwiz::nbtnClick));
    connect(pbtn, &QPushButton::clicked, this, on(&Tfrmwiz::pbtnClick));
    connect(dxButton1, &QPushButton::clicked, this, on(&Tfrmwiz::dxButton1Click));
    connect(dxButton3, &QPushButton::clicked, this, on(&Tfrmwiz::dxButton3Click));
    connect(dxButton4, &QPushButton::clicked, this, on(&Tfrmwiz::dxButton4Click));
    connect(dxButton5, &QPushButton::clicked, this, on(&Tfrmwiz::dxButton5Click));
}

int Tfrmwiz::Step() const
{
    return panels->currentIndex();
}

void Tfrmwiz::ShowStep(int step)
{
    panels->setCurrentIndex(step);
    lcaption->setText(stepCaption(step));
}

void Tfrmwiz::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        gui::guarded([this] { FormShow(); });
}

void Tfrmwiz::FormShow()
{
    ShowStep(0);
    nbtnTag = 0;
    pbtnTag = 0;
    nbtn->setText(tr("&Next"));
    pbtn->setEnabled(false);
    // Every page starts from what is in force: the input's volume, the format, the file name
    // (the rule's next one while the rule is on) and both switches.
    soundsourcecom->clear();
    FVolumeMoved = false;
    ShowInputVolume(true);
    FillDevices();
    fileformatcom->setCurrentIndex(FSettings.fresh.format);
    rulecheck->setChecked(FSettings.fresh.namerule);
    overcheck->setChecked(FSettings.fresh.over);
    rulecheckClick();
    const QString folder = frmoption ? frmoption->efolder->text() : FSettings.option.output;
    const QString rule = FSettings.fresh.namerule ? BuildRuleName() : QString();
    fileedit->setText(OutputFolder(TOptionSettings{.output = folder}) +
                      (rule.isEmpty() ? FilePart(FSettings.fresh.name) : rule));
    FShown = {fileedit->text(), fileformatcom->currentIndex(), rulecheck->isChecked(), overcheck->isChecked()};
}

QString Tfrmwiz::BuildRuleName() const
{
    if (BuildRuleNameHook)
        return BuildRuleNameHook();
    return recorder::BuildRuleName(FSettings, 1, QDateTime::currentDateTime(), false);
}

void Tfrmwiz::ShowInputVolume(bool starting)
{
    // The input chosen on the second page, before that the one that records.
    const int input = soundsourcecom->currentIndex() >= 0 ? soundsourcecom->currentIndex()
                                                          : SelectedInput ? SelectedInput() : -1;
    const audio::DWORD state = audio::BASS_RecordGetInput(input);
    if (state == audio::kError && !starting)
        return;  // no device open (the first step closes it): the slider keeps its value
    const int volume = state != audio::kError ? int(state & audio::kInputVolumeMask)
                                              : RecordVolume ? RecordVolume() : 50;
    FShowingVolume = true;
    sourcevolume->setValue(volume);
    FShowingVolume = false;
    sourcevolume->setToolTip(QString::number(sourcevolume->value()));
}

void Tfrmwiz::FillDevices()
{
    Soundcardcom->clear();
    for (int i = 0;; ++i) {
        const std::optional<QString> description = audio::BASS_RecordGetDeviceDescription(i);
        if (!description)
            break;
        Soundcardcom->addItem(*description);
    }
    if (Soundcardcom->count() > 0)
        Soundcardcom->setCurrentIndex(0);
    SoundcardcomChange();
}

void Tfrmwiz::SoundcardcomChange()
{
    audio::BASS_RecordFree();
    if (CheckBox1->isChecked())
        ShowDeviceInfo();
}

void Tfrmwiz::ShowDeviceInfo()
{
    audio::BassInfo info;
    // The sound server describes an open device; a closed one is opened for the question only.
    if (!audio::BASS_GetInfo(&info) && audio::BASS_RecordInit(Soundcardcom->currentIndex())) {
        audio::BASS_GetInfo(&info);
        audio::BASS_RecordFree();
    }
    soundinfo->clear();
    QStringList lines;
    const QString capability = CapabilityText(info.flags);
    if (!capability.isEmpty())
        lines << capability;
    // What the sound server really tells about the device (no hardware mixing, 3D or EAX here).
    auto line = [&](const QString& label, quint32 value) { lines << label + QString::number(value); };
    auto text = [&](const QString& label, const QString& value) {
        if (!value.isEmpty())
            lines << label + value;
    };
    text(tr("sound server:"), info.server);
    text(tr("driver:"), info.driver);
    text(tr("sample format:"), info.sampleFormat);
    line(tr("minimum sample rate supported:"), info.minrate);
    line(tr("maximum sample rate supported:"), info.maxrate);
    line(tr("latency (ms):"), info.minbuf);
    line(tr("Support speakers number:"), info.speakers);
    soundinfo->setPlainText(lines.join(QLatin1Char('\n')));
}

void Tfrmwiz::CheckBox1Click()
{
    if (CheckBox1->isChecked())
        ShowDeviceInfo();
    else
        soundinfo->clear();
}

void Tfrmwiz::FillSources()
{
    soundsourcecom->clear();
    for (int i = 0;; ++i) {
        const std::optional<QString> input = audio::BASS_RecordGetInputName(i);
        if (!input)
            break;
        soundsourcecom->addItem(*input);
    }
    if (soundsourcecom->count() > 0) {
        const int selected = SelectedInput ? SelectedInput() : -1;
        soundsourcecom->setCurrentIndex(selected < soundsourcecom->count() ? selected : -1);
        ShowSourceInfo();
    }
}

void Tfrmwiz::ShowSourceInfo()
{
    const int input = soundsourcecom->currentIndex();
    if (input < 0) {
        sourceinfo->clear();
        return;
    }
    const audio::DWORD answer = audio::BASS_RecordGetInput(input);
    sourceinfo->setPlainText(InputTypeText(int(answer >> audio::kInputTypeShift)));
}

void Tfrmwiz::soundsourcecomChange()
{
    ShowSourceInfo();
    if (!FVolumeMoved)
        ShowInputVolume();
}

void Tfrmwiz::sourcevolumeChange()
{
    sourcevolume->setToolTip(QString::number(sourcevolume->value()));
    if (!FShowingVolume)
        FVolumeMoved = true;
}

void Tfrmwiz::nbtnClick()
{
    switch (nbtnTag) {
    case 0:
        pbtn->setEnabled(true);
        ShowStep(1);
        audio::BASS_RecordInit(Soundcardcom->currentIndex());
        FillSources();
        nbtnTag = 1;
        break;
    case 1:
        ShowStep(2);
        pbtnTag = 1;
        nbtnTag = 2;
        nbtn->setText(tr("&Finish"));
        break;
    default:
        Finish();
        break;
    }
}

void Tfrmwiz::Finish()
{
    // Only what the user changed here changes; the rest stays as it is in force.
    const QString path = fileedit->text();
    const QString file = FilePart(path);
    const int format = fileformatcom->currentIndex();
    const int volume = sourcevolume->value();
    const TWizardChoice now{path, format, rulecheck->isChecked(), overcheck->isChecked()};

    Setlname(file);
    if (now.file != FShown.file) {
        const QString folder = folderOf(path);
        if (frmnew)
            frmnew->efile->setText(file);
        else
            FSettings.fresh.name = file;
        if (frmoption)
            frmoption->efolder->setText(folder);
        else
            FSettings.option.output = folder;
    }
    // The new-recording dialog's controls stand for these settings where it exists.
    if (now.format != FShown.format) {
        if (frmnew)
            frmnew->fromatcom->setCurrentIndex(format);
        else
            FSettings.fresh.format = format;
    }
    if (now.rule != FShown.rule) {
        if (frmnew)
            frmnew->rulecheck->setChecked(now.rule);
        else
            FSettings.fresh.namerule = now.rule;
    }
    if (now.over != FShown.over) {
        if (frmnew)
            frmnew->overcheck->setChecked(now.over);
        else
            FSettings.fresh.over = now.over;
    }

    Setlinfo(frmoption ? frmoption->FormatDescription(format)
                       : FormatDescription(format, FSettings.option, FSettings.wma));
    if (FVolumeMoved)
        SetRecordVolume(volume);

    QStringList inputs;
    for (int i = 0; i < soundsourcecom->count(); ++i)
        inputs << soundsourcecom->itemText(i);
    const int input = soundsourcecom->currentIndex();
    RebuildSourceMenu(inputs, input);
    audio::BASS_RecordSetInput(input,
                               audio::kInputOn | (FVolumeMoved ? audio::DWORD(volume) | audio::kInputVolume : 0));

    SaveWizardSettings();
    accept();
}

void Tfrmwiz::SaveWizardSettings()
{
    gui::IniFile ini = SettingsFile();
    const TWizardChoice now{fileedit->text(), fileformatcom->currentIndex(), rulecheck->isChecked(),
                            overcheck->isChecked()};
    WriteWizardSettings(ini,
                        TNewChanges{now.format != FShown.format ? std::optional(now.format) : std::nullopt,
                                    now.file != FShown.file ? std::optional(FilePart(now.file)) : std::nullopt,
                                    now.over != FShown.over ? std::optional(now.over) : std::nullopt,
                                    now.rule != FShown.rule ? std::optional(now.rule) : std::nullopt},
                        FVolumeMoved ? std::optional(sourcevolume->value()) : std::nullopt);
}

void Tfrmwiz::pbtnClick()
{
    if (pbtnTag == 1) {
        ShowStep(1);
        pbtnTag = 0;
        nbtn->setText(tr("&Next>>"));
        nbtnTag = 1;
    } else {
        ShowStep(0);
        pbtn->setEnabled(false);
        nbtnTag = 0;
    }
}

void Tfrmwiz::dxButton1Click()
{
    audio::BASS_RecordFree();
    if (!audio::BASS_RecordInit(RecordDevice ? RecordDevice() : 0)) {
        audio::BASS_RecordFree();
        audio::BASS_Free();
        gui::errorBox(tr("Can't start recording device"), this);
        QDialog::reject();
        if (Terminate.Assigned())
            Terminate();
        else
            QCoreApplication::exit(1);
        return;
    }
    QDialog::reject();
}

void Tfrmwiz::reject()
{
    gui::guarded([this] { dxButton1Click(); });
}

void Tfrmwiz::fileformatcomClick()
{
    const QString ext = lists::item(lists::formatExtensions(), fileformatcom->currentIndex());
    if (!ext.isEmpty())
        fileedit->setText(ChangeFileExt(fileedit->text(), ext));
}

void Tfrmwiz::rulecheckClick()
{
    fileedit->setEnabled(!rulecheck->isChecked());
    dxButton4->setEnabled(!rulecheck->isChecked());
}

void Tfrmwiz::dxButton4Click()
{
    static const char* const filters[] = {"WAV File(*.wav)|*.wav", "MP3 File(*.mp3)|*.mp3", "WMA file(*.wma)|*.wma",
                                          "OGG file(*.ogg)|*.ogg"};
    const int format = fileformatcom->currentIndex();
    QString filter;
    if (format >= 0 && format < 4) {
        // "Name(*.x)|*.x" as the file dialog writes it: "Name(*.x) (*.x)".
        const QStringList parts = QString::fromLatin1(filters[format]).split(QLatin1Char('|'));
        filter = parts.value(0) + QStringLiteral(" (") + parts.value(1) + QLatin1Char(')');
    }
    const QString chosen = SaveFileName ? SaveFileName(filter) : QString();
    if (!chosen.isEmpty())
        FChosenFile = NameForFormat(chosen, format);
    if (!FChosenFile.isEmpty())
        fileedit->setText(FChosenFile);
}

void Tfrmwiz::dxButton3Click()
{
    ShowFormatSettings(fileformatcom->currentIndex());
}

void Tfrmwiz::dxButton5Click()
{
    ShowNameRuleSettings();
}

} // namespace recorder

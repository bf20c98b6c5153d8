#include "recorder/frmoption.h"

#include "platform/audio/Bass.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "recorder/core/FormatDescription.h"
#include "recorder/core/RuleName.h"
#include "recorder/core/WmaRecording.h"
#include "recorder/frmnew.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace recorder {

Tfrmoption* frmoption = nullptr;

namespace {

QComboBox* combo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

TdxCheckbox* check(QWidget* parent, const char* name, const QString& caption)
{
    auto* c = NewDxCheckbox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QLineEdit* edit(QWidget* parent, const char* name, const QString& text)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// The key table of the hot keys: "0".."9", "A".."Z", "F1".."F12".
QStringList hotKeyNames()
{
    QStringList names;
    for (char c = '0'; c <= '9'; ++c)
        names << QString(QLatin1Char(c));
    for (char c = 'A'; c <= 'Z'; ++c)
        names << QString(QLatin1Char(c));
    for (int f = 1; f <= 12; ++f)
        names << QStringLiteral("F%1").arg(f);
    return names;
}

void setIndexIfExists(QComboBox* c, int index)
{
    if (index >= 0 && index < c->count())
        c->setCurrentIndex(index);
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

Tfrmoption::Tfrmoption(TRecorderSettings& settings, QWidget* parent) : QDialog(parent), FSettings(settings)
{
    SelectFolder = [this](const QString& caption) {
        return QFileDialog::getExistingDirectory(this, caption, QDir::homePath());
    };
    BuildForm();
    FormCreate();
}

Tfrmoption::~Tfrmoption()
{
    if (frmoption == this)
        frmoption = nullptr;
}

QString Tfrmoption::PageCaption(int page)
{
    switch (page) {
    case opWav:
        return tr("WAV Settings");
    case opMp3:
        return tr("MP3 Settings");
    case opWma:
        return tr("WMA Settings");
    case opOgg:
        return tr("OGG Settings");
    case opName:
        return tr("Name Rlue Settings");
    case opMisc:
        return tr("Misc Settings");
    case opHotKey:
        return tr("Hot Key Settings");
    default:
        break;
    }
    return QString();
}

void Tfrmoption::BuildForm()
{
    setObjectName(QStringLiteral("frmoption"));
    setWindowTitle(PageCaption(opWav));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    optiontree = new QTreeWidget(this);
    optiontree->setObjectName(QStringLiteral("optiontree"));
    optiontree->setHeaderHidden(true);
    optiontree->setRootIsDecorated(false);
    const QStringList nodes{tr("WAV"), tr("MP3"), tr("WMA"), tr("OGG"), tr("Name Rule"), tr("Misc"), tr("Hot Key")};
    for (const QString& node : nodes)
        optiontree->addTopLevelItem(new QTreeWidgetItem(QStringList{node}));
    optiontree->setFixedWidth(110);

    pages = new QStackedWidget(this);
    pages->addWidget(pwav = BuildWavPage());
    pages->addWidget(pmp3 = BuildMp3Page());
    pages->addWidget(pwma = BuildWmaPage());
    pages->addWidget(pogg = BuildOggPage());
    pages->addWidget(pname = BuildNamePage());
    pages->addWidget(pmisc = BuildMiscPage());
    pages->addWidget(photkey = BuildHotKeyPage());
    const char* panelNames[] = {"pwav", "pmp3", "pwma", "pogg", "pname", "pmisc", "photkey"};
    for (int i = 0; i < opCount; ++i)
        pages->widget(i)->setObjectName(QString::fromLatin1(panelNames[i]));

    dxButton1 = NewDxButton(tr("OK"), this);
    dxButton2 = NewDxButton(tr("Apply"), this);
    dxButton3 = NewDxButton(tr("Default"), this);
    dxButton1->setObjectName(QStringLiteral("dxButton1"));
    dxButton2->setObjectName(QStringLiteral("dxButton2"));
    dxButton3->setObjectName(QStringLiteral("dxButton3"));
    dxButton1->setDefault(true);

    auto* top = new QHBoxLayout;
    top->addWidget(optiontree);
    top->addWidget(pages, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(dxButton1);
    buttons->addWidget(dxButton2);
    buttons->addWidget(dxButton3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Handlers run inside the guard: an exception never crosses Qt's event loop.
    auto on = [this](void (Tfrmoption::*handler)()) {
        return [this, handler] { gui::guarded([&] { (this->*handler)(); }); };
    };
    connect(optiontree, &QTreeWidget::currentItemChanged, this, on(&Tfrmoption::optiontreeClick));
    connect(dxButton1, &QPushButton::clicked, this, on(&Tfrmoption::dxButton1Click));
    connect(dxButton2, &QPushButton::clicked, this, on(&Tfrmoption::dxButton2Click));
    connect(dxButton3, &QPushButton::clicked, this, on(&Tfrmoption::dxButton3Click));
    connect(dxButton4, &QPushButton::clicked, this, on(&Tfrmoption::dxButton4Click));

    // Every control stands for its part of the model.
    for (QComboBox* c : findChildren<QComboBox*>())
        connect(c, &QComboBox::currentIndexChanged, this, [this] { SyncModel(); });
    for (QAbstractButton* c : findChildren<QAbstractButton*>())
        if (c->isCheckable())
            connect(c, &QAbstractButton::toggled, this, [this] { SyncModel(); });
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->parentWidget() && !qobject_cast<QComboBox*>(e->parentWidget()))
            connect(e, &QLineEdit::textChanged, this, [this] { SyncModel(); });

    connect(cmode, &QComboBox::activated, this, on(&Tfrmoption::cmodeChange));
    connect(prefixcheck, &QAbstractButton::clicked, this, on(&Tfrmoption::prefixcheckClick));
    connect(timecheck, &QAbstractButton::clicked, this, on(&Tfrmoption::timecheckClick));
    connect(numcheck, &QAbstractButton::clicked, this, on(&Tfrmoption::numcheckClick));
    connect(timecom, &QComboBox::activated, this, on(&Tfrmoption::timecomChange));
    connect(editprefix, &QLineEdit::textChanged, this, on(&Tfrmoption::editprefixChange));
    connect(stopcheck, &QAbstractButton::clicked, this, on(&Tfrmoption::stopcheckClick));
    connect(newcheck, &QAbstractButton::clicked, this, on(&Tfrmoption::newcheckClick));
    connect(slientstopcheck, &QAbstractButton::clicked, this, on(&Tfrmoption::slientstopcheckClick));
    connect(slientnewcheck, &QAbstractButton::clicked, this, on(&Tfrmoption::slientnewcheckClick));
    connect(cobaction, &QComboBox::activated, this, on(&Tfrmoption::cobactionChange));
    connect(wmaratecom, &QComboBox::activated, this, on(&Tfrmoption::wmaratecomChange));
    connect(wmachannelcom, &QComboBox::activated, this, on(&Tfrmoption::wmaratecomChange));
    wmabitcom->OnDropDown = on(&Tfrmoption::wmaratecomChange);
    connect(wmavbr, &QAbstractButton::clicked, this, on(&Tfrmoption::wmavbrClick));

    editprefix->installEventFilter(this);
    etimestop->installEventFilter(this);
    eslient->installEventFilter(this);
}

QWidget* Tfrmoption::BuildWavPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    wavratecom = combo(page, "wavratecom", lists::wavRates());
    wavmodecom = combo(page, "wavmodecom", lists::wavModes());
    wavbitcom = combo(page, "wavbitcom", lists::wavBits());
    form->addRow(tr("Sample Rate:"), wavratecom);
    form->addRow(tr("Channel Mode:"), wavmodecom);
    form->addRow(tr("Bits:"), wavbitcom);
    return page;
}

QWidget* Tfrmoption::BuildMp3Page()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    mp3ratecom = combo(page, "mp3ratecom", lists::mp3Rates());
    mp3bitcom = combo(page, "mp3bitcom", lists::mp3Bits());
    mp3modecom = combo(page, "mp3modecom", lists::mp3Modes());
    CQuality = combo(page, "CQuality", lists::mp3Qualities());
    cmode = combo(page, "cmode", lists::encodeModes());
    mp3vbrqualitycom = combo(page, "mp3vbrqualitycom", lists::mp3VbrQualities());
    cpreset = combo(page, "cpreset", lists::presetNames());
    Label5 = new QLabel(tr("Bit Rate:"), page);
    Label5->setObjectName(QStringLiteral("Label5"));
    int row = 0;
    grid->addWidget(new QLabel(tr("Encode Mode:"), page), row, 0);
    grid->addWidget(cmode, row++, 1);
    grid->addWidget(Label5, row, 0);
    // The bit rate, the VBR quality and the preset share one place; the mode shows one.
    grid->addWidget(mp3bitcom, row, 1);
    grid->addWidget(mp3vbrqualitycom, row, 1);
    grid->addWidget(cpreset, row++, 1);
    grid->addWidget(new QLabel(tr("Sample Rate:"), page), row, 0);
    grid->addWidget(mp3ratecom, row++, 1);
    grid->addWidget(new QLabel(tr("Channel Mode:"), page), row, 0);
    grid->addWidget(mp3modecom, row++, 1);
    grid->addWidget(new QLabel(tr("Quality:"), page), row, 0);
    grid->addWidget(CQuality, row++, 1);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* Tfrmoption::BuildWmaPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    wmaratecom = combo(page, "wmaratecom", lists::wmaRates());
    wmabitcom = new TDropDownCombo(page);
    wmabitcom->setObjectName(QStringLiteral("wmabitcom"));
    wmachannelcom = combo(page, "wmachannelcom", lists::wmaChannels());
    wmavbr = check(page, "wmavbr", tr("VBR"));
    wmavbrqualitycom = combo(page, "wmavbrqualitycom", {});
    form->addRow(tr("Sample Rate:"), wmaratecom);
    form->addRow(tr("Channel Mode:"), wmachannelcom);
    form->addRow(tr("Bit Rate (kbit/s):"), wmabitcom);
    form->addRow(QString(), wmavbr);
    form->addRow(tr("VBR Quality:"), wmavbrqualitycom);
    return page;
}

QWidget* Tfrmoption::BuildOggPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    oggratecom = combo(page, "oggratecom", lists::oggRates());
    oggbitcom = combo(page, "oggbitcom", lists::oggBits());
    oggmodecom = combo(page, "oggmodecom", lists::oggModes());
    form->addRow(tr("Sample Rate:"), oggratecom);
    form->addRow(tr("Bit Rate (kbit/s):"), oggbitcom);
    form->addRow(tr("Channel Mode:"), oggmodecom);
    return page;
}

QWidget* Tfrmoption::BuildNamePage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    prefixcheck = check(page, "prefixcheck", tr("Prefix"));
    editprefix = edit(page, "editprefix", QStringLiteral("rectest"));
    timecheck = check(page, "timecheck", tr("Date/Time"));
    timecom = combo(page, "timecom", lists::timePatterns());
    numcheck = check(page, "numcheck", tr("Number"));
    slabel = new QLabel(QStringLiteral("rectest-01.mp3"), page);
    slabel->setObjectName(QStringLiteral("slabel"));
    grid->addWidget(prefixcheck, 0, 0);
    grid->addWidget(editprefix, 0, 1);
    grid->addWidget(timecheck, 1, 0);
    grid->addWidget(timecom, 1, 1);
    grid->addWidget(numcheck, 2, 0);
    grid->addWidget(new QLabel(tr("Preview:"), page), 3, 0);
    grid->addWidget(slabel, 3, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QWidget* Tfrmoption::BuildMiscPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    efolder = edit(page, "efolder", QString());
    // Chosen with the button only: it looks as read-only as it is.
    efolder->setReadOnly(true);
    {
        QPalette palette = efolder->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        efolder->setPalette(palette);
    }
    dxButton4 = NewDxButton(QStringLiteral("..."), page);
    dxButton4->setObjectName(QStringLiteral("dxButton4"));
    dxButton4->setMaximumWidth(36);
    stopcheck = check(page, "stopcheck", tr("Stop recording"));
    newcheck = check(page, "newcheck", tr("New recording"));
    etimestop = edit(page, "etimestop", QStringLiteral("60"));
    slientstopcheck = check(page, "slientstopcheck", tr("Stop"));
    slientnewcheck = check(page, "slientnewcheck", tr("New"));
    eslient = edit(page, "eslient", QStringLiteral("10"));
    popen = check(page, "popen", tr("When Stop Recording Open out folder"));
    int row = 0;
    grid->addWidget(new QLabel(tr("Output folder:"), page), row, 0);
    grid->addWidget(efolder, row, 1, 1, 2);
    grid->addWidget(dxButton4, row++, 3);
    grid->addWidget(new QLabel(tr("After seconds:"), page), row, 0);
    grid->addWidget(etimestop, row, 1);
    grid->addWidget(stopcheck, row, 2);
    grid->addWidget(newcheck, row++, 3);
    grid->addWidget(new QLabel(tr("After silent seconds:"), page), row, 0);
    grid->addWidget(eslient, row, 1);
    grid->addWidget(slientstopcheck, row, 2);
    grid->addWidget(slientnewcheck, row++, 3);
    grid->addWidget(popen, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    return page;
}

QWidget* Tfrmoption::BuildHotKeyPage()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    cobaction = combo(page, "cobaction", {tr("Start Recording"), tr("Pause Recording"), tr("Stop Recording")});
    keyctrl = check(page, "keyctrl", tr("Ctrl"));
    keyshift = check(page, "keyshift", tr("Shift"));
    keyalt = check(page, "keyalt", tr("Alt"));
    cboHotkey = combo(page, "cboHotkey", hotKeyNames());
    grid->addWidget(new QLabel(tr("Action:"), page), 0, 0);
    grid->addWidget(cobaction, 0, 1, 1, 3);
    grid->addWidget(keyctrl, 1, 0);
    grid->addWidget(keyshift, 1, 1);
    grid->addWidget(keyalt, 1, 2);
    grid->addWidget(cboHotkey, 1, 3);
    grid->setRowStretch(2, 1);
    return page;
}

void Tfrmoption::FormCreate()
{
    LoadOptions();
    ShowPage(opWav);
}

QString Tfrmoption::FormatDescription(int format) const
{
    return recorder::FormatDescription(format, ControlsOptions(), ControlsWma());
}

TOptionSettings Tfrmoption::ControlsOptions() const
{
    TOptionSettings o;
    o.wavhz = wavratecom->currentIndex();
    o.wavchannel = wavmodecom->currentIndex();
    o.wavbit = wavbitcom->currentIndex();
    o.mp3rate = mp3ratecom->currentIndex();
    o.mp3bit = mp3bitcom->currentIndex();
    o.mp3mode = mp3modecom->currentIndex();
    o.mp3preset = cpreset->currentIndex();
    o.encodemode = cmode->currentIndex();
    o.mp3vbrquality = mp3vbrqualitycom->currentIndex();
    o.mp3quality = CQuality->currentIndex();
    o.oggrate = oggratecom->currentIndex();
    o.oggchannel = oggmodecom->currentIndex();
    o.oggbit = oggbitcom->currentIndex();
    o.prefix = prefixcheck->isChecked();
    o.time = timecom->currentIndex();
    o.timeon = timecheck->isChecked();
    o.number = numcheck->isChecked();
    o.prefixstring = editprefix->text();
    o.output = efolder->text();
    o.outputfolder = popen->isChecked();
    o.stop = stopcheck->isChecked();
    o.newfile = newcheck->isChecked();
    o.stopvalue = etimestop->text();
    o.slientstop = slientstopcheck->isChecked();
    o.slientvalue = eslient->text();
    o.slientnew = slientnewcheck->isChecked();
    return o;
}

TWmaSettings Tfrmoption::ControlsWma() const
{
    TWmaSettings w = FSettings.wma;
    if (wmaratecom->currentIndex() >= 0)
        w.rate = wmaratecom->currentIndex();
    if (wmachannelcom->currentIndex() >= 0)
        w.channel = wmachannelcom->currentIndex();
    if (wmabitcom->currentIndex() >= 0)
        w.bit = LeadingNumber(wmabitcom->currentText(), w.bit / 1000) * 1000;
    if (wmavbrqualitycom->currentIndex() >= 0)
        w.quality = LeadingNumber(wmavbrqualitycom->currentText(), w.quality);
    w.vbr = wmavbr->isChecked();
    return w;
}

void Tfrmoption::SyncModel()
{
    if (!FLoading)
        FSettings.option = ControlsOptions();
}

bool Tfrmoption::SilenceRuleOn() const
{
    return slientstopcheck->isChecked() || slientnewcheck->isChecked();
}

void Tfrmoption::LoadOptions()
{
    const gui::IniFile ini = SettingsFile();
    ShowOptions(TOptionSettings::Read(ini), TWmaSettings::Read(ini));
    cobaction->setCurrentIndex(0);
    FHotKeyAction = 0;
    ReadHotKeyControls(haStart);
    Setsoundcheck(SilenceRuleOn());
}

void Tfrmoption::ShowOptions(const TOptionSettings& o, const TWmaSettings& stored)
{
    FLoading = true;
    wavratecom->setCurrentIndex(o.wavhz);
    wavmodecom->setCurrentIndex(o.wavchannel);
    wavbitcom->setCurrentIndex(o.wavbit);
    mp3ratecom->setCurrentIndex(o.mp3rate);
    mp3bitcom->setCurrentIndex(o.mp3bit);
    mp3modecom->setCurrentIndex(o.mp3mode);
    cpreset->setCurrentIndex(o.mp3preset);
    cmode->setCurrentIndex(o.encodemode);
    mp3vbrqualitycom->setCurrentIndex(o.mp3vbrquality);
    CQuality->setCurrentIndex(o.mp3quality);
    oggratecom->setCurrentIndex(o.oggrate);
    oggmodecom->setCurrentIndex(o.oggchannel);
    oggbitcom->setCurrentIndex(o.oggbit);
    prefixcheck->setChecked(o.prefix);
    timecom->setCurrentIndex(o.time);
    timecheck->setChecked(o.timeon);
    numcheck->setChecked(o.number);
    editprefix->setText(o.prefixstring);
    efolder->setText(o.output);
    popen->setChecked(o.outputfolder);
    stopcheck->setChecked(o.stop);
    newcheck->setChecked(o.newfile);
    etimestop->setText(o.stopvalue);
    slientstopcheck->setChecked(o.slientstop);
    eslient->setText(o.slientvalue);
    slientnewcheck->setChecked(o.slientnew);

    // The WMA settings: the codec is not asked for its lists here; the bit-rate list holds the
    // stored rate. A stored VBR choice the encoder cannot make records at that rate, and shows so.
    TWmaSettings w = stored;
    wmaratecom->setCurrentIndex(w.rate);
    wmachannelcom->setCurrentIndex(w.channel);
    wmavbr->setChecked(w.vbr);
    OfferWmaVbr();
    w.vbr = wmavbr->isChecked();
    wmabitcom->clear();
    wmabitcom->addItem(QString::number(w.bit / 1000));
    wmabitcom->setCurrentIndex(0);
    int quality = -1;
    for (int i = 0; i < wmavbrqualitycom->count() && quality < 0; ++i)
        if (LeadingNumber(wmavbrqualitycom->itemText(i), -1) == w.quality)
            quality = i;
    wmavbrqualitycom->setCurrentIndex(quality);
    FSettings.wma = w;
    FLoading = false;
    SyncModel();

    cmodeChange();
    RefreshPreview();
    if (stopcheck->isChecked())
        stopcheckClick();
    else
        newcheckClick();
    if (slientstopcheck->isChecked())
        slientstopcheckClick();
    else
        slientnewcheckClick();
}

void Tfrmoption::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // What a cancel returns to: the settings in force and the keys as they are now.
    FShown = {FSettings.option, FSettings.wma, {}, cobaction->currentIndex(), THotKeySettings{}};
    const gui::IniFile ini = SettingsFile();
    for (int a = haStart; a <= haStop; ++a)
        FShown.keys[std::size_t(a)] = ReadHotKeyForRegistering(ini, THotKeyAction(a));
    FShown.shownKeys = THotKeySettings{keyctrl->isChecked(), keyshift->isChecked(), keyalt->isChecked(),
                                       cboHotkey->currentIndex()};
}

void Tfrmoption::reject()
{
    // Esc, the close box: nothing changed here survives, neither in force nor in the file.
    gui::guarded([this] {
        ShowOptions(FShown.option, FShown.wma);
        FWmaListValid = false;
        gui::IniFile ini = SettingsFile();
        for (int a = haStart; a <= haStop; ++a)
            if (ReadHotKeyForRegistering(ini, THotKeyAction(a)) != FShown.keys[std::size_t(a)])
                WriteHotKey(ini, THotKeyAction(a), FShown.keys[std::size_t(a)]);
        cobaction->setCurrentIndex(FShown.action);
        FHotKeyAction = FShown.action;
        keyctrl->setChecked(FShown.shownKeys.keyctrl);
        keyshift->setChecked(FShown.shownKeys.keyshift);
        keyalt->setChecked(FShown.shownKeys.keyalt);
        cboHotkey->setCurrentIndex(FShown.shownKeys.hotkey);
    });
    QDialog::reject();
}

void Tfrmoption::SaveOptions()
{
    gui::IniFile ini = SettingsFile();
    ControlsOptions().Write(ini);
    // Rate, channels and the switch as shown; the bit rate and quality in force.
    TWmaSettings w = FSettings.wma;
    w.rate = wmaratecom->currentIndex();
    w.channel = wmachannelcom->currentIndex();
    w.vbr = wmavbr->isChecked();
    w.Write(ini);
    WriteHotKeyControls(FHotKeyAction);
}

void Tfrmoption::ReadHotKeyControls(int action)
{
    // The keys that are registered for the action (Alt with F1, F2 or F3 on a fresh file).
    const THotKeySettings keys = ReadHotKeyForRegistering(SettingsFile(), THotKeyAction(action));
    keyctrl->setChecked(keys.keyctrl);
    keyshift->setChecked(keys.keyshift);
    keyalt->setChecked(keys.keyalt);
    cboHotkey->setCurrentIndex(keys.hotkey >= 0 && keys.hotkey < cboHotkey->count() ? keys.hotkey : -1);
}

void Tfrmoption::WriteHotKeyControls(int action)
{
    gui::IniFile ini = SettingsFile();
    WriteHotKey(ini, THotKeyAction(action),
                THotKeySettings{keyctrl->isChecked(), keyshift->isChecked(), keyalt->isChecked(),
                                cboHotkey->currentIndex()});
}

int Tfrmoption::CurrentPage() const
{
    return pages->currentIndex();
}

void Tfrmoption::ShowPage(int page)
{
    if (page < 0 || page >= opCount)
        return;
    pages->setCurrentIndex(page);
    setWindowTitle(PageCaption(page));
    gui::keepTitleWhole(this);
    const QSignalBlocker block(optiontree);
    optiontree->setCurrentItem(optiontree->topLevelItem(page));
}

void Tfrmoption::optiontreeClick()
{
    const int page = optiontree->indexOfTopLevelItem(optiontree->currentItem());
    ShowPage(page);
    if (page == opWma && wmavbr->isChecked()) {
        RefreshWmaRates();
        wmavbrClick();
    }
}

void Tfrmoption::TakeWmaSettings(bool apply)
{
    if (!FWmaListValid)
        return;
    // A list without a selection leaves its own figure as it is.
    TWmaSettings& w = FSettings.wma;
    if (wmaratecom->currentIndex() >= 0)
        w.rate = wmaratecom->currentIndex();
    if (wmabitcom->currentIndex() >= 0)
        w.bit = LeadingNumber(wmabitcom->currentText(), w.bit / 1000) * 1000;
    if (wmachannelcom->currentIndex() >= 0)
        w.channel = wmachannelcom->currentIndex();
    w.vbr = wmavbr->isChecked();
    if ((!apply || w.vbr) && wmavbrqualitycom->currentIndex() >= 0)
        w.quality = LeadingNumber(wmavbrqualitycom->currentText(), w.quality);
}

void Tfrmoption::dxButton1Click()
{
    TakeWmaSettings(false);
    accept();
    if (frmnew && frmnew->rulecheck->isChecked())
        frmnew->efile->setText(BuildRuleName());
}

void Tfrmoption::dxButton2Click()
{
    const int format = frmnew ? frmnew->fromatcom->currentIndex() : FSettings.fresh.format;
    Setlinfo(FormatDescription(format));
    TakeWmaSettings(true);
    SaveOptions();
    ReRegisterHotKeys();
    Setsoundcheck(SilenceRuleOn());
    if (frmnew && frmnew->rulecheck->isChecked())
        frmnew->efile->setText(BuildRuleName());
    accept();
}

void Tfrmoption::dxButton3Click()
{
    switch (CurrentPage()) {
    case opWav:
        setIndexIfExists(wavratecom, 5);
        setIndexIfExists(wavbitcom, 1);
        setIndexIfExists(wavmodecom, 0);
        break;
    case opMp3: {
        // The first-run MP3 settings, what a fresh start records with.
        const TOptionSettings d;
        setIndexIfExists(mp3ratecom, d.mp3rate);
        setIndexIfExists(mp3modecom, d.mp3mode);
        setIndexIfExists(CQuality, d.mp3quality);
        setIndexIfExists(cmode, d.encodemode);
        setIndexIfExists(cpreset, d.mp3preset);
        setIndexIfExists(mp3bitcom, d.mp3bit);
        setIndexIfExists(mp3vbrqualitycom, d.mp3vbrquality);
        cmodeChange();
        break;
    }
    case opWma:
        setIndexIfExists(wmaratecom, 1);
        RefreshWmaRates();
        setIndexIfExists(wmabitcom, 5);
        setIndexIfExists(wmachannelcom, 1);
        wmavbr->setChecked(false);
        wmavbrClick();
        setIndexIfExists(wmavbrqualitycom, 8);
        break;
    case opOgg:
        setIndexIfExists(oggratecom, 1);
        setIndexIfExists(oggbitcom, 3);
        setIndexIfExists(oggmodecom, 1);
        break;
    case opName:
        prefixcheck->setChecked(true);
        editprefix->setText(QStringLiteral("rectest"));
        timecheck->setChecked(false);
        timecom->setCurrentIndex(0);
        numcheck->setChecked(true);
        slabel->setText(QStringLiteral("rectest-01.mp3"));
        RefreshPreview();
        break;
    default:
        break;
    }
}

void Tfrmoption::dxButton4Click()
{
    if (!SelectFolder)
        return;
    QString folder = SelectFolder(tr("Please select folder which your recording file output"));
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    efolder->setText(folder);
    SetDefaultOutputFolder(folder);
}

void Tfrmoption::cmodeChange()
{
    const int mode = cmode->currentIndex();
    mp3bitcom->setVisible(mode == 0 || mode == 1);
    mp3vbrqualitycom->setVisible(mode == 2);
    cpreset->setVisible(mode == 3);
    switch (mode) {
    case 0:
    case 1:
        Label5->setText(tr("Bit Rate:"));
        break;
    case 2:
        Label5->setText(tr("VBR Quality:"));
        break;
    case 3:
        Label5->setText(tr("Quality Preset:"));
        break;
    default:
        break;
    }
}

QString Tfrmoption::BuildRuleName() const
{
    if (BuildRuleNameHook)
        return BuildRuleNameHook();
    // A preview only: the sub-folder of a day or hour pattern is made when a recording starts.
    return recorder::BuildRuleName(FSettings, 1, QDateTime::currentDateTime(), false);
}

void Tfrmoption::RefreshPreview()
{
    SyncModel();
    slabel->setText(BuildRuleName());
}

void Tfrmoption::prefixcheckClick() { RefreshPreview(); }
void Tfrmoption::timecheckClick() { RefreshPreview(); }
void Tfrmoption::numcheckClick() { RefreshPreview(); }

void Tfrmoption::timecomChange()
{
    if (isVisible())
        RefreshPreview();
}

void Tfrmoption::editprefixChange()
{
    if (isVisible())
        RefreshPreview();
}

void Tfrmoption::stopcheckClick()
{
    etimestop->setEnabled(stopcheck->isChecked());
    if (stopcheck->isChecked())
        newcheck->setChecked(false);
}

void Tfrmoption::newcheckClick()
{
    etimestop->setEnabled(newcheck->isChecked());
    if (newcheck->isChecked())
        stopcheck->setChecked(false);
}

void Tfrmoption::slientstopcheckClick()
{
    eslient->setEnabled(slientstopcheck->isChecked());
    if (slientstopcheck->isChecked())
        slientnewcheck->setChecked(false);
}

void Tfrmoption::slientnewcheckClick()
{
    eslient->setEnabled(slientnewcheck->isChecked());
    if (slientnewcheck->isChecked())
        slientstopcheck->setChecked(false);
}

void Tfrmoption::cobactionChange()
{
    WriteHotKeyControls(FHotKeyAction);
    FHotKeyAction = cobaction->currentIndex();
    ReadHotKeyControls(FHotKeyAction);
}

void Tfrmoption::wmaratecomChange()
{
    OfferWmaVbr();
    RefreshWmaRates();
}

void Tfrmoption::OfferWmaVbr()
{
    // Offered only where the encoder has VBR qualities for the rate and channels: a switch
    // that can only end in "Can't find codec" is no choice.
    const bool offered = WmaOfferedItems(wmaratecom->currentIndex(), wmachannelcom->currentIndex(), true).has_value();
    wmavbr->setEnabled(offered);
    if (!offered)
        wmavbr->setChecked(false);
    const bool vbr = wmavbr->isChecked();
    wmachannelcom->setEnabled(!vbr);
    wmabitcom->setEnabled(!vbr);
    wmavbrqualitycom->setEnabled(vbr);
}

void Tfrmoption::RefreshWmaRates()
{
    const bool vbr = wmavbr->isChecked();
    const std::vector<audio::DWORD> rates = audio::BASS_WMA_EncodeGetRates(
        audio::DWORD(LeadingNumber(wmaratecom->currentText())), audio::DWORD(wmachannelcom->currentIndex() + 1),
        vbr ? audio::kWmaRatesVbr : 0);
    if (rates.empty()) {
        gui::errorBox(tr("Can't find codec"), this);
        LoadOptions();
        return;
    }
    FWmaListValid = true;
    QComboBox* list = vbr ? static_cast<QComboBox*>(wmavbrqualitycom) : wmabitcom;
    list->clear();
    for (audio::DWORD value : rates)
        list->addItem(QString::number(vbr ? value : value / 1000));
    if (list->count() > 0)
        list->setCurrentIndex(0);
}

void Tfrmoption::wmavbrClick()
{
    const bool vbr = wmavbr->isChecked();
    wmachannelcom->setEnabled(!vbr);
    wmabitcom->setEnabled(!vbr);
    wmavbrqualitycom->setEnabled(vbr);
    if (vbr)
        RefreshWmaRates();
}

bool Tfrmoption::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == editprefix || watched == etimestop || watched == eslient)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1) {
            const QChar c = text.at(0);
            // Enter, Escape and Tab belong to the dialog; other characters are filtered.
            const bool dialogKey = c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x1b) ||
                                   c == QLatin1Char('\t');
            const bool accepted = c == QChar(0x08) || isDigit(c) || (watched == editprefix && isAsciiLetter(c));
            if (!dialogKey && !accepted)
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace recorder

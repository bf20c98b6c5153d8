#include "recorder/frmmain.h"

#include "platform/audio/Backend.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Platform.h"
#include "platform/gui/core/Keys.h"
#include "platform/shell/DesktopOpen.h"
#include "platform/shell/HotKeys.h"
#include "platform/shell/core/DataPath.h"
#include "platform/shell/core/HtmlHelp.h"
#include "platform/shell/core/Process.h"
#include "recorder/Forms.h"
#include "recorder/core/FormatDescription.h"
#include "recorder/core/EditorProgram.h"
#include "recorder/core/RecordingInfo.h"
#include "recorder/core/RuleName.h"
#include "recorder/core/Settings.h"
#include "recorder/core/VorbisDll.h"
#include "recorder/frmabout.h"
#include "recorder/frmhrl.h"
#include "recorder/frmnew.h"
#include "recorder/frmoption.h"
#include "recorder/frmwiz.h"
#include "skin/BarPopupMenu.h"
#include "skin/CorvelControls.h"
#include "skin/CorvelForm.h"
#include "skin/KeyedBitmap.h"
#include "skin/SkinArt.h"
#include "skin/Slider.h"
#include "skin/SysTrayIcon.h"
#include "skin/core/CorvelTimer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(lcRecorder, "mureld.recorder")

namespace recorder {
namespace {

// The hot keys' key table: "0".."9", "A".."Z", F1..F12.
int HotKeyTableVk(int index)
{
    if (index >= 0 && index <= 9)
        return '0' + index;
    if (index >= 10 && index <= 35)
        return 'A' + (index - 10);
    if (index >= 36 && index <= 47)
        return gui::VK_F1 + (index - 36);
    return 0;  // outside the table: nothing is registered
}

QString TimeText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---- the spectrum's paint box -----------------------------------------------------------------

TGaugePaintBox::TGaugePaintBox(const Spectrum& spectrum, QWidget* parent) : QWidget(parent), FSpectrum(spectrum)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGaugePaintBox::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect r = event->rect();
    p.drawImage(r.topLeft(), FSpectrum.picture(), r);
}

// ---- creation -----------------------------------------------------------------------------------

Tfrmmain::Tfrmmain(const QStringList& args, gui::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), FArgs(args), FClock(clock)
{
    BuildForm();
}

Tfrmmain::~Tfrmmain()
{
    FEngine.reset();  // stops and finalizes a running recording before the devices go
    if (FPlayStream)
        audio::BASS_StreamFree(FPlayStream);
    if (FDevicesOpen) {
        audio::BASS_RecordFree();
        audio::BASS_Stop();
        audio::BASS_Free();
    }
    UnregisterHotKeys();
    FreeVorbisDll();
}

void Tfrmmain::BuildForm()
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(gui::applicationTitle());
    setFixedSize(377, 131);
    setWindowIcon(QIcon(QPixmap::fromImage(skin::skinPicture(QStringLiteral("mureld_32")))));

    CorvelForm1 = new skin::TCorvelForm(this);
    CorvelForm1->setObjectName(QStringLiteral("CorvelForm1"));
    CorvelForm1->BeginLoading();
    CorvelForm1->SetMaskBitmap(skin::skinPicture(QStringLiteral("face")));
    CorvelForm1->ReadRgnData(skin::faceRgnData());
    CorvelForm1->Loaded();

    auto button = [this](const char* name, const char* art, const QString& hint) {
        auto* b = new skin::TCorvelButton(this);
        b->setObjectName(QLatin1String(name));
        const QString base = QLatin1String(art);
        b->SetUpGlyph(skin::skinPicture(base + QStringLiteral("_up")));
        b->SetDownGlyph(skin::skinPicture(base + QStringLiteral("_down")));
        b->SetActiveGlyph(skin::skinPicture(base + QStringLiteral("_active")));
        b->SetUnEnGlyph(skin::skinPicture(base + QStringLiteral("_disabled")));
        b->setToolTip(hint);
        b->setAccessibleName(hint);
        return b;
    };
    btnnew = button("btnnew", "btnnew", tr("Create New Recording Work"));
    btnrecord = button("btnrecord", "btnrecord", tr("Record"));
    btnstop = button("btnstop", "btnstop", tr("Stop Recording/Playing"));
    btnpause = button("btnpause", "btnpause", tr("Pause Recording/Playing"));
    btnplay = button("btnplay", "btnplay", tr("Play Recording's File"));
    btnoption = button("btnoption", "btnoption", tr("Settings"));
    btnschedule = button("btnschedule", "btnschedule", tr("Recording Schedule"));
    btnwiz = button("btnwiz", "btnwiz", tr("Recording Wizard"));
    btnoutput = button("btnoutput", "btnoutput", tr("Record Histroy List"));
    btneditor = button("btneditor", "btneditor", tr("Sound Editor"));
    btnvup = button("btnvup", "btnvup", tr("Volume UP"));
    btnvdown = button("btnvdown", "btnvdown", tr("Volume Down"));
    btnsource = button("btnsource", "btnsource", tr("Change Recording Sound Source"));
    CorvelButton13 = button("CorvelButton13", "btnabout", tr("About Miravel Recorder XP"));
    CorvelButton15 = button("CorvelButton15", "btnhelp", tr("Open Help Document"));
    btnmini = button("btnmini", "btnmini", tr("Minimize"));
    btnclose = button("btnclose", "btnclose", tr("Exit"));
    btnstop->setEnabled(false);
    btnpause->setEnabled(false);
    btnplay->setEnabled(false);

    btnnew->OnClick = [this](QWidget*) { btnnewClick(); };
    btnrecord->OnClick = [this](QWidget*) { btnrecordClick(); };
    btnstop->OnClick = [this](QWidget*) { btnstopClick(); };
    btnpause->OnClick = [this](QWidget*) { btnpauseClick(); };
    btnplay->OnClick = [this](QWidget*) { btnplayClick(); };
    btnoption->OnClick = [this](QWidget*) { btnoptionClick(); };
    btnschedule->OnClick = [this](QWidget*) { btnscheduleClick(); };
    btnwiz->OnClick = [this](QWidget*) { btnwizClick(); };
    btnoutput->OnClick = [this](QWidget*) { btnoutputClick(); };
    btneditor->OnClick = [this](QWidget*) { btneditorClick(); };
    btnvup->OnClick = [this](QWidget*) { btnvupClick(); };
    btnvdown->OnClick = [this](QWidget*) { btnvdownClick(); };
    btnsource->OnClick = [this](QWidget*) { btnsourceClick(); };
    CorvelButton13->OnClick = [this](QWidget*) { btnaboutClick(); };
    CorvelButton15->OnClick = [this](QWidget*) { btnhelpClick(); };
    btnmini->OnClick = [this](QWidget*) { btnminiClick(); };
    btnclose->OnClick = [this](QWidget*) { btncloseClick(); };

    auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(150, 232, 214));
        l->setPalette(pal);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        return l;
    };
    lsize = label("lsize", tr("0 Bytes"));
    ltime = label("ltime", tr("00:00:00"));
    lname = label("lname", tr("rectest.mp3"));
    linfo = label("linfo", tr("MP3 CBR:128 kbps 44100Hz "));
    lstatus = label("lstatus", QString());
    Label3 = label("Label3", tr("Off"));
    Label4 = label("Label4", tr("On"));

    soundcheck = new skin::TCorvelSwitch(this);
    soundcheck->setObjectName(QStringLiteral("soundcheck"));
    soundcheck->SetOnGlyph(skin::skinPicture(QStringLiteral("soundcheck_on")));
    soundcheck->SetOffGlyph(skin::skinPicture(QStringLiteral("soundcheck_off")));
    soundcheck->SetUnEnGlyph(skin::skinPicture(QStringLiteral("soundcheck_disabled")));
    soundcheck->SetState(skin::sOff);
    soundcheck->setToolTip(tr("Sound Data Active Recording Mode"));
    soundcheck->OnOn = [this](QWidget*) { soundcheckOn(); };
    soundcheck->OnOff = [this](QWidget*) { soundcheckOff(); };

    sourcevoluem = new skin::TCorvelGauge(this);
    sourcevoluem->setObjectName(QStringLiteral("sourcevoluem"));
    sourcevoluem->SetKind(skin::gkVerticalBar);
    sourcevoluem->SetProgressGlyph(skin::skinPicture(QStringLiteral("gauge_tile")));
    sourcevoluem->SetProgress(50);
    sourcevoluem->setToolTip(QStringLiteral("50"));

    playvol = new skin::TSlider(this);
    playvol->setObjectName(QStringLiteral("playvol"));
    playvol->BeginLoading();
    playvol->SetImageHRuler(skin::skinPicture(QStringLiteral("playvol_ruler")));
    playvol->SetImageHThumb(skin::skinPicture(QStringLiteral("playvol_thumb")));
    playvol->SetMinValue(0);
    playvol->SetMaxValue(100);
    playvol->Loaded();
    playvol->setEnabled(false);
    playvol->OnStartTracking = [this](QWidget*) { playvolStartTracking(); };
    playvol->OnStopTracking = [this](QWidget*) { playvolStopTracking(); };

    for (const char* name : {"image2", "image3", "image4", "image5"}) {
        auto* image = new QLabel(this);
        image->setObjectName(QLatin1String(name).toString().replace(0, 1, QLatin1Char('I')));
        const QImage art = skin::skinPicture(QLatin1String(name));
        image->setPixmap(QPixmap::fromImage(skin::keyToAlpha(art, skin::GlyphKeyColor(art))));
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    GaugePaintBox = new TGaugePaintBox(FSpectrum, this);
    GaugePaintBox->setObjectName(QStringLiteral("GaugePaintBox"));

    // Menus.
    BarPopupMenu1 = new skin::TBarPopupMenu(this);
    BarPopupMenu1->setObjectName(QStringLiteral("BarPopupMenu1"));
    BarPopupMenu1->SetVerticalText(tr("Miravel Recorder XP"));
    auto item = [this](const char* name, const QString& caption, auto handler) {
        QAction* a = BarPopupMenu1->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    btnnew1 = item("btnnew1", tr("New File"), [this] { btnnewClick(); });
    btnwiz1 = item("btnwiz1", tr("Wizard"), [this] { btnwizClick(); });
    Schedule1 = item("Schedule1", tr("Schedule"), [this] { btnscheduleClick(); });
    SoundEditor1 = item("SoundEditor1", tr("Sound Editor"), [this] { TBItem1Click(); });
    BarPopupMenu1->addSeparator();
    btnrecord1 = item("btnrecord1", tr("Record"), [this] { btnrecordClick(); });
    btnpause1 = item("btnpause1", tr("Pause"), [this] { btnpauseClick(); });
    btnstop1 = item("btnstop1", tr("Stop"), [this] { btnstopClick(); });
    btnpause1->setEnabled(false);
    btnstop1->setEnabled(false);
    BarPopupMenu1->addSeparator();
    btnoption1 = item("btnoption1", tr("Settings"), [this] { btnoptionClick(); });
    BarPopupMenu1->addSeparator();
    Help1 = item("Help1", tr("Help"), [this] { btnhelpClick(); });
    About1 = item("About1", tr("About"), [this] { btnaboutClick(); });
    BarPopupMenu1->addSeparator();
    Minimize1 = item("Minimize1", tr("Minimize"), [this] { btnminiClick(); });
    Hidetotrayicon1 = item("Hidetotrayicon1", tr("Hide to tray icon"), [this] { TBItem11Click(); });
    Restoryfromtrayicon1 = item("Restoryfromtrayicon1", tr("Restory from tray icon"), [this] { btnrestoryClick(); });
    Exit1 = item("Exit1", tr("Exit"), [this] { btncloseClick(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { BarPopupMenu1->Popup(mapToGlobal(at).x(), mapToGlobal(at).y()); });

    sourcepopmenu = new skin::TBarPopupMenu(this);
    sourcepopmenu->setObjectName(QStringLiteral("sourcepopmenu"));
    sourcepopmenu->SetVerticalText(tr("Sound Source"));

    SysTrayIcon1 = new skin::TSysTrayIcon(this);
    SysTrayIcon1->setObjectName(QStringLiteral("SysTrayIcon1"));
    SysTrayIcon1->SetPopupMenu(BarPopupMenu1);
    SysTrayIcon1->SetIcon(windowIcon());
    SysTrayIcon1->OnClick = [this](QObject*) { SysTrayIcon1Click(); };
    SysTrayIcon1->OnDblClick = [this](QObject*) { btnrestoryClick(); };

    // The engine's clocks drive the spectrum (display clock) and the playback position (record clock).
    FEngine = std::make_unique<TRecorderEngine>(FSettings, *this, FClock);
    FEngine->SetDisplayShown(false);  // until the window is on the screen

    FHotKeys = new shell::HotKeys(this);
    connect(FHotKeys, &shell::HotKeys::hotKey, this, [this](int id) { WMHotKey(id); });
    ApplyLayout();
}

void Tfrmmain::ApplyLayout()
{
    struct Place {
        QWidget* w;
        int top, left, height, width;
    };
    const Place places[] = {
        {CorvelForm1, 0, 0, 131, 377},
        {GaugePaintBox, 26, 18, Spectrum::Height, Spectrum::Width},
        {lsize, 37, 125, 13, 42},
        {ltime, 37, 171, 13, 45},
        {lname, 51, 66, 12, 159},
        {linfo, 62, 66, 12, 159},
        {lstatus, 94, 24, 12, 137},
        {Label3, 84, 157, 13, 14},
        {Label4, 84, 213, 13, 14},
        {playvol, 105, 16, 9, 215},
        {soundcheck, 74, 169, 31, 44},
        {btnschedule, 76, 137, 22, 22},
        {btnrecord, 76, 39, 22, 22},
        {btnstop, 76, 59, 22, 22},
        {btnpause, 76, 78, 22, 22},
        {btnplay, 76, 97, 22, 22},
        {btnoption, 76, 117, 22, 22},
        {btnnew, 76, 20, 22, 22},
        {btneditor, 36, 260, 54, 54},
        {CorvelButton13, 6, 268, 15, 14},
        {CorvelButton15, 6, 282, 14, 10},
        {btnmini, 7, 297, 10, 10},
        {btnclose, 8, 310, 10, 10},
        {btnoutput, 9, 360, 10, 12},
        {btnwiz, 35, 344, 22, 18},
        {btnvup, 71, 344, 15, 17},
        {btnsource, 87, 345, 13, 15},
        {btnvdown, 100, 343, 15, 18},
        {sourcevoluem, 24, 365, 89, 10},
        {findChild<QLabel*>(QStringLiteral("Image2")), 19, 285, 13, 8},
        {findChild<QLabel*>(QStringLiteral("Image3")), 57, 324, 13, 8},
        {findChild<QLabel*>(QStringLiteral("Image5")), 95, 285, 13, 8},
        {findChild<QLabel*>(QStringLiteral("Image4")), 57, 245, 13, 8},
    };
    for (const Place& p : places)
        if (p.w)
            p.w->setGeometry(p.left, p.top, p.width, p.height);
    // Our face is wider than the one the layout was measured with: one point less keeps it.
    const QFont small = gui::partFont(QStringLiteral("MS Sans Serif"), 7);
    for (QLabel* l : {lsize, ltime, lname, linfo, lstatus, Label3, Label4})
        l->setFont(small);
    // Our font is wider than the one the face was measured for: the switch's two words keep
    // their place but take the width they need.
    for (QLabel* l : {Label3, Label4})
        l->resize(std::max(l->width(), l->sizeHint().width()), l->height());
    CorvelForm1->lower();
}

bool Tfrmmain::FormCreate()
{
    if (!audio::wmaRuntimeAvailable()) {
        gui::MessageDlg(tr("Your system not insatall windows media codec,please install it"), gui::mtInformation,
                        {gui::mbOK}, this);
        return false;
    }
    RegisterHotKeys();
    LoadVorbisDll();  // without it OGG recording is refused with its message; the rest works
    // The options dialog loads the settings as it is created; the engine reads the same model.
    const gui::IniFile ini = SettingsFile();
    FSettings.LoadOptions(ini);
    FSettings.LoadNew(ini);
    return true;
}

void Tfrmmain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!FShown && screen())
        move(screen()->availableGeometry().center() - rect().center());
    DisplayShownChanged();
}

void Tfrmmain::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    DisplayShownChanged();
}

void Tfrmmain::DisplayShownChanged()
{
    const bool shown = isVisible() && !isMinimized();
    if (shown == FEngine->DisplayShown())
        return;
    FEngine->SetDisplayShown(shown);
    // What the display showed before it was hidden is stale.
    if (shown)
        ClearSpectrum();
}

bool Tfrmmain::FormShow()
{
    ApplyLayout();
    if (FShown)
        return true;  // the devices, "-run" and the source menu belong to the first showing only
    FShown = true;
    if (audio::BASS_GetVersion() != audio::kBassVersion) {
        gui::errorBox(tr("DLL was not loaded"), this);
        return false;
    }
    FRecordDevice = 0;
    if (!audio::BASS_RecordInit(FRecordDevice) || !audio::BASS_Init(FRecordDevice + 1, 44100, 0, this, nullptr)) {
        qCWarning(lcRecorder) << "sound devices:" << audio::lastErrorText();
        audio::BASS_RecordFree();
        audio::BASS_Free();
        gui::errorBox(tr("Can't start default recording device"), this);
        return false;
    }
    FDevicesOpen = true;
    audio::BASS_Start();
    BuildSourceMenu();
    ShowInputVolume();
    // The gauge follows the input's volume wherever it is changed, as the server reports it.
    connect(&audio::events(), &audio::AudioEvents::devicesChanged, this, [this] { ShowInputVolume(); });
    SetFaceText(lname, FilePart(FSettings.fresh.name));
    SetFaceText(linfo, FormatDescription(FSettings.fresh.format, FSettings.option, FSettings.wma));
    // The last recording of an earlier run plays, when it is still there.
    {
        const gui::IniFile ini = SettingsFile();
        const QString last = ReadHistoryEntry(ini, ReadHistoryCount(ini));
        if (!last.isEmpty() && QFileInfo(last).isFile()) {
            FLastFile = last;
            btnplay->setEnabled(true);
        }
    }
    FSpectrum.PrepareSpectrum();
    GaugePaintBox->setFixedSize(FSpectrum.picture().size());
    ClearSpectrum();
    FSpectrum.ResetMarkers();
    if (!FArgs.isEmpty() && FArgs.first().compare(QLatin1String("-run"), Qt::CaseInsensitive) == 0)
        btnrecordClick();
    return true;
}

void Tfrmmain::BuildSourceMenu()
{
    QStringList names;
    FSelectedInput = -1;
    for (int i = 0;; ++i) {
        const std::optional<QString> name = audio::BASS_RecordGetInputName(i);
        if (!name)
            break;
        names << *name;
        const audio::DWORD state = audio::BASS_RecordGetInput(i);
        if (state != audio::kError && !(state & audio::kInputOff))
            FSelectedInput = i;  // the last input that is on wins
    }
    RebuildSourceMenu(names, FSelectedInput);
}

// ---- sound source and volume ---------------------------------------------------------------------

void Tfrmmain::btnsourceClick()
{
    // Inputs come and go while the program runs: the menu shows the sound server's list as it is now.
    BuildSourceMenu();
    // The source menu is right-aligned: its right edge at the pointer.
    sourcepopmenu->Popup(QCursor::pos().x() - sourcepopmenu->sizeHint().width(), QCursor::pos().y());
}

void Tfrmmain::SourceItemClick(int index)
{
    for (int i = 0; i < FSourceItems.size(); ++i)
        FSourceItems[i]->setIcon(SourceIcon(i == index));
    // The volume buttons act on the input that records from now on.
    FSelectedInput = index;
    audio::BASS_RecordSetInput(index, static_cast<audio::DWORD>(sourcevoluem->Progress()) | 0x60000);
    ShowInputVolume();
}

void Tfrmmain::ShowInputVolume()
{
    if (FPlaying || !FDevicesOpen)
        return;  // while playing the gauge is the playback's volume
    const audio::DWORD state = audio::BASS_RecordGetInput(FSelectedInput);
    if (state != audio::kError)
        FRecordVolume = int(state & audio::kInputVolumeMask);
    else if (!FInputVolumeShown)
        FRecordVolume = ReadRecordVolume(SettingsFile());  // only for an input without a volume of its own
    else
        return;  // the device is closed meanwhile (the wizard's first step): the gauge keeps its value
    FInputVolumeShown = true;
    if (FRecordVolume != sourcevoluem->Progress())
        ShowVolume(FRecordVolume);
}

void Tfrmmain::SetRecordVolume(int volume)
{
    ShowVolume(volume);
    FRecordVolume = sourcevoluem->Progress();
}

QIcon Tfrmmain::SourceIcon(bool on)
{
    return QIcon(QPixmap::fromImage(skin::skinPicture(on ? QStringLiteral("source_on") : QStringLiteral("source_off"))));
}

void Tfrmmain::RebuildSourceMenu(const QStringList& names, int chosen)
{
    sourcepopmenu->clear();
    FSourceItems.clear();
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = sourcepopmenu->addAction(SourceIcon(i == chosen), names[i]);
        a->setObjectName(QStringLiteral("source%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { SourceItemClick(i); });
        FSourceItems << a;
    }
}

void Tfrmmain::SetFaceText(QLabel* label, const QString& text)
{
    // A long name loses letters in its middle, marked, never half a letter at the edge.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
    label->setToolTip(text);
}

void Tfrmmain::ShowVolume(int volume)
{
    sourcevoluem->SetProgress(volume);
    sourcevoluem->setToolTip(QString::number(sourcevoluem->Progress()));
}

void Tfrmmain::btnvupClick()
{
    if (sourcevoluem->Progress() < 100)
        ShowVolume(std::min(100, sourcevoluem->Progress() + 5));
    ApplyVolume();
}

void Tfrmmain::btnvdownClick()
{
    if (sourcevoluem->Progress() > 0)
        ShowVolume(std::max(0, sourcevoluem->Progress() - 5));
    ApplyVolume();
}

void Tfrmmain::ApplyVolume()
{
    const int progress = sourcevoluem->Progress();
    if (FPlaying) {
        audio::BASS_SetVolume(static_cast<audio::DWORD>(progress));
        return;
    }
    audio::BASS_RecordSetInput(FSelectedInput, static_cast<audio::DWORD>(progress) | 0x40000);
    FRecordVolume = progress;
    gui::IniFile ini = SettingsFile();
    WriteRecordVolume(ini, progress);
}

// ---- commands -------------------------------------------------------------------------------------

void Tfrmmain::btnnewClick()
{
    if (frmnew)
        frmnew->exec();
}

void Tfrmmain::btnwizClick()
{
    if (frmwiz)
        frmwiz->exec();
}

void Tfrmmain::btnoptionClick()
{
    if (!frmoption)
        return;
    frmoption->ShowPage(frmoption->CurrentPage());  // the title names the page shown
    frmoption->exec();
}

void Tfrmmain::btnoutputClick()
{
    if (frmhrl) {
        frmhrl->show();
        frmhrl->raise();
    }
}

void Tfrmmain::btnscheduleClick()
{
    if (MainForm) {
        MainForm->show();
        MainForm->raise();
    }
}

QString Tfrmmain::EditorProgram()
{
    return recorder::EditorProgram();
}

void Tfrmmain::btneditorClick()
{
    // The path travels as one argument, blanks and all.
    const QString last = FEngine->LastFile().isEmpty() ? FLastFile : FEngine->LastFile();
    shell::startDetached(EditorProgram(), last.isEmpty() ? QStringList() : QStringList{last});
}

void Tfrmmain::TBItem1Click()
{
    shell::startDetached(EditorProgram(), {});
}

void Tfrmmain::btnhelpClick()
{
    try {
        shell::SetHtmlHelpFailed(shell::ErrorBoxOver(this));
        shell::HtmlHelpCall(this, shell::helpFile(QStringLiteral("mureld")), shell::HH_DISPLAY_TOPIC, 0);
    } catch (...) {
        gui::HandleException(std::current_exception());
    }
}

void Tfrmmain::btnaboutClick()
{
    Tfrmabout about(this);
    about.exec();
}

void Tfrmmain::btnminiClick()
{
    FRestoring = false;
    showMinimized();
}

void Tfrmmain::btncloseClick()
{
    if (Recording())
        btnstopClick();
    if (FPlaying)
        StopPlayback();
    QCoreApplication::quit();
}

void Tfrmmain::closeEvent(QCloseEvent* event)
{
    FormClose();
    QWidget::closeEvent(event);
    QCoreApplication::quit();
}

void Tfrmmain::FormClose()
{
    if (Recording())
        FEngine->Shutdown();
}

// ---- recording ------------------------------------------------------------------------------------

void Tfrmmain::btnrecordClick()
{
    if (FPlaying)
        StopPlayback();  // the capture and the playback never run at once
    FEngineName.clear();  // the recording's name and format go on the face whatever it showed
    FEngineInfo.clear();
    ShowInputVolume();
    FEngine->btnrecordClick();
    RefreshControls();
}

void Tfrmmain::btnstopClick()
{
    if (FPlaying && !Recording()) {
        StopPlayback();
        return;
    }
    FEngine->btnstopClick();
    RefreshControls();
}

void Tfrmmain::btnpauseClick()
{
    if (FPlaying && !Recording()) {
        if (FPlayPaused && audio::BASS_ChannelPlay(FPlayStream, audio::kFalse)) {
            FPlayPaused = false;
            FEngine->SetPlaying(true, FPlayStream);
            lstatus->setText(tr("Playing"));
        } else if (!FPlayPaused && audio::BASS_ChannelPause(FPlayStream)) {
            FPlayPaused = true;
            FEngine->SetPlaying(false);
            lstatus->setText(tr("Pause Playing"));
        }
        return;
    }
    FEngine->btnpauseClick();
    RefreshControls();
}

void Tfrmmain::soundcheckOn()
{
    FEngine->soundcheckOn();
}

void Tfrmmain::soundcheckOff()
{
    FEngine->soundcheckOff();
}

void Tfrmmain::EngineChanged()
{
    RefreshControls();
}

void Tfrmmain::RefreshControls()
{
    const TEngineView& v = FEngine->View();
    if (!FPlaying) {
        // The engine's name and format reach the face when they change; in between the face
        // follows the dialogs' settings.
        if (!v.lname.isEmpty() && v.lname != FEngineName)
            SetFaceText(lname, v.lname);
        if (!v.linfo.isEmpty() && v.linfo != FEngineInfo)
            SetFaceText(linfo, v.linfo);
        FEngineName = v.lname;
        FEngineInfo = v.linfo;
        lsize->setText(v.lsize.isEmpty() ? lsize->text() : v.lsize);
        ltime->setText(v.ltime.isEmpty() ? ltime->text() : v.ltime);
        lstatus->setText(v.lstatus);
    }
    if (!FEngine->LastFile().isEmpty())
        FLastFile = FEngine->LastFile();
    if (!v.enabled.empty()) {
        const struct {
            TEngineControl c;
            QObject* o;
        } map[] = {{ecPlay, btnplay},     {ecRecord, btnrecord}, {ecRecord1, btnrecord1}, {ecOption, btnoption},
                   {ecOption1, btnoption1}, {ecNew, btnnew},     {ecNew1, btnnew1},       {ecWiz, btnwiz},
                   {ecWiz1, btnwiz1},     {ecOutput, btnoutput}, {ecPause, btnpause},     {ecStop, btnstop},
                   {ecPause1, btnpause1}, {ecStop1, btnstop1},   {ecPlayVol, playvol}};
        for (const auto& m : map) {
            const auto it = v.enabled.find(m.c);
            if (it == v.enabled.end())
                continue;
            if (auto* w = qobject_cast<QWidget*>(m.o))
                w->setEnabled(it->second);
            else if (auto* a = qobject_cast<QAction*>(m.o))
                a->setEnabled(it->second);
        }
    }
    const skin::TState wanted = v.soundcheck == scOn ? skin::sOn : v.soundcheck == scUn ? skin::sUn : skin::sOff;
    if (soundcheck->State() != wanted)
        soundcheck->SetState(wanted);
    UpdateTrayIcon();
}

TEngineHost::TAnswer Tfrmmain::AskOverwrite(const QString& text)
{
    const int r = gui::MessageDlg(text, gui::mtConfirmation, {gui::mbYes, gui::mbNo, gui::mbCancel}, this);
    return r == gui::mrYes ? anYes : r == gui::mrNo ? anNo : anCancel;
}

void Tfrmmain::ShowError(const QString& text)
{
    gui::errorBox(text, this);
}

void Tfrmmain::ShowInformation(const QString& text)
{
    gui::MessageDlg(text, gui::mtInformation, {gui::mbOK}, this);
}

void Tfrmmain::OpenFolder(const QString& folder)
{
    shell::OpenOnDesktop(this, QStringLiteral("xdg-open"), {folder}, folder);
}

// ---- spectrum ---------------------------------------------------------------------------------------

int Tfrmmain::UpdateSpectrum()
{
    if (!Recording() && !FPlaying)
        return 0;
    const audio::DWORD channel = FPlaying ? FPlayStream : FEngine->RecordChannel();
    constexpr int kAhead = 6;
    float spectra[kAhead][audio::kFftBins];
    int got = audio::backend().spectraAhead(channel, TRecorderEngine::DisplayIntervalMs, spectra, 1);
    if (!FSpectrum.UpdateSpectrum(got > 0 ? spectra[0] : nullptr))
        return 0;
    if (FSpectrum.Changed()) {
        // A changing sound seldom holds still over the next frames: no spectra ahead for it.
        // Drawn at once, the bars that moved only: a later update would cost the loop a
        // round of its own.
        GaugePaintBox->repaint(FSpectrum.ChangedRect());
        return 0;
    }
    // A steady picture: this frame and those of the next ticks whose audio has come already
    // (a capture's buffer, a fifth of a second, arrives at once).
    got = audio::backend().spectraAhead(channel, TRecorderEngine::DisplayIntervalMs, spectra, kAhead);
    if (got < 2)
        return 0;
    const float* ahead[kAhead - 1];
    for (int k = 1; k < got; ++k)
        ahead[k - 1] = spectra[k];
    return FSpectrum.TakeSteadyFrames(ahead, got - 1);
}

void Tfrmmain::ClearSpectrum()
{
    FSpectrum.ClearSpectrum();
    if (GaugePaintBox && FSpectrum.Changed())
        GaugePaintBox->update(FSpectrum.ChangedRect());
}

// ---- playback ---------------------------------------------------------------------------------------

void Tfrmmain::LoadPlaybackFile(const QString& path)
{
    SetFaceText(lname, QFileInfo(path).fileName());
    const TRecordingInfo file = ReadRecordingInfo(path);
    if (file.format >= 0) {
        if (file.valid)
            lsize->setText(FileSizeText(file.size));
        ltime->setText(TimeText(static_cast<qint64>(file.duration * 1000.0)));
        SetFaceText(linfo, file.info);
    }
    if (FPlayStream)
        audio::BASS_StreamFree(FPlayStream);
    FPlayStream = file.format == rfWma ? audio::BASS_WMA_StreamCreateFile(audio::kFalse, path, 0, 0, 0)
                                       : audio::BASS_StreamCreateFile(audio::kFalse, path, 0, 0, 0);
    if (!FPlayStream)
        gui::errorBox(tr("Can not create stream"), this);
}

void Tfrmmain::btnplayClick()
{
    PlayFile(FLastFile);
}

void Tfrmmain::PlayFile(const QString& path)
{
    if (Recording())
        return;  // a playback would orphan the capture and lose the file
    LoadPlaybackFile(path);
    // Without a stream the loader has said so already; the message comes a second time here.
    if (!FPlayStream || !audio::BASS_ChannelPlay(FPlayStream, audio::kFalse)) {
        gui::errorBox(tr("Can not create stream"), this);
        return;
    }
    FPlaying = true;  // first: the switch below makes the engine report, which must not repaint the labels
    FEngine->SetPlaying(true, FPlayStream);
    soundcheck->SetState(skin::sOff);
    SetPlayControls(true);
    ShowVolume(static_cast<int>(audio::BASS_GetVolume()));
    lstatus->setText(tr("Playing"));
    UpdateTrayIcon();
}

void Tfrmmain::SetPlayControls(bool playing)
{
    for (QWidget* w : std::initializer_list<QWidget*>{playvol, btnpause, btnstop})
        w->setEnabled(playing);
    btnpause1->setEnabled(playing);
    btnstop1->setEnabled(playing);
    for (QWidget* w : std::initializer_list<QWidget*>{btnplay, btnrecord, btnwiz})
        w->setEnabled(!playing);
    btnrecord1->setEnabled(!playing);
    btnwiz1->setEnabled(!playing);
}

qint64 Tfrmmain::PlayPositionMs() const
{
    const audio::QWORD bytes = audio::BASS_ChannelGetPosition(FPlayStream);
    const double seconds = audio::BASS_ChannelBytes2Seconds(FPlayStream, bytes);
    return std::max<qint64>(0, std::llround(seconds * 1000.0));
}

qint64 Tfrmmain::PlayLengthMs() const
{
    const audio::QWORD bytes = audio::BASS_ChannelGetLength(FPlayStream);
    const double seconds = audio::BASS_ChannelBytes2Seconds(FPlayStream, bytes);
    return std::max<qint64>(0, std::llround(seconds * 1000.0));
}

void Tfrmmain::PlayPositionTick()
{
    if (!FPlaying)
        return;
    const qint64 position = PlayPositionMs();
    ltime->setText(TimeText(position));
    ltime->repaint();
    if (FSeeking)
        return;
    const qint64 length = PlayLengthMs();
    // An empty file has nothing to play: it shows as finished.
    const qint64 value = length > 0 ? position * playvol->MaxValue() / length : playvol->MaxValue();
    playvol->setValue(static_cast<int>(std::min<qint64>(value, playvol->MaxValue())));
    if (playvol->value() >= playvol->MaxValue()) {
        StopPlayback();
        return;
    }
    // Less than a tick left: look again when the file should end, so the window is idle
    // as soon as the sound is, not up to a second later.
    const qint64 left = length - position;
    if (length > 0 && left < 1000 && !FEndCheckPending) {
        FEndCheckPending = true;
        QTimer::singleShot(std::chrono::milliseconds(left + 30), this, [this] {
            FEndCheckPending = false;
            PlayPositionTick();
        });
    }
}

void Tfrmmain::playvolStartTracking()
{
    FSeeking = true;
}

void Tfrmmain::playvolStopTracking()
{
    if (FPlaying && playvol->MaxValue() > 0) {
        const qint64 ms = static_cast<qint64>(double(playvol->value()) * double(PlayLengthMs()) / playvol->MaxValue());
        audio::BASS_ChannelSetPosition(FPlayStream, audio::BASS_ChannelSeconds2Bytes(FPlayStream, double(ms) / 1000.0));
    }
    FSeeking = false;
}

void Tfrmmain::StopPlayback()
{
    if (!FPlaying)
        return;
    audio::BASS_ChannelStop(FPlayStream);
    playvol->setValue(0);
    FPlaying = false;
    FPlayPaused = false;
    FEngine->SetPlaying(false);
    SetPlayControls(false);
    lstatus->setText(tr("Stop Playing"));
    ClearSpectrum();
    ShowInputVolume();
    UpdateTrayIcon();
}

// ---- hot keys and tray ------------------------------------------------------------------------------

void Tfrmmain::RegisterHotKeys()
{
    const gui::IniFile ini = SettingsFile();
    const std::pair<int, THotKeyAction> keys[] = {{FRecordAtom, haStart}, {FPauseAtom, haPause}, {FStopAtom, haStop}};
    for (const auto& [id, action] : keys) {
        const THotKeySettings k = ReadHotKeyForRegistering(ini, action);
        const unsigned modifiers = (k.keyctrl ? gui::MOD_CONTROL : 0) | (k.keyshift ? gui::MOD_SHIFT : 0)
                                   | (k.keyalt ? gui::MOD_ALT : 0);
        const int vk = HotKeyTableVk(k.hotkey);
        if (vk != 0)
            FHotKeys->RegisterHotKey(id, modifiers, vk);
    }
}

void Tfrmmain::UnregisterHotKeys()
{
    if (!FHotKeys)
        return;
    for (int id : {FRecordAtom, FPauseAtom, FStopAtom})
        FHotKeys->UnregisterHotKey(id);
}

void Tfrmmain::ReRegisterHotKeys()
{
    UnregisterHotKeys();
    RegisterHotKeys();
}

bool Tfrmmain::HotKeyRegistered(int id) const
{
    return FHotKeys && FHotKeys->isRegistered(id);
}

void Tfrmmain::WMHotKey(int id)
{
    if (id == FRecordAtom) {
        if (!Recording())
            btnrecordClick();
    } else if (id == FPauseAtom) {
        if (Recording())
            btnpauseClick();
    } else if (id == FStopAtom) {
        if (Recording())
            btnstopClick();
    }
    UpdateTrayIcon();
}

bool Tfrmmain::TrayAvailable() const
{
    return skin::TSysTrayIcon::available();
}

void Tfrmmain::UpdateTrayIcon()
{
    if (!SysTrayIcon1)
        return;
    // It runs at every change of the engine; only what differs reaches the tray, each change
    // there repaints the icon (and a new list would restart the animation).
    const bool paused = FEngine && FEngine->Paused();
    if (isVisible() || !Recording() || paused) {
        const QString hint = Recording() && paused ? tr("Pasue Recording") : FPlaying ? tr("Playing") : tr("Stop Recording");
        if (SysTrayIcon1->CycleIcons() || !SysTrayIcon1->IconList().isEmpty()) {
            SysTrayIcon1->SetCycleIcons(false);
            SysTrayIcon1->SetIconList({});
        }
        const QIcon icon = windowIcon();
        if (SysTrayIcon1->Icon().cacheKey() != icon.cacheKey())
            SysTrayIcon1->SetIcon(icon);
        if (SysTrayIcon1->Hint() != hint)
            SysTrayIcon1->SetHint(hint);
    } else {
        if (!SysTrayIcon1->CycleIcons()) {
            if (FTrayFrames.isEmpty())
                for (int i = 0; i < 4; ++i)
                    FTrayFrames << QIcon(QPixmap::fromImage(skin::skinPicture(QStringLiteral("tray_recording_%1").arg(i))));
            SysTrayIcon1->SetIconList(FTrayFrames);
            SysTrayIcon1->SetCycleInterval(400);
            SysTrayIcon1->SetCycleIcons(true);
        }
        if (SysTrayIcon1->Hint() != tr("Recording"))
            SysTrayIcon1->SetHint(tr("Recording"));
    }
}

void Tfrmmain::TBItem11Click()
{
    FRestoring = false;
    if (!TrayAvailable()) {
        showMinimized();  // no notification area: the task bar brings the window back
        return;
    }
    SysTrayIcon1->SetMinimizeToTray(true);
    SysTrayIcon1->SetIconVisible(true);
    hide();
    if (FPlaying)
        SysTrayIcon1->SetHint(tr("Playing"));
    UpdateTrayIcon();
}

void Tfrmmain::btnrestoryClick()
{
    SysTrayIcon1->SetMinimizeToTray(false);
    SysTrayIcon1->SetIconVisible(false);
    SysTrayIcon1->SetCycleIcons(false);
    // Until the window is active again, a late report of the old minimized state (the window
    // manager's, after a hide or an earlier restore) is undone rather than obeyed.
    FRestoring = true;
    FRestoreTries = 0;
    BringBack();
    UpdateTrayIcon();
}

void Tfrmmain::BringBack()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    gui::Platform::activateForUser(this);
}

void Tfrmmain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        DisplayShownChanged();
    // Restored by the window manager before the toolkit saw it minimized: the toolkit would
    // go on calling it minimized, and the minimize button would do nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isMinimized() && gui::Platform::shownNormally(this))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!FRestoring)
        return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized()) {
        FRestoring = false;
        return;
    }
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        QMetaObject::invokeMethod(this, [this] {
            if (FRestoring && (isMinimized() || !isVisible() || !isActiveWindow()) && ++FRestoreTries <= 5)
                BringBack();
        }, Qt::QueuedConnection);
}

void Tfrmmain::SysTrayIcon1Click()
{
    QString title;
    if (Recording())
        title = tr("Recording file information");
    else if (FPlaying)
        title = tr("Playing file information");
    else
        return;
    const QString text = QStringLiteral("size:") + lsize->text() + QStringLiteral(" ") + QStringLiteral("time:")
                         + ltime->text() + QStringLiteral("\n") + QStringLiteral("formation infomation:") + linfo->text();
    SysTrayIcon1->ShowBalloonHint(title, text, skin::bitInfo, 10);
}

} // namespace recorder

#include "recorder/frmmain.h"

#include "platform/audio/Backend.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Platform.h"
#include "platform/gui/TimedFrames.h"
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
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

Q_LOGGING_CATEGORY(lcRecorder, "mureld.recorder")

namespace recorder {

// ---- creation -----------------------------------------------------------------------------------

Tfrmmain::Tfrmmain(const QStringList& args, gui::Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), FArgs(args), FClock(clock)
{
    BuildForm();
}

Tfrmmain::~Tfrmmain()
{
    StopHearing();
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
    if (windowHandle())
        windowHandle()->installEventFilter(this);
    DisplayShownChanged();
}

bool Tfrmmain::eventFilter(QObject* watched, QEvent* event)
{
    // The window's picture of the spectrum is older than the frames the server showed: what
    // the window shows again after it was covered is drawn anew.
    if (event->type() != QEvent::Expose || watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    if (GaugePaintBox && FFrames->Queued() > 0)
        GaugePaintBox->update();
    // The face's labels count on where the frames drawn ahead showed them.
    if (FHeardChannel != 0 && !FPlaying)
        for (const TRecorderEngine::TFaceSecond& s : FEngine->FaceSecondsAhead())
            if (s.inMs == 0) {
                lsize->setText(s.lsize);
                ltime->setText(s.ltime);
            }
    // Shown again by the window manager before the toolkit saw it minimized, with no change of
    // the focus to tell: the toolkit would go on calling it minimized.
    if (isMinimized())
        QMetaObject::invokeMethod(this, [this] {
            if (isMinimized() && windowHandle() && windowHandle()->isExposed() && gui::Platform::shownNormally(this))
                setWindowState(windowState() & ~Qt::WindowMinimized);
        }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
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
    if (!shown)
        StopHearing();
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

void Tfrmmain::ClockChanged()
{
    if (FPlaying)
        return;
    ShowClock(FEngine->View());
}

void Tfrmmain::ShowClock(const TEngineView& v)
{
    lsize->setText(v.lsize.isEmpty() ? lsize->text() : v.lsize);
    ltime->setText(v.ltime.isEmpty() ? ltime->text() : v.ltime);
    SyncFaceAhead();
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
        ShowClock(v);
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

namespace {
// Frames whose audio may have come already: as far as the display's lag reaches (a capture
// buffer, at most one and a half).
constexpr int kFramesAhead = 15;
// The face's seconds go with the spectrum's frames while the audio comes at least this often.
constexpr qint64 kFaceAheadReachMs = (kFramesAhead - 2) * qint64(TRecorderEngine::DisplayIntervalMs);
constexpr qint64 kFaceLateMs = 1500;
constexpr qint64 kHeardPieceMs = 100;
} // namespace

int Tfrmmain::UpdateSpectrum()
{
    if (!Recording() && !FPlaying)
        return 0;
    const audio::DWORD channel = FPlaying ? FPlayStream : FEngine->RecordChannel();
    if (channel != FHeardChannel)
        StopHearing();
    if (FFrames->Ready()) {
        if (FHeardChannel != 0 || (!FPlaying && HearSpectrum(channel)))
            return SyncFaceAhead() ? kDrawsSecondsAhead : kDrawsAsHeard;
        return QueueSpectrum(channel);
    }
    StopHearing();
    float spectra[kFramesAhead][audio::kFftBins];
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
    // (a capture's buffer arrives at once).
    got = audio::backend().spectraAhead(channel, TRecorderEngine::DisplayIntervalMs, spectra, kFramesAhead);
    if (got < 2)
        return 0;
    const float* ahead[kFramesAhead - 1];
    for (int k = 1; k < got; ++k)
        ahead[k - 1] = spectra[k];
    return FSpectrum.TakeSteadyFrames(ahead, got - 1);
}

int Tfrmmain::QueueSpectrum(audio::DWORD channel)
{
    float spectra[kFramesAhead][audio::kFftBins];
    const int got = audio::backend().spectraAhead(channel, TRecorderEngine::DisplayIntervalMs, spectra, kFramesAhead);
    if (got == 0) {
        FSpectrum.UpdateSpectrum(nullptr);
        return 0;
    }
    const qint64 now = QDeadlineTimer::current().deadline();
    // The server keeps the background and the colour strip: a frame is sent as the pieces it
    // is made of, a few bytes each, not as its pixels.
    const int background = FFrames->Keep(FSpectrum.background());
    const int strip = FFrames->Keep(FSpectrum.colourStrip());
    for (int k = 0; k < got; ++k) {
        const qint64 at = now + k * qint64(TRecorderEngine::DisplayIntervalMs);
        QueueFaceFrames(at, now);
        FSpectrum.UpdateSpectrum(spectra[k]);
        if (!FSpectrum.Changed())
            continue;
        FSpectrumCovered |= FSpectrum.ChangedRect();
        if (background < 0 || strip < 0) {
            FFrames->Queue(FSpectrum.picture(), FSpectrum.ChangedRect(), at, FGaugeAt);
            continue;
        }
        FSpectrum.ChangedPieces(background, strip, FPieces);
        // The box's pieces at its place in the window.
        for (gui::TimedFrames::Piece& p : FPieces) {
            p.to += FGaugeAt;
            if (p.picture < 0)
                p.from.translate(FGaugeAt);
        }
        FFrames->QueueComposed(FSpectrum.ChangedRect().translated(FGaugeAt), FPieces, at);
    }
    QueueFaceFrames(now + got * qint64(TRecorderEngine::DisplayIntervalMs) - 1, now);
    FFrames->Flush();
    return got - 1;
}

QRect Tfrmmain::SpectrumCovered()
{
    std::lock_guard guard(FSpectrumLock);
    return FSpectrumCovered;
}

void Tfrmmain::QueueFaceFrames(qint64 untilMs, qint64 nowMs)
{
    std::size_t done = 0;
    for (; done < FFaceAhead.size() && FFaceAhead[done].dueMs <= untilMs; ++done) {
        const TFaceFrame& f = FFaceAhead[done];
        FFaceQueuedSecond = f.second;
        FFaceQueuedDue = std::max(f.dueMs, nowMs);
        FFaceQueuedTexts = f.texts;
        FFrames->Queue(f.image, f.image.rect(), FFaceQueuedDue, FFaceRect.topLeft());
    }
    FFaceAhead.erase(FFaceAhead.begin(), FFaceAhead.begin() + std::ptrdiff_t(done));
}

bool Tfrmmain::SyncFaceAhead()
{
    std::vector<TRecorderEngine::TFaceSecond> seconds;
    bool seldom = false;
    {
        std::lock_guard guard(FSpectrumLock);
        seldom = FHeardSeldom;
    }
    if (FHeardChannel != 0 && !FPlaying && !seldom)
        seconds = FEngine->FaceSecondsAhead();
    const qint64 now = QDeadlineTimer::current().deadline();
    const qint64 slack = TRecorderEngine::DisplayIntervalMs;
    CoverStaleFace(seconds, now);
    std::int64_t queued = -1;
    bool same = false;
    std::vector<TFaceFrame> kept;
    {
        std::lock_guard guard(FSpectrumLock);
        queued = FFaceQueuedDue >= now ? FFaceQueuedSecond : -1;
        same = !FFaceAhead.empty() && !seconds.empty() && FFaceAhead.back().second == seconds.back().second
               && std::all_of(FFaceAhead.begin(), FFaceAhead.end(),
                              [&](const TFaceFrame& f) { return Expects(seconds, f.second, f.dueMs, now); });
        // Not the same: none of them goes to the server (a paused clock has none to come).
        if (!same)
            kept.swap(FFaceAhead);
    }
    if (seconds.empty() || same)
        return !seconds.empty();
    std::vector<TFaceFrame> frames;
    for (const TRecorderEngine::TFaceSecond& s : seconds) {
        if (s.second <= queued)
            continue;
        const qint64 due = now + s.inMs;
        const auto old = std::find_if(kept.begin(), kept.end(), [&](const TFaceFrame& f) {
            return f.second == s.second && std::abs(f.dueMs - due) <= slack;
        });
        frames.push_back({s.second, due, old != kept.end() ? old->image : FaceImage(s.lsize, s.ltime),
                          s.lsize + QLatin1Char('\n') + s.ltime});
    }
    std::lock_guard guard(FSpectrumLock);
    FFaceAhead = std::move(frames);
    return true;
}

bool Tfrmmain::Expects(const std::vector<TRecorderEngine::TFaceSecond>& seconds, std::int64_t second, qint64 due,
                       qint64 now)
{
    // A second whose time has passed is still expected while it is not counted yet.
    return std::any_of(seconds.begin(), seconds.end(), [&](const TRecorderEngine::TFaceSecond& s) {
        return s.second == second
               && (due < now ? s.inMs == 0 : std::abs(now + s.inMs - due) <= qint64(TRecorderEngine::DisplayIntervalMs));
    });
}

void Tfrmmain::CoverStaleFace(const std::vector<TRecorderEngine::TFaceSecond>& seconds, qint64 now)
{
    const QString labels = lsize->text() + QLatin1Char('\n') + ltime->text();
    bool shown = false;
    {
        std::lock_guard guard(FSpectrumLock);
        if (FFaceQueuedDue < 0 || FFaceQueuedTexts == labels)
            return;
        if (FFaceQueuedSecond >= 0 && Expects(seconds, FFaceQueuedSecond, FFaceQueuedDue, now))
            return;
        shown = FFaceQueuedDue < now;
        if (shown)
            FFaceQueuedDue = -1;
    }
    if (shown) {
        // The labels paint themselves again over it.
        lsize->update();
        ltime->update();
        return;
    }
    // The count changed course (a pause, a stop, a new file), or the labels were given other
    // texts: the face as the labels show it follows the frame still to come.
    const QImage face = FaceImage(lsize->text(), ltime->text());
    std::lock_guard guard(FSpectrumLock);
    FFaceAhead.clear();
    if (!FFrames->Ready())
        return;
    FFaceQueuedSecond = -1;
    FFaceQueuedDue = std::max(FFrames->LastDue(), now) + TRecorderEngine::DisplayIntervalMs;
    FFaceQueuedTexts = labels;
    FFrames->Queue(face, face.rect(), FFaceQueuedDue, FFaceRect.topLeft());
    FFrames->Flush();
}

void Tfrmmain::FaceLabelsPainted()
{
    const qint64 now = QDeadlineTimer::current().deadline();
    {
        // Painted over what the frames showed: the screen shows the labels now.
        std::lock_guard guard(FSpectrumLock);
        if (FFaceQueuedDue < now) {
            FFaceQueuedDue = -1;
            return;
        }
    }
    CoverStaleFace(FEngine->FaceSecondsAhead(), now);
}

bool Tfrmmain::HearSpectrum(audio::DWORD channel)
{
    const bool heard = audio::backend().listenCapture(channel, [this, channel] {
        std::lock_guard guard(FSpectrumLock);
        const qint64 now = QDeadlineTimer::current().deadline();
        // What one hand-over brings in several pieces at once counts once.
        if (FHeardAt >= 0 && now - FHeardAt < kHeardPieceMs) {
            if (FFrames->Poll())
                QueueSpectrum(channel);
            return;
        }
        const qint64 gap = FHeardAt >= 0 ? now - FHeardAt : -1;
        FHeardAt = now;
        // The face's seconds go with the frames once the audio comes within their reach, and
        // are left to the window's own ticks when it comes so seldom that they would show
        // late (told at once: the window may sleep for seconds). In between, as the capture
        // takes up a new pace, it stays as it was.
        const bool seldom = FHeardSeldom ? gap < 0 || gap > kFaceAheadReachMs : gap > kFaceLateMs;
        if (seldom != FHeardSeldom) {
            FHeardSeldom = seldom;
            FFaceAhead.clear();
            QMetaObject::invokeMethod(this, [this] { FEngine->showtimerTimer(); }, Qt::QueuedConnection);
        }
        if (FFrames->Poll())
            QueueSpectrum(channel);
    });
    if (heard)
        FHeardChannel = channel;
    return heard;
}

void Tfrmmain::StopHearing()
{
    // Returns after a call under way; a capture that stopped hears no more already.
    if (FHeardChannel == 0)
        return;
    audio::backend().listenCapture(std::exchange(FHeardChannel, 0), {});
    {
        std::lock_guard guard(FSpectrumLock);
        FHeardAt = -1;
        FHeardSeldom = true;
    }
    SyncFaceAhead();
}

void Tfrmmain::ClearSpectrum()
{
    StopHearing();
    FSpectrum.ClearSpectrum();
    if (!GaugePaintBox || !FSpectrum.Changed())
        return;
    GaugePaintBox->update(FSpectrum.ChangedRect());
    // Frames the server still holds would show over the cleared picture: it comes after them.
    const qint64 now = QDeadlineTimer::current().deadline();
    if (FFrames->LastDue() >= now && FFrames->Ready()) {
        FFrames->Queue(FSpectrum.picture(), FSpectrum.ChangedRect(), FFrames->LastDue() + TRecorderEngine::DisplayIntervalMs,
                       FGaugeAt);
        FFrames->Flush();
    }
}

} // namespace recorder

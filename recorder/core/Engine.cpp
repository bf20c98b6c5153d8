#include "recorder/core/Engine.h"

#include "platform/audio/Backend.h"
#include "platform/gui/core/Result.h"
#include "recorder/core/FormatDescription.h"
#include "recorder/core/RuleName.h"
#include "recorder/core/Settings.h"
#include "recorder/core/WavWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <unistd.h>

namespace recorder {

using namespace std::chrono_literals;

struct TCaptureSnapshot {
    TCaptureSnapshot(TRecordWriter& w, const TPcmFormat& target) : writer(&w), converter(target, CaptureFormat())
    {
        // Grown while recording, each new page would cost a fault on the capture's thread.
        const TPcmFormat in = CaptureFormat();
        const std::int64_t longest = std::int64_t(audio::kLongestRecordPieceMs) * in.sampleRate / 1000 * in.channels * in.bitsPerSample / 8;
        if (converter.Active())
            work.resize(std::size_t(converter.MaxOutput(longest)));
    }

    // Switches the user may flip during a recording.
    std::atomic<bool> silenceStop{false};
    std::atomic<bool> silenceNew{false};
    std::atomic<bool> soundActivated{false};
    // The clock states last handed to the GUI thread (-1: none yet).
    std::atomic<int> silenceWish{-1};
    std::atomic<int> recordWish{-1};
    // After a write failure nothing more reaches the writer.
    std::atomic<bool> failed{false};
    // Capture frames handed to the writer: the audio the file holds.
    std::atomic<std::int64_t> framesWritten{0};

    // The file the capture goes to. A split hands the next one over under the lock, between
    // two buffers, so every captured frame lands in exactly one file. The capture thread holds
    // the lock only while it converts and writes one buffer.
    std::mutex writerLock;
    TRecordWriter* writer;
    TPcmConverter converter;
    std::vector<std::uint8_t> work;  // capture thread only
};

namespace {

constexpr int kSoundThreshold = 1000;
// The capture as it comes: 44100 Hz, 16-bit stereo.
constexpr std::int64_t kCaptureRate = 44100;
constexpr audio::DWORD kCaptureFrameBytes = 4;
// The capture's buffer. A display that can be seen reads the audio as the server hands it
// over and follows it at its own pace, a buffer late: half a second keeps that lag short
// enough to follow a voice, and the hand-overs (each wakes the capture and the window) two a
// second. Nothing drawn: two seconds at a time, as a plain recorder would. The gate's clocks
// follow its buffers, so with a gate on they come a quarter second apart, shown or hidden.
constexpr std::uint32_t kDisplayBufferMs = 500;
constexpr std::uint32_t kHiddenBufferMs = 2000;
constexpr std::uint32_t kGateBufferMs = 250;
// How long after a second the display's clock ticks for the face's time, when nothing else
// needs the tick.
constexpr std::uint32_t kSecondAfterMs = 2;
// The record clock wakes for several seconds at a time, as long as no rule falls due
// meanwhile and the writer is not near its size limit. While the window is shown, the
// display's ticks, which come anyway, count the seconds in between. Nothing shows them while
// it is hidden: the clock then wakes only for a rule, the writer's limit, or after minutes.
constexpr int kClockSpanSeconds = 5;
constexpr int kHiddenClockSpanSeconds = 600;
// While shown, the clock's own tick comes this much after its span's end, so the display tick
// that comes first, a few hundred milliseconds apart at most, ends the span in its place.
constexpr std::chrono::milliseconds kShownClockDelay{400};

QString dirOf(const QString& folder)
{
    QString d = folder;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

QString twoDigits(std::int64_t v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

TRecorderEngine::TRecorderEngine(TRecorderSettings& settings, TEngineHost& host, gui::Clock& clock, QObject* parent)
    : QObject(parent), FSettings(settings), FHost(host), FClock(clock)
{
    InstallStandardFormats(FFormats);
    // The ticks run on this thread anyway: a worker per clock would only add wake-ups.
    auto makeTimer = [&](std::uint32_t interval, bool enabled, void (TRecorderEngine::*tick)()) {
        auto timer = std::make_unique<skin::TCorvelTimer>(nullptr, clock);
        timer->SetTimerType(skin::ttSystem);
        timer->SetEnabled(enabled);
        timer->SetInterval(interval);
        timer->OnTimer = [this, tick](QObject*) { (this->*tick)(); };
        timer->Loaded();
        return timer;
    };
    FRecordTime = makeTimer(1000, false, &TRecorderEngine::recordtimeTimer);
    FShowTimer = makeTimer(DisplayIntervalMs, false, &TRecorderEngine::showtimerTimer);
    FSilentTimer = makeTimer(1000, false, &TRecorderEngine::slienttimerTimer);
    SetControls({ecPlay, ecPause, ecStop, ecPause1, ecStop1, ecPlayVol}, false);
    SetControls({ecRecord, ecRecord1, ecOption, ecOption1, ecNew, ecNew1, ecWiz, ecWiz1, ecOutput}, true);
    FView.soundcheck = (settings.option.slientstop || settings.option.slientnew) ? scUn : scOff;
    connect(&audio::events(), &audio::AudioEvents::captureLost, this,
            [this](audio::HRECORD handle, const QString& reason) {
                if (!FRecording || handle != FRecordChannel)
                    return;
                Stop(skFailure);
                Changed();  // idle before the message, as after Stop
                FHost.ShowError(StoppedByLostCaptureText(reason));
            });
}

TRecorderEngine::~TRecorderEngine()
{
    if (FRecording || FPlaying)
        Stop(skSplit);  // finalize quietly on the way out
    FShowTimer.reset();
    FRecordTime.reset();
    FSilentTimer.reset();
}

void TRecorderEngine::Shutdown()
{
    if (FRecording || FPlaying)
        btnstopClick();
}

// ---- texts -------------------------------------------------------------------------------

QString TRecorderEngine::SizeText(std::int64_t size)
{
    if (size < 1025)
        return QString::number(size) + QStringLiteral("Bytes");
    if (size <= 1048576)
        return QString::number(size / 1024) + QStringLiteral("KB");
    // Shown every second: the shortest conversion there is, to the same digits as QString's.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(size) / 1048576.0,
                                   std::chars_format::general, 15).ptr;
    return QString::fromLatin1(digits, std::min<qsizetype>(end - digits, 4)) + QStringLiteral("MB");
}

QString TRecorderEngine::TimeText(std::int64_t seconds)
{
    // Shown every second: the usual times are put together digit by digit.
    if (seconds >= 0 && seconds < 100 * 3600) {
        const int h = int(seconds / 3600), m = int(seconds / 60 % 60), s = int(seconds % 60);
        const char16_t text[] = {char16_t(u'0' + h / 10), char16_t(u'0' + h % 10), u':', char16_t(u'0' + m / 10),
                                 char16_t(u'0' + m % 10), u':', char16_t(u'0' + s / 10), char16_t(u'0' + s % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 8);
    }
    return twoDigits(seconds / 3600) + QLatin1Char(':') + twoDigits(seconds / 60 % 60) + QLatin1Char(':') +
           twoDigits(seconds % 60);
}

QString TRecorderEngine::StoppedByWriteErrorText(const QString& path, const QString& reason)
{
    return QStringLiteral("Recording stopped: the file could not be written.") + QLatin1Char('\n') + path +
           QLatin1Char('\n') + reason;
}

QString TRecorderEngine::FolderNotWritableText(const QString& folder, const QString& reason)
{
    return QStringLiteral("The output folder cannot be written.") + QLatin1Char('\n') + folder + QLatin1Char('\n') +
           reason;
}

QString TRecorderEngine::StoppedByLostCaptureText(const QString& reason)
{
    return QStringLiteral("Recording stopped: the sound input was lost.") + QLatin1Char('\n') + reason;
}

void TRecorderEngine::SetStatus(const QString& text)
{
    FView.lstatus = text;
    Changed();
}

void TRecorderEngine::SetControls(std::initializer_list<TEngineControl> controls, bool enabled)
{
    for (TEngineControl c : controls)
        FView.enabled[c] = enabled;
}

void TRecorderEngine::Changed()
{
    UpdateDisplayClock();
    FHost.EngineChanged();
}

void TRecorderEngine::SetDisplayShown(bool shown)
{
    FDisplayShown = shown;
    RepaceRecordClock();
    UpdateDisplayClock();
    UpdateCaptureBuffer();
}

void TRecorderEngine::UpdateCaptureBuffer()
{
    if (!FRecordChannel)
        return;
    const TOptionSettings& o = FSettings.option;
    const bool gate = o.slientstop || o.slientnew || FView.soundcheck == scOn;
    const std::uint32_t ms = gate ? kGateBufferMs : FDisplayShown ? kDisplayBufferMs : kHiddenBufferMs;
    if (ms == FCaptureBufferMs)
        return;
    FCaptureBufferMs = ms;
    audio::backend().setCaptureBuffer(FRecordChannel, ms, gate);
}

int TRecorderEngine::RuleSecond() const
{
    // Every display tick asks: the value is read only while a rule uses it.
    const TOptionSettings& o = FSettings.option;
    return o.newfile || o.stop ? std::max(SecondsValue(o.stopvalue), -1) : -1;
}

bool TRecorderEngine::AfterTimeDue() const
{
    if (!FRecording)
        return false;
    const int limit = RuleSecond();
    return limit >= 0 && FElapsedSeconds > limit;
}

void TRecorderEngine::UpdateDisplayClock()
{
    // Idle, or nothing to draw and no rule to apply: the clock rests. A clock that starts, or
    // a rule that falls due, ticks at the display's pace again.
    const bool on = (FRecording || FPlaying) && (FDisplayShown || AfterTimeDue());
    if (!on || AfterTimeDue())
        FShowTimer->SetInterval(DisplayIntervalMs);
    FShowTimer->SetEnabled(on);
}

std::int64_t TRecorderEngine::BytesWritten() const
{
    return FWriter ? FWriter->BytesWritten() : -1;
}

void TRecorderEngine::SetPlaying(bool playing, audio::HSTREAM stream)
{
    if (FRecording)
        return;
    FPlaying = playing;
    FPlayStream = playing ? stream : 0;
    FPaused = false;
    FRecordTime->SetInterval(1000);
    FRecordTime->SetEnabled(playing);
    UpdateDisplayClock();
}

// ---- Record ------------------------------------------------------------------------------

void TRecorderEngine::btnrecordClick()
{
    FRequestedName = NameForFormat(FSettings.fresh.name, FSettings.fresh.format);
    FCollisionCounter = 0;
    StartRecording(FSettings.fresh.format, FRequestedName, FSettings.fresh.over, FSettings.fresh.namerule);
}

QString TRecorderEngine::ChooseOutputPath(int format, const QString& name, bool overwrite, bool useRule)
{
    const TOptionSettings& o = FSettings.option;
    FView.lname = FilePart(name);
    FView.linfo = FormatDescription(format, o, FSettings.wma);  // what this recording writes
    const QString output = OutputFolder(o);
    const QString folder = dirOf(output);
    if (!QFileInfo(folder).isDir() && !EnsureFolder(folder))
        throw gui::Exception(QStringLiteral("Cannot create ") + folder);
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        throw gui::Exception(FolderNotWritableText(folder, QString::fromLocal8Bit(std::strerror(errno))));

    QString path = output + name;
    if (useRule) {
        const QString rule = BuildRuleName(FSettings, FFileCounter, FClock.now());
        if (!rule.isEmpty()) {
            path = output + rule;
            FView.lname = FilePart(rule);
        }
    }
    while (!overwrite && QFileInfo::exists(path)) {
        const auto answer = FHost.AskOverwrite(FilePart(path) + QStringLiteral(" have existed. overwrite it?"));
        if (answer == TEngineHost::anCancel)
            return {};
        if (answer == TEngineHost::anYes)
            break;
        ++FCollisionCounter;
        path = output + o.prefixstring + QLatin1Char('-') + twoDigits(FCollisionCounter) + ExtensionOf(path);
        FView.lname = FilePart(path);
    }
    return path;
}

void TRecorderEngine::StartRecording(int format, const QString& requested, bool overwrite, bool useRule)
{
    if (FRecording)
        return;
    // Whatever name was typed, the file's extension says what it holds.
    const QString name = NameForFormat(requested, format);
    try {
        const QString path = ChooseOutputPath(format, name, overwrite, useRule);
        if (path.isEmpty()) {
            Stop(skUser);
            Changed();
            return;
        }

        FLastFile = path;
        FRecordFormat = format;
        if (FPlayStream)
            audio::BASS_StreamFree(FPlayStream);
        FPlayStream = 0;
        FRecording = true;
        FPlaying = false;
        FPaused = false;
        StartFileClocks();
        FStarted = FSettings;

        if (!StartFormat(path)) {
            Changed();
            return;
        }
        AddToHistory(path);  // only a recording that started
        SetControls({ecPlay, ecRecord, ecRecord1, ecOption, ecOption1, ecNew, ecNew1, ecWiz, ecWiz1, ecOutput}, false);
        SetControls({ecPause, ecStop, ecPause1, ecStop1}, true);
        FView.lstatus = QStringLiteral("Recording");
        Changed();
    } catch (const gui::Exception& e) {
        Changed();
        FHost.ShowError(e.Message());
    }
}

bool TRecorderEngine::StartFormat(const QString& path)
{
    // Back to Idle before any message, so no clock or rule runs behind the box.
    auto fail = [this](const QString& message) {
        FRecording = false;
        SetRecordClock(false);
        FSilentTimer->SetEnabled(false);
        FCapture.reset();
        FWriter.reset();
        Changed();
        FHost.ShowError(message);
        return false;
    };
    FWriter = FFormats.Create(FRecordFormat, FStarted);
    if (!FWriter)
        return fail(QStringLiteral("Couldn't start recording!"));
    if (!FWriter->Open(path))
        return fail(FWriter->ErrorText());

    auto capture = std::make_shared<TCaptureSnapshot>(*FWriter, FWriter->Target());
    FCapture = capture;
    PublishSwitches();
    QPointer<TRecorderEngine> self(this);
    auto proc = [capture, self](audio::HRECORD handle, const void* buffer, audio::DWORD length, void*) noexcept -> audio::BOOL {
        TCaptureSnapshot& c = *capture;
        if (c.failed.load(std::memory_order_relaxed))
            return audio::kTrue;
        const bool silenceRule = c.silenceStop.load(std::memory_order_relaxed) || c.silenceNew.load(std::memory_order_relaxed);
        const bool activated = c.soundActivated.load(std::memory_order_relaxed);
        if (silenceRule || activated) {
            const audio::DWORD level = audio::BASS_ChannelGetLevel(handle);
            const int left = static_cast<std::int16_t>(level & 0xFFFF);
            const int right = static_cast<std::int16_t>(level >> 16);
            const bool sound = std::abs(left) > kSoundThreshold || std::abs(right) > kSoundThreshold;
            auto wish = [&](std::atomic<int>& last, bool silenceClock, bool on) {
                if (last.exchange(on ? 1 : 0) == (on ? 1 : 0))
                    return;
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, capture, silenceClock, on] {
                        if (self && self->FCapture == capture)
                            self->ApplyClockWish(silenceClock, on);
                    },
                    Qt::QueuedConnection);
            };
            if (silenceRule)
                wish(c.silenceWish, true, !sound);
            if (activated) {
                wish(c.recordWish, false, sound);
                if (!sound)
                    return audio::kTrue;
            }
        }
        const auto* in = static_cast<const std::uint8_t*>(buffer);
        std::int64_t n = length;
        const std::uint8_t* out = in;
        std::lock_guard guard(c.writerLock);
        if (c.converter.Active()) {
            const auto need = static_cast<std::size_t>(c.converter.MaxOutput(length));
            if (c.work.size() < need)
                c.work.resize(need);
            n = c.converter.Convert(c.work.data(), in, length);
            out = c.work.data();
        }
        if (n > 0 && !c.writer->Write(out, n)) {
            c.failed.store(true);
            const QString reason = c.writer->ErrorText();
            QMetaObject::invokeMethod(
                self.data(),
                [self, capture, reason] {
                    if (self && self->FCapture == capture)
                        self->CaptureFailed(reason);
                },
                Qt::QueuedConnection);
            return audio::kTrue;
        }
        c.framesWritten.fetch_add(length / kCaptureFrameBytes, std::memory_order_relaxed);
        return audio::kTrue;
    };
    FRecordChannel = audio::BASS_RecordStart(44100, 2, 0, proc, nullptr);
    if (!FRecordChannel) {
        const QString text = FWriter->CaptureFailedText();
        FWriter->Close();
        return fail(text);
    }
    FCaptureBufferMs = 0;
    UpdateCaptureBuffer();
    RepaceRecordClock();  // the clock started before the writer, which may bound its span
    return true;
}

// A new file's clocks, counters and estimate start from nothing: at Record and at every split.
void TRecorderEngine::StartFileClocks()
{
    FRecordTime->SetEnabled(false);
    FRecordTime->SetInterval(1000);
    FClockCarried = {};
    SetRecordClock(true);
    ++FFileCounter;
    FSilentSeconds = 0;
    FElapsedSeconds = 0;
    FEstimatedSize = 0;
}

void TRecorderEngine::SetRecordClock(bool on)
{
    if (on == FRecordTime->Enabled())
        return;
    const gui::Clock::Duration now = FClock.elapsed();
    if (!on) {
        // A tick that spans seconds counts the whole ones that ran before it came.
        const gui::Clock::Duration run = FClockCarried + (now - FClockRunSince);
        const std::int64_t whole = SecondsRun(run);
        FClockSpan = 1;
        FClockCarried = std::min<gui::Clock::Duration>(run - whole * 1s, 999ms);
        FRecordTime->SetEnabled(false);
        if (whole > 0 && FRecording)
            CountSeconds(whole);
        return;
    }
    // Started again: the second that was running goes on where it stopped.
    FClockRunSince = now;
    FClockSpan = FRecording ? RecordClockSpan() : 1;
    FClockLate = DisplayEndsSpan();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(1000ms - FClockCarried).count();
    FRecordTime->SetInterval(std::uint32_t(std::max<std::int64_t>(1, left) + (FClockSpan - 1) * 1000 +
                                           (FClockLate ? kShownClockDelay.count() : 0)));
    FRecordTime->SetEnabled(true);
}

bool TRecorderEngine::DisplayEndsSpan() const
{
    if (!FRecording || FPaused || !FDisplayShown)
        return false;
    const int limit = RuleSecond();
    return limit < 0 || FElapsedSeconds + FClockSpan <= limit;
}

void TRecorderEngine::EndClockSpan(gui::Clock::Duration end)
{
    FClockCarried = {};
    FClockRunSince = end;
    CountSeconds(FClockSpan);
    FClockSpan = RecordClockSpan();
    FClockLate = DisplayEndsSpan();
    // The next span's end stays in its place, whenever this one was ended.
    const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(end + FClockSpan * 1s - FClock.elapsed());
    FRecordTime->SetEnabled(false);
    FRecordTime->SetInterval(
        std::uint32_t(std::max<std::int64_t>(1, due.count() + (FClockLate ? kShownClockDelay.count() : 0))));
    FRecordTime->SetEnabled(true);
    if (FWriter) {
        FWriter->Tick();
        if (FWriter->NearLimit()) {
            SplitRecording();
            return;
        }
    }
    UpdateDisplayClock();
    // Only the time and the size moved on: the face's other controls are as they were.
    FHost.ClockChanged();
}

// A new pace (the window shown or hidden, a rule changed) takes effect at once.
void TRecorderEngine::RepaceRecordClock()
{
    if (!FRecording || !FRecordTime->Enabled())
        return;
    SetRecordClock(false);
    SetRecordClock(true);
}

int TRecorderEngine::RecordClockSpan() const
{
    if (FPaused)
        return 1;
    int span = FDisplayShown ? kClockSpanSeconds : kHiddenClockSpanSeconds;
    if (const int limit = RuleSecond(); limit >= 0)
        span = int(std::clamp<std::int64_t>(limit + 1 - FElapsedSeconds, 1, span));
    // The tick that finds the writer near its limit comes with the margin still to spare.
    if (const std::int64_t room = FWriter ? FWriter->SecondsBeforeNearLimit() : -1; room >= 0)
        span = int(std::clamp<std::int64_t>(room + 1, 1, span));
    return span;
}

std::int64_t TRecorderEngine::SecondsRun(gui::Clock::Duration run) const
{
    return std::clamp<std::int64_t>(run / 1s, 0, FClockLate ? FClockSpan : FClockSpan - 1);
}

void TRecorderEngine::CountShownSeconds()
{
    if (!FRecording || FPaused || !FDisplayShown || !FRecordTime->Enabled())
        return;
    // The clock's own tick counts the last second of a span that ends on a rule's second, on
    // time for the rule.
    const std::int64_t whole = SecondsRun(ClockRun());
    if (whole == 0)
        return;
    if (whole == FClockSpan) {
        EndClockSpan(SpanEnd());
        return;
    }
    // The seconds keep their places: the clock's tick stays where it was due.
    FClockRunSince += whole * 1s;
    FClockSpan -= int(whole);
    CountSeconds(whole);
    // The span ends before a rule's second: nothing but the face's time and size changed.
    FHost.ClockChanged();
}

std::uint32_t TRecorderEngine::UntilRunMs(gui::Clock::Duration mark, gui::Clock::Duration run) const
{
    if (!FRecording || FPaused || !FRecordTime->Enabled())
        return 1000;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(mark - run).count();
    // Just after the mark, never just before it: a tick too early would count nothing.
    return std::uint32_t(std::max<std::int64_t>(left, 1)) + kSecondAfterMs;
}

std::uint32_t TRecorderEngine::UntilShownSecondMs() const
{
    const gui::Clock::Duration run = ClockRun();
    return UntilRunMs((run / 1s + 1) * 1s, run);
}

std::uint32_t TRecorderEngine::UntilSpanEndMs() const
{
    return UntilRunMs(FClockSpan * 1s, ClockRun());
}

std::vector<TRecorderEngine::TFaceSecond> TRecorderEngine::FaceSecondsAhead() const
{
    std::vector<TFaceSecond> seconds;
    if (!FRecording || FPaused || !FDisplayShown || !FRecordTime->Enabled())
        return seconds;
    const gui::Clock::Duration run = ClockRun();
    // The next span's too: a window kept busy past the span's end still finds them drawn.
    // None past a rule's second, where the recording stops or goes on in a new file.
    const int limit = RuleSecond();
    for (int k = 1; k <= FClockSpan + kClockSpanSeconds; ++k) {
        const std::int64_t n = FElapsedSeconds + k;
        if (limit >= 0 && n > limit)
            break;
        const auto in = std::chrono::duration_cast<std::chrono::milliseconds>(k * 1s - run).count();
        seconds.push_back({n, std::max<std::int64_t>(in, 0), TimeText(n),
                           SizeText(recorder::EstimatedSize(FRecordFormat, n, FStarted))});
    }
    return seconds;
}

void TRecorderEngine::CountSeconds(std::int64_t seconds)
{
    FElapsedSeconds += seconds;
    FView.ltime = TimeText(FElapsedSeconds);
    FEstimatedSize = recorder::EstimatedSize(FRecordFormat, FElapsedSeconds, FStarted);
    FView.lsize = SizeText(FEstimatedSize);
}

void TRecorderEngine::AddToHistory(const QString& path)
{
    gui::IniFile ini = SettingsFile();
    const int count = ReadHistoryCount(ini);
    for (int k = 1; k <= count; ++k)
        if (ReadHistoryEntry(ini, k) == path)
            return;
    ini.WriteString(QStringLiteral("recordlist"), QString::number(count + 1), path);
    ini.WriteInteger(QStringLiteral("recordnum"), QStringLiteral("number"), count + 1);
}

// ---- Stop, Pause -------------------------------------------------------------------------

void TRecorderEngine::btnstopClick()
{
    Stop(skUser);
    Changed();
}

void TRecorderEngine::Stop(TStopKind kind)
{
    if (FRecording)
        SetRecordClock(false);  // the seconds a hidden clock's tick had not yet counted
    FRecordTime->SetEnabled(false);
    FSilentTimer->SetEnabled(false);
    FSilentSeconds = 0;
    FPaused = false;
    if (FRecording) {
        FRecording = false;
        audio::BASS_ChannelStop(FRecordChannel);
        FRecordChannel = 0;
        // The time the face keeps is the audio the file holds, part-seconds of pauses included.
        if (FCapture)
            FView.ltime = TimeText(FCapture->framesWritten.load() / kCaptureRate);
        FCapture.reset();
        bool closed = true;
        QString reason;
        if (FWriter) {
            closed = FWriter->Close();
            reason = FWriter->ErrorText();
            FWriter.reset();
        }
        SetControls({ecPlayVol, ecStop, ecPause, ecStop1, ecPause1}, false);
        SetControls({ecPlay, ecRecord, ecOption, ecRecord1, ecOption1, ecNew, ecNew1, ecWiz1, ecWiz, ecOutput}, true);
        FView.lstatus = QStringLiteral("Stop Recording");
        if (!closed && kind != skFailure) {
            Changed();
            FHost.ShowError(StoppedByWriteErrorText(FLastFile, reason));
        }
        if (FSettings.option.outputfolder && kind != skSplit)
            FHost.OpenFolder(OutputFolder(FSettings.option));
    }
    if (FPlaying) {
        FPlaying = false;
        FHost.StopPlayback();
    }
    FHost.ClearSpectrum();
}

void TRecorderEngine::btnpauseClick()
{
    if (FRecording) {
        if (FPaused) {
            SetRecordClock(true);
            audio::BASS_ChannelPlay(FRecordChannel, audio::kFalse);
            FView.lstatus = QStringLiteral("Recording");
            FPaused = false;
            // The gate hands its clock states over afresh.
            if (FCapture) {
                FCapture->silenceWish.store(-1);
                FCapture->recordWish.store(-1);
            }
        } else {
            SetRecordClock(false);
            FSilentTimer->SetEnabled(false);
            audio::BASS_ChannelPause(FRecordChannel);
            FPaused = true;
            FView.lstatus = QStringLiteral("Pause Recording");
        }
    } else if (FPlaying) {
        if (FPaused) {
            FRecordTime->SetEnabled(true);
            audio::BASS_ChannelPlay(FPlayStream, audio::kFalse);
            FView.lstatus = QStringLiteral("Playing");
            FPaused = false;
        } else {
            FRecordTime->SetEnabled(false);
            audio::BASS_ChannelPause(FPlayStream);
            FPaused = true;
            FView.lstatus = QStringLiteral("Pause Playing");
        }
    }
    Changed();
}

// ---- switches ----------------------------------------------------------------------------

void TRecorderEngine::soundcheckOn()
{
    FView.soundcheck = scOn;
    if (FSettings.option.slientstop || FSettings.option.slientnew) {
        FView.soundcheck = scUn;
        PublishSwitches();
        Changed();
        FHost.ShowInformation(QStringLiteral("During slient track split,sound data active mode can not use "));
        return;
    }
    PublishSwitches();
    Changed();
}

void TRecorderEngine::soundcheckOff()
{
    FView.soundcheck = scOff;
    PublishSwitches();
    Changed();
}

void TRecorderEngine::SetSoundcheck(TSoundcheckState state)
{
    FView.soundcheck = state;
    PublishSwitches();
    Changed();
}

void TRecorderEngine::SwitchesChanged()
{
    RepaceRecordClock();
    PublishSwitches();
}

void TRecorderEngine::PublishSwitches()
{
    if (!FCapture)
        return;
    UpdateCaptureBuffer();
    const bool silence = FSettings.option.slientstop || FSettings.option.slientnew;
    const bool activated = FView.soundcheck == scOn;
    FCapture->silenceStop.store(FSettings.option.slientstop);
    FCapture->silenceNew.store(FSettings.option.slientnew);
    FCapture->soundActivated.store(activated);
    if (!silence) {
        FSilentTimer->SetEnabled(false);
        FSilentSeconds = 0;
        FCapture->silenceWish.store(-1);
    }
    if (!activated) {
        FCapture->recordWish.store(-1);
        if (FRecording && !FPaused)
            SetRecordClock(true);
    }
}

void TRecorderEngine::ApplyClockWish(bool silenceClock, bool on)
{
    // A late hand-over must not restart a clock of a paused or stopped recording.
    if (!FRecording || FPaused)
        return;
    if (silenceClock) {
        if (!on)
            FSilentSeconds = 0;  // one unbroken stretch of silence counts
        FSilentTimer->SetEnabled(on);
    } else {
        SetRecordClock(on);
    }
}

void TRecorderEngine::CaptureFailed(const QString& reason)
{
    if (!FRecording)
        return;
    const QString path = FLastFile;
    Stop(skFailure);
    Changed();
    FHost.ShowError(StoppedByWriteErrorText(path, reason));
}

// ---- clocks ------------------------------------------------------------------------------

void TRecorderEngine::recordtimeTimer()
{
    if (FPlaying && !FRecording) {
        FHost.PlaybackTick();
        return;
    }
    if (!FRecording)
        return;
    // Whole seconds have run: the next ones start now, or where the span ended when this tick
    // came late on purpose.
    EndClockSpan(FClockLate ? SpanEnd() : FClock.elapsed());
}

void TRecorderEngine::showtimerTimer()
{
    int tick = 0;
    CountShownSeconds();
    if ((FRecording || FPlaying) && FDisplayShown)
        tick = FHost.DisplayTick();
    // The frames known to draw the same picture pass without a tick; a rule only falls due at
    // a record-clock tick, which brings the display's pace back.
    const bool due = AfterTimeDue();
    if (tick == TEngineHost::kDrawsAsHeard && !due)
        FShowTimer->SetInterval(UntilShownSecondMs());
    else if (tick == TEngineHost::kDrawsSecondsAhead && !due)
        FShowTimer->SetInterval(UntilSpanEndMs());
    else
        FShowTimer->SetInterval(DisplayIntervalMs * std::uint32_t(1 + (due ? 0 : std::max(0, tick))));
    if (!due)
        return;
    const TOptionSettings& o = FSettings.option;
    if (o.newfile) {
        SplitRecording();
        return;
    }
    if (o.stop) {
        Stop(skUser);
        Changed();
    }
}

void TRecorderEngine::slienttimerTimer()
{
    if (!FRecording || FPaused)
        return;
    ++FSilentSeconds;
    const int limit = SecondsValue(FSettings.option.slientvalue);
    if (limit < 0 || FSilentSeconds != limit)
        return;
    FSilentTimer->SetEnabled(false);
    FSilentSeconds = 0;
    if (FSettings.option.slientnew) {
        SplitRecording();
        return;
    }
    Stop(skUser);
    Changed();
}

QString TRecorderEngine::SplitName() const
{
    const QString file = FilePart(FRequestedName);
    return file.left(std::max<int>(0, static_cast<int>(file.size()) - 4)) + QLatin1Char('-') +
           twoDigits(FFileCounter - 1) + ExtensionOf(FRequestedName);
}

void TRecorderEngine::SplitRecording()
{
    if (!FRecording || !FCapture || !FWriter)
        return;
    // The capture runs on and the next file takes over between two of its buffers: stopping
    // and starting it again would lose what the server captured meanwhile.
    try {
        const QString path = ChooseOutputPath(FRecordFormat, SplitName(), false, false);
        if (!FRecording || !FCapture)
            return;  // stopped while the overwrite prompt was up
        if (path.isEmpty()) {
            Stop(skSplit);  // as a split's stop followed by a start the prompt ended
            Changed();
            return;
        }
        std::unique_ptr<TRecordWriter> next = FFormats.Create(FRecordFormat, FStarted);
        if (!next || !next->Open(path)) {
            const QString message = next ? next->ErrorText() : QStringLiteral("Couldn't start recording!");
            Stop(skFailure);
            Changed();
            FHost.ShowError(message);
            return;
        }
        {
            std::lock_guard guard(FCapture->writerLock);
            FCapture->writer = next.get();
            FCapture->framesWritten.store(0);
        }
        // The gate hands its clock states over afresh, as to a new recording.
        FCapture->silenceWish.store(-1);
        FCapture->recordWish.store(-1);
        const std::unique_ptr<TRecordWriter> done = std::exchange(FWriter, std::move(next));
        const QString donePath = std::exchange(FLastFile, path);
        const bool closed = done->Close();
        const QString reason = done->ErrorText();

        FSilentTimer->SetEnabled(false);
        StartFileClocks();
        AddToHistory(path);
        FView.lstatus = QStringLiteral("Recording");
        Changed();
        if (!closed)
            FHost.ShowError(StoppedByWriteErrorText(donePath, reason));
    } catch (const gui::Exception& e) {
        Stop(skFailure);
        Changed();
        FHost.ShowError(e.Message());
    }
}

} // namespace recorder

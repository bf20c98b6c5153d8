// The engine's rules on the fake sound backend in virtual time: names, the overwrite prompt,
// the after-time and after-silence rules, pause, the sound-activated switch and failures.
#include "recorder/core/Engine.h"
#include "recorder/core/Settings.h"
#include "recorder/core/WavHeaderReader.h"
#include "recorder/core/WavWriter.h"

#include "platform/audio/FakeBackend.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <utility>
#include <vector>
#include <span>

using namespace recorder;
using namespace std::chrono_literals;

namespace {

class TestHost final : public TEngineHost {
public:
    std::deque<TAnswer> answers;
    QStringList asked, errors, infos, opened;
    int stopPlayback = 0;
    int displayTicks = 0;
    int changes = 0;
    int steadyFrames = 0;  // what DisplayTick answers
    // When the display ticked and when the face was told of a change, and the seconds it shows
    // at each display tick.
    std::function<gui::Clock::Duration()> now;
    std::function<std::int64_t()> shownSeconds;
    std::vector<gui::Clock::Duration> tickTimes, changeTimes;
    std::vector<std::int64_t> secondsAtTicks;

    TAnswer AskOverwrite(const QString& text) override
    {
        asked << text;
        if (answers.empty())
            return anCancel;
        const TAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString& text) override { infos << text; }
    void OpenFolder(const QString& folder) override { opened << folder; }
    void StopPlayback() override { ++stopPlayback; }
    void EngineChanged() override
    {
        ++changes;
        if (now)
            changeTimes.push_back(now());
    }
    int DisplayTick() override
    {
        ++displayTicks;
        if (now)
            tickTimes.push_back(now());
        if (shownSeconds)
            secondsAtTicks.push_back(shownSeconds());
        return steadyFrames;
    }
};

} // namespace

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

std::uint32_t u32At(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

class EngineRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<audio::FakeBackend>(clock);
        fake = backend.get();
        audio::setBackend(std::move(backend));
        ASSERT_TRUE(audio::BASS_RecordInit(0));
        fake->setSignal(audio::fakeSine(1000, 0.5));
        out = testsupport::makeTempDir() + QStringLiteral("/out/");
        settings.option.output = out;
        settings.option.wavchannel = 1;  // 16-bit stereo 44100: the capture as it comes
        settings.fresh.format = rfWav;
        settings.fresh.name = QStringLiteral("rectest.wav");
        QFile::remove(SettingsFileName());
        engine = std::make_unique<TRecorderEngine>(settings, host, clock);
    }
    void TearDown() override
    {
        engine.reset();
        audio::setBackend(std::make_unique<audio::FakeBackend>());
    }

    void run(std::chrono::milliseconds d) { clock.advance(d); }
    // From now on the host notes when the display ticked and the seconds then on the face;
    // returns now.
    gui::Clock::Duration watchTicks()
    {
        host.now = [&] { return clock.elapsed(); };
        host.shownSeconds = [&] { return engine->ElapsedSeconds(); };
        return clock.elapsed();
    }
    // Records with the after-time stop at stopAfter, the display answering each tick with
    // answer; returns the time the ticks are watched from.
    gui::Clock::Duration recordWithStopRule(const char* stopAfter, int answer)
    {
        settings.option.stop = true;
        settings.option.stopvalue = QLatin1String(stopAfter);
        host.steadyFrames = answer;
        engine->btnrecordClick();
        return watchTicks();
    }
    // Every second is on the face at each display tick watched since start.
    void expectEachTickShowsItsSecond(gui::Clock::Duration start)
    {
        ASSERT_EQ(host.tickTimes.size(), host.secondsAtTicks.size());
        for (std::size_t k = 0; k < host.tickTimes.size(); ++k)
            EXPECT_EQ(host.secondsAtTicks[k], (host.tickTimes[k] - start) / 1s)
                << "a second not on the face at the display tick " << (host.tickTimes[k] - start) / 1ms << " ms in";
    }
    // When the face was told of a change outside a display tick: the record clock's own wake-ups,
    // in milliseconds since start.
    std::vector<std::int64_t> changesOffTicks(gui::Clock::Duration start)
    {
        std::vector<std::int64_t> own;
        for (const gui::Clock::Duration at : host.changeTimes)
            if (std::find(host.tickTimes.begin(), host.tickTimes.end(), at) == host.tickTimes.end())
                own.push_back((at - start) / 1ms);
        return own;
    }
    QStringList history()
    {
        const gui::IniFile ini = SettingsFile();
        QStringList h;
        for (int k = 1; k <= ReadHistoryCount(ini); ++k)
            h << QFileInfo(ReadHistoryEntry(ini, k)).fileName();
        return h;
    }
    // Header sizes equal the file's, and the data is the expected number of bytes.
    void expectFinalized(const QString& name, std::int64_t dataBytes = -1)
    {
        QFile f(out + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray h = f.read(44);
        ASSERT_EQ(h.size(), 44);
        EXPECT_EQ(u32At(h, 4), f.size() - 8) << name.toStdString();
        EXPECT_EQ(u32At(h, 40), f.size() - 44) << name.toStdString();
        if (dataBytes >= 0) {
            EXPECT_EQ(f.size() - 44, dataBytes) << name.toStdString();
        }
    }
    QStringList files() { return QDir(out).entryList(QDir::Files, QDir::Name); }

    gui::VirtualClock clock;
    audio::FakeBackend* fake = nullptr;
    TRecorderSettings settings;
    TestHost host;
    std::unique_ptr<TRecorderEngine> engine;
    QString out;
};

} // namespace

TEST_F(EngineRules, RecordWritesTheCaptureAndStopFinalizes)
{
    engine->btnrecordClick();
    ASSERT_TRUE(engine->Recording());
    const TEngineView& v = engine->View();
    EXPECT_EQ(v.lstatus, QStringLiteral("Recording"));
    EXPECT_EQ(v.lname, QStringLiteral("rectest.wav"));
    EXPECT_EQ(v.linfo, QStringLiteral("WAV, 16bit 44100Hz STEREO"));
    for (auto c : {ecPlay, ecRecord, ecRecord1, ecOption, ecOption1, ecNew, ecNew1, ecWiz, ecWiz1, ecOutput})
        EXPECT_FALSE(v.Enabled(c)) << int(c);
    for (auto c : {ecPause, ecStop, ecPause1, ecStop1})
        EXPECT_TRUE(v.Enabled(c)) << int(c);

    run(3050ms);
    EXPECT_EQ(engine->ElapsedSeconds(), 3);
    EXPECT_EQ(v.ltime, QStringLiteral("00:00:03"));
    EXPECT_EQ(v.lsize, QStringLiteral("516KB"));  // 3 x 176400 bytes
    // The header already covers what was written by the last tick.
    {
        QFile f(out + QStringLiteral("rectest.wav"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const std::uint32_t covered = u32At(f.read(44), 40);
        EXPECT_GE(covered, 2u * 176400);
        EXPECT_LE(covered, static_cast<std::uint32_t>(f.size() - 44));
    }
    engine->btnstopClick();
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(v.lstatus, QStringLiteral("Stop Recording"));
    for (auto c : {ecPlay, ecRecord, ecOption, ecRecord1, ecOption1, ecNew, ecNew1, ecWiz1, ecWiz, ecOutput})
        EXPECT_TRUE(v.Enabled(c)) << int(c);
    for (auto c : {ecPlayVol, ecStop, ecPause, ecStop1, ecPause1})
        EXPECT_FALSE(v.Enabled(c)) << int(c);
    EXPECT_FALSE(engine->RecordClockOn());
    expectFinalized(QStringLiteral("rectest.wav"), 30 * 4410 * 4);
    EXPECT_EQ(history(), QStringList{QStringLiteral("rectest.wav")});
    EXPECT_EQ(host.opened, QStringList{out});
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(QLatin1Char('|')).toStdString();
}

TEST_F(EngineRules, ConvertsToTheChosenWavFormat)
{
    settings.option.wavhz = 2;       // 22050
    settings.option.wavbit = 0;      // 8
    settings.option.wavchannel = 0;  // mono
    engine->btnrecordClick();
    run(2050ms);
    engine->btnstopClick();
    expectFinalized(QStringLiteral("rectest.wav"), 2 * 22050);
    TWAVfile h;
    ASSERT_TRUE(h.LoadWavFile(out + QStringLiteral("rectest.wav")));
    EXPECT_EQ(h.SampleRate, 22050);
    EXPECT_EQ(h.BitsPerSample, 8);
    EXPECT_EQ(h.Channels, 1);
    EXPECT_DOUBLE_EQ(h.Duration(), 2.0);
}

TEST_F(EngineRules, RuleNamesCountEveryStartedFile)
{
    settings.fresh.namerule = true;
    for (const char* expected : {"rectest-01.wav", "rectest-02.wav", "rectest-03.wav"}) {
        engine->btnrecordClick();
        EXPECT_EQ(engine->View().lname, QString::fromUtf8(expected));
        run(150ms);
        engine->btnstopClick();
    }
    EXPECT_EQ(files(), (QStringList{"rectest-01.wav", "rectest-02.wav", "rectest-03.wav"}));
    // Without any part the rule makes no name and the dialog's name is used.
    settings.option.prefix = false;
    settings.option.number = false;
    engine->btnrecordClick();
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest.wav"));
    engine->btnstopClick();
}

namespace {
struct PromptRow {
    const char* name;
    std::vector<TEngineHost::TAnswer> answers;
    QStringList prompted;
    const char* recorded;  // "" = nothing recorded
};
} // namespace

class CollisionLoop : public EngineRules, public ::testing::WithParamInterface<PromptRow> {};

TEST_P(CollisionLoop, AnswersDecideTheFile)
{
    const PromptRow& r = GetParam();
    ASSERT_TRUE(QDir().mkpath(out));
    for (const char* existing : {"rectest.wav", "rectest-01.wav"}) {
        QFile f(out + QString::fromUtf8(existing));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    host.answers.assign(r.answers.begin(), r.answers.end());
    engine->btnrecordClick();
    EXPECT_EQ(host.asked, r.prompted);
    EXPECT_EQ(engine->Recording(), *r.recorded != 0);
    run(250ms);
    engine->btnstopClick();
    if (*r.recorded) {
        expectFinalized(QString::fromUtf8(r.recorded));
        EXPECT_EQ(history(), QStringList{QString::fromUtf8(r.recorded)});
        EXPECT_EQ(engine->View().lname, QString::fromUtf8(r.recorded));
    } else {
        EXPECT_TRUE(history().isEmpty());
        EXPECT_EQ(QFileInfo(out + QStringLiteral("rectest.wav")).size(), 3);
        EXPECT_TRUE(host.opened.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CollisionLoop,
    ::testing::Values(
        PromptRow{"yes", {TEngineHost::anYes}, {"rectest.wav have existed. overwrite it?"}, "rectest.wav"},
        PromptRow{"no_then_yes",
                  {TEngineHost::anNo, TEngineHost::anYes},
                  {"rectest.wav have existed. overwrite it?", "rectest-01.wav have existed. overwrite it?"},
                  "rectest-01.wav"},
        PromptRow{"no_twice",
                  {TEngineHost::anNo, TEngineHost::anNo},
                  {"rectest.wav have existed. overwrite it?", "rectest-01.wav have existed. overwrite it?"},
                  "rectest-02.wav"},
        PromptRow{"cancel", {TEngineHost::anCancel}, {"rectest.wav have existed. overwrite it?"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineRules, OverwrittenRecordingsAreListedOnce)
{
    settings.fresh.over = true;
    for (int i = 0; i < 3; ++i) {
        engine->btnrecordClick();
        run(150ms);
        engine->btnstopClick();
    }
    EXPECT_EQ(history(), QStringList{QStringLiteral("rectest.wav")});
    // Only entries up to the count are looked at: after Clear List the path is new again.
    gui::IniFile ini = SettingsFile();
    ClearHistory(ini);
    engine->btnrecordClick();
    engine->btnstopClick();
    EXPECT_EQ(history(), QStringList{QStringLiteral("rectest.wav")});
    EXPECT_EQ(ReadHistoryCount(SettingsFile()), 1);
}

TEST_F(EngineRules, AfterTimeSplitsAtThe61stSecond)
{
    settings.option.newfile = true;
    settings.option.stopvalue = QStringLiteral("60");
    engine->btnrecordClick();
    run(60900ms);
    EXPECT_EQ(engine->ElapsedSeconds(), 60);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest.wav"));
    run(200ms);
    EXPECT_TRUE(engine->Recording());
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest-01.wav"));
    EXPECT_EQ(engine->View().lname, QStringLiteral("rectest-01.wav"));
    EXPECT_EQ(engine->ElapsedSeconds(), 0);
    EXPECT_EQ(engine->FileCounter(), 3);
    run(61s);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest-02.wav"));
    engine->btnstopClick();
    EXPECT_EQ(history(), (QStringList{"rectest.wav", "rectest-01.wav", "rectest-02.wav"}));
    expectFinalized(QStringLiteral("rectest.wav"));
    expectFinalized(QStringLiteral("rectest-01.wav"));
    TWAVfile first;
    ASSERT_TRUE(first.LoadWavFile(out + QStringLiteral("rectest.wav")));
    EXPECT_NEAR(first.Duration(), 61.0, 0.11);
    // The folder opens at the user's Stop only, not inside a split.
    EXPECT_EQ(host.opened, QStringList{out});
}

TEST_F(EngineRules, AfterTimeStopEndsTheRecording)
{
    settings.option.stop = true;
    settings.option.stopvalue = QStringLiteral("5");
    engine->btnrecordClick();
    run(5900ms);
    EXPECT_TRUE(engine->Recording());
    run(200ms);
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(engine->View().lstatus, QStringLiteral("Stop Recording"));
    EXPECT_EQ(host.opened, QStringList{out});
    run(10s);
    EXPECT_EQ(files(), QStringList{QStringLiteral("rectest.wav")});
}

// The display clock runs only while there is something to draw on a display that can be
// seen; an after-time rule that falls due while it is hidden still acts on time.
TEST_F(EngineRules, TheDisplayClockRestsWhenIdleOrHiddenButTheAfterTimeRuleStillActs)
{
    EXPECT_FALSE(engine->DisplayClockOn()) << "idle";
    run(1s);
    EXPECT_EQ(host.displayTicks, 0);

    settings.option.stop = true;
    settings.option.stopvalue = QStringLiteral("5");
    engine->btnrecordClick();
    EXPECT_TRUE(engine->DisplayClockOn());
    run(1s);
    EXPECT_GE(host.displayTicks, 19) << "about 20 frames a second";
    EXPECT_LE(host.displayTicks, 20) << "no more frames than a person sees move";

    engine->SetDisplayShown(false);
    EXPECT_FALSE(engine->DisplayClockOn());
    const int ticks = host.displayTicks;
    run(4900ms);  // t = 5.9 s: the sixth second is not over
    EXPECT_TRUE(engine->Recording());
    EXPECT_FALSE(engine->DisplayClockOn());
    run(200ms);
    EXPECT_FALSE(engine->Recording()) << "the after-time stop waits for no display";
    EXPECT_EQ(host.displayTicks, ticks) << "nothing is drawn while hidden";
    EXPECT_FALSE(engine->DisplayClockOn());

    engine->SetDisplayShown(true);
    EXPECT_FALSE(engine->DisplayClockOn()) << "idle again";
    engine->SetPlaying(true, 0);
    EXPECT_TRUE(engine->DisplayClockOn());
    engine->btnstopClick();
    EXPECT_FALSE(engine->DisplayClockOn());
}

// Frames that would draw what the display shows pass without a tick; an after-time rule
// still acts within a display interval of its second, and a clock that starts again ticks
// at the display's pace.
TEST_F(EngineRules, TheDisplayClockSleepsThroughSteadyFramesButTheAfterTimeRuleStillActs)
{
    settings.option.stop = true;
    settings.option.stopvalue = QStringLiteral("3");
    host.steadyFrames = 5;  // a tick every 300 ms: 4.2 s would be the first after the 4th second
    engine->btnrecordClick();
    run(3950ms);
    EXPECT_TRUE(engine->Recording());
    EXPECT_GE(host.displayTicks, 12);
    EXPECT_LE(host.displayTicks, 14) << "one tick for six frames";
    run(150ms);
    EXPECT_FALSE(engine->Recording()) << "the after-time stop comes at the display's own pace";

    host.steadyFrames = 0;
    engine->SetPlaying(true, 0);
    const int ticks = host.displayTicks;
    run(1s);
    EXPECT_GE(host.displayTicks - ticks, 19) << "about 20 frames a second again";
    EXPECT_LE(host.displayTicks - ticks, 20);
    engine->btnstopClick();
}

// The capture's buffer: short for a display that can be seen; long while hidden; a quarter
// second while a gate's clocks follow it, shown or hidden, and then handed on a period at a
// time, as the gate judges each period; the same whether hidden before or after the start.
TEST_F(EngineRules, TheCaptureBufferFollowsTheDisplayAndTheGate)
{
    engine->btnrecordClick();
    const audio::HRECORD first = engine->RecordChannel();
    auto buffer = [&] { return fake->captureBuffer(first); };
    auto periods = [&] { return fake->captureInPeriods(first); };
    EXPECT_EQ(buffer(), 500u);
    EXPECT_FALSE(periods());
    engine->SetDisplayShown(false);
    EXPECT_EQ(buffer(), 2000u);
    EXPECT_FALSE(periods());
    struct Gate {
        const char* name;
        std::function<void()> on, off;
    };
    const Gate gates[] = {
        {"a silence rule",
         [&] {
             settings.option.slientstop = true;
             settings.option.slientvalue = QStringLiteral("5");
             engine->SwitchesChanged();
         },
         [&] {
             settings.option.slientstop = false;
             engine->SwitchesChanged();
         }},
        {"sound-activated", [&] { engine->soundcheckOn(); }, [&] { engine->soundcheckOff(); }},
    };
    for (const bool shown : {false, true}) {
        engine->SetDisplayShown(shown);
        const std::uint32_t without = shown ? 500 : 2000;
        for (const Gate& g : gates) {
            g.on();
            EXPECT_EQ(buffer(), 250u) << g.name << (shown ? ", shown" : ", hidden");
            EXPECT_TRUE(periods()) << g.name << (shown ? ", shown" : ", hidden");
            g.off();
            EXPECT_EQ(buffer(), without) << g.name << (shown ? ", shown" : ", hidden");
            EXPECT_FALSE(periods()) << g.name << (shown ? ", shown" : ", hidden");
        }
    }
    engine->btnstopClick();

    engine->SetDisplayShown(false);
    settings.fresh.over = true;
    engine->btnrecordClick();
    ASSERT_TRUE(engine->Recording());
    EXPECT_EQ(fake->captureBuffer(engine->RecordChannel()), 2000u) << "hidden from the start";
    engine->btnstopClick();
}

TEST_F(EngineRules, SilenceNewSplitsAfterAnUnbrokenStretch)
{
    settings.option.slientnew = true;
    settings.option.slientvalue = QStringLiteral("10");
    // 2 s sound, 6 s silence, 1 s sound, 12 s silence: a running total would split at 12 s.
    fake->setSignal(audio::fakeStretches({{88200, 0.5}, {264600, 0.0}, {44100, 0.5}, {529200, 0.0}}));
    engine->btnrecordClick();
    run(7500ms);
    EXPECT_TRUE(engine->SilenceClockOn());
    EXPECT_EQ(engine->SilentSeconds(), 5);
    run(1000ms);  // sound again: the clock stops and its count starts afresh
    EXPECT_FALSE(engine->SilenceClockOn());
    EXPECT_EQ(engine->SilentSeconds(), 0);
    run(10s);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest.wav"));
    run(1s);  // the tenth silent second since 9.1 s
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest-01.wav"));
    EXPECT_TRUE(engine->Recording());
    engine->btnstopClick();
    EXPECT_EQ(history(), (QStringList{"rectest.wav", "rectest-01.wav"}));
}

TEST_F(EngineRules, SilenceStopStopsAndStopDuringSilenceNeverRestarts)
{
    fake->setSignal(audio::fakeSilence());
    settings.option.slientstop = true;
    settings.option.slientvalue = QStringLiteral("3");
    engine->btnrecordClick();
    run(4200ms);
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(host.opened, QStringList{out});

    settings.option.slientstop = false;
    settings.option.slientnew = true;
    settings.option.slientvalue = QStringLiteral("10");
    settings.fresh.name = QStringLiteral("second.wav");
    engine->btnrecordClick();
    run(5s);
    EXPECT_TRUE(engine->SilenceClockOn());
    engine->btnstopClick();
    EXPECT_FALSE(engine->SilenceClockOn());
    EXPECT_EQ(engine->SilentSeconds(), 0);
    run(30s);
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(files(), (QStringList{"rectest.wav", "second.wav"}));
}

TEST_F(EngineRules, SilenceValuesThatNeverFire)
{
    fake->setSignal(audio::fakeSilence());
    settings.option.slientnew = true;
    settings.option.slientvalue = QStringLiteral("0");
    engine->btnrecordClick();
    run(5s);
    settings.option.slientvalue = QStringLiteral("3");  // lowered below the seconds counted
    run(20s);
    settings.option.slientvalue = QStringLiteral("x1");  // not a number: as if empty
    run(5s);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest.wav"));
    engine->btnstopClick();
}

TEST_F(EngineRules, PauseStopsBothClocksAndResumeGoesOn)
{
    fake->setSignal(audio::fakeSilence());
    settings.option.slientnew = true;
    settings.option.slientvalue = QStringLiteral("10");
    engine->btnrecordClick();
    run(3050ms);
    const std::int64_t before = engine->BytesWritten();
    engine->btnpauseClick();
    EXPECT_TRUE(engine->Paused());
    EXPECT_EQ(engine->View().lstatus, QStringLiteral("Pause Recording"));
    EXPECT_FALSE(engine->RecordClockOn());
    EXPECT_FALSE(engine->SilenceClockOn());
    run(30s);  // silence while paused never fires the rule
    EXPECT_EQ(engine->ElapsedSeconds(), 3);
    EXPECT_EQ(engine->BytesWritten(), before);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest.wav"));
    engine->btnpauseClick();
    EXPECT_FALSE(engine->Paused());
    EXPECT_EQ(engine->View().lstatus, QStringLiteral("Recording"));
    run(2s);
    EXPECT_EQ(engine->ElapsedSeconds(), 5);
    EXPECT_GT(engine->BytesWritten(), before);
    EXPECT_TRUE(engine->SilenceClockOn());
    // Stop clears the paused flag: the next recording pauses with one press.
    engine->btnpauseClick();
    engine->btnstopClick();
    EXPECT_FALSE(engine->Paused());
    settings.fresh.name = QStringLiteral("next.wav");
    engine->btnrecordClick();
    engine->btnpauseClick();
    EXPECT_TRUE(engine->Paused());
    engine->btnstopClick();
}

// Over a pause the record clock keeps the part-second it had run: 2.6 s, a pause, 1.6 s show
// four seconds, not three, and at Stop the face shows the audio the file holds.
TEST_F(EngineRules, TheTimeOverAPauseIsTheAudioWritten)
{
    engine->btnrecordClick();
    run(2600ms);
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:02"));
    engine->btnpauseClick();
    run(5s);
    engine->btnpauseClick();
    run(1450ms);
    EXPECT_EQ(engine->ElapsedSeconds(), 4) << "the part-second before the pause is lost";
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:04"));
    run(150ms);
    engine->btnstopClick();
    const std::int64_t seconds = (QFileInfo(out + QStringLiteral("rectest.wav")).size() - 44) / 176400;
    EXPECT_EQ(seconds, 4);
    EXPECT_EQ(engine->View().ltime, TRecorderEngine::TimeText(seconds));
}

// Nothing shows the record clock while the window is hidden: it wakes once in several seconds,
// yet every second counts at once when the window is shown, at a pause, at Stop, and a rule
// still falls due at its own second.
TEST_F(EngineRules, AHiddenRecordClockWakesSeldomYetCountsEverySecond)
{
    settings.option.stop = true;
    settings.option.stopvalue = QStringLiteral("23");
    engine->SetDisplayShown(false);
    engine->btnrecordClick();
    int changes = host.changes;
    run(10500ms);
    EXPECT_EQ(host.changes - changes, 0) << "a tick before the rule's second";
    run(2s);
    engine->SetDisplayShown(true);
    EXPECT_EQ(engine->ElapsedSeconds(), 12) << "shown between two ticks";
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:12"));
    changes = host.changes;
    run(1s);
    EXPECT_EQ(engine->ElapsedSeconds(), 13);
    EXPECT_EQ(host.changes - changes, 1) << "a tick a second while shown";

    engine->SetDisplayShown(false);
    run(3s);
    engine->btnpauseClick();
    EXPECT_EQ(engine->ElapsedSeconds(), 16) << "paused at 16.5 s";
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:16"));
    run(10s);
    engine->btnpauseClick();
    run(7400ms);
    EXPECT_TRUE(engine->Recording()) << "23.9 s of audio";
    run(200ms);
    EXPECT_FALSE(engine->Recording()) << "the after-time stop in its 24th second, hidden or not";
    EXPECT_EQ(engine->ElapsedSeconds(), 24);

    settings.option.stop = false;
    settings.fresh.over = true;
    engine->btnrecordClick();
    ASSERT_TRUE(engine->Recording());
    run(3700ms);
    engine->btnstopClick();
    EXPECT_EQ(engine->ElapsedSeconds(), 3) << "stopped hidden between two ticks";
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:03"));
    EXPECT_EQ((QFileInfo(out + QStringLiteral("rectest.wav")).size() - 44) / 176400, 3);
}

// While the window is shown the display ticks anyway, a few times a second: they count the
// seconds on the face, and the record clock wakes of its own only once in several seconds. Every
// second is on the face by the first display tick after it; a rule still falls due at its own
// second.
TEST_F(EngineRules, AShownRecordClockCountsAtTheDisplayTicksAndWakesSeldom)
{
    settings.option.stop = true;
    settings.option.stopvalue = QStringLiteral("12");
    host.steadyFrames = 5;  // a display tick every 300 ms, as frames queued ahead allow
    engine->btnrecordClick();
    const gui::Clock::Duration start = watchTicks();
    run(12900ms);
    ASSERT_TRUE(engine->Recording());
    EXPECT_EQ(engine->ElapsedSeconds(), 12);
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:12"));
    expectEachTickShowsItsSecond(start);
    // The changes the clock brought: one a second, nearly all at display ticks.
    const std::size_t own = changesOffTicks(start).size();
    EXPECT_EQ(host.changeTimes.size(), 12u);
    EXPECT_LE(own, 3u) << "the record clock woke for " << own << " of 12 seconds";
    run(200ms);
    EXPECT_FALSE(engine->Recording()) << "the after-time stop in its 13th second";
    EXPECT_EQ(engine->ElapsedSeconds(), 13);
}

// Without a rule no span ends on a rule's second: the display ticks of a shown recording end
// every span, and the record clock never wakes of its own; the seconds keep their places, and
// a stop just after a span's end still counts its last second.
TEST_F(EngineRules, AShownRecordClockWithoutARuleNeverWakesOfItsOwn)
{
    host.steadyFrames = 5; // a display tick every 300 ms
    engine->btnrecordClick();
    const gui::Clock::Duration start = watchTicks();
    run(12900ms);
    EXPECT_EQ(engine->ElapsedSeconds(), 12);
    expectEachTickShowsItsSecond(start);
    const std::vector<std::int64_t> own = changesOffTicks(start);
    EXPECT_EQ(host.changeTimes.size(), 12u);
    EXPECT_TRUE(own.empty()) << "the record clock woke of its own " << own.size() << " times, first at " << own.front()
                             << " ms";
    run(2150ms);
    engine->btnstopClick();
    EXPECT_EQ(engine->ElapsedSeconds(), 15) << "stopped 50 ms after the third span's end";
}

// A display that draws as the audio comes needs the clock only for the face's seconds: it
// ticks about once a second, just after each, with every second on the face at its tick; a
// rule still falls due at its own second.
TEST_F(EngineRules, ADisplayThatDrawsAsTheAudioComesTicksJustAfterEachSecond)
{
    const gui::Clock::Duration start = recordWithStopRule("6", TEngineHost::kDrawsAsHeard);
    run(6900ms);
    ASSERT_TRUE(engine->Recording());
    EXPECT_EQ(engine->ElapsedSeconds(), 6);
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:06"));
    expectEachTickShowsItsSecond(start);
    EXPECT_GE(host.tickTimes.size(), 6u);
    EXPECT_LE(host.tickTimes.size(), 8u) << "the display's clock ticked more than once a second";
    for (std::size_t k = 1; k < host.tickTimes.size(); ++k) {
        const gui::Clock::Duration in = host.tickTimes[k] - start;
        EXPECT_LT(in % 1s, 20ms) << "a tick " << in / 1ms << " ms in, not just after a second";
    }
    run(200ms);
    EXPECT_FALSE(engine->Recording()) << "the after-time stop in its 7th second";
}

// A display that draws the face's seconds ahead as well needs the clock only where a span of
// seconds ends: it is told each second's texts and when it comes, two spans ahead; a pause
// leaves it none, and a rule still falls due at its own second.
TEST_F(EngineRules, ADisplayThatDrawsTheSecondsAheadTicksOnlyAtTheSpansEnds)
{
    const gui::Clock::Duration start = recordWithStopRule("12", TEngineHost::kDrawsSecondsAhead);
    run(2300ms);
    const std::vector<TRecorderEngine::TFaceSecond> ahead = engine->FaceSecondsAhead();
    ASSERT_EQ(ahead.size(), 10u);
    for (std::size_t k = 0; k < ahead.size(); ++k) {
        const std::int64_t n = std::int64_t(k) + 1;
        EXPECT_EQ(ahead[k].second, n);
        EXPECT_EQ(ahead[k].ltime, TRecorderEngine::TimeText(n));
        EXPECT_EQ(ahead[k].lsize, TRecorderEngine::SizeText(EstimatedSize(rfWav, n, settings)));
        EXPECT_NEAR(double(ahead[k].inMs), double(std::max<std::int64_t>(0, n * 1000 - 2300)), 5) << n;
    }
    run(9600ms);
    ASSERT_TRUE(engine->Recording());
    EXPECT_EQ(engine->ElapsedSeconds(), 10) << "counted where the second span ended";
    expectEachTickShowsItsSecond(start);
    EXPECT_LE(host.tickTimes.size(), 4u) << "the display's clock ticked more than at the spans' ends";
    engine->btnpauseClick();
    EXPECT_TRUE(engine->FaceSecondsAhead().empty()) << "seconds ahead of a paused recording";
    engine->btnpauseClick();
    run(1200ms);
    EXPECT_FALSE(engine->Recording()) << "the after-time stop in its 13th second";
}

TEST_F(EngineRules, SoundActivatedModeAndItsRefusal)
{
    settings.option.slientstop = true;
    engine->soundcheckOn();
    EXPECT_EQ(engine->View().soundcheck, scUn);
    EXPECT_EQ(host.infos, QStringList{QStringLiteral("During slient track split,sound data active mode can not use ")});
    settings.option.slientstop = false;
    engine->soundcheckOn();
    EXPECT_EQ(engine->View().soundcheck, scOn);
    EXPECT_EQ(host.infos.size(), 1);

    // 2.5 s of sound, 3 s of silence, 2.5 s of sound: silent buffers are dropped and the clock
    // runs only with sound (the switches fall between its ticks, so their order is fixed); the
    // half second left over from the first stretch counts on in the second: five in all.
    fake->setSignal(audio::fakeStretches({{110250, 0.5}, {132300, 0.0}, {110250, 0.5}, {441000, 0.0}}));
    engine->btnrecordClick();
    run(4s);
    EXPECT_FALSE(engine->RecordClockOn());
    EXPECT_EQ(engine->ElapsedSeconds(), 2);
    run(5s);
    EXPECT_EQ(engine->ElapsedSeconds(), 5);
    EXPECT_FALSE(engine->RecordClockOn());
    engine->btnstopClick();
    expectFinalized(QStringLiteral("rectest.wav"), 5 * 176400);
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:05"));
}

TEST_F(EngineRules, TextsOfSizeAndTime)
{
    struct Row { std::int64_t size; const char* text; };
    const Row sizes[] = {{0, "0Bytes"},        {1024, "1024Bytes"},     {1025, "1KB"},
                         {1048576, "1024KB"},  {1048577, "1.00MB"},     {2097152, "2MB"},
                         {1572864, "1.5MB"},   {105119744, "100.MB"},   {1073741824, "1024MB"},
                         {10485760, "10MB"},   {11010048, "10.5MB"},    {1048576000000, "1000MB"},
                         {1099511627776, "1048MB"}};
    for (const Row& r : sizes)
        EXPECT_EQ(TRecorderEngine::SizeText(r.size), QString::fromUtf8(r.text)) << r.size;
    EXPECT_EQ(TRecorderEngine::TimeText(0), QStringLiteral("00:00:00"));
    EXPECT_EQ(TRecorderEngine::TimeText(3661), QStringLiteral("01:01:01"));
    EXPECT_EQ(TRecorderEngine::TimeText(90000), QStringLiteral("25:00:00"));
    EXPECT_EQ(TRecorderEngine::TimeText(359999), QStringLiteral("99:59:59"));
    EXPECT_EQ(TRecorderEngine::TimeText(360000), QStringLiteral("100:00:00"));
    EXPECT_EQ(TRecorderEngine::TimeText(3600 * 1234 + 59), QStringLiteral("1234:00:59"));
}

TEST_F(EngineRules, FailedStartsReturnToIdleWithTheirMessage)
{
    // Output folder that cannot be made: a plain file stands where its parent should be.
    {
        ASSERT_TRUE(QDir().mkpath(out));
        QFile blocker(out + QStringLiteral("a"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    settings.option.output = out + QStringLiteral("a/b/");
    engine->btnrecordClick();
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(host.errors.value(0), QStringLiteral("Cannot create ") + out + QStringLiteral("a/b"));
    settings.option.output = out;

    // WAV file that cannot be created.
    settings.fresh.name = QStringLiteral("missing/x.wav");
    engine->btnrecordClick();
    EXPECT_FALSE(engine->Recording());
    EXPECT_FALSE(engine->RecordClockOn());
    EXPECT_EQ(host.errors.value(1), FileInUseText(out + QStringLiteral("missing/x.wav")));

    // Capture that does not start.
    settings.fresh.name = QStringLiteral("rectest.wav");
    fake->setFailRecordStart(true);
    engine->btnrecordClick();
    EXPECT_FALSE(engine->Recording());
    EXPECT_FALSE(engine->RecordClockOn());
    EXPECT_EQ(host.errors.value(2), QStringLiteral("Couldn't start recording!"));
    EXPECT_TRUE(engine->View().Enabled(ecRecord));
    run(3s);
    EXPECT_EQ(engine->ElapsedSeconds(), 0);
    EXPECT_EQ(host.errors.size(), 3);
}

namespace {
// A WAV writer whose disk fills up after a number of bytes.
class FillingWriter final : public TRecordWriter {
public:
    FillingWriter(const TOptionSettings& o, std::int64_t room) : FWav(o), FRoom(room) {}
    bool Open(const QString& path) override { return FWav.Open(path); }
    TPcmFormat Target() const override { return FWav.Target(); }
    bool Write(const std::uint8_t* data, std::int64_t length) noexcept override
    {
        if (FWav.BytesWritten() + length > FRoom) {
            FError = QStringLiteral("No space left on device");
            return false;
        }
        return FWav.Write(data, length);
    }
    bool Close() override { return FWav.Close(); }
    void Tick() override { FWav.Tick(); }
    std::int64_t BytesWritten() const override { return FWav.BytesWritten(); }

private:
    TWavRecordWriter FWav;
    std::int64_t FRoom;
};
} // namespace

TEST_F(EngineRules, WriteFailureStopsWithOneMessageAndAValidFile)
{
    engine->Formats().Register(rfWav, [](const TRecorderSettings& s) -> std::unique_ptr<TRecordWriter> {
        return std::make_unique<FillingWriter>(s.option, 10 * 17640);
    });
    engine->btnrecordClick();
    run(3s);
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(host.errors, QStringList{TRecorderEngine::StoppedByWriteErrorText(out + QStringLiteral("rectest.wav"),
                                                                                QStringLiteral("No space left on device"))});
    expectFinalized(QStringLiteral("rectest.wav"), 10 * 17640);
    EXPECT_FALSE(engine->RecordClockOn());
}

TEST_F(EngineRules, LostCaptureStopsWithOneMessageAndAValidFile)
{
    engine->btnrecordClick();
    run(1050ms);
    fake->loseServer();
    // The capture thread posts the loss when it wakes, in real time, not on the virtual clock.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !engine->Recording(); }));
    run(100ms);
    EXPECT_FALSE(engine->Recording());
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].startsWith(QStringLiteral("Recording stopped: the sound input was lost.")));
    expectFinalized(QStringLiteral("rectest.wav"));
}

TEST_F(EngineRules, WavNearTheSizeLimitGoesOnInANewFile)
{
    engine->Formats().Register(rfWav, [](const TRecorderSettings& s) -> std::unique_ptr<TRecordWriter> {
        auto w = std::make_unique<TWavRecordWriter>(s.option);
        w->Writer().SetMaxData(14 * 176400);  // four seconds before the ten-second margin
        return w;
    });
    engine->btnrecordClick();
    run(4500ms);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest.wav"));
    run(1s);  // the fifth tick finds less than ten seconds of room
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest-01.wav"));
    EXPECT_TRUE(engine->Recording());
    engine->btnstopClick();
    expectFinalized(QStringLiteral("rectest.wav"));
    EXPECT_EQ(history(), (QStringList{"rectest.wav", "rectest-01.wav"}));
    EXPECT_EQ(host.opened, QStringList{out});
}

// Hidden and with no rule on, nothing but the WAV writer's size limit needs the record clock:
// it sleeps, the seconds are counted when the window shows, and the split still comes with
// room to spare.
TEST_F(EngineRules, AHiddenRecordClockWithoutARuleWakesOnlyForTheWritersLimit)
{
    constexpr std::int64_t kMaxData = 45 * 176400;  // 35 seconds before the ten-second margin
    engine->Formats().Register(rfWav, [](const TRecorderSettings& s) -> std::unique_ptr<TRecordWriter> {
        auto w = std::make_unique<TWavRecordWriter>(s.option);
        w->Writer().SetMaxData(kMaxData);
        return w;
    });
    engine->SetDisplayShown(false);
    engine->btnrecordClick();
    ASSERT_TRUE(engine->Recording());
    const int changes = host.changes;
    run(20500ms);
    EXPECT_EQ(host.changes, changes) << "the hidden clock woke with no rule on";
    engine->SetDisplayShown(true);
    EXPECT_EQ(engine->ElapsedSeconds(), 20);
    EXPECT_EQ(engine->View().ltime, QStringLiteral("00:00:20"));
    engine->SetDisplayShown(false);
    run(14s);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest.wav")) << "34.5 s: ten seconds of room and more";
    run(5s);
    EXPECT_EQ(engine->LastFile(), out + QStringLiteral("rectest-01.wav")) << "not gone on by 39.5 s";
    EXPECT_TRUE(engine->Recording());
    engine->btnstopClick();
    expectFinalized(QStringLiteral("rectest.wav"));
    const std::int64_t first = QFileInfo(out + QStringLiteral("rectest.wav")).size() - 44;
    EXPECT_GE(first, 34 * 176400);
    EXPECT_LE(first, kMaxData - 5 * 176400) << "the split left less than five seconds of room";
}

TEST_F(EngineRules, PlaybackUsesTheRecordClockAndStopEndsIt)
{
    engine->SetPlaying(true, 0);
    EXPECT_TRUE(engine->RecordClockOn());
    run(1100ms);
    engine->btnpauseClick();
    EXPECT_EQ(engine->View().lstatus, QStringLiteral("Pause Playing"));
    EXPECT_FALSE(engine->RecordClockOn());
    engine->btnpauseClick();
    EXPECT_EQ(engine->View().lstatus, QStringLiteral("Playing"));
    EXPECT_TRUE(engine->RecordClockOn());
    engine->btnstopClick();
    EXPECT_FALSE(engine->Playing());
    EXPECT_FALSE(engine->RecordClockOn());
    EXPECT_EQ(host.stopPlayback, 1);
    EXPECT_TRUE(host.opened.isEmpty());
    EXPECT_EQ(engine->ElapsedSeconds(), 0) << "the playback's ticks are not recording seconds";
}

TEST_F(EngineRules, GateThresholdIsAboveOneThousand)
{
    settings.fresh.over = true;
    engine->soundcheckOn();
    ASSERT_EQ(engine->View().soundcheck, scOn);
    for (int level : {1000, -1000, 1001, -1001}) {
        SCOPED_TRACE(level);
        fake->setSignal([level](std::int64_t, std::span<std::int16_t> out) {
            std::fill(out.begin(), out.end(), static_cast<std::int16_t>(level));
        });
        engine->btnrecordClick();
        run(1500ms);
        const bool sound = std::abs(level) > 1000;
        EXPECT_EQ(engine->BytesWritten() > 0, sound);
        EXPECT_EQ(engine->RecordClockOn(), sound);
        EXPECT_EQ(engine->ElapsedSeconds(), sound ? 1 : 0);
        engine->btnstopClick();
    }
}

#include "platform/audio/Bass.h"
#include "platform/audio/FakeBackend.h"
#include "platform/gui/core/Clock.h"
#include "tests/support/Sandbox.h"

#include <QFile>

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace audio;
using namespace std::chrono_literals;

namespace {

class FakeAudio : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<FakeBackend>(clock);
        fake = backend.get();
        setBackend(std::move(backend));
        ASSERT_TRUE(BASS_RecordInit(0));
    }
    void TearDown() override { setBackend(std::make_unique<FakeBackend>()); }

    gui::VirtualClock clock;
    FakeBackend* fake = nullptr;
};

struct Recorded {
    std::mutex lock;
    std::vector<std::size_t> bufferBytes;
    std::vector<DWORD> levelInside;     // BASS_ChannelGetLevel called inside the procedure
    std::vector<DWORD> peakOfBuffer;    // computed from the buffer itself
    std::vector<std::thread::id> threads;
    int stopAfter = -1;                 // return false on this call (1-based)

    RECORDPROC proc()
    {
        return [this](HRECORD handle, const void* buffer, DWORD length, void*) -> BOOL {
            std::lock_guard guard(lock);
            bufferBytes.push_back(length);
            levelInside.push_back(BASS_ChannelGetLevel(handle));
            peakOfBuffer.push_back(peakLevel(static_cast<const std::int16_t*>(buffer), length / 4, 2));
            threads.push_back(std::this_thread::get_id());
            return stopAfter < 0 || int(bufferBytes.size()) < stopAfter;
        };
    }
    std::size_t calls()
    {
        std::lock_guard guard(lock);
        return bufferBytes.size();
    }
    std::size_t totalBytes()
    {
        std::lock_guard guard(lock);
        std::size_t n = 0;
        for (std::size_t b : bufferBytes)
            n += b;
        return n;
    }
};

TEST_F(FakeAudio, CaptureDeliversEveryBufferInsideAdvanceOnItsOwnThread)
{
    Recorded rec;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr);
    ASSERT_NE(ch, 0u);
    clock.advance(1s);
    EXPECT_EQ(rec.calls(), 10u);
    EXPECT_EQ(rec.totalBytes(), 44100u * 4);
    clock.advance(250ms);
    EXPECT_EQ(rec.calls(), 12u);
    for (std::thread::id id : rec.threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_TRUE(BASS_ChannelStop(ch));
    clock.advance(1s);
    EXPECT_EQ(rec.calls(), 12u);
}

TEST_F(FakeAudio, LevelInsideTheProcedureIsThePeakOfTheBufferJustHanded)
{
    // 0.3 s loud, 0.2 s quiet, then silence: each buffer has its own peak.
    fake->setSignal(fakeStretches({{13230, 1.0}, {8820, 0.1}, {1, 0.0}}));
    Recorded rec;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr);
    clock.advance(700ms);
    ASSERT_EQ(rec.calls(), 7u);
    EXPECT_EQ(rec.levelInside, rec.peakOfBuffer);
    EXPECT_GT(rec.peakOfBuffer[0] & 0xFFFF, 32000u);
    EXPECT_EQ(rec.peakOfBuffer[0] >> 16, rec.peakOfBuffer[0] & 0xFFFF);
    EXPECT_NEAR(double(rec.peakOfBuffer[3] & 0xFFFF), 3277, 5);
    EXPECT_EQ(rec.peakOfBuffer[6], 0u);
    EXPECT_EQ(BASS_ChannelGetLevel(ch), 0u);
    BASS_ChannelStop(ch);
}

TEST_F(FakeAudio, ZeroFromTheProcedureEndsTheCapture)
{
    Recorded rec;
    rec.stopAfter = 3;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr);
    clock.advance(2s);
    EXPECT_EQ(rec.calls(), 3u);
    EXPECT_EQ(fake->activeCaptures(), 0);
    EXPECT_TRUE(BASS_ChannelStop(ch));
}

TEST_F(FakeAudio, PauseCorksAndPlayResumes)
{
    Recorded rec;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr);
    clock.advance(300ms);
    EXPECT_TRUE(BASS_ChannelPause(ch));
    clock.advance(1s);
    EXPECT_EQ(rec.calls(), 3u);
    EXPECT_TRUE(BASS_ChannelPlay(ch, kFalse));
    clock.advance(200ms);
    EXPECT_EQ(rec.calls(), 5u);
    BASS_ChannelStop(ch);
}

TEST_F(FakeAudio, LostServerEndsTheCaptureAndIsReportedOnTheGuiThread)
{
    Recorded rec;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr);
    HRECORD reported = 0;
    QThread* reportThread = nullptr;
    QObject::connect(&events(), &AudioEvents::captureLost, &events(), [&](HRECORD h, const QString&) {
        reported = h;
        reportThread = QThread::currentThread();
    });
    clock.advance(200ms);
    fake->loseServer();
    for (int i = 0; i < 200 && reported == 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(reported, ch);
    EXPECT_EQ(reportThread, QCoreApplication::instance()->thread());
    clock.advance(1s);
    EXPECT_EQ(rec.calls(), 2u);
    EXPECT_TRUE(BASS_ChannelStop(ch));
    QObject::disconnect(&events(), &AudioEvents::captureLost, &events(), nullptr);
}

TEST(FakeAudioRealTime, StopReturnsOnlyAfterTheLastCallbackReturned)
{
    auto backend = std::make_unique<FakeBackend>();
    backend->setPeriod(5ms);
    setBackend(std::move(backend));
    ASSERT_TRUE(BASS_RecordInit(0));
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};
    const HRECORD ch = BASS_RecordStart(
        44100, 2, 0,
        [&](HRECORD, const void*, DWORD, void*) -> BOOL {
            inside = true;
            std::this_thread::sleep_for(20ms);
            ++calls;
            inside = false;
            return kTrue;
        },
        nullptr);
    ASSERT_NE(ch, 0u);
    while (calls == 0 && !inside)
        std::this_thread::sleep_for(1ms);
    while (!inside)
        std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(BASS_ChannelStop(ch));
    EXPECT_FALSE(inside);
    const int after = calls;
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calls, after);
    setBackend(std::make_unique<FakeBackend>());
}

TEST_F(FakeAudio, FftOfACaptureFindsTheToneInItsBinAndIsNoneBefore512Frames)
{
    fake->setPeriod(10ms);  // 441 frames per buffer
    fake->setSignal(fakeSine(44100.0 * 20 / 512, 1.0));
    Recorded rec;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr);
    float bins[kFftBins];
    EXPECT_EQ(BASS_ChannelGetData(ch, bins, kDataFft512), kError);
    clock.advance(10ms);
    EXPECT_EQ(BASS_ChannelGetData(ch, bins, kDataFft512), kError);
    clock.advance(10ms);
    ASSERT_EQ(BASS_ChannelGetData(ch, bins, kDataFft512), DWORD(kFftBins * sizeof(float)));
    const int peak = int(std::max_element(bins, bins + kFftBins) - bins);
    EXPECT_EQ(peak, 20);
    EXPECT_NEAR(bins[20], 0.5, 0.01);
    BASS_ChannelStop(ch);
}

struct InputCase {
    const char* what;
    int input;
    DWORD setting;
    int expectOn;           // the input that is on afterwards
    int expectVolumeOf;     // input whose volume is checked
    DWORD expectVolume;
};

void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.what;
}

class FakeInputs : public FakeAudio, public ::testing::WithParamInterface<InputCase> {};

TEST_P(FakeInputs, SwitchAndVolume)
{
    const InputCase& c = GetParam();
    EXPECT_TRUE(BASS_RecordSetInput(c.input, c.setting));
    int on = -1;
    int count = 0;
    for (int i = 0; BASS_RecordGetInputName(i); ++i)
        if (!(BASS_RecordGetInput(i) & kInputOff)) {
            on = i;
            ++count;
        }
    EXPECT_EQ(count, 1) << c.what;
    EXPECT_EQ(on, c.expectOn) << c.what;
    EXPECT_EQ(BASS_RecordGetInput(c.expectVolumeOf) & kInputVolumeMask, c.expectVolume) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, FakeInputs,
                         ::testing::Values(InputCase{"switch on with volume", 1, kInputOn | kInputVolume | 40, 1, 1, 40},
                                           InputCase{"volume only", 2, kInputVolume | 55, 0, 2, 55},
                                           InputCase{"switch only keeps volume", 2, kInputOn | 7, 2, 2, 100},
                                           InputCase{"master sets the input that is on", kMasterInput,
                                                     kInputVolume | 30, 0, 0, 30},
                                           InputCase{"volume above 100 is 100", 0, kInputVolume | 250, 0, 0, 100}));

TEST_F(FakeAudio, DevicesAndInputsAreListedUntilNoneWithTheirTypes)
{
    FakeDevice card{QStringLiteral("Card A"),
                    {{QStringLiteral("Mic"), itMicrophone, 80}, {QStringLiteral("Line"), itLine, 60},
                     {QStringLiteral("Monitor of A"), itWave, 100}},
                    1,
                    {}};
    FakeDevice virt{QStringLiteral("Virtual inputs"), {{QStringLiteral("Null source"), itUndefined, 100}}, 0, {}};
    fake->setDevices({card, virt});
    EXPECT_EQ(BASS_RecordGetDeviceDescription(0), QStringLiteral("Card A"));
    EXPECT_EQ(BASS_RecordGetDeviceDescription(1), QStringLiteral("Virtual inputs"));
    EXPECT_FALSE(BASS_RecordGetDeviceDescription(2));
    ASSERT_TRUE(BASS_RecordInit(0));
    EXPECT_EQ(BASS_RecordGetInputName(2), QStringLiteral("Monitor of A"));
    EXPECT_FALSE(BASS_RecordGetInputName(3));
    EXPECT_EQ(BASS_RecordGetInput(0), (DWORD(itMicrophone) << 24) | kInputOff | 80);
    EXPECT_EQ(BASS_RecordGetInput(1), (DWORD(itLine) << 24) | 60);
    EXPECT_EQ(BASS_RecordGetInput(2) >> 24, DWORD(itWave));
    EXPECT_EQ(BASS_RecordGetInput(3), kError);
    ASSERT_TRUE(BASS_RecordInit(1));
    EXPECT_EQ(BASS_RecordGetInputName(0), QStringLiteral("Null source"));
    EXPECT_FALSE(BASS_RecordGetInputName(1));
    EXPECT_FALSE(BASS_RecordInit(2));
}

TEST_F(FakeAudio, ScriptedFailuresAnswerAsTheCallsDo)
{
    fake->setVersion(0x20001);
    EXPECT_EQ(BASS_GetVersion(), 0x20001u);
    fake->setFailOutputInit(true);
    EXPECT_FALSE(BASS_Init(1, 44100, 0));
    fake->setFailOutputInit(false);
    EXPECT_TRUE(BASS_Init(1, 44100, 0));
    EXPECT_TRUE(BASS_Start());
    EXPECT_TRUE(fake->outputStarted());
    fake->setFailRecordStart(true);
    Recorded rec;
    EXPECT_EQ(BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr), 0u);
    fake->setFailRecordStart(false);
    EXPECT_TRUE(BASS_RecordFree());
    EXPECT_EQ(BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr), 0u) << "no device open";
    BassInfo info;
    EXPECT_FALSE(BASS_GetInfo(&info));
    ASSERT_TRUE(BASS_RecordInit(0));
    ASSERT_TRUE(BASS_GetInfo(&info));
    EXPECT_EQ(info.flags, kInfoContinuousRate);
    EXPECT_EQ(info.maxrate, 384000u);
}

// A canonical WAV file of silence, written byte by byte.
QString writeWav(const QString& path, std::uint32_t rate, std::uint16_t channels, std::uint32_t frames)
{
    QByteArray b;
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.append(char(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { b.append(char(v)); b.append(char(v >> 8)); };
    const std::uint32_t data = frames * channels * 2;
    b.append("RIFF");
    u32(36 + data);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * 2);
    u16(std::uint16_t(channels * 2));
    u16(16);
    b.append("data");
    u32(data);
    b.append(QByteArray(int(data), '\0'));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    return path;
}

TEST_F(FakeAudio, StreamsMoveOnTheClockAndStopAtTheirLength)
{
    const QString file = writeWav(testsupport::makeTempDir() + QStringLiteral("/s.wav"), 22050, 1, 22050);
    const HSTREAM s = BASS_StreamCreateFile(kFalse, file, 0, 0, 0);
    ASSERT_NE(s, 0u) << lastErrorText().toStdString();
    EXPECT_EQ(BASS_ChannelGetLength(s), 44100);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(s, 44100), 1.0);
    EXPECT_EQ(BASS_ChannelGetPosition(s), 0);
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    clock.advance(250ms);
    EXPECT_EQ(BASS_ChannelGetPosition(s), 11024);
    ASSERT_TRUE(BASS_ChannelPause(s));
    clock.advance(1s);
    EXPECT_EQ(BASS_ChannelGetPosition(s), 11024);
    ASSERT_TRUE(BASS_ChannelSetPosition(s, BASS_ChannelSeconds2Bytes(s, 0.5)));
    EXPECT_EQ(BASS_ChannelGetPosition(s), 22050);
    ASSERT_TRUE(BASS_ChannelPlay(s, kFalse));
    clock.advance(2s);
    EXPECT_EQ(BASS_ChannelGetPosition(s), BASS_ChannelGetLength(s));
    EXPECT_FALSE(BASS_ChannelSetPosition(s, 44102));
    EXPECT_TRUE(BASS_StreamFree(s));
    EXPECT_EQ(BASS_ChannelGetPosition(s), -1);
    EXPECT_TRUE(BASS_StreamFree(0));
    EXPECT_EQ(BASS_StreamCreateFile(kFalse, QStringLiteral("/no/such/file.mp3"), 0, 0, 0), 0u);
}

TEST_F(FakeAudio, CaptureConversionsCountFramesOf44100Stereo)
{
    Recorded rec;
    const HRECORD ch = BASS_RecordStart(44100, 2, 0, rec.proc(), nullptr);
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(ch, 176400), 1.0);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(ch, 0.5), 88200);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(ch, 1.0 / 44100 * 1.5) % 4, 0);
    EXPECT_LT(BASS_ChannelBytes2Seconds(9999, 100), 0.0);
    BASS_ChannelStop(ch);
}


// The editor's calls: a scripted server whose mixer changes stick, capture from a named source.
TEST_F(FakeAudio, ScriptedServerTakesMixerChangesAndNamesTheCaptureSource)
{
    EXPECT_FALSE(fake->serverSnapshot()) << "no server scripted";
    ServerSnapshot server;
    server.defaultSink = "out";
    server.defaultSource = "mic";
    server.sinks.push_back({});
    server.sinks.back().name = "out";
    server.sources.push_back({});
    server.sources.back().name = "mic";
    server.sinkInputs.push_back({});
    server.sinkInputs.back().index = 7;
    fake->setServer(server);

    MixerSetting setting;
    setting.volume = 0.5;
    setting.balance = 2.0;
    setting.muted = true;
    EXPECT_TRUE(fake->setMixer(MixerTarget::Sink, "out", setting));
    EXPECT_TRUE(fake->setMixer(MixerTarget::SinkInput, "7", setting));
    EXPECT_FALSE(fake->setMixer(MixerTarget::Source, "out", setting)) << "a sink is not a source";
    const auto snap = fake->serverSnapshot();
    ASSERT_TRUE(snap);
    EXPECT_DOUBLE_EQ(snap->sinks[0].level.volume, 0.5);
    EXPECT_DOUBLE_EQ(snap->sinks[0].level.balance, 1.0) << "clamped";
    EXPECT_TRUE(snap->sinkInputs[0].level.muted);
    EXPECT_FALSE(snap->sources[0].level.muted);

    Recorded r;
    const HRECORD byDefault = fake->recordStartFrom({}, 44100, 2, r.proc(), nullptr);
    ASSERT_NE(byDefault, 0u);
    EXPECT_EQ(fake->captureSource(byDefault), QByteArray("mic"));
    EXPECT_EQ(fake->recordStartFrom({"nowhere"}, 44100, 2, r.proc(), nullptr), 0u);
    EXPECT_EQ(fake->recordStartFrom({"mic"}, 22050, 2, r.proc(), nullptr), 0u);
    clock.advance(250ms);
    EXPECT_GE(r.calls(), 2u);
    EXPECT_TRUE(BASS_ChannelStop(byDefault));
}

} // namespace

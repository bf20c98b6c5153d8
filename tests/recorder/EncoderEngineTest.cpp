// MP3, OGG and WMA recordings made by the engine from the fake sound backend in virtual time:
// the settings matrix checked by ffprobe and ogginfo, empty recordings, a missing Vorbis
// library, encoders that do not open and write errors.
#include "platform/audio/FakeBackend.h"
#include "platform/gui/core/FileIO.h"
#include "recorder/core/Engine.h"
#include "recorder/core/LameEncoder.h"
#include "recorder/core/Mp3Recording.h"
#include "recorder/core/OggRecording.h"
#include "recorder/core/Settings.h"
#include "recorder/core/WmaRecording.h"
#include "tests/recorder/EncoderTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace recorder;
using namespace std::chrono_literals;

namespace {

class Host final : public TEngineHost {
public:
    QStringList errors;
    TAnswer AskOverwrite(const QString&) override { return anYes; }
    void ShowError(const QString& text) override { errors << text; }
    void ShowInformation(const QString&) override {}
    void OpenFolder(const QString&) override {}
};

QString ogginfoComplaints(const QString& path)
{
    if (!testsupport::requireTool(QStringLiteral("ogginfo"), QStringLiteral("vorbis-tools")))
        return QStringLiteral("no ogginfo");
    const auto r = testsupport::runProcess(QStringLiteral("ogginfo"), {path});
    const QString out = QString::fromUtf8(r.out + r.err);
    if (r.exitCode != 0 || out.contains(QStringLiteral("WARNING")) || out.contains(QStringLiteral("ERROR")))
        return out;
    return {};
}

class EncoderEngine : public testing::Test {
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
        QFile::remove(SettingsFileName());
        FreeVorbisDll();
        ASSERT_TRUE(LoadVorbisDll());
        engine = std::make_unique<TRecorderEngine>(settings, host, clock);
    }
    void TearDown() override
    {
        engine.reset();
        audio::setBackend(std::make_unique<audio::FakeBackend>());
        FreeVorbisDll();
        SetVorbisLibraryName(QString());
    }

    // Records for the given time in the given format; the file, or empty when it did not start.
    QString record(int format, std::chrono::milliseconds length, const QString& name)
    {
        settings.fresh.format = format;
        settings.fresh.name = name;
        engine->btnrecordClick();
        if (!engine->Recording())
            return {};
        clock.advance(length);
        engine->btnstopClick();
        EXPECT_FALSE(engine->Recording());
        return engine->LastFile();
    }

    gui::VirtualClock clock;
    audio::FakeBackend* fake = nullptr;
    TRecorderSettings settings;
    Host host;
    std::unique_ptr<TRecorderEngine> engine;
    QString out;
};

// One row of the matrix: a format with its settings and what the file must say.
struct Row {
    const char* name;
    int format;
    std::function<void(TRecorderSettings&)> set;
    const char* codec;
    int rate, channels;
    int minKbps, maxKbps; // equal for constant rates
};

const Row kRows[] = {
    // MP3: every mode, a sample of rates, bit rates and presets.
    {"mp3_cbr_defaults", rfMp3, [](auto&) {}, "mp3", 44100, 2, 128, 128},
    {"mp3_cbr_stereo_48000_320", rfMp3, [](auto& s) { s.option.mp3mode = 0; s.option.mp3rate = 8; s.option.mp3bit = 17; },
     "mp3", 48000, 2, 320, 320},
    {"mp3_cbr_joint_32000_64", rfMp3, [](auto& s) { s.option.mp3mode = 1; s.option.mp3rate = 6; s.option.mp3bit = 7; },
     "mp3", 32000, 2, 64, 64},
    {"mp3_cbr_mono_22050_limited", rfMp3, [](auto& s) { s.option.mp3mode = 3; s.option.mp3rate = 4; s.option.mp3bit = 17; },
     "mp3", 22050, 1, 160, 160},
    {"mp3_cbr_8000_8", rfMp3, [](auto& s) { s.option.mp3rate = 0; s.option.mp3bit = 0; }, "mp3", 8000, 2, 8, 8},
    {"mp3_cbr_11025_low", rfMp3, [](auto& s) { s.option.mp3rate = 1; s.option.mp3bit = 3; s.option.mp3quality = 0; },
     "mp3", 11025, 2, 32, 32},
    {"mp3_abr_128", rfMp3, [](auto& s) { s.option.encodemode = 1; }, "mp3", 44100, 2, 60, 200},
    {"mp3_abr_mono_24000_48", rfMp3, [](auto& s) { s.option.encodemode = 1; s.option.mp3mode = 3; s.option.mp3rate = 5; s.option.mp3bit = 5; },
     "mp3", 24000, 1, 24, 80},
    {"mp3_vbr_q0", rfMp3, [](auto& s) { s.option.encodemode = 2; s.option.mp3vbrquality = 0; }, "mp3", 44100, 2, 32, 324},
    {"mp3_vbr_16000_q9", rfMp3, [](auto& s) { s.option.encodemode = 2; s.option.mp3vbrquality = 9; s.option.mp3rate = 3; },
     "mp3", 16000, 2, 8, 162},
    {"mp3_preset_standard", rfMp3, [](auto& s) { s.option.encodemode = 3; s.option.mp3preset = 6; }, "mp3", 44100, 2, 32, 324},
    {"mp3_preset_cd", rfMp3, [](auto& s) { s.option.encodemode = 3; s.option.mp3preset = 23; }, "mp3", 44100, 2, 192, 192},
    {"mp3_preset_voice_mono", rfMp3, [](auto& s) { s.option.encodemode = 3; s.option.mp3preset = 3; }, "mp3", 44100, 1, 56, 56},
    // WMA: each offered rate and channel count, at the highest offered bit rate.
#define WMA_ROW(R, HZ, CH)                                                                                     \
    {"wma_" #HZ "_" #CH, rfWma,                                                                                        \
     [](auto& s) {                                                                                                     \
         s.wma.rate = R;                                                                                               \
         s.wma.channel = CH;                                                                                           \
         s.wma.bit = WmaOfferedItems(R, CH, false).value_or(QStringList{QStringLiteral("0")}).first().toInt() * 1000; \
     },                                                                                                                \
     "wmav2", HZ, CH + 1, 0, 0}
    WMA_ROW(0, 48000, 0), WMA_ROW(0, 48000, 1), WMA_ROW(1, 44100, 0), WMA_ROW(1, 44100, 1),
    WMA_ROW(2, 32000, 0), WMA_ROW(2, 32000, 1), WMA_ROW(3, 22050, 0), WMA_ROW(3, 22050, 1),
    WMA_ROW(4, 16000, 0), WMA_ROW(4, 16000, 1), WMA_ROW(5, 11025, 0), WMA_ROW(5, 11025, 1),
    WMA_ROW(6, 8000, 0), WMA_ROW(6, 8000, 1),
#undef WMA_ROW
};

// OGG: each rate, mono and stereo, low, middle and high quality.
std::vector<Row> matrix()
{
    std::vector<Row> rows(std::begin(kRows), std::end(kRows));
    static const char* names[3][2][3] = {
        {{"ogg_48000_mono_low", "ogg_48000_mono_middle", "ogg_48000_mono_high"},
         {"ogg_48000_stereo_low", "ogg_48000_stereo_middle", "ogg_48000_stereo_high"}},
        {{"ogg_44100_mono_low", "ogg_44100_mono_middle", "ogg_44100_mono_high"},
         {"ogg_44100_stereo_low", "ogg_44100_stereo_middle", "ogg_44100_stereo_high"}},
        {{"ogg_32000_mono_low", "ogg_32000_mono_middle", "ogg_32000_mono_high"},
         {"ogg_32000_stereo_low", "ogg_32000_stereo_middle", "ogg_32000_stereo_high"}}};
    const int bits[3] = {0, 3, 9};           // "80", "128", "498": quality 0.1, 0.4, 1.0
    const int lo[3] = {20, 40, 140}, hi[3] = {100, 140, 520};
    for (int rate = 0; rate < 3; ++rate)
        for (int channel = 0; channel < 2; ++channel)
            for (int q = 0; q < 3; ++q) {
                const int bit = bits[q];
                rows.push_back({names[rate][channel][q], rfOgg,
                                [=](TRecorderSettings& s) {
                                    s.option.oggrate = rate;
                                    s.option.oggchannel = channel;
                                    s.option.oggbit = bit;
                                },
                                "vorbis", VorbisSampleRate(rate), channel + 1, lo[q], hi[q]});
            }
    return rows;
}

void PrintTo(const Row& c, std::ostream* os) { *os << c.name; }

class EncoderMatrix : public EncoderEngine, public testing::WithParamInterface<Row> {};

TEST_P(EncoderMatrix, RecordingMatchesItsSettings)
{
    const Row& k = GetParam();
    k.set(settings);
    const char* ext[] = {".wav", ".mp3", ".wma", ".ogg"};
    const QString path = record(k.format, 2000ms, QStringLiteral("rec") + QLatin1String(ext[k.format]));
    ASSERT_FALSE(path.isEmpty()) << host.errors.join(u'|').toStdString();
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();

    const enctest::Probe p = enctest::probe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, QLatin1String(k.codec));
    EXPECT_EQ(p.rate, k.rate);
    EXPECT_EQ(p.channels, k.channels);
    if (k.format == rfWma) {
        EXPECT_EQ(p.bitRate, settings.wma.bit);
        EXPECT_EQ(p.format.value(QStringLiteral("tags")).toObject().value(QStringLiteral("title")).toString(),
                  QStringLiteral("Miravel Recorder XP"));
    } else if (k.minKbps == k.maxKbps) {
        EXPECT_EQ(p.bitRate, k.minKbps * 1000);
    } else {
        EXPECT_GE(p.bitRate, k.minKbps * 1000);
        EXPECT_LE(p.bitRate, k.maxKbps * 1000);
    }
    // Priming and last-frame padding: MP3 1105 samples plus a frame; WMA two 2048-sample frames.
    const double slack = k.format == rfOgg ? 0.0 : k.format == rfMp3 ? (1105.0 + 1152) / k.rate : 4096.0 / k.rate;
    EXPECT_GE(p.duration, 2.0 - 0.05);
    EXPECT_LE(p.duration, 2.0 + 0.05 + slack);
    if (k.format == rfOgg) {
        const QString complaints = ogginfoComplaints(path);
        EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, EncoderMatrix, testing::ValuesIn(matrix()),
                         [](const testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

// A stereo input recorded to mono: every format must give what sox's own mix-down gives, not
// a sum that clips once both channels carry sound.
struct MonoInput {
    const char* name;
    double leftHz, rightHz;  // equal frequencies: the same tone on both channels
};

struct MonoFormat {
    const char* name;
    int format;
    std::function<void(TRecorderSettings&)> set;
};

constexpr double kMinus1dB = 0.891;
constexpr int kMonoSeconds = 2;

audio::FakeSignal twoTones(const MonoInput& in)
{
    return [in](std::int64_t first, std::span<std::int16_t> out) {
        const double pi = std::acos(-1.0);
        for (std::size_t i = 0; i < out.size() / 2; ++i) {
            const double t = double(first + std::int64_t(i)) / 44100.0;
            out[2 * i] = std::int16_t(std::lround(kMinus1dB * 32767 * std::sin(2 * pi * in.leftHz * t)));
            out[2 * i + 1] = std::int16_t(std::lround(kMinus1dB * 32767 * std::sin(2 * pi * in.rightHz * t + 0.3)));
        }
    };
}

// The file decoded to 16-bit mono samples at 44100 Hz.
std::vector<std::int16_t> decodeMono(const QString& path)
{
    const auto r = testsupport::runProcess(QStringLiteral("ffmpeg"),
                                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                                            QStringLiteral("1"), QStringLiteral("-")});
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    std::vector<std::int16_t> s(std::size_t(r.out.size()) / 2);
    std::memcpy(s.data(), r.out.constData(), s.size() * 2);
    return s;
}

struct Level {
    double peak = 0, rms = 0;
};

// Over the middle of the file: encoder delay and padding at the ends are silence.
Level levelOf(const std::vector<std::int16_t>& s)
{
    Level l;
    double sum = 0;
    const std::size_t from = s.size() / 10, to = s.size() - s.size() / 10;
    for (std::size_t i = from; i < to; ++i) {
        l.peak = std::max(l.peak, std::abs(double(s[i])) / 32768.0);
        sum += double(s[i]) * s[i];
    }
    l.rms = to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0;
    return l;
}

void PrintTo(const MonoInput& i, std::ostream* os) { *os << i.name; }
void PrintTo(const MonoFormat& f, std::ostream* os) { *os << f.name; }

class MonoMixDown : public EncoderEngine, public testing::WithParamInterface<std::tuple<MonoInput, MonoFormat>> {};

TEST_P(MonoMixDown, MatchesSoxMixDownWithoutClipping)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("sox"), QStringLiteral("sox")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")));
    const auto& [input, format] = GetParam();
    const audio::FakeSignal signal = twoTones(input);
    fake->setSignal(signal);
    format.set(settings);
    const char* ext[] = {".wav", ".mp3", ".wma", ".ogg"};
    const QString path = record(format.format, std::chrono::seconds(kMonoSeconds),
                                QStringLiteral("mono") + QLatin1String(ext[format.format]));
    ASSERT_FALSE(path.isEmpty()) << host.errors.join(u'|').toStdString();
    ASSERT_EQ(enctest::probe(path).channels, 1);

    // The same stereo input, mixed down by sox (no dither, so the samples compare exactly).
    std::vector<std::int16_t> stereo(std::size_t(kMonoSeconds) * 44100 * 2);
    signal(0, stereo);
    const QString dir = testsupport::makeTempDir();
    QFile raw(dir + QStringLiteral("/in.raw"));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(reinterpret_cast<const char*>(stereo.data()), qint64(stereo.size() * 2));
    raw.close();
    const QString ref = dir + QStringLiteral("/ref.wav");
    const auto sox = testsupport::runProcess(
        QStringLiteral("sox"), {QStringLiteral("-D"), QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-r"),
                                QStringLiteral("44100"), QStringLiteral("-e"), QStringLiteral("signed"), QStringLiteral("-b"),
                                QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("2"), raw.fileName(),
                                QStringLiteral("-c"), QStringLiteral("1"), ref});
    ASSERT_TRUE(sox.ok()) << sox.err.toStdString();
    const std::vector<std::int16_t> expected = decodeMono(ref);
    const std::vector<std::int16_t> got = decodeMono(path);
    const Level want = levelOf(expected), have = levelOf(got);

    if (format.format == rfWav && settings.option.wavbit == 1) {
        ASSERT_EQ(got.size(), expected.size());
        int worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::abs(got[i] - expected[i]));
        EXPECT_LE(worst, 1);
    }
    // Lossy and 8-bit files: the same loudness, and no clipping.
    EXPECT_NEAR(20 * std::log10(have.rms / want.rms), 0.0, 0.5) << "rms " << have.rms << " vs " << want.rms;
    EXPECT_LT(have.peak, 0.98);
    EXPECT_LT(have.peak, want.peak * 1.12 + 0.01);
}

const MonoInput kMonoInputs[] = {{"correlated", 1000, 1000}, {"uncorrelated", 1000, 1510}};
const MonoFormat kMonoFormats[] = {
    {"wav16", rfWav, [](auto& s) { s.option.wavchannel = 0; s.option.wavbit = 1; s.option.wavhz = 5; }},
    {"wav8", rfWav, [](auto& s) { s.option.wavchannel = 0; s.option.wavbit = 0; s.option.wavhz = 5; }},
    {"mp3", rfMp3, [](auto& s) { s.option.mp3mode = 3; }},
    {"ogg", rfOgg, [](auto& s) { s.option.oggrate = 1; s.option.oggchannel = 0; s.option.oggbit = 5; }},
    {"wma", rfWma,
     [](auto& s) {
         s.wma.rate = 1;
         s.wma.channel = 0;
         s.wma.bit = WmaOfferedItems(1, 0, false).value_or(QStringList{QStringLiteral("0")}).first().toInt() * 1000;
     }},
};

INSTANTIATE_TEST_SUITE_P(Inputs, MonoMixDown, testing::Combine(testing::ValuesIn(kMonoInputs), testing::ValuesIn(kMonoFormats)),
                         [](const auto& i) {
                             return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
                         });

// Record and Stop with no buffer in between.
TEST_F(EncoderEngine, ZeroLengthRecordingsAreValidFiles)
{
    settings.option.wavchannel = 1;
    const QString wav = record(rfWav, 0ms, QStringLiteral("z.wav"));
    ASSERT_FALSE(wav.isEmpty());
    QFile w(wav);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    const QByteArray h = w.readAll();
    ASSERT_EQ(h.size(), 44);
    EXPECT_EQ(quint8(h[4]) | quint8(h[5]) << 8, 36);
    EXPECT_EQ(quint8(h[40]) | quint8(h[41]) << 8, 0);

    const QString ogg = record(rfOgg, 0ms, QStringLiteral("z.ogg"));
    ASSERT_FALSE(ogg.isEmpty());
    const QString complaints = ogginfoComplaints(ogg);
    EXPECT_TRUE(complaints.isEmpty()) << complaints.toStdString();

    const QString wma = record(rfWma, 0ms, QStringLiteral("z.wma"));
    ASSERT_FALSE(wma.isEmpty());
    const QJsonObject j = testsupport::ffprobe(wma);
    EXPECT_EQ(j.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString(),
              QStringLiteral("asf"));

    const QString mp3 = record(rfMp3, 0ms, QStringLiteral("z.mp3"));
    ASSERT_FALSE(mp3.isEmpty());
    QFile m(mp3);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const QByteArray bytes = m.readAll();
    // Nothing, or the encoder's own frames (one 128 kbit/s frame at 44.1 kHz is 417 bytes).
    EXPECT_TRUE(bytes.isEmpty() || (quint8(bytes[0]) == 0xFF && bytes.size() <= 2 * 418));
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
}

// The real library cannot be made unloadable (FFmpeg loads it too), so the binding's
// library name points at a file that does not exist.
TEST_F(EncoderEngine, WithoutTheVorbisLibraryOggIsRefusedAndTheOthersRecord)
{
    FreeVorbisDll();
    SetVorbisLibraryName(QStringLiteral("libvorbisenc-missing.so.2"));
    EXPECT_FALSE(LoadVorbisDll());

    EXPECT_TRUE(record(rfOgg, 500ms, QStringLiteral("refused.ogg")).isEmpty());
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(host.errors, QStringList{OggLibraryMissingText()});
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("refused.ogg")));
    host.errors.clear();

    settings.option.wavchannel = 1;
    for (int format : {rfWav, rfMp3, rfWma}) {
        const char* ext[] = {"wav", "mp3", "wma"};
        const QString path = record(format, 1000ms, QStringLiteral("works.") + QLatin1String(ext[format]));
        ASSERT_FALSE(path.isEmpty()) << host.errors.join(u'|').toStdString();
        const enctest::Probe p = enctest::probe(path);
        EXPECT_TRUE(p.ok) << path.toStdString();
        EXPECT_NEAR(p.duration, 1.0, 0.2) << path.toStdString();
    }
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
}

// Encoders that refuse their settings are found before the capture starts: one message, Idle.
TEST_F(EncoderEngine, EncoderThatDoesNotOpenLeavesTheEngineIdle)
{
    settings.wma.bit = 8000; // below anything the WMA encoder takes
    EXPECT_TRUE(record(rfWma, 500ms, QStringLiteral("bad.wma")).isEmpty());
    EXPECT_FALSE(engine->Recording());
    EXPECT_EQ(host.errors.size(), 1);
    EXPECT_EQ(fake->activeCaptures(), 0);
    host.errors.clear();

    settings.option.mp3mode = 7; // a mode the MP3 encoder does not know
    EXPECT_TRUE(record(rfMp3, 500ms, QStringLiteral("bad.mp3")).isEmpty());
    EXPECT_FALSE(engine->Recording());
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors[0].startsWith(QStringLiteral("Couldn't open the MP3 encoder")));
    EXPECT_EQ(fake->activeCaptures(), 0);
}

// A disk that fills up: the recording stops with one message, and what was written stays a
// file the tools read.
class EncoderWriteError : public EncoderEngine, public testing::WithParamInterface<int> {};

TEST_P(EncoderWriteError, StopsWithAMessageAndKeepsAReadableFile)
{
    const int format = GetParam();
    settings.fresh.format = format;
    settings.fresh.name = format == rfMp3 ? QStringLiteral("full.mp3") : QStringLiteral("full.ogg");
    engine->btnrecordClick();
    ASSERT_TRUE(engine->Recording());
    clock.advance(1000ms);
    const qint64 atOne = QFileInfo(engine->LastFile()).size();
    clock.advance(1000ms);
    const qint64 atTwo = QFileInfo(engine->LastFile()).size();
    ASSERT_GT(atTwo, atOne) << "the file grows as it is recorded";
    // The limit counts from the start of the file: about one more second of either format.
    gui::testhooks::failWritesAfter(atTwo + (atTwo - atOne));
    clock.advance(4000ms);
    gui::testhooks::failWritesAfter(-1);
    EXPECT_FALSE(engine->Recording());
    ASSERT_EQ(host.errors.size(), 1) << host.errors.join(u'|').toStdString();
    EXPECT_TRUE(host.errors[0].contains(QStringLiteral("Couldn't write the recording"))) << host.errors[0].toStdString();
    const enctest::Probe p = enctest::probe(engine->LastFile());
    EXPECT_TRUE(p.ok);
    EXPECT_GT(p.duration, 1.5);
    EXPECT_LT(p.duration, 4.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, EncoderWriteError, testing::Values(rfMp3, rfOgg),
                         [](const testing::TestParamInfo<int>& i) { return i.param == rfMp3 ? "mp3" : "ogg"; });

} // namespace

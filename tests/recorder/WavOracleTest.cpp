// WAV files we write, read back by sox, ffprobe and Python's wave module; and the header
// reader against files other tools made.
#include "recorder/core/PcmFormat.h"
#include "recorder/core/WavHeaderReader.h"
#include "recorder/core/WavWriter.h"

#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace recorder;
using testsupport::runProcess;

namespace {

// Seconds of a 16-bit stereo 441 Hz tone, as the capture delivers it.
std::vector<std::uint8_t> tone(double seconds)
{
    const int frames = static_cast<int>(seconds * 44100);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * 441 * i / 44100.0)));
        const auto u = static_cast<std::uint16_t>(v);
        for (int c = 0; c < 2; ++c) {
            out[static_cast<std::size_t>(i) * 4 + c * 2] = static_cast<std::uint8_t>(u & 0xFF);
            out[static_cast<std::size_t>(i) * 4 + c * 2 + 1] = static_cast<std::uint8_t>(u >> 8);
        }
    }
    return out;
}

QString soxi(const QString& option, const QString& file)
{
    const auto r = runProcess(QStringLiteral("soxi"), {option, file});
    return r.ok() ? QString::fromUtf8(r.out).trimmed() : QStringLiteral("error: ") + QString::fromUtf8(r.err);
}

} // namespace

TEST(WavOracle, EveryRateWidthAndChannelChoiceReadsBackEverywhere)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("soxi"), QStringLiteral("sox")));
    const QString dir = testsupport::makeTempDir();
    const auto input = tone(1.5);
    struct Made { QString path; int rate, bits, channels; std::int64_t frames; };
    std::vector<Made> made;
    for (int hz = 0; hz < 7; ++hz)
        for (int bit = 0; bit < 2; ++bit)
            for (int ch = 0; ch < 2; ++ch) {
                TOptionSettings o;
                o.wavhz = hz;
                o.wavbit = bit;
                o.wavchannel = ch;
                TWavRecordWriter w(o);
                const TPcmFormat t = w.Target();
                const QString path = dir + QStringLiteral("/%1-%2-%3.wav").arg(t.sampleRate).arg(t.bitsPerSample).arg(t.channels);
                ASSERT_TRUE(w.Open(path));
                TPcmConverter conv(t, CaptureFormat());
                // Capture-like buffers of 4410 frames, the last one shorter.
                for (std::size_t pos = 0; pos < input.size(); pos += 17640) {
                    const auto len = static_cast<std::int64_t>(std::min<std::size_t>(17640, input.size() - pos));
                    std::vector<std::uint8_t> out(static_cast<std::size_t>(conv.MaxOutput(len)));
                    const std::int64_t n = conv.Convert(out.data(), input.data() + pos, len);
                    ASSERT_TRUE(w.Write(out.data(), n));
                    if (pos == 0)
                        w.Tick();
                }
                ASSERT_TRUE(w.Close());
                made.push_back({path, static_cast<int>(t.sampleRate), t.bitsPerSample, t.channels,
                                static_cast<std::int64_t>(t.sampleRate) * 3 / 2});
            }

    QString script = QStringLiteral("import sys, wave\nfor p in sys.argv[1:]:\n"
                                    "    w = wave.open(p)\n"
                                    "    print(w.getframerate(), w.getsampwidth(), w.getnchannels(), w.getnframes())\n");
    QStringList args{QStringLiteral("-c"), script};
    for (const Made& m : made)
        args << m.path;
    const auto py = runProcess(QStringLiteral("/usr/bin/python3"), args);
    ASSERT_TRUE(py.ok()) << py.err.constData();
    const QStringList lines = QString::fromUtf8(py.out).trimmed().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(made.size()));

    for (std::size_t i = 0; i < made.size(); ++i) {
        const Made& m = made[i];
        SCOPED_TRACE(m.path.toStdString());
        EXPECT_EQ(lines[static_cast<qsizetype>(i)],
                  QStringLiteral("%1 %2 %3 %4").arg(m.rate).arg(m.bits / 8).arg(m.channels).arg(m.frames));
        EXPECT_EQ(soxi(QStringLiteral("-r"), m.path), QString::number(m.rate));
        EXPECT_EQ(soxi(QStringLiteral("-c"), m.path), QString::number(m.channels));
        EXPECT_EQ(soxi(QStringLiteral("-b"), m.path), QString::number(m.bits));
        EXPECT_EQ(soxi(QStringLiteral("-s"), m.path), QString::number(m.frames));
        const QJsonObject probe = testsupport::ffprobe(m.path);
        const QJsonObject stream = probe.value(QStringLiteral("streams")).toArray().at(0).toObject();
        EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString(), QString::number(m.rate));
        EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), m.channels);
        EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(),
                  m.bits == 8 ? QStringLiteral("pcm_u8") : QStringLiteral("pcm_s16le"));
        EXPECT_NEAR(probe.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble(),
                    1.5, 0.001);
        // Our own reader agrees.
        TWAVfile h;
        ASSERT_TRUE(h.LoadWavFile(m.path));
        EXPECT_TRUE(h.Valid);
        EXPECT_NEAR(h.Duration(), static_cast<double>(m.frames) / m.rate, 1e-9);
    }
}

namespace {

QByteArray le32(std::uint32_t v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<char>(v >> (8 * i));
    return b;
}

QByteArray le16(std::uint16_t v)
{
    QByteArray b(2, 0);
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>(v >> 8);
    return b;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray fmt16(int channels, int rate, int bits)
{
    const int align = channels * bits / 8;
    return QByteArray("fmt ") + le32(16) + le16(1) + le16(static_cast<std::uint16_t>(channels)) +
           le32(static_cast<std::uint32_t>(rate)) + le32(static_cast<std::uint32_t>(rate * align)) +
           le16(static_cast<std::uint16_t>(align)) + le16(static_cast<std::uint16_t>(bits));
}

struct ReaderRow {
    const char* name;
    // Makes the file; returns false when making failed.
    std::function<bool(const QString&)> make;
    bool valid;
    double duration;   // < 0: take sox's duration
    double tolerance;
    int channels;
    int formatId;
};

} // namespace

TEST(WavHeaderReader, FixtureTable)
{
    const QString dir = testsupport::makeTempDir();
    auto sox = [](const QStringList& args) { return runProcess(QStringLiteral("sox"), args).ok(); };
    const ReaderRow rows[] = {
        {"canonical",
         [](const QString& p) {
             return writeBytes(p, QByteArray("RIFF") + le32(176436) + "WAVE" + fmt16(2, 44100, 16) + "data" +
                                      le32(176400) + QByteArray(176400, 0));
         },
         true, 1.0, 0.001, 2, 1},
        {"sox 16-bit stereo",
         [&](const QString& p) { return sox({"-n", "-r", "22050", "-c", "2", "-b", "16", p, "synth", "2.5", "sine", "300"}); },
         true, -1, 0.001, 2, 1},
        {"8-bit mono",
         [&](const QString& p) { return sox({"-n", "-r", "8000", "-c", "1", "-b", "8", p, "synth", "1.25", "sine", "300"}); },
         true, -1, 0.001, 1, 1},
        {"ms-adpcm with fact",
         [&](const QString& p) {
             return sox({"-n", "-r", "22050", "-c", "1", "-e", "ms-adpcm", p, "synth", "2", "sine", "300"});
         },
         true, -1, 0.05, 1, 2},
        {"ffmpeg, LIST after fmt",
         [&](const QString& p) {
             return runProcess(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                                                          "sine=frequency=300:sample_rate=44100:duration=3",
                                                          "-metadata", "title=x", p})
                 .ok();
         },
         true, -1, 0.001, 1, 1},
        {"IEEE float",
         [&](const QString& p) { return sox({"-n", "-r", "44100", "-c", "2", "-e", "floating-point", "-b", "32", p,
                                             "synth", "1", "sine", "300"}); },
         true, -1, 0.001, 2, 3},
        {"LIST before fmt",
         [](const QString& p) {
             const QByteArray list = QByteArray("LIST") + le32(4) + "INFO";
             const QByteArray body = QByteArray("WAVE") + list + fmt16(2, 44100, 16) + "data" + le32(1764) + QByteArray(1764, 0);
             return writeBytes(p, QByteArray("RIFF") + le32(static_cast<std::uint32_t>(body.size())) + body);
         },
         false, 0, 0, 0, 0},
        {"unpatched at start (36 and 0)",
         [](const QString& p) {
             return writeBytes(p, QByteArray("RIFF") + le32(36) + "WAVE" + fmt16(2, 44100, 16) + "data" + le32(0) +
                                      QByteArray(88200, 0));
         },
         true, 0, 0, 2, 1},
        // A rate of 2^31 or more is no rate (it read as a negative one, and so did the duration).
        {"rates past 2^31 with a fact count",
         [](const QString& p) {
             const QByteArray fmt = QByteArray("fmt ") + le32(16) + QByteArray("\x01\x00\x02\x00", 4) + le32(0x80000000u) +
                                    le32(0xFFFFFFF0u) + QByteArray("\x04\x00\x10\x00", 4);
             const QByteArray body = QByteArray("WAVE") + fmt + "fact" + le32(4) + le32(44100) + "data" + le32(400) + QByteArray(400, 0);
             return writeBytes(p, QByteArray("RIFF") + le32(static_cast<std::uint32_t>(body.size())) + body);
         },
         true, 0, 0, 2, 1},
        {"never patched (0)",
         [](const QString& p) {
             return writeBytes(p, QByteArray("RIFF") + le32(0) + "WAVE" + fmt16(2, 44100, 16) + "data" + le32(0) +
                                      QByteArray(88200, 0));
         },
         true, 0, 0, 2, 1},
    };
    for (const ReaderRow& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = dir + QLatin1Char('/') + QString::fromUtf8(r.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                             QStringLiteral(".wav");
        ASSERT_TRUE(r.make(path));
        TWAVfile h;
        ASSERT_TRUE(h.LoadWavFile(path));
        EXPECT_EQ(h.Valid, r.valid);
        double expected = r.duration;
        if (expected < 0)
            expected = soxi(QStringLiteral("-D"), path).toDouble();
        EXPECT_NEAR(h.Duration(), expected, r.tolerance);
        if (r.formatId == 2) {  // sox counts whole ADPCM blocks; the fact chunk has the true count
            EXPECT_EQ(h.SampleNumber, 44100);
        }
        if (r.valid) {
            EXPECT_EQ(h.Channels, r.channels);
            EXPECT_EQ(h.FormatID, r.formatId);
        }
    }
}

TEST(WavHeaderReader, UnreadableAndShortFilesAnswerFalse)
{
    const QString dir = testsupport::makeTempDir();
    TWAVfile h;
    EXPECT_FALSE(h.LoadWavFile(dir + QStringLiteral("/none.wav")));
    ASSERT_TRUE(writeBytes(dir + QStringLiteral("/short.wav"), QByteArray("RIFF") + le32(30) + "WAVEfmt "));
    EXPECT_FALSE(h.LoadWavFile(dir + QStringLiteral("/short.wav")));
    EXPECT_FALSE(h.Valid);
    EXPECT_EQ(h.Duration(), 0);
}

TEST(WavHeaderReader, NeverPatchedGivesSizesOfEight)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/np.wav");
    ASSERT_TRUE(writeBytes(path, QByteArray("RIFF") + le32(0) + "WAVE" + fmt16(2, 44100, 16) + "data" + le32(0)));
    TWAVfile h;
    ASSERT_TRUE(h.LoadWavFile(path));
    EXPECT_EQ(h.FileSize, 8);
    EXPECT_EQ(h.HeaderSize, 8);
    EXPECT_EQ(h.ChannelModeName(), QStringLiteral("Stereo"));
}

// The encoders as the engine drives them: each format's writer from the format registry,
// fed with PCM in the format it asks for; the files checked by ffprobe and ogginfo.
#include "recorder/core/OggRecording.h"
#include "recorder/core/RecordFormat.h"
#include "recorder/core/WmaRecording.h"
#include "tests/recorder/EncoderTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace recorder;

namespace {

std::unique_ptr<TRecordWriter> makeWriter(int format, const TRecorderSettings& settings)
{
    TFormatRegistry registry;
    InstallStandardFormats(registry);
    return registry.Create(format, settings);
}

// Records seconds of test PCM through the writer; the file's path.
QString record(TRecordWriter& writer, double seconds, const QString& name)
{
    const QString path = testsupport::makeTempDir() + u'/' + name;
    EXPECT_TRUE(writer.Open(path)) << writer.ErrorText().toStdString();
    const TPcmFormat t = writer.Target();
    EXPECT_EQ(t.bitsPerSample, 16);
    const auto pcm = enctest::makePcm(int(t.sampleRate), t.channels, seconds);
    EXPECT_TRUE(enctest::feed(pcm, t.channels, [&](std::span<const std::byte> b) {
        return writer.Write(reinterpret_cast<const std::uint8_t*>(b.data()), std::int64_t(b.size()));
    }));
    EXPECT_TRUE(writer.Close()) << writer.ErrorText().toStdString();
    return path;
}

struct WmaCase {
    int rateIndex;
    int channelIndex;
    int bitIndex; // in the offered list
};

void PrintTo(const WmaCase& c, std::ostream* os)
{
    *os << c.rateIndex << '/' << c.channelIndex << '/' << c.bitIndex;
}

class WmaOracle : public testing::TestWithParam<WmaCase> {};

TEST_P(WmaOracle, FileMatchesTheSettingsAndCarriesTheAttributes)
{
    const WmaCase& k = GetParam();
    const auto offered = WmaOfferedItems(k.rateIndex, k.channelIndex, false);
    ASSERT_TRUE(offered.has_value());
    ASSERT_FALSE(offered->isEmpty());
    TRecorderSettings s;
    s.wma.rate = k.rateIndex;
    s.wma.channel = k.channelIndex;
    s.wma.bit = offered->value(std::min<qsizetype>(k.bitIndex, offered->size() - 1)).toInt() * 1000;
    auto writer = makeWriter(rfWma, s);
    ASSERT_TRUE(writer);
    const int rate = WmaRate(s.wma), channels = WmaChannels(s.wma);
    EXPECT_EQ(writer->Target(), PcmFormat(16, rate, channels));
    const double seconds = 2.0;
    const QString path = record(*writer, seconds, QStringLiteral("r.wma"));

    const enctest::Probe p = enctest::probe(path);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.codec, QStringLiteral("wmav2"));
    EXPECT_EQ(p.rate, rate);
    EXPECT_EQ(p.channels, channels);
    EXPECT_EQ(p.bitRate, s.wma.bit);
    // wmav2 frames hold 2048 samples (1024 at low rates); the last one is padded.
    EXPECT_NEAR(p.duration, seconds, 0.05 + 2.0 * 2048 / rate);
    EXPECT_LE(QFileInfo(path).size() * 8.0 / seconds, 1.1 * s.wma.bit + 8 * 4096);

    const QJsonObject tags = p.format.value(QStringLiteral("tags")).toObject();
    const QString name = QStringLiteral("Miravel Recorder XP");
    EXPECT_EQ(tags.value(QStringLiteral("title")).toString(), name);
    EXPECT_EQ(tags.value(QStringLiteral("artist")).toString(), name);
    EXPECT_EQ(tags.value(QStringLiteral("comment")).toString(), QStringLiteral("Made by Miravel Recorder XP"));
    EXPECT_EQ(tags.value(QStringLiteral("copyright")).toString(), name);
    EXPECT_EQ(tags.value(QStringLiteral("album")).toString(), name);
    EXPECT_EQ(tags.value(QStringLiteral("genre")).toString(), QStringLiteral("pop"));
    EXPECT_EQ(tags.value(QStringLiteral("WM/Year")).toString(), QStringLiteral("2003"));
    EXPECT_TRUE(tags.value(QStringLiteral("WM/PromotionURL")).toString().startsWith(QStringLiteral("https://")));
    EXPECT_EQ(tags.value(QStringLiteral("WM/AlbumCoverURL")), tags.value(QStringLiteral("WM/PromotionURL")));
}

std::vector<WmaCase> wmaMatrix()
{
    std::vector<WmaCase> rows;
    for (int rate = 0; rate < 7; ++rate)
        for (int channel : {0, 1})
            for (int bit : {0, 3})
                rows.push_back({rate, channel, bit});
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Matrix, WmaOracle, testing::ValuesIn(wmaMatrix()),
                         [](const testing::TestParamInfo<WmaCase>& i) {
                             return QStringLiteral("rate%1_%2_bit%3")
                                 .arg(lists::item(lists::wmaRates(), i.param.rateIndex))
                                 .arg(i.param.channelIndex ? "stereo" : "mono")
                                 .arg(i.param.bitIndex)
                                 .toStdString();
                         });

// The audio layer's encoder starts every stream with one frame of silence (decoders drop
// the first frame), so an empty recording holds that frame and the flush: no audio of ours.
TEST(WmaWriter, ZeroLengthHasAHeaderAndOnlyTheEncodersFrames)
{
    auto writer = makeWriter(rfWma, TRecorderSettings{});
    const QString path = testsupport::makeTempDir() + QStringLiteral("/z.wma");
    ASSERT_TRUE(writer->Open(path));
    ASSERT_TRUE(writer->Close());
    const QJsonObject j = testsupport::ffprobe(path);
    ASSERT_FALSE(j.isEmpty()) << "ffprobe refused the file";
    const QJsonObject format = j.value(QStringLiteral("format")).toObject();
    EXPECT_EQ(format.value(QStringLiteral("format_name")).toString(), QStringLiteral("asf"));
    EXPECT_EQ(format.value(QStringLiteral("tags")).toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Miravel Recorder XP"));
    const auto packets = testsupport::runProcess(
        QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
                                    QStringLiteral("-show_entries"), QStringLiteral("stream=nb_read_packets"),
                                    QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    EXPECT_LE(packets.out.trimmed().toInt(), 2);
    EXPECT_LT(format.value(QStringLiteral("duration")).toString().toDouble(), 0.1);
}

TEST(WmaWriter, EncoderThatDoesNotOpenIsReportedBeforeAnyTag)
{
    TRecorderSettings s;
    s.wma.bit = 8000; // below what the encoder takes
    auto writer = makeWriter(rfWma, s);
    const QString path = testsupport::makeTempDir() + QStringLiteral("/bad.wma");
    EXPECT_FALSE(writer->Open(path));
    EXPECT_FALSE(writer->ErrorText().isEmpty());
    const std::uint8_t pcm[8] = {};
    EXPECT_FALSE(writer->Write(pcm, 8));
}

// MP3 and OGG through the same hook: default settings, Mono and other rates convert.
struct HookCase {
    const char* name;
    int format;
    TOptionSettings option;
    const char* codec;
    int rate, channels;
};
TOptionSettings opt(auto f)
{
    TOptionSettings o;
    f(o);
    return o;
}
const HookCase kHookCases[] = {
    {"mp3_defaults", rfMp3, {}, "mp3", 44100, 2},
    {"mp3_mono_22050", rfMp3, opt([](auto& o) { o.mp3mode = 3; o.mp3rate = 4; }), "mp3", 22050, 1},
    {"mp3_vbr_48000", rfMp3, opt([](auto& o) { o.encodemode = 2; o.mp3rate = 8; }), "mp3", 48000, 2},
    {"ogg_defaults", rfOgg, {}, "vorbis", 44100, 2},
    {"ogg_mono_48000", rfOgg, opt([](auto& o) { o.oggchannel = 0; o.oggrate = 0; }), "vorbis", 48000, 1},
};
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

class EncoderHook : public testing::TestWithParam<HookCase> {};

TEST_P(EncoderHook, WriterFromTheRegistryRecords)
{
    const HookCase& k = GetParam();
    TRecorderSettings s;
    s.option = k.option;
    auto writer = makeWriter(k.format, s);
    ASSERT_TRUE(writer);
    EXPECT_EQ(writer->Target(), PcmFormat(16, k.rate, k.channels));
    const QString path = record(*writer, 1.5, QStringLiteral("r.") + QLatin1String(k.codec));
    const enctest::Probe p = enctest::probe(path);
    EXPECT_EQ(p.codec, QLatin1String(k.codec));
    EXPECT_EQ(p.rate, k.rate);
    EXPECT_EQ(p.channels, k.channels);
    EXPECT_NEAR(p.duration, 1.5, 0.1);
}
INSTANTIATE_TEST_SUITE_P(Formats, EncoderHook, testing::ValuesIn(kHookCases),
                         [](const testing::TestParamInfo<HookCase>& i) { return std::string(i.param.name); });

} // namespace

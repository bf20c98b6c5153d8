#include "recorder/core/PcmFormat.h"
#include "recorder/core/WavWriter.h"

#include "tests/support/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace recorder;

namespace {

std::vector<std::uint8_t> stereo16(const std::vector<std::pair<int, int>>& frames)
{
    std::vector<std::uint8_t> out;
    for (auto [l, r] : frames)
        for (int v : {l, r}) {
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            out.push_back(static_cast<std::uint8_t>(u & 0xFF));
            out.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    return out;
}

std::vector<int> samples16(const std::vector<std::uint8_t>& bytes, std::int64_t n)
{
    std::vector<int> out;
    for (std::int64_t i = 0; i + 1 < n; i += 2)
        out.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8))));
    return out;
}

std::vector<int> convert(const TPcmFormat& target, const std::vector<std::uint8_t>& in, const TPcmFormat& source)
{
    std::vector<std::uint8_t> out(static_cast<std::size_t>(OutputSize(target, source, std::ssize(in)) + 64));
    const std::int64_t n = ConvertPcm(target, out.data(), std::ssize(in), in.data(), source);
    if (target.bitsPerSample == 8)
        return std::vector<int>(out.begin(), out.begin() + n);
    return samples16(out, n);
}

const int kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

} // namespace

TEST(PcmFormat, SetPcmFormatFillsTheRecord)
{
    struct Row { int bits, rate, channels; std::uint16_t align; std::uint32_t byteRate; };
    const Row rows[] = {{16, 44100, 2, 4, 176400}, {8, 8000, 1, 1, 8000}, {8, 22050, 2, 2, 44100},
                        {16, 48000, 1, 2, 96000}};
    for (const Row& r : rows) {
        TPcmFormat f;
        SetPcmFormat(f, r.bits, r.rate, r.channels);
        EXPECT_EQ(f.formatTag, 1);
        EXPECT_EQ(f.blockAlign, r.align) << r.bits << "/" << r.rate << "/" << r.channels;
        EXPECT_EQ(f.byteRate, r.byteRate);
        EXPECT_EQ(f.extraSize, 0);
    }
}

TEST(PcmFormat, OutputSizeEstimates)
{
    const TPcmFormat src = CaptureFormat();
    struct Row { TPcmFormat target; std::int64_t in, out; };
    const Row rows[] = {
        {PcmFormat(16, 44100, 2), 17640, 17640},
        {PcmFormat(16, 22050, 2), 17640, 8820},
        {PcmFormat(8, 44100, 1), 17640, 4410},
        {PcmFormat(16, 48000, 2), 176400, 192000},
        {PcmFormat(8, 11025, 1), 6, 0},  // one and a half frames: rounds to two, then a quarter of it
        {PcmFormat(16, 8000, 1), 0, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(OutputSize(r.target, src, r.in), r.out) << r.target.sampleRate << " " << r.in;
}

TEST(ConvertPcm, EightBitMapping)
{
    const auto in = stereo16({{0, 0}, {32767, 32767}, {-32768, -32768}, {127, -129}, {-32640, 32639}});
    EXPECT_EQ(convert(PcmFormat(8, 44100, 2), in, CaptureFormat()),
              (std::vector<int>{128, 128, 255, 255, 0, 0, 128, 127, 1, 255}));
    // 8-bit back to 16-bit: 0 is the lowest value, 128 silence.
    const std::vector<std::uint8_t> bytes{0, 128, 255, 1};
    EXPECT_EQ(convert(PcmFormat(16, 44100, 2), bytes, PcmFormat(8, 44100, 2)),
              (std::vector<int>{-32768, 0, 32512, -32512}));
}

TEST(ConvertPcm, MonoMixAveragesTheChannels)
{
    const auto in = stereo16({{0, 0}, {20000, 20000}, {-20000, -20000}, {100, -50}, {32767, 32767},
                              {32767, -32768}, {-32768, -32768}});
    EXPECT_EQ(convert(PcmFormat(16, 44100, 1), in, CaptureFormat()),
              (std::vector<int>{0, 20000, -20000, 25, 32767, 0, -32768}));
    EXPECT_EQ(convert(PcmFormat(8, 44100, 1), in, CaptureFormat()),
              (std::vector<int>{128, 206, 50, 128, 255, 128, 0}));
    // Mono to stereo repeats channel 0.
    const std::vector<std::uint8_t> mono{0x10, 0x00, 0xF0, 0xFF};
    EXPECT_EQ(convert(PcmFormat(16, 44100, 2), mono, PcmFormat(16, 44100, 1)), (std::vector<int>{16, 16, -16, -16}));
}

TEST(ConvertPcm, RateChangesDropOrRepeatWholeFrames)
{
    std::vector<std::pair<int, int>> frames;
    for (int i = 0; i < 44100; ++i)
        frames.emplace_back(i - 22050, 22050 - i);
    const auto in = stereo16(frames);
    // 22050 Hz keeps every second frame.
    const auto half = convert(PcmFormat(16, 22050, 2), in, CaptureFormat());
    ASSERT_EQ(half.size(), 44100u);
    for (std::size_t k = 0; k < half.size() / 2; k += 997)
        EXPECT_EQ(half[2 * k], frames[2 * k + 1].first);
    EXPECT_EQ(half[1], frames[1].second);
    // 11025 Hz mono keeps every fourth, the channels' average.
    const auto quarter = convert(PcmFormat(16, 11025, 1), in, CaptureFormat());
    ASSERT_EQ(quarter.size(), 11025u);
    for (std::size_t k = 0; k < quarter.size(); k += 331)
        EXPECT_EQ(quarter[k], (frames[4 * k + 2].first + frames[4 * k + 2].second + 1) >> 1) << k;
    // 48000 Hz repeats a frame about every eleventh, keeping the order.
    const auto up = convert(PcmFormat(16, 48000, 2), in, CaptureFormat());
    EXPECT_NEAR(static_cast<double>(up.size()) / 2, 48000.0, 1.0);
    int repeats = 0;
    for (std::size_t k = 2; k < up.size(); k += 2) {
        EXPECT_GE(up[k], up[k - 2]) << k;  // never goes back
        repeats += up[k] == up[k - 2];
    }
    EXPECT_NEAR(repeats, 48000 - 44100, 2);
}

// The converter of a recording must give, buffer by buffer, exactly the one-shot result:
// same bytes, exact frame totals, never more than its stated bound per buffer.
class ConverterTotals : public ::testing::TestWithParam<std::tuple<int, int, int>> {};

TEST_P(ConverterTotals, ManyOddBuffersGiveTheOneShotResult)
{
    const auto [rate, bits, channels] = GetParam();
    const TPcmFormat target = PcmFormat(bits, rate, channels);
    const TPcmFormat source = CaptureFormat();
    std::mt19937 rng(rate * 31 + bits + channels);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    const int seconds = 3;
    std::vector<std::pair<int, int>> frames(44100 * seconds);
    for (auto& f : frames)
        f = {sample(rng), sample(rng)};
    const auto in = stereo16(frames);

    std::vector<std::uint8_t> whole(static_cast<std::size_t>(OutputSize(target, source, std::ssize(in)) + 64));
    TPcmConverter once(target, source);
    whole.resize(static_cast<std::size_t>(once.Convert(whole.data(), in.data(), std::ssize(in))));

    TPcmConverter conv(target, source);
    std::vector<std::uint8_t> chunked;
    std::uniform_int_distribution<int> size(1, 1500);
    std::size_t pos = 0;
    while (pos < in.size()) {
        const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(size(rng)) * 4, in.size() - pos);
        const std::int64_t bound = conv.MaxOutput(static_cast<std::int64_t>(len));
        std::vector<std::uint8_t> out(static_cast<std::size_t>(bound) + 16, 0xAA);
        const std::int64_t n = conv.Convert(out.data(), in.data() + pos, static_cast<std::int64_t>(len));
        ASSERT_LE(n, bound);
        chunked.insert(chunked.end(), out.begin(), out.begin() + n);
        pos += len;
    }
    EXPECT_EQ(chunked, whole);
    EXPECT_EQ(static_cast<std::int64_t>(chunked.size()), std::int64_t{seconds} * rate * target.blockAlign);
}

INSTANTIATE_TEST_SUITE_P(EveryTarget, ConverterTotals,
                         ::testing::Combine(::testing::ValuesIn(kRates), ::testing::Values(8, 16),
                                            ::testing::Values(1, 2)));

TEST(ConvertPcm, OneShotStaysWithinOutputSizePlusOneFrame)
{
    for (int rate : kRates)
        for (int bits : {8, 16})
            for (int channels : {1, 2}) {
                const TPcmFormat t = PcmFormat(bits, rate, channels);
                std::vector<std::uint8_t> in(20000 * 4, 0), out(30000 * 4);
                for (std::int64_t frames = 0; frames <= 2000; frames += 7) {
                    const std::int64_t n = ConvertPcm(t, out.data(), frames * 4, in.data(), CaptureFormat());
                    ASSERT_LE(n, OutputSize(t, CaptureFormat(), frames * 4) + t.blockAlign)
                        << rate << "/" << bits << "/" << channels << " frames " << frames;
                }
            }
}

TEST(WavWriter, HeaderSizesFollowTheDataWhileRecordingAndAtClose)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/w.wav");
    TWavWriter w;
    ASSERT_TRUE(w.Create(path, PcmFormat(8, 22050, 1)));
    auto header = [&] {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    auto u32 = [](const QByteArray& b, int at) {
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
                                          static_cast<std::uint8_t>(b[at + 2]) << 16 |
                                          static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24);
    };
    QByteArray h = header();
    ASSERT_EQ(h.size(), 44);
    EXPECT_EQ(h.left(4), "RIFF");
    EXPECT_EQ(u32(h, 4), 36u);
    EXPECT_EQ(u32(h, 40), 0u);
    EXPECT_EQ(u32(h, 24), 22050u);
    EXPECT_EQ(u32(h, 28), 22050u);

    std::vector<std::uint8_t> data(1001, 128);  // odd-sized 8-bit mono: no pad byte
    ASSERT_TRUE(w.Write(data.data(), std::ssize(data)));
    h = header();
    EXPECT_EQ(u32(h, 4), 1001u + 36) << "the header follows every buffer written";
    EXPECT_EQ(u32(h, 40), 1001u);
    ASSERT_TRUE(w.Patch());
    EXPECT_EQ(header(), h) << "a patch of what the header already says changes nothing";
    ASSERT_TRUE(w.Write(data.data(), 500));
    ASSERT_TRUE(w.Close());
    h = header();
    EXPECT_EQ(h.size(), 44 + 1501);
    EXPECT_EQ(u32(h, 4), static_cast<std::uint32_t>(h.size() - 8));
    EXPECT_EQ(u32(h, 40), static_cast<std::uint32_t>(h.size() - 44));
}

TEST(WavWriter, StopsAtTheDataLimitOnAWholeFrame)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/limit.wav");
    TWavRecordWriter w(TOptionSettings{});  // 44100 Hz, 16-bit, mono
    ASSERT_TRUE(w.Open(path));
    w.Writer().SetMaxData(44100 * 2 * 12 + 1);
    std::vector<std::uint8_t> second(88200, 1);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(w.Write(second.data(), std::ssize(second)));
    EXPECT_FALSE(w.NearLimit()) << "ten seconds and a byte of room left";
    ASSERT_TRUE(w.Write(second.data(), std::ssize(second)));
    EXPECT_TRUE(w.NearLimit()) << "less than ten seconds of room left";
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(w.Write(second.data(), std::ssize(second)));
    EXPECT_EQ(w.Writer().DataWritten(), 44100 * 2 * 12);
    ASSERT_TRUE(w.Close());
    EXPECT_EQ(QFileInfo(path).size(), 44 + 44100 * 2 * 12);
}

TEST(WavWriter, UncreatableFileGivesTheInUseMessage)
{
    TWavRecordWriter w(TOptionSettings{});
    const QString path = testsupport::makeTempDir() + QStringLiteral("/missing/x.wav");
    EXPECT_FALSE(w.Open(path));
    EXPECT_EQ(w.ErrorText(),
              QStringLiteral("The following file is being used by another program, please change the file name.\n") + path);
}

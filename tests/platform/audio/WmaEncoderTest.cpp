#include "platform/audio/Bass.h"
#include "tests/platform/audio/AudioFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace audio;

namespace {

struct EncodeCase {
    DWORD rate;
    DWORD channels;
    DWORD bitrate;
};

void PrintTo(const EncodeCase& c, std::ostream* os)
{
    *os << c.rate << " Hz " << c.channels << " ch " << c.bitrate << " bit/s";
}

// Noise at the given rate and channel count, handed over in 100 ms buffers.
bool writeNoise(HWMENCODE enc, const EncodeCase& c, double seconds)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-12000, 12000);
    const auto frames = std::size_t(c.rate / 10);
    std::vector<std::int16_t> buffer(frames * c.channels);
    for (int b = 0; b < int(seconds * 10); ++b) {
        for (auto& v : buffer)
            v = std::int16_t(sample(random));
        if (!BASS_WMA_EncodeWrite(enc, buffer.data(), DWORD(buffer.size() * 2)))
            return false;
    }
    return true;
}

class WmaEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(WmaEncode, TwentySecondsKeepRateChannelsTagsAndBitRate)
{
    const EncodeCase c = GetParam();
    const QString path = testsupport::makeTempDir() + QStringLiteral("/rec.wma");
    const HWMENCODE enc = BASS_WMA_EncodeOpenFile(c.rate, c.channels, kWmaEncodeTags, c.bitrate, path);
    ASSERT_NE(enc, 0u) << lastErrorText().toStdString();
    const std::pair<const char*, const char*> tags[] = {
        {"Title", "Morning take"},   {"Author", "Ünïcode Ärtist"}, {"Description", "a comment"},
        {"Copyright", "(c) us"},     {"WM/AlbumTitle", "Album"},   {"WM/Genre", "Speech"},
        {"WM/Year", "2026"},         {"WM/PromotionURL", "http://example.org/"}};
    for (const auto& [name, text] : tags)
        EXPECT_TRUE(BASS_WMA_EncodeSetTag(enc, QString::fromUtf8(name), QString::fromUtf8(text)));
    EXPECT_TRUE(BASS_WMA_EncodeSetTag(enc, QString(), QString()));
    ASSERT_TRUE(writeNoise(enc, c, 20.0));
    ASSERT_TRUE(BASS_WMA_EncodeClose(enc));
    EXPECT_FALSE(BASS_WMA_EncodeWrite(enc, "xxxx", 4)) << "closed";

    const QJsonObject probe = testsupport::ffprobe(path);
    const QJsonObject stream = probe[QStringLiteral("streams")].toArray().at(0).toObject();
    EXPECT_EQ(stream[QStringLiteral("codec_name")].toString(), QStringLiteral("wmav2"));
    EXPECT_EQ(stream[QStringLiteral("sample_rate")].toString().toUInt(), c.rate);
    EXPECT_EQ(DWORD(stream[QStringLiteral("channels")].toInt()), c.channels);
    const QJsonObject format = probe[QStringLiteral("format")].toObject();
    const double duration = format[QStringLiteral("duration")].toString().toDouble();
    // The header states the audio written, within one 2048-sample codec frame.
    EXPECT_NEAR(duration, 20.0, 2048.0 / c.rate);
    const QJsonObject t = format[QStringLiteral("tags")].toObject();
    EXPECT_EQ(t[QStringLiteral("title")].toString(), QStringLiteral("Morning take"));
    EXPECT_EQ(t[QStringLiteral("artist")].toString(), QStringLiteral("Ünïcode Ärtist"));
    EXPECT_EQ(t[QStringLiteral("comment")].toString(), QStringLiteral("a comment"));
    EXPECT_EQ(t[QStringLiteral("copyright")].toString(), QStringLiteral("(c) us"));
    EXPECT_EQ(t[QStringLiteral("album")].toString(), QStringLiteral("Album"));
    EXPECT_EQ(t[QStringLiteral("genre")].toString(), QStringLiteral("Speech"));
    EXPECT_EQ(t[QStringLiteral("WM/Year")].toString(), QStringLiteral("2026"));
    EXPECT_EQ(t[QStringLiteral("WM/PromotionURL")].toString(), QStringLiteral("http://example.org/"));
    const double effective = QFileInfo(path).size() * 8.0 / duration;
    EXPECT_NEAR(effective / c.bitrate, 1.0, 0.10) << "effective " << effective;
}

INSTANTIATE_TEST_SUITE_P(Settings, WmaEncode,
                         ::testing::Values(EncodeCase{44100, 2, 128000}, EncodeCase{44100, 2, 320000},
                                           EncodeCase{32000, 1, 48000}, EncodeCase{48000, 2, 64000}));

TEST(WmaEncoder, FirstAndLastBuffersSurviveTheDecoder)
{
    // A tone over the whole of one short buffer: nothing of it may go missing at either end.
    const QString path = testsupport::makeTempDir() + QStringLiteral("/tone.wma");
    const HWMENCODE enc = BASS_WMA_EncodeOpenFile(44100, 2, kWmaEncodeTags, 128000, path);
    ASSERT_NE(enc, 0u);
    std::vector<std::int16_t> tone(4410 * 2);
    for (std::size_t i = 0; i < 4410; ++i)
        tone[2 * i] = tone[2 * i + 1] =
            std::int16_t(std::lround(16000 * std::sin(2 * std::numbers::pi * 1000 * double(i) / 44100)));
    ASSERT_TRUE(BASS_WMA_EncodeWrite(enc, tone.data(), DWORD(tone.size() * 2)));
    ASSERT_TRUE(BASS_WMA_EncodeClose(enc));
    const auto decoded = audiotest::referenceDecode(path);
    ASSERT_GE(decoded.size() / 2, 4410u);
    auto peak = [&](std::size_t from, std::size_t to) {
        int p = 0;
        for (std::size_t i = from; i < to; ++i)
            p = std::max(p, std::abs(int(decoded[2 * i])));
        return p;
    };
    EXPECT_GT(peak(0, 441), 8000) << "first 10 ms";
    // The tone is there until its end, about 100 ms in.
    std::size_t last = 0;
    for (std::size_t i = 0; i < decoded.size() / 2; ++i)
        if (std::abs(decoded[2 * i]) > 8000)
            last = i;
    EXPECT_NEAR(double(last), 4410, 200);
}

TEST(WmaEncoder, OfferedRatesFollowTheRateAndChannels)
{
    const auto stereo = BASS_WMA_EncodeGetRates(44100, 2, 0);
    ASSERT_EQ(stereo.size(), 12u);
    EXPECT_EQ(stereo.front(), 320000u);
    EXPECT_EQ(stereo[5], 128000u);
    EXPECT_EQ(stereo.back(), 32000u);
    EXPECT_TRUE(BASS_WMA_EncodeGetRates(44100, 2, kWmaRatesVbr).empty());
    EXPECT_TRUE(BASS_WMA_EncodeGetRates(96000, 2, 0).empty());
    EXPECT_TRUE(BASS_WMA_EncodeGetRates(44100, 3, 0).empty());
    const auto low = BASS_WMA_EncodeGetRates(8000, 1, 0);
    ASSERT_FALSE(low.empty());
    EXPECT_LE(low.front(), 64000u);
    for (DWORD r : low)
        EXPECT_GE(r, 24000u);
    EXPECT_TRUE(wmaRuntimeAvailable());
}

TEST(WmaEncoder, RefusesWhatItCannotWrite)
{
    EXPECT_EQ(BASS_WMA_EncodeOpenFile(44100, 2, kWmaEncodeTags, 8000, testsupport::makeTempDir() + QStringLiteral("/a.wma")), 0u);
    EXPECT_EQ(BASS_WMA_EncodeOpenFile(44100, 2, kWmaEncodeTags, 128000, QStringLiteral("/nonexistent-folder/a.wma")), 0u);
    EXPECT_FALSE(lastErrorText().isEmpty());
    EXPECT_FALSE(BASS_WMA_EncodeClose(12345));
    // Tags after the first audio are refused.
    const HWMENCODE enc = BASS_WMA_EncodeOpenFile(44100, 1, kWmaEncodeTags, 64000,
                                                  testsupport::makeTempDir() + QStringLiteral("/b.wma"));
    ASSERT_NE(enc, 0u);
    const std::int16_t quiet[64] = {};
    EXPECT_TRUE(BASS_WMA_EncodeWrite(enc, quiet, sizeof quiet));
    EXPECT_FALSE(BASS_WMA_EncodeSetTag(enc, QStringLiteral("Title"), QStringLiteral("late")));
    EXPECT_TRUE(BASS_WMA_EncodeClose(enc));
}

} // namespace

#include "platform/gui/core/FileIO.h"
#include "recorder/core/LameEncoder.h"
#include "recorder/core/Mp3Recording.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace recorder;

namespace {

// Reads the record as the encoder interface does: raw little-endian bytes at fixed offsets.
std::uint32_t u32At(const LameEncoderConfig& c, std::size_t offset)
{
    unsigned char b[4];
    std::memcpy(b, reinterpret_cast<const unsigned char*>(&c) + offset, 4);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}
std::uint16_t u16At(const LameEncoderConfig& c, std::size_t offset)
{
    unsigned char b[2];
    std::memcpy(b, reinterpret_cast<const unsigned char*>(&c) + offset, 2);
    return std::uint16_t(b[0] | b[1] << 8);
}

struct ConfigCase {
    const char* name;
    Mp3Options options;
    // expected values at offsets 12, 20, 24, 28, 32, 36, 68, 72, 76, 80, 92
    std::uint32_t rate, mode, bitRate, maxBitRate, preset, mpeg, vbrOn, vbrQuality, abr, method;
    std::uint16_t quality;
};

constexpr std::uint32_t T = 0xFFFFFFFFu;
constexpr std::uint32_t NoPreset = 0xFFFFFFFFu;

const ConfigCase kConfigCases[] = {
    {"defaults", {}, 44100, 2, 128, 320, NoPreset, 1, 0, 0, 0, 0, 0xFA05},
    {"mpeg2_22050", {.rate = 4}, 22050, 2, 128, 160, NoPreset, 0, 0, 0, 0, 0, 0xFA05},
    {"vbr_mpeg2", {.rate = 4, .encodeMode = mp3Vbr, .vbrQuality = 7}, 22050, 2, 8, 160, NoPreset, 0, T, 7, 0, 0,
     0xFA05},
    {"mono_low", {.mode = 3, .quality = 0}, 44100, 3, 128, 320, NoPreset, 1, 0, 0, 0, 0, 0xF609},
    {"abr_192_high", {.bit = 14, .encodeMode = mp3Abr, .quality = 2}, 44100, 2, 32, 320, NoPreset, 1, T, 0, 192000,
     4, 0xFD02},
    {"vbr_best", {.rate = 8, .encodeMode = mp3Vbr, .vbrQuality = 0}, 48000, 2, 32, 320, NoPreset, 1, T, 0, 0, 0,
     0xFA05},
    {"preset_studio", {.preset = 24, .encodeMode = mp3Preset}, 44100, 2, 32, 320, 10000, 1, T, 0, 0, 0, 0xFA05},
    {"preset_extreme", {.preset = 8, .encodeMode = mp3Preset}, 44100, 2, 32, 320, 8, 1, T, 0, 0, 0, 0xFA05},
    {"preset_phone", {.preset = 15, .encodeMode = mp3Preset}, 44100, 2, 32, 320, 1000, 1, T, 0, 0, 0, 0xFA05},
    // The "ABR" preset takes the chosen bit rate.
    {"preset_abr", {.bit = 9, .preset = 11, .encodeMode = mp3Preset}, 44100, 2, 32, 320, 11, 1, T, 0, 96000, 0,
     0xFA05},
    {"cbr_8k_8kbps", {.rate = 0, .bit = 0}, 8000, 2, 8, 160, NoPreset, 0, 0, 0, 0, 0, 0xFA05},
};

void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class LameConfigTest : public testing::TestWithParam<ConfigCase> {};

TEST_P(LameConfigTest, RecordBytesAtTheirOffsets)
{
    const ConfigCase& k = GetParam();
    const LameEncoderConfig c = MakeLameConfig(k.options);
    EXPECT_EQ(u32At(c, 0), 256u);
    EXPECT_EQ(u32At(c, 4), 1u);
    EXPECT_EQ(u32At(c, 8), 331u);
    EXPECT_EQ(u32At(c, 12), k.rate);
    EXPECT_EQ(u32At(c, 16), k.rate);
    EXPECT_EQ(u32At(c, 20), k.mode);
    EXPECT_EQ(u32At(c, 24), k.bitRate);
    EXPECT_EQ(u32At(c, 28), k.maxBitRate);
    EXPECT_EQ(u32At(c, 32), k.preset);
    EXPECT_EQ(u32At(c, 36), k.mpeg);
    for (std::size_t off : {40u, 44u, 48u, 52u, 56u, 64u, 84u})
        EXPECT_EQ(u32At(c, off), 0u) << "offset " << off;
    EXPECT_EQ(u32At(c, 60), T);
    EXPECT_EQ(u32At(c, 68), k.vbrOn);
    EXPECT_EQ(u32At(c, 72), k.vbrQuality);
    EXPECT_EQ(u32At(c, 76), k.abr);
    EXPECT_EQ(u32At(c, 80), k.method);
    EXPECT_EQ(u32At(c, 88), T);
    EXPECT_EQ(u16At(c, 92), k.quality);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
    for (std::size_t i = 94; i < sizeof c; ++i)
        ASSERT_EQ(bytes[i], 0) << "reserved byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Options, LameConfigTest, testing::ValuesIn(kConfigCases),
                         [](const testing::TestParamInfo<ConfigCase>& i) { return std::string(i.param.name); });

TEST(Mp3Tables, PresetValuesAndTargets)
{
    EXPECT_EQ(Mp3PresetValue(0), 0);
    EXPECT_EQ(Mp3PresetValue(14), 14);
    EXPECT_EQ(Mp3PresetValue(15), 1000);
    EXPECT_EQ(Mp3PresetValue(24), 10000);
    EXPECT_EQ(Mp3TargetFormat({}).rate, 44100);
    EXPECT_EQ(Mp3TargetFormat({}).channels, 2);
    EXPECT_EQ(Mp3TargetFormat({.rate = 4, .mode = 3}).rate, 22050);
    EXPECT_EQ(Mp3TargetFormat({.rate = 4, .mode = 3}).channels, 1);
}

struct InitCase {
    const char* name;
    Mp3Options options;
    std::uint32_t samples; // frame size x channels
};
const InitCase kInitCases[] = {
    {"stereo_44100", {}, 2304},
    {"mono_44100", {.mode = 3}, 1152},
    {"stereo_22050", {.rate = 4}, 1152},
    {"mono_8000_vbr", {.rate = 0, .mode = 3, .encodeMode = mp3Vbr}, 576},
    {"preset_voice_stereo_input", {.preset = 3, .encodeMode = mp3Preset}, 2304},
};
void PrintTo(const InitCase& c, std::ostream* os) { *os << c.name; }

class LameInitTest : public testing::TestWithParam<InitCase> {};

TEST_P(LameInitTest, SamplesAndBufferSize)
{
    std::uint32_t samples = 0, size = 0;
    HBE_STREAM s;
    ASSERT_EQ(beInitStream(MakeLameConfig(GetParam().options), samples, size, s), beSuccessful);
    ASSERT_TRUE(s);
    EXPECT_EQ(samples, GetParam().samples);
    EXPECT_EQ(size, samples * 5 / 4 + 7200);
    EXPECT_EQ(beCloseStream(s), beSuccessful);
    EXPECT_FALSE(s);
    EXPECT_EQ(beCloseStream(s), beInvalidHandle);
}
INSTANTIATE_TEST_SUITE_P(Streams, LameInitTest, testing::ValuesIn(kInitCases),
                         [](const testing::TestParamInfo<InitCase>& i) { return std::string(i.param.name); });

TEST(LameStream, RefusesRecordsItDoesNotKnow)
{
    std::uint32_t samples = 0, size = 0;
    HBE_STREAM s;
    LameEncoderConfig c = MakeLameConfig({});
    c.kind = 0;
    EXPECT_EQ(beInitStream(c, samples, size, s), beInvalidFormat);
    c = MakeLameConfig({});
    c.size = 330;
    EXPECT_EQ(beInitStream(c, samples, size, s), beInvalidFormat);
    c = MakeLameConfig({});
    c.mode = 7;
    EXPECT_EQ(beInitStream(c, samples, size, s), beInvalidFormatParameters);
    c = MakeLameConfig({});
    c.outSampleRate = 0;
    EXPECT_EQ(beInitStream(c, samples, size, s), beInvalidFormatParameters);
    EXPECT_FALSE(s);
}

TEST(LameStream, TooManySamplesAreRefusedNotOverflowed)
{
    std::uint32_t samples = 0, size = 0, out = 0;
    HBE_STREAM s;
    ASSERT_EQ(beInitStream(MakeLameConfig({}), samples, size, s), beSuccessful);
    std::vector<std::int16_t> pcm(samples + 2, 1000);
    std::vector<std::uint8_t> buffer(size);
    EXPECT_EQ(beEncodeChunk(s, samples + 2, pcm.data(), buffer.data(), out), beBufferTooSmall);
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(beEncodeChunk(s, samples, pcm.data(), buffer.data(), out), beSuccessful);
    EXPECT_LE(out, size);
    HBE_STREAM none;
    EXPECT_EQ(beEncodeChunk(none, 2, pcm.data(), buffer.data(), out), beInvalidHandle);
    EXPECT_EQ(beDeinitStream(none, buffer.data(), out), beInvalidHandle);
}

// A whole 100 ms capture buffer at once, many times: the recording cuts it into
// pieces the output buffer can hold.
TEST(Mp3Recording, WholeCaptureBuffersAreEncodedInPieces)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/big.mp3");
    Mp3Recording rec;
    ASSERT_TRUE(rec.open(path, MakeLameConfig({.bit = 17})).ok());
    std::vector<std::int16_t> pcm(8820);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = std::int16_t(std::lround(30000 * std::sin(double(i / 2) * 0.37)) ^ (i * 7919 % 4096));
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(rec.write(std::as_bytes(std::span(pcm))));
    ASSERT_TRUE(rec.close().ok());
    // 2 s at 320 kbit/s
    EXPECT_NEAR(QFileInfo(path).size(), 80000, 3000);
}

TEST(Mp3Recording, WriteErrorStopsEncodingAndCloseReportsIt)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/full.mp3");
    Mp3Recording rec;
    ASSERT_TRUE(rec.open(path, MakeLameConfig({.encodeMode = mp3Vbr})).ok());
    std::vector<std::int16_t> pcm(8820, 0);
    gui::testhooks::failWritesAfter(1000);
    bool ok = true;
    int calls = 0;
    while (ok && calls < 50) {
        ok = rec.write(std::as_bytes(std::span(pcm)));
        ++calls;
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(rec.failed());
    EXPECT_FALSE(rec.write(std::as_bytes(std::span(pcm))));
    const auto closed = rec.close();
    gui::testhooks::failWritesAfter(-1);
    EXPECT_FALSE(closed.ok());
    EXPECT_TRUE(closed.error().startsWith(QStringLiteral("Couldn't write the recording")));
    EXPECT_FALSE(rec.isOpen());
}

TEST(Mp3Recording, OpenFailsForAFolderThatIsMissing)
{
    Mp3Recording rec;
    const auto r = rec.open(testsupport::makeTempDir() + QStringLiteral("/no/such/x.mp3"), MakeLameConfig({}));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().startsWith(QStringLiteral("Cannot create file")));
    EXPECT_FALSE(rec.isOpen());
}

TEST(Mp3Recording, EncoderThatDoesNotOpenLeavesNothingOpen)
{
    Mp3Recording rec;
    LameEncoderConfig c = MakeLameConfig({});
    c.mode = 9;
    const auto r = rec.open(testsupport::makeTempDir() + QStringLiteral("/x.mp3"), c);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(rec.isOpen());
    const std::int16_t pcm[4] = {};
    EXPECT_FALSE(rec.write(std::as_bytes(std::span(pcm))));
}

} // namespace

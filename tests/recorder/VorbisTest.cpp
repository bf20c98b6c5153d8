#include "platform/gui/core/FileIO.h"
#include "recorder/core/Mp3Recording.h"
#include "recorder/core/OggRecording.h"
#include "recorder/core/VorbisDll.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

using namespace recorder;

namespace {

struct OggConfigCase {
    const char* name;
    OggOptions options;
    std::uint32_t channels, rate;
    float quality;
};
const OggConfigCase kOggConfigCases[] = {
    {"defaults", {}, 2, 44100, 0.4f},
    {"mono_48000_low", {.rate = 0, .channel = 0, .bit = 0}, 1, 48000, 0.1f},
    {"stereo_32000_498", {.rate = 2, .channel = 1, .bit = 9}, 2, 32000, 1.0f},
};
void PrintTo(const OggConfigCase& c, std::ostream* os) { *os << c.name; }

class OggConfigTest : public testing::TestWithParam<OggConfigCase> {};

TEST_P(OggConfigTest, RecordBytesAtTheirOffsets)
{
    const OggConfigCase& k = GetParam();
    const VorbisEncoderConfig c = MakeVorbisConfig(k.options);
    unsigned char bytes[260];
    std::memcpy(bytes, &c, sizeof bytes);
    const auto u32 = [&](int o) {
        return std::uint32_t(bytes[o]) | std::uint32_t(bytes[o + 1]) << 8 | std::uint32_t(bytes[o + 2]) << 16 |
               std::uint32_t(bytes[o + 3]) << 24;
    };
    EXPECT_EQ(u32(0), 0u);
    EXPECT_EQ(u32(4), 0u);
    EXPECT_EQ(u32(8), 260u);
    EXPECT_EQ(u32(12), k.channels);
    EXPECT_EQ(u32(16), k.rate);
    EXPECT_EQ(u32(32), 200u);
    float q;
    std::memcpy(&q, bytes + 36, 4);
    EXPECT_FLOAT_EQ(q, k.quality);
    for (int i : {20, 24, 28})
        EXPECT_EQ(u32(i), 0u);
    for (int i = 40; i < 260; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}
INSTANTIATE_TEST_SUITE_P(Options, OggConfigTest, testing::ValuesIn(kOggConfigCases),
                         [](const testing::TestParamInfo<OggConfigCase>& i) { return std::string(i.param.name); });

// Each case points the binding at a library and restores the real one afterwards.
class VorbisBinding : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadVorbisDll()); }
    void TearDown() override
    {
        FreeVorbisDll();
        SetVorbisLibraryName(QString());
        ASSERT_TRUE(LoadVorbisDll());
    }
};

TEST_F(VorbisBinding, RealLibraryResolvesAndEncodes)
{
    FreeVorbisDll();
    ASSERT_TRUE(LoadVorbisDll());
    EXPECT_TRUE(LoadVorbisDll()); // a second call keeps the module
    std::uint32_t samples = 0, size = 0, bytes = 0;
    VorbisHandle h;
    ASSERT_EQ(vbEncOpen(MakeVorbisConfig({}), 0, samples, size, h), vbSuccessful);
    EXPECT_EQ(samples, 2048u);
    std::vector<std::uint8_t> buffer(size);
    std::vector<std::int16_t> pcm(samples, 0);
    ASSERT_EQ(vbEncWrite(h, samples, pcm.data(), buffer, bytes), vbSuccessful);
    EXPECT_GT(bytes, 0u); // the headers come with the first write
    EXPECT_EQ(std::memcmp(buffer.data(), "OggS", 4), 0);
    ASSERT_EQ(vbEncClose(h, buffer, bytes), vbSuccessful);
    EXPECT_FALSE(h);
    EXPECT_EQ(vbEncClose(h, buffer, bytes), vbInvalidHandle);
}

TEST_F(VorbisBinding, RefusesRecordsItDoesNotKnow)
{
    std::uint32_t samples = 0, size = 0;
    VorbisHandle h;
    VorbisEncoderConfig c = MakeVorbisConfig({});
    EXPECT_EQ(vbEncOpen(c, 1, samples, size, h), vbInvalidConfig);
    c.field32 = 0;
    EXPECT_EQ(vbEncOpen(c, 0, samples, size, h), vbInvalidConfig);
    c = MakeVorbisConfig({});
    c.size = 259;
    EXPECT_EQ(vbEncOpen(c, 0, samples, size, h), vbInvalidConfig);
    c = MakeVorbisConfig({});
    c.channels = 3;
    EXPECT_EQ(vbEncOpen(c, 0, samples, size, h), vbInvalidParameters);
    c = MakeVorbisConfig({});
    c.quality = 1.5f;
    EXPECT_EQ(vbEncOpen(c, 0, samples, size, h), vbInvalidParameters);
    EXPECT_FALSE(h);
}

// A library that opens but lacks the encoder's functions does not count as loaded.
struct MissingCase {
    const char* name;
    const char* library;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class VorbisMissing : public VorbisBinding, public testing::WithParamInterface<MissingCase> {};

TEST_P(VorbisMissing, OggIsRefusedAndMp3StillRecords)
{
    FreeVorbisDll();
    SetVorbisLibraryName(QString::fromLatin1(GetParam().library));
    EXPECT_FALSE(LoadVorbisDll());
    EXPECT_FALSE(VorbisDllLoaded());

    std::uint32_t samples = 0, size = 0;
    VorbisHandle h;
    EXPECT_EQ(vbEncOpen(MakeVorbisConfig({}), 0, samples, size, h), vbNotLoaded);

    const QString dir = testsupport::makeTempDir();
    QFile existing(dir + QStringLiteral("/keep.ogg"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old recording");
    existing.close();
    OggRecording ogg;
    const auto r = ogg.open(existing.fileName(), MakeVorbisConfig({}));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), QStringLiteral("OGG encoder library (%1) not found").arg(GetParam().library));
    EXPECT_EQ(QFileInfo(existing.fileName()).size(), 13) << "the refused start must not touch the file";
    const std::int16_t pcm[4] = {};
    EXPECT_FALSE(ogg.write(std::as_bytes(std::span(pcm))));

    Mp3Recording mp3;
    ASSERT_TRUE(mp3.open(dir + QStringLiteral("/still.mp3"), MakeLameConfig({})).ok());
    std::vector<std::int16_t> tone(88200, 1000);
    EXPECT_TRUE(mp3.write(std::as_bytes(std::span(tone))));
    EXPECT_TRUE(mp3.close().ok());
    EXPECT_GT(QFileInfo(dir + QStringLiteral("/still.mp3")).size(), 1000);
}

TEST_F(VorbisBinding, EnvironmentNamesTheLibraryUnlessATestDid)
{
    SetVorbisLibraryName(QString());
    qputenv("MURELD_VORBIS_SONAME", "libvorbisenc-elsewhere.so.2");
    EXPECT_EQ(VorbisLibraryName(), QStringLiteral("libvorbisenc-elsewhere.so.2"));
    FreeVorbisDll();
    EXPECT_FALSE(LoadVorbisDll());
    qunsetenv("MURELD_VORBIS_SONAME");
    EXPECT_EQ(VorbisLibraryName(), QStringLiteral("libvorbisenc.so.2"));
}

const MissingCase kMissing[] = {
    {"no_such_file", "libvorbisenc-missing.so.9"},
    {"ogg_only", "libogg.so.0"},
};
INSTANTIATE_TEST_SUITE_P(Libraries, VorbisMissing, testing::ValuesIn(kMissing),
                         [](const testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.name); });

TEST_F(VorbisBinding, WriteErrorStopsEncodingAndCloseReportsIt)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/full.ogg");
    OggRecording rec;
    ASSERT_TRUE(rec.open(path, MakeVorbisConfig({})).ok());
    std::vector<std::int16_t> pcm(8820);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = std::int16_t((i * 7919) % 20000);
    gui::testhooks::failWritesAfter(6000);
    bool ok = true;
    for (int calls = 0; ok && calls < 100; ++calls)
        ok = rec.write(std::as_bytes(std::span(pcm)));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(rec.write(std::as_bytes(std::span(pcm))));
    const auto closed = rec.close();
    gui::testhooks::failWritesAfter(-1);
    EXPECT_FALSE(closed.ok());
    EXPECT_TRUE(closed.error().startsWith(QStringLiteral("Couldn't write the recording")));
    EXPECT_FALSE(rec.isOpen());
}

} // namespace

#include "recorder/core/FormatDescription.h"
#include "recorder/core/RecordFormat.h"
#include "recorder/core/RuleName.h"

#include "platform/gui/core/Result.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace recorder;

namespace {

const QDateTime kNow(QDate(2026, 3, 7), QTime(9, 5, 4));

struct RuleRow {
    bool prefix, time;
    int pattern;
    bool number;
    int counter;
    const char* name;     // expected, relative to the output folder
    const char* folder;   // sub-folder that must exist afterwards, or ""
};

const RuleRow kRules[] = {
    {true, false, 0, true, 1, "rectest-01.mp3", ""},
    {true, false, 0, true, 123, "rectest-123.mp3", ""},
    {false, false, 0, true, 7, "07.mp3", ""},
    {true, false, 0, false, 1, "rectest.mp3", ""},
    {false, false, 0, false, 1, "", ""},
    {true, true, 0, true, 2, "rectest-09-05-04-02.mp3", ""},
    {true, true, 1, false, 2, "rectest-07-09-05-04.mp3", ""},
    {false, true, 2, true, 3, "03-07-09-05-04-03.mp3", ""},
    {false, true, 3, false, 3, "26-03-07-09-05-04.mp3", ""},
    {true, true, 3, true, 4, "rectest-26-03-07-09-05-04-04.mp3", ""},
    {false, true, 4, false, 1, "07/09-05-04.mp3", "07"},
    {true, true, 4, true, 5, "07/rectest-09-05-04-05.mp3", "07"},
    {false, true, 5, true, 6, "09/05-04-06.mp3", "09"},
    {true, true, 5, false, 6, "09/rectest-05-04.mp3", "09"},
};

class BuildRuleNameTable : public ::testing::TestWithParam<RuleRow> {};

} // namespace

TEST_P(BuildRuleNameTable, MakesTheNameAndItsFolder)
{
    const RuleRow& r = GetParam();
    TRecorderSettings s;
    s.option.output = testsupport::makeTempDir() + QLatin1Char('/');
    s.option.prefix = r.prefix;
    s.option.timeon = r.time;
    s.option.time = r.pattern;
    s.option.number = r.number;
    const QString name = BuildRuleName(s, r.counter, kNow);
    EXPECT_EQ(name, QString::fromUtf8(r.name));
    if (*r.folder) {
        EXPECT_TRUE(QFileInfo(s.option.output + QString::fromUtf8(r.folder)).isDir());
    }
    EXPECT_EQ(QDir(s.option.output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), *r.folder ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Patterns, BuildRuleNameTable, ::testing::ValuesIn(kRules));

TEST(BuildRuleName, ExtensionFollowsTheNewRecordingFormatAndPreviewCreatesNothing)
{
    TRecorderSettings s;
    s.option.output = testsupport::makeTempDir() + QLatin1Char('/');
    s.option.timeon = true;
    s.option.time = 4;
    s.fresh.format = rfOgg;
    EXPECT_EQ(BuildRuleName(s, 1, kNow, false), QStringLiteral("07/rectest-09-05-04-01.ogg"));
    EXPECT_FALSE(QFileInfo(s.option.output + QStringLiteral("07")).exists());
}

TEST(BuildRuleName, UncreatableSubFolderRaises)
{
    TRecorderSettings s;
    // A plain file where a folder should be: no folder can be made below it.
    const QString dir = testsupport::makeTempDir();
    QFile blocker(dir + QStringLiteral("/not"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.option.output = dir + QStringLiteral("/not/there/");
    s.option.timeon = true;
    s.option.time = 5;
    try {
        BuildRuleName(s, 1, kNow);
        FAIL() << "no exception";
    } catch (const gui::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create ") + s.option.output + QStringLiteral("09"));
    }
}

TEST(FormatDescription, Table)
{
    struct Row {
        int format;
        std::function<void(TOptionSettings&, TWmaSettings&)> set;
        const char* text;
    };
    const Row rows[] = {
        {rfWav, [](TOptionSettings&, TWmaSettings&) {}, "WAV, 16bit 44100Hz MONO"},
        {rfWav, [](TOptionSettings& o, TWmaSettings&) { o.wavbit = 0; o.wavhz = 0; o.wavchannel = 1; }, "WAV, 8bit 8000Hz STEREO"},
        {rfMp3, [](TOptionSettings&, TWmaSettings&) {}, "MP3 CBR:128 kbps 44100 Hz"},
        {rfMp3, [](TOptionSettings& o, TWmaSettings&) { o.encodemode = 1; o.mp3bit = 17; o.mp3rate = 4; }, "MP3 ABR:320 kbps 22050 Hz"},
        {rfMp3, [](TOptionSettings& o, TWmaSettings&) { o.encodemode = 2; o.mp3vbrquality = 3; o.mp3rate = 8; }, "MP3 VBR:Quality:3 48000 Hz"},
        {rfMp3, [](TOptionSettings& o, TWmaSettings&) { o.encodemode = 3; o.mp3preset = 8; }, "MP3 Preset:EXTREME 44100 Hz"},
        {rfMp3, [](TOptionSettings& o, TWmaSettings&) { o.encodemode = 3; o.mp3preset = 24; o.mp3rate = 0; }, "MP3 Preset:STUDIO 8000 Hz"},
        {rfWma, [](TOptionSettings&, TWmaSettings&) {}, "WMA,128kbit/s 44100Hz Stereo"},
        {rfWma, [](TOptionSettings&, TWmaSettings& w) { w.bit = 64000; w.rate = 2; w.channel = 0; }, "WMA,64kbit/s 32000Hz Mono"},
        {rfWma, [](TOptionSettings&, TWmaSettings& w) { w.vbr = true; w.quality = 75; w.rate = 0; }, "WMA VBR,48000Hz Quality:75"},
        {rfOgg, [](TOptionSettings&, TWmaSettings&) {}, "OGG,128kbit/s 44100Hz Stereo"},
        {rfOgg, [](TOptionSettings& o, TWmaSettings&) { o.oggbit = 9; o.oggrate = 0; o.oggchannel = 0; }, "OGG,498kbit/s 48000Hz Mono"},
        {7, [](TOptionSettings&, TWmaSettings&) {}, "MP3,128kbit/s 44100Hz Stereo"},
    };
    for (const Row& r : rows) {
        TOptionSettings o;
        TWmaSettings w;
        r.set(o, w);
        EXPECT_EQ(FormatDescription(r.format, o, w), QString::fromUtf8(r.text));
    }
}

TEST(EstimatedSize, ByFormat)
{
    TRecorderSettings s;
    TOptionSettings& o = s.option;
    EXPECT_EQ(EstimatedSize(rfWav, 10, s), 10 * 88200);
    EXPECT_EQ(EstimatedSize(rfMp3, 10, s), 10 * 16000);
    EXPECT_EQ(EstimatedSize(rfWma, 10, s), 10 * 16000);
    EXPECT_EQ(EstimatedSize(rfOgg, 10, s), 10 * 128 * 125);
    o.oggchannel = 0;
    EXPECT_EQ(EstimatedSize(rfOgg, 3, s), 3 * 128 * 125 / 2);
    o.encodemode = 2;  // whatever the mode, the bit-rate list counts
    o.mp3bit = 0;
    EXPECT_EQ(EstimatedSize(rfMp3, 1, s), 1000);
}

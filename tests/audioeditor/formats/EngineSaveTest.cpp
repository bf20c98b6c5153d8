// The engine saving through the format calls and opening what it saved: the chosen format,
// converted, of the document or its selection; headerless files through the import settings;
// WAV markers both ways; other channel counts mixed as sox mixes them, saved or converted alike.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/formats/SaveFormat.h"
#include "platform/gui/core/FileIO.h"
#include "tests/audioeditor/formats/FormatTestKit.h"
#include "tests/support/Oracle.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>

using namespace audioeditor;
using namespace formatstest;

namespace {

struct EngineEntry {
    const char* name;
    std::function<void(IAudioEditor2FileFormat&)> set;
    const char* extension;
    const char* codec;      // ffprobe's codec name; empty: headerless, checked by sox
    QStringList soxType;
    std::function<void(IAudioEditor2FileFormat&)> import;  // how the engine reopens a headerless file
    int rate;
    int channels;
    double slack;  // seconds
};

QStringList args(std::initializer_list<const char*> list)
{
    QStringList l;
    for (const char* a : list)
        l << QString::fromLatin1(a);
    return l;
}

const std::vector<EngineEntry>& engineEntries()
{
    using F = IAudioEditor2FileFormat;
    static const std::vector<EngineEntry> table{
        {"WAV", [](F& f) { f.SetPcm(22050, 1, 24); }, "wav", "pcm_s24le", {}, {}, 22050, 1, 0.01},
        {"ADPCM", [](F& f) { f.SetAdpcm(32000, 2); }, "pcm", "adpcm_ima_wav", {}, {}, 32000, 2, 0.05},
        {"GSM", [](F& f) { f.SetGsm(8000); }, "gsm", "", args({"-t", "gsm"}), {}, 8000, 1, 0.03},
        {"VOX", [](F& f) { f.SetVox(16000); }, "vox", "", args({"-t", "vox"}), [](F& f) { f.SetVox(16000); }, 16000, 1, 0.01},
        {"RAW", [](F& f) { f.SetRaw(1, 48000, 2, 24); }, "raw", "", args({"-t", "raw", "-e", "signed", "-b", "24", "-L"}),
         [](F& f) { f.SetRaw(1, 48000, 2, 24); }, 48000, 2, 0.01},
        {"A-LAW", [](F& f) { f.SetALaw(8000, 1); }, "raw", "", args({"-t", "raw", "-e", "a-law", "-b", "8"}),
         [](F& f) { f.SetRaw(2, 8000, 1, 8); }, 8000, 1, 0.01},
        {"U-LAW", [](F& f) { f.SetULaw(11025, 2); }, "pcm", "", args({"-t", "raw", "-e", "u-law", "-b", "8"}),
         [](F& f) { f.SetRaw(3, 11025, 2, 8); }, 11025, 2, 0.01},
        {"G721", [](F& f) { f.SetG721(8000); }, "721", "adpcm_g726", {}, {}, 8000, 1, 0.01},
        {"G723", [](F& f) { f.SetG723(8000, 3); }, "723", "adpcm_g726", {}, {}, 8000, 1, 0.01},
        {"G726", [](F& f) { f.SetG726(16000, 2); }, "726", "adpcm_g726", {}, {}, 16000, 1, 0.01},
        {"DSP", [](F& f) { f.SetDsp(); }, "wav", "pcm_s16le", {}, {}, 44100, 2, 0.01},
        {"MP2", [](F& f) { f.SetMp2(24000, 64, 1); }, "mp2", "mp2", {}, {}, 24000, 1, 0.1},
        {"MP3", [](F& f) {
             TAudioEditor2LameEnc s;
             s.SetSampleRate(22050);
             s.SetChannels(1);
             s.SetBitrate(64);
             f.SetMp3Encoder(s);
         }, "mp3", "mp3", {}, {}, 22050, 1, 0.1},
        {"OGG", [](F& f) { f.SetOgg(48000, 1, 0, 0, 0, 400); }, "ogg", "vorbis", {}, {}, 48000, 1, 0.02},
        {"WMA", [](F& f) { f.SetWmaFormat(38); }, "wma", "wmav2", {}, {}, 22050, 1, 0.15},
    };
    return table;
}

class EngineSaves : public ::testing::TestWithParam<std::tuple<std::size_t, bool>> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetTempDirectory(dir.path());
        sine(dir.path());
    }
    QString source() const { return dir.filePath(QStringLiteral("sine-44100-2.wav")); }
    QTemporaryDir dir;
    Engine engine;
};

TEST_P(EngineSaves, WritesTheChosenFormatAndOpensItAgain)
{
    const auto [index, selection] = GetParam();
    const EngineEntry& e = engineEntries()[index];
    engine.OpenFile(source());
    if (selection) {
        engine.Position().SetSelectionStart(22050);
        engine.Position().SetSelectionEnd(66150);
    }
    e.set(engine.FileFormat());
    const QString path = dir.filePath(QStringLiteral("out.%1").arg(QLatin1String(e.extension)));
    engine.SaveFile(path, selection);
    const double seconds = selection ? 1.0 : 2.0;

    Audio decoded;
    if (*e.codec) {
        const QJsonObject stream =
            testsupport::ffprobe(path).value(QStringLiteral("streams")).toArray().at(0).toObject();
        EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString().toStdString(), e.codec);
        EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString().toInt(), e.rate);
        EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), e.channels);
        decoded = decodeWithFfmpeg(path);
    } else {
        decoded = decodeWithSox(path, e.soxType, e.rate, e.channels);
    }
    ASSERT_GT(decoded.rate, 0);
    EXPECT_NEAR(double(decoded.count()) / decoded.rate, seconds, e.slack);
    EXPECT_GT(toneSnr(decoded), 3.0);

    // Reopened by the engine, through the import settings where the file has no header.
    if (e.import)
        e.import(engine.FileFormat());
    engine.OpenFile(path);
    EXPECT_EQ(int(engine.FileInfo().SampleRate()), e.rate);
    EXPECT_EQ(engine.FileInfo().Channels(), e.channels);
    EXPECT_NEAR(double(engine.Position().Length()) / e.rate, seconds, e.slack);
}

INSTANTIATE_TEST_SUITE_P(Entries, EngineSaves,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 15), ::testing::Bool()),
                         [](const auto& info) {
                             std::string n = engineEntries()[std::get<0>(info.param)].name;
                             std::erase(n, '-');
                             return n + (std::get<1>(info.param) ? "_Selection" : "_Whole");
                         });

class EngineFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetTempDirectory(dir.path());
        sine(dir.path());
        engine.OpenFile(dir.filePath(QStringLiteral("sine-44100-2.wav")));
    }
    QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    Engine engine;
};

TEST_F(EngineFormat, OpenSavesAsTheDocumentUntilAFormatCallAndFailuresWriteNothing)
{
    // After an open the document's own format: 16-bit PCM of its rate and channels.
    EXPECT_EQ(engine.FileInfo().Description(), QStringLiteral("PCM, 44100 Hz, 16 bit, stereo"));
    const QString target = dir.filePath(QStringLiteral("take.mp2"));
    engine.SaveFile(target, false);
    const QByteArray before = bytes(target);
    ASSERT_FALSE(before.isEmpty());

    // A refused call raises and keeps the format.
    EXPECT_THROW(engine.FileFormat().SetGsm(11025), gui::Exception);
    EXPECT_EQ(engine.FileInfo().Description(), QStringLiteral("PCM, 44100 Hz, 16 bit, stereo"));

    // A failed check leaves nothing to save with: the save raises and the earlier file stays.
    engine.FileFormat().SetMp2(44100, 128, 2);
    bool ok = true;
    engine.FileFormat().CheckMp2(44100, 8, 2, ok);
    EXPECT_FALSE(ok);
    EXPECT_THROW(engine.SaveFile(target, false), gui::Exception);
    EXPECT_EQ(bytes(target), before);
    const QStringList left = filesIn(dir.path());
    EXPECT_EQ(left, (QStringList{QStringLiteral("sine-44100-2.wav"), QStringLiteral("take.mp2")}));

    engine.FileFormat().CheckMp2(44100, 128, 2, ok);
    EXPECT_TRUE(ok);
    engine.FileFormat().SetMp2(44100, 128, 2);
    engine.SaveFile(target, false);
    EXPECT_EQ(testsupport::ffprobe(target).value(QStringLiteral("streams")).toArray().at(0).toObject().value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("mp2"));
}

// A 16-bit WAV save that fails part way (the disk full after its first megabyte, or after 20 MB,
// when the first pieces were sent on to the disk and flushed) says so and leaves the earlier
// file as it was, with nothing else in the folder; the next save succeeds.
TEST_F(EngineFormat, AWavSaveThatFailsPartWayLeavesTheEarlierFile)
{
    struct Case {
        int seconds;
        std::int64_t fullAfter;
    };
    QStringList files{QStringLiteral("sine-44100-2.wav"), QStringLiteral("take.wav")};
    for (const Case c : {Case{10, 1 << 20}, Case{120, 20 << 20}}) {
        SCOPED_TRACE(c.seconds);
        const QString name = QStringLiteral("noise-%1.wav").arg(c.seconds);
        files.append(name);
        files.sort();
        const QString noise = dir.filePath(name);
        ASSERT_TRUE(testsupport::makeSound(noise, {QStringLiteral("synth"), QString::number(c.seconds),
                                                   QStringLiteral("whitenoise"), QStringLiteral("vol"), QStringLiteral("0.5")}));
        engine.OpenFile(noise);
        const QString target = dir.filePath(QStringLiteral("take.wav"));
        engine.SaveFile(target, false);
        const QByteArray before = bytes(target);
        ASSERT_EQ(before.size(), 44 + c.seconds * 44100 * 4);
        engine.Transform().Amplify(50);
        struct DiskFull {
            explicit DiskFull(std::int64_t after) { gui::testhooks::failWritesAfter(after); }
            ~DiskFull() { gui::testhooks::failWritesAfter(-1); }
        };
        QString error;
        try {
            const DiskFull full(c.fullAfter);
            engine.SaveFile(target, false);
        } catch (const gui::Exception& e) {
            error = e.Message();
        }
        EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << error.toStdString();
        EXPECT_TRUE(bytes(target) == before);
        EXPECT_EQ(filesIn(dir.path()), files);
        engine.SaveFile(target, false);
        EXPECT_EQ(bytes(target).size(), before.size());
        EXPECT_FALSE(bytes(target) == before);
    }
}

TEST_F(EngineFormat, ImportSettingsServeTheNextHeaderlessOpenOnly)
{
    engine.FileFormat().SetVox(16000);
    engine.SaveFile(dir.filePath(QStringLiteral("a.vox")), false);
    engine.FileFormat().SetVox(16000);
    engine.OpenFile(dir.filePath(QStringLiteral("a.vox")));
    EXPECT_EQ(engine.FileInfo().SampleRate(), 16000u);
    // The description tells what was opened, but the open did not leave VOX as the output
    // format, and the next .vox opens at 8000 Hz.
    EXPECT_EQ(engine.FileInfo().Description(), QStringLiteral("VOX (OKI ADPCM), 16000 Hz, 4 bit, mono"));
    engine.SaveFile(dir.filePath(QStringLiteral("a.wav")), false);
    EXPECT_EQ(testsupport::ffprobe(dir.filePath(QStringLiteral("a.wav"))).value(QStringLiteral("streams")).toArray().at(0).toObject().value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("pcm_s16le"));
    engine.OpenFile(dir.filePath(QStringLiteral("a.vox")));
    EXPECT_EQ(engine.FileInfo().SampleRate(), 8000u);
    EXPECT_NEAR(double(engine.Position().Length()), 32000.0, 2.0);

    // Headerless ADPCM has nothing that would say how to read it back.
    engine.FileFormat().SetRaw(5, 8000, 1, 4);
    engine.SaveFile(dir.filePath(QStringLiteral("b.raw")), false);
    engine.FileFormat().SetRaw(5, 8000, 1, 4);
    EXPECT_THROW(engine.OpenFile(dir.filePath(QStringLiteral("b.raw"))), gui::Exception);
}

TEST_F(EngineFormat, MarkersTravelThroughAWavWhenExtraInformationIsOn)
{
    // Labels of odd lengths: libsndfile's own reader still walks every chunk to the data.
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("sndfile-info"), QStringLiteral("sndfile-programs")));
    engine.Markers().Add(4410, 0, QStringLiteral("cue at 4410"), QString(), QString());
    engine.Markers().Add(22050, 0, QStringLiteral("cue at 22050"), QString(), QString());
    engine.FileInfo().SetSaveExtraInfo(true);
    engine.SaveFile(dir.filePath(QStringLiteral("labels.wav")), false);
    const auto info = testsupport::runProcess(QStringLiteral("sndfile-info"), {dir.filePath(QStringLiteral("labels.wav"))});
    EXPECT_TRUE(info.ok());
    EXPECT_TRUE(info.out.contains("Count : 2")) << info.out.constData();
    EXPECT_TRUE(info.out.contains("labl : 2 : cue at 22050")) << info.out.constData();
    EXPECT_FALSE(info.out.contains("Error") || info.out.contains("***")) << info.out.constData();
    engine.Markers().SelectCue(2);
    engine.Markers().Delete();
    engine.Markers().SelectCue(1);
    engine.Markers().Delete();
    engine.FileInfo().SetSaveExtraInfo(false);

    engine.Markers().Add(4410, 0, QStringLiteral("cue"), QStringLiteral("a note"), QString());
    engine.Markers().Add(44100, 22050, QStringLiteral("range"), QString(), QStringLiteral("region text"));
    engine.Markers().Add(80000, 0, QStringLiteral("outside"), QString(), QString());

    // Off: no cue chunk.
    engine.FileFormat().SetPcm(22050, 2, 16);
    engine.SaveFile(dir.filePath(QStringLiteral("plain.wav")), false);
    EXPECT_FALSE(bytes(dir.filePath(QStringLiteral("plain.wav"))).contains("cue "));

    // On, the selection at half the rate: positions follow the saved range and rate; a marker
    // outside the selection stays behind.
    engine.FileInfo().SetSaveExtraInfo(true);
    engine.Position().SetSelectionStart(2205);
    engine.Position().SetSelectionEnd(70000);
    engine.SaveFile(dir.filePath(QStringLiteral("marked.wav")), true);
    engine.OpenFile(dir.filePath(QStringLiteral("marked.wav")));
    ASSERT_EQ(engine.Markers().Count(), 2);
    engine.Markers().SelectCue(1);
    EXPECT_EQ(engine.Markers().Position(), std::llround((4410 - 2205) / 2.0));
    EXPECT_EQ(engine.Markers().Label(), QStringLiteral("cue"));
    EXPECT_EQ(engine.Markers().Note(), QStringLiteral("a note"));
    engine.Markers().SelectCue(2);
    EXPECT_EQ(engine.Markers().Position(), std::llround((44100 - 2205) / 2.0));
    EXPECT_EQ(engine.Markers().Length(), 22050 / 2);
    EXPECT_EQ(engine.Markers().Text(), QStringLiteral("region text"));
}

} // namespace

namespace {

// A document of other channels (and rate) saved in a format's channels comes out as sox's
// channels effect mixes them, and the same as the document converted first and saved after.
struct ChannelCase {
    const char* name;
    int channels;           // the document's; each channel its own tone
    int fileRate;
    int fileChannels;
    double soxTolerance;    // sox's own resampler is not ours to the last bit
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.name; }

class SavedAndConverted : public ::testing::TestWithParam<ChannelCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetTempDirectory(dir.path());
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    Engine engine;
};

TEST_P(SavedAndConverted, MixLikeSoxAndAlike)
{
    const ChannelCase& c = GetParam();
    QStringList tones{QStringLiteral("synth"), QStringLiteral("1")};
    for (int ch = 0; ch < c.channels; ++ch)
        tones << QStringLiteral("sine") << QString::number(300 + 200 * ch);
    tones << QStringLiteral("vol") << QStringLiteral("0.5");
    ASSERT_TRUE(testsupport::makeSound(path("in.wav"), tones, 44100, c.channels));
    const QString rate = QString::number(c.fileRate), channels = QString::number(c.fileChannels);
    ASSERT_TRUE(testsupport::runProcess(QStringLiteral("sox"), {path("in.wav"), QStringLiteral("-b"), QStringLiteral("32"),
                                                                QStringLiteral("-c"), channels, QStringLiteral("-r"),
                                                                rate, path("sox.wav")})
                    .ok());

    engine.OpenFile(path("in.wav"));
    ASSERT_EQ(engine.FileInfo().Channels(), c.channels);
    engine.FileFormat().SetPcm(c.fileRate, c.fileChannels, 32);
    engine.SaveFile(path("saved.wav"), false);
    engine.ConvertFormat(c.fileRate, c.fileChannels);
    engine.FileFormat().SetPcm(c.fileRate, c.fileChannels, 32);
    engine.SaveFile(path("converted.wav"), false);

    const Audio saved = readWav(path("saved.wav"));
    const Audio converted = readWav(path("converted.wav"));
    const Audio sox = readWav(path("sox.wav"));
    ASSERT_EQ(saved.channels, c.fileChannels);
    ASSERT_EQ(saved.rate, c.fileRate);
    EXPECT_TRUE(saved.frames == converted.frames);
    ASSERT_EQ(saved.frames.size(), sox.frames.size());
    double worst = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < saved.frames.size(); ++i)
        if (std::abs(double(saved.frames[i]) - sox.frames[i]) > worst) {
            worst = std::abs(double(saved.frames[i]) - sox.frames[i]);
            at = i;
        }
    EXPECT_LE(worst, c.soxTolerance) << "frame " << at / std::size_t(c.fileChannels) << " channel "
                                     << at % std::size_t(c.fileChannels);
}

INSTANTIATE_TEST_SUITE_P(Channels, SavedAndConverted,
                         ::testing::Values(ChannelCase{"StereoToMono", 2, 44100, 1, 1e-6},
                                           ChannelCase{"StereoToMonoAtAnotherRate", 2, 22050, 1, 1e-3},
                                           ChannelCase{"MonoToStereo", 1, 44100, 2, 1e-6},
                                           ChannelCase{"ThreeToStereo", 3, 44100, 2, 1e-6},
                                           ChannelCase{"FourToStereo", 4, 44100, 2, 1e-6},
                                           ChannelCase{"SixToMono", 6, 44100, 1, 1e-6}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

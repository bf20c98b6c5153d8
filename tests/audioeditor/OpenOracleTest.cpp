// Opening files that sox, ffmpeg and lame made, checked against ffprobe; saving 16-bit PCM;
// damaged files; the open WAV rewritten by another program.
#include "platform/audio/av/Decoder.h"
#include "audioeditor/EditorEngine.h"
#include "audioeditor/Open.h"
#include "platform/gui/core/FileIO.h"
#include "tests/platform/audio/AudioFiles.h"
#include "tests/audioeditor/EngineFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace audioeditor;
using namespace audioeditortest;
using testsupport::runProcess;

namespace {

struct DecodeCase {
    const char* name;
    const char* file;
    std::vector<const char*> make;      // from in.wav (44100 stereo) or mono8.wav (8000 mono)
    std::vector<const char*> ffprobeIn;  // input options for headerless files
    // ffprobe's duration counts the encoder's delay and padding here: compare with what ffmpeg
    // decodes instead.
    bool padded = false;
};

const std::vector<DecodeCase>& decodeCases()
{
    static const std::vector<DecodeCase> cases = {
        {"wav_16", "in.wav", {}, {}},
        {"wav_8", "a.wav", {"sox", "in.wav", "-b", "8", "-e", "unsigned", "a.wav"}, {}},
        {"wav_24", "a.wav", {"sox", "in.wav", "-b", "24", "a.wav"}, {}},
        {"wav_32", "a.wav", {"sox", "in.wav", "-b", "32", "-e", "signed", "a.wav"}, {}},
        {"wav_float", "a.wav", {"sox", "in.wav", "-b", "32", "-e", "float", "a.wav"}, {}},
        {"aiff", "a.aiff", {"sox", "in.wav", "a.aiff"}, {}},
        {"au", "a.au", {"sox", "in.wav", "a.au"}, {}},
        {"mp3_cbr", "a.mp3", {"lame", "--quiet", "-b", "128", "in.wav", "a.mp3"}, {}, true},
        {"mp3_vbr", "a.mp3", {"lame", "--quiet", "-V", "2", "in.wav", "a.mp3"}, {}, true},
        {"mp2", "a.mp2", {"ffmpeg", "-loglevel", "error", "-i", "in.wav", "-c:a", "mp2", "a.mp2"}, {}},
        {"ogg", "a.ogg", {"ffmpeg", "-loglevel", "error", "-i", "in.wav", "-c:a", "libvorbis", "a.ogg"}, {}},
        {"wma", "a.wma", {"ffmpeg", "-loglevel", "error", "-i", "in.wav", "-c:a", "wmav2", "a.wma"}, {}, true},
        {"raw_pcm", "a.raw", {"sox", "in.wav", "-t", "raw", "a.raw"}, {"-f", "s16le", "-ar", "44100", "-ac", "2"}},
        {"pcm_named_riff", "a.pcm", {"sox", "in.wav", "-t", "wav", "a.pcm"}, {}},
        {"raw_alaw", "a.raw", {"sox", "in.wav", "-t", "al", "a.raw"}, {"-f", "alaw", "-ar", "44100", "-ac", "2"}},
        {"raw_ulaw", "a.raw", {"sox", "in.wav", "-t", "ul", "a.raw"}, {"-f", "mulaw", "-ar", "44100", "-ac", "2"}},
        {"gsm", "a.gsm", {"sox", "mono8.wav", "a.gsm"}, {"-f", "gsm", "-ar", "8000", "-ac", "1"}},
    };
    return cases;
}

class OpenOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        spill = dir.filePath(QStringLiteral("spill"));
        QDir().mkpath(spill);
        engine.SetTempDirectory(spill);
        ASSERT_TRUE(testsupport::makeSound(dir.filePath(QStringLiteral("in.wav")),
                                           {QStringLiteral("synth"), QStringLiteral("2.5"), QStringLiteral("sine"),
                                            QStringLiteral("440"), QStringLiteral("sine"), QStringLiteral("660")}));
        ASSERT_TRUE(testsupport::makeSound(dir.filePath(QStringLiteral("mono8.wav")),
                                           {QStringLiteral("synth"), QStringLiteral("2.5"), QStringLiteral("sine"),
                                            QStringLiteral("440")},
                                           8000, 1));
    }
    QString make(const DecodeCase& c)
    {
        const QString path = dir.filePath(QString::fromUtf8(c.file));
        if (!c.make.empty()) {
            QFile::remove(path);
            QStringList args;
            for (std::size_t i = 1; i < c.make.size(); ++i)
                args << QString::fromUtf8(c.make[i]);
            QProcess p;
            p.setWorkingDirectory(dir.path());
            p.start(QString::fromUtf8(c.make[0]), args);
            EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << c.name << p.readAllStandardError().constData();
        }
        return path;
    }
    QTemporaryDir dir;
    QString spill;
    Engine engine;
};

TEST_F(OpenOracle, LengthRateAndChannelsAsFfprobeSays)
{
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        const QString path = make(c);
        const QString name = QString::fromUtf8(c.name);
        if (name.startsWith(QLatin1String("raw_"))) {
            const int codec = name == QLatin1String("raw_pcm") ? 1 : name == QLatin1String("raw_alaw") ? 2 : 3;
            engine.FileFormat().SetRaw(codec, 44100, 2, codec == 1 ? 16 : 8);
        }
        ASSERT_NO_THROW(engine.OpenFile(path));
        QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
        for (const char* a : c.ffprobeIn)
            args << QString::fromUtf8(a);
        args << QStringLiteral("-select_streams") << QStringLiteral("a:0") << QStringLiteral("-show_entries")
             << QStringLiteral("stream=sample_rate,channels,duration:format=duration") << QStringLiteral("-of")
             << QStringLiteral("json") << path;
        const auto probe = runProcess(QStringLiteral("ffprobe"), args);
        ASSERT_TRUE(probe.ok()) << probe.err.constData();
        const QJsonObject json = QJsonDocument::fromJson(probe.out).object();
        const QJsonObject stream = json[QStringLiteral("streams")].toArray().at(0).toObject();
        const int rate = stream[QStringLiteral("sample_rate")].toString().toInt();
        EXPECT_EQ(int(engine.FileInfo().SampleRate()), rate);
        EXPECT_EQ(engine.FileInfo().Channels(), stream[QStringLiteral("channels")].toInt()) << "every channel of the file";
        QString duration = stream[QStringLiteral("duration")].toString();
        if (duration.isEmpty())
            duration = json[QStringLiteral("format")].toObject()[QStringLiteral("duration")].toString();
        double frames = duration.toDouble() * rate;
        if (c.padded) {
            const auto decoded = runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"),
                                                                       QStringLiteral("-i"), path, QStringLiteral("-f"),
                                                                       QStringLiteral("s16le"), QStringLiteral("-ac"),
                                                                       QStringLiteral("1"), QStringLiteral("-")});
            ASSERT_TRUE(decoded.ok());
            frames = double(decoded.out.size() / 2);
            EXPECT_NEAR(frames, 2.5 * 44100, 2 * 1152);  // the padding really is padding
        }
        EXPECT_NEAR(double(engine.Position().Length()), frames, 1.0) << "ffprobe " << duration.toStdString();
    }
}

struct ParallelCase {
    const char* name;
    const char* file;
    std::vector<const char*> make;  // from in.wav: 30 s, 44100 Hz stereo, digital silence from 15 to 19 s
    bool parallel;                  // every span placed by its own decoder
};

// Formats whose spans land on an exact sample: each span is decoded by its own decoder. A
// container that times its packets coarser than a sample is read by one decoder in order.
const std::vector<ParallelCase>& parallelCases()
{
    static const std::vector<ParallelCase> cases = {
        {"wav_8", "a.wav", {"sox", "in.wav", "-b", "8", "-e", "unsigned", "a.wav"}, true},
        {"wav_24", "a.wav", {"sox", "in.wav", "-b", "24", "a.wav"}, true},
        {"wav_32", "a.wav", {"sox", "in.wav", "-b", "32", "-e", "signed", "a.wav"}, true},
        {"wav_float", "a.wav", {"sox", "in.wav", "-b", "32", "-e", "float", "a.wav"}, true},
        {"aiff", "a.aiff", {"sox", "in.wav", "a.aiff"}, true},
        {"au", "a.au", {"sox", "in.wav", "a.au"}, true},
        {"mp3_cbr_stereo_no_header", "a.mp3", {"lame", "--quiet", "-b", "128", "-m", "s", "-t", "in.wav", "a.mp3"}, true},
        {"mp3_cbr_gapless_header", "a.mp3", {"lame", "--quiet", "-b", "192", "in.wav", "a.mp3"}, true},
        {"mp3_vbr_joint", "a.mp3", {"lame", "--quiet", "-V", "2", "-m", "j", "in.wav", "a.mp3"}, true},
        {"mp2_44100_stereo", "a.mp2", {"ffmpeg", "-v", "error", "-i", "in.wav", "-c:a", "mp2", "a.mp2"}, true},
        {"mp2_48000_mono", "a.mp2", {"ffmpeg", "-v", "error", "-i", "in.wav", "-ar", "48000", "-ac", "1", "-c:a", "mp2", "a.mp2"}, true},
        {"mp2_32000_stereo", "a.mp2", {"ffmpeg", "-v", "error", "-i", "in.wav", "-ar", "32000", "-c:a", "mp2", "a.mp2"}, true},
        {"mp2_44100_mono", "a.mp2", {"ffmpeg", "-v", "error", "-i", "in.wav", "-ac", "1", "-c:a", "mp2", "a.mp2"}, true},
        {"mp2_twolame_stereo", "a.mp2", {"twolame", "--quiet", "-b", "192", "in.wav", "a.mp2"}, true},
        {"mp2_twolame_mono", "a.mp2", {"twolame", "--quiet", "-a", "-b", "96", "in.wav", "a.mp2"}, true},
        {"ogg", "a.ogg", {"ffmpeg", "-v", "error", "-i", "in.wav", "-c:a", "libvorbis", "a.ogg"}, true},
        {"wmav1", "a.wma", {"ffmpeg", "-v", "error", "-i", "in.wav", "-c:a", "wmav1", "a.wma"}, true},
        {"wmav2", "a.wma", {"ffmpeg", "-v", "error", "-i", "in.wav", "-c:a", "wmav2", "a.wma"}, true},
        {"wmav2_48000_mono", "a.wma", {"ffmpeg", "-v", "error", "-i", "in.wav", "-ar", "48000", "-ac", "1", "-c:a", "wmav2", "a.wma"}, true},
        // Matroska times its packets in milliseconds.
        {"vorbis_in_matroska", "a.mka", {"ffmpeg", "-v", "error", "-i", "in.wav", "-c:a", "libvorbis", "a.mka"}, false},
    };
    return cases;
}

struct QuietJob final : JobContext {
    void progress(std::int64_t, std::int64_t) override {}
    bool cancelled() const override { return false; }
};

// Every decoded format, 30 s long and cut into four spans, holds exactly what one decoder
// reading from the start gives, sample for sample. A seam inside the silence passes any seam
// check, so there only a span placed on its exact sample keeps the result right.
TEST_F(OpenOracle, ParallelDecodingGivesOneDecodersSamples)
{
    const QStringList sound{QStringLiteral("sine"), QStringLiteral("200-3000"), QStringLiteral("pluck"), QStringLiteral("330"),
                            QStringLiteral("tremolo"), QStringLiteral("3"), QStringLiteral("60"), QStringLiteral("vol"),
                            QStringLiteral("0.5")};
    const QString a = dir.filePath(QStringLiteral("a.wav")), gap = dir.filePath(QStringLiteral("gap.wav")),
                  b = dir.filePath(QStringLiteral("b.wav"));
    ASSERT_TRUE(testsupport::makeSound(a, QStringList{QStringLiteral("synth"), QStringLiteral("15")} + sound));
    // Undithered: sox would otherwise fill the gap with noise of the lowest bit.
    ASSERT_TRUE(runProcess(QStringLiteral("sox"), {QStringLiteral("-D"), QStringLiteral("-n"), QStringLiteral("-r"),
                                                   QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                                                   QStringLiteral("-b"), QStringLiteral("16"), gap, QStringLiteral("trim"),
                                                   QStringLiteral("0"), QStringLiteral("4")})
                    .ok());
    ASSERT_TRUE(testsupport::makeSound(b, QStringList{QStringLiteral("synth"), QStringLiteral("11")} + sound));
    ASSERT_TRUE(runProcess(QStringLiteral("sox"), {a, gap, b, dir.filePath(QStringLiteral("in.wav"))}).ok());
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("twolame"), QStringLiteral("twolame")));
    constexpr int kSpans = 4;
    testhooks::setOpenSpans(kSpans);
    const std::shared_ptr<void> restore(nullptr, [](void*) { testhooks::setOpenSpans(0); });
    for (const ParallelCase& c : parallelCases()) {
        SCOPED_TRACE(c.name);
        const QString path = make({c.name, c.file, c.make, {}});
        SpillArea area(spill);
        QuietJob job;
        OpenedAudio opened;
        ASSERT_NO_THROW(opened = openAudio(path, area, *makeFileFormat(), job));
        EXPECT_EQ(opened.decoders, c.parallel ? kSpans : 1);
        auto one = audio::av::Decoder::open(path, nullptr, audio::av::Decoder::Output::Float);
        ASSERT_TRUE(one);
        const int channels = one->channels();
        ASSERT_EQ(std::size_t(channels), opened.blocks.size());
        std::vector<float> decoded(static_cast<std::size_t>(31 * one->rate() * channels));
        std::int64_t got = 0;
        for (std::int64_t n; (n = one->read(decoded.data() + got * channels, std::int64_t(decoded.size()) / channels - got)) > 0;)
            got += n;
        ASSERT_EQ(opened.frames(), got);
        EXPECT_GT(got, 29 * one->rate());
        for (int ch = 0; ch < channels; ++ch) {
            std::int64_t at = 0, differ = 0, first = -1;
            std::vector<float> plane;
            for (const BlockPtr& block : opened.blocks[std::size_t(ch)]) {
                plane.resize(std::size_t(block->frames()));
                block->read(0, block->frames(), plane.data());
                for (std::size_t i = 0; i < plane.size(); ++i, ++at)
                    if (std::memcmp(&plane[i], &decoded[std::size_t(at * channels + ch)], sizeof(float)) != 0) {
                        first = first < 0 ? at : first;
                        ++differ;
                    }
            }
            EXPECT_EQ(differ, 0) << "channel " << ch << ", first at frame " << first;
        }
    }
}

TEST_F(OpenOracle, PcmOpenSaveIsSampleIdentical)
{
    const QString in = dir.filePath(QStringLiteral("in.wav"));
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    engine.OpenFile(in);
    engine.SaveFile(out, false);
    const auto raw = [&](const QString& f) {
        return runProcess(QStringLiteral("sox"), {f, QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-")}).out;
    };
    const QByteArray a = raw(in);
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(a == raw(out));
    // And the selection alone.
    engine.Position().SetSelectionStart(1000);
    engine.Position().SetSelectionEnd(3000);
    engine.SaveFile(out, true);
    EXPECT_TRUE(raw(out) == a.mid(1000 * 4, 2000 * 4));
}

TEST_F(OpenOracle, AFailedSaveLeavesNothing)
{
    engine.OpenFile(dir.filePath(QStringLiteral("in.wav")));
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    gui::testhooks::failWritesAfter(5000);
    EXPECT_THROW(engine.SaveFile(out, false), gui::Exception);
    gui::testhooks::failWritesAfter(-1);
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);  // in.wav and mono8.wav
}

TEST_F(OpenOracle, DamagedFilesRaiseOrOpenSanely)
{
    for (const DecodeCase& c : decodeCases()) {
        if (!c.ffprobeIn.empty())
            continue;  // headerless: any bytes are audio
        SCOPED_TRACE(c.name);
        const QString path = make(c);
        for (const QString& damaged : audiotest::makeDamagedCopies(path)) {
            Engine e;
            e.SetTempDirectory(spill);
            try {
                e.OpenFile(damaged);
                EXPECT_LE(e.Position().Length(), 3 * 44100) << damaged.toStdString();
                // What opened reads back whole.
                documentHash(*e.document());
            } catch (const gui::Exception&) {
            }
        }
    }
}

TEST_F(OpenOracle, AnotherProgramRewritingTheOpenWavLeavesTheDocument)
{
    const QString path = dir.filePath(QStringLiteral("in.wav"));
    engine.OpenFile(path);
    EXPECT_EQ(engine.CloseGuard(), 0);  // read in place
    const QByteArray before = documentHash(*engine.document());
    // Truncate and rewrite with other sound: the writer waits until the engine let go of the file.
    const auto r = runProcess(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import sys\nf=open(sys.argv[1],'r+b')\nf.truncate(0)\nf.write(b'RIFF'+bytes(4000))\nf.close()"),
                               path},
                              30000);
    ASSERT_TRUE(r.ok()) << r.err.constData();
    EXPECT_EQ(QFileInfo(path).size(), 4004);
    EXPECT_EQ(documentHash(*engine.document()), before);
    EXPECT_TRUE(QDir(spill).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // The copy is temporary data now: closing has something to finish.
    EXPECT_NE(engine.CloseGuard(), 0);
    engine.FinishBeforeClose();
    EXPECT_EQ(engine.CloseGuard(), 0);
}

TEST_F(OpenOracle, NoSpillFileOutlivesAKilledProcess)
{
    const QString mp3 = makeMp3(dir.path(), dir.filePath(QStringLiteral("in.wav")));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), spill);
    p.setProcessEnvironment(env);
    // Normalize with the offset removed writes every sample again: the run lasts long enough.
    p.start(QStringLiteral(TARNIX_ENGINECHECK),
            {QStringLiteral("--transform"), QStringLiteral("Normalize(100, 1)"), mp3, dir.filePath(QStringLiteral("o.wav"))});
    ASSERT_TRUE(p.waitForStarted());
    // Wait until it holds a file in the spill folder, then kill it.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(p.processId());
    const bool holding = testsupport::waitUntil(
        [&] {
            QDirIterator it(fds, QDir::System | QDir::Files);
            while (it.hasNext())
                if (QFileInfo(it.next()).symLinkTarget().startsWith(spill))
                    return true;
            return p.state() == QProcess::NotRunning;
        },
        30000);
    ASSERT_TRUE(holding);
    ASSERT_EQ(p.state(), QProcess::Running) << "finished before it could be killed";
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    EXPECT_TRUE(QDir(spill).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

} // namespace

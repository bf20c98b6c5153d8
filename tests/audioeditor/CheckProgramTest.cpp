// tarnix-enginecheck as a user runs it: every save entry on a sox-made file, found by ffprobe
// or sox to be the codec, rate and channels asked for; transforms beside sox's same effects.
#include "tests/audioeditor/dsp/Signals.h"
#include "tests/support/Oracle.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cmath>
#include <memory>

using testsupport::runProcess;

namespace {

QStringList words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

class CheckProgram : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // The program's run; its output on failure.
    bool check(const QStringList& options, const QString& in, const QString& out)
    {
        const auto r = runProcess(QStringLiteral(TARNIX_ENGINECHECK), QStringList(options) << in << out);
        EXPECT_TRUE(r.ok()) << options.join(QLatin1Char(' ')).toStdString() << ": " << r.err.constData();
        return r.ok();
    }
    QTemporaryDir dir;
};

struct FormatCase {
    const char* entry;
    const char* extension;
    const char* codec;    // ffprobe's; empty: headerless, read by sox with soxType
    const char* soxType;
    int rate;
    int channels;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.entry; }

class EveryEntry : public CheckProgram, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(EveryEntry, SavesTheCodecRateAndChannelsAskedFor)
{
    const FormatCase c = GetParam();
    const QString in = path("in.wav");
    ASSERT_TRUE(testsupport::makeSound(in, words("synth 2 sine 440 sine 660 vol 0.5")));
    const QString out = dir.filePath(QStringLiteral("out.%1").arg(QLatin1String(c.extension)));
    ASSERT_TRUE(check({QStringLiteral("--format"), QLatin1String(c.entry)}, in, out));
    if (*c.codec) {
        const QJsonObject stream = testsupport::ffprobe(out).value(QStringLiteral("streams")).toArray().at(0).toObject();
        EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString().toStdString(), c.codec);
        EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString().toInt(), c.rate);
        EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), c.channels);
        return;
    }
    // Headerless: sox reads it as stated and finds two seconds.
    const auto r = runProcess(QStringLiteral("sox"), words(c.soxType) << QStringLiteral("-r") << QString::number(c.rate)
                                                                      << QStringLiteral("-c") << QString::number(c.channels)
                                                                      << out << QStringLiteral("-n") << QStringLiteral("stat"));
    ASSERT_TRUE(r.ok()) << r.err.constData();
    const QString length = QString::fromLatin1(r.err).section(QStringLiteral("Length (seconds):"), 1).section(QLatin1Char('\n'), 0, 0);
    EXPECT_NEAR(length.trimmed().toDouble(), 2.0, 0.03) << r.err.constData();
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryEntry,
    ::testing::Values(FormatCase{"wav:48000:1:24", "wav", "pcm_s24le", "", 48000, 1},
                      FormatCase{"adpcm:22050:2", "pcm", "adpcm_ima_wav", "", 22050, 2},
                      FormatCase{"gsm:8000", "gsm", "", "-t gsm", 8000, 1},
                      FormatCase{"vox:8000", "vox", "", "-t vox", 8000, 1},
                      FormatCase{"raw:1:16000:2:16", "raw", "", "-t raw -e signed -b 16 -L", 16000, 2},
                      FormatCase{"alaw:8000:1", "raw", "", "-t raw -e a-law -b 8", 8000, 1},
                      FormatCase{"ulaw:8000:2", "raw", "", "-t raw -e u-law -b 8", 8000, 2},
                      FormatCase{"g721:8000", "721", "adpcm_g726", "", 8000, 1},
                      FormatCase{"g723:8000:3", "723", "adpcm_g726", "", 8000, 1},
                      FormatCase{"g726:8000:5", "726", "adpcm_g726", "", 8000, 1},
                      FormatCase{"dsp", "wav", "pcm_s16le", "", 44100, 2},
                      FormatCase{"mp2:32000:128:2", "mp2", "mp2", "", 32000, 2},
                      FormatCase{"mp3:44100:1:96", "mp3", "mp3", "", 44100, 1},
                      FormatCase{"ogg:22050:2:64:0:0:0", "ogg", "vorbis", "", 22050, 2},
                      FormatCase{"wma:19", "wma", "wmav2", "", 44100, 1}),
    [](const auto& info) { return std::to_string(info.index); });

// A save onto a full disk says that the disk is full and names the folder, for the formats
// written through the sound-file library and through an encoder. The folder is a small file
// system of the program's own (a private mount, gone with it).
TEST_F(CheckProgram, ASaveOntoAFullDiskSaysSoAndNamesTheFolder)
{
    const QString in = path("long.wav");
    ASSERT_TRUE(testsupport::makeSound(in, words("synth 30 sine 440 sine 660")));
    const QString small = dir.filePath(QStringLiteral("small disk"));
    ASSERT_TRUE(QDir().mkpath(small));
    const QByteArray mountPoint = QFile::encodeName(small);
    for (const char* format : {"wav:44100:2:16", "mp3:44100:2:128"}) {
        SCOPED_TRACE(format);
        QProcess p;
        p.setProgram(QStringLiteral(TARNIX_ENGINECHECK));
        p.setArguments({QStringLiteral("--format"), QLatin1String(format), in, small + QStringLiteral("/out.file")});
        p.setChildProcessModifier([&mountPoint] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
                ::_exit(77);
        });
        p.start();
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_NE(p.exitCode(), 77) << "a private mount needs root (as on our machines)";
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("No space left on device: the disk holding %1 is full").arg(small)))
            << err.toStdString();
    }
}

TEST_F(CheckProgram, RefusedEntriesSaveNothing)
{
    const QString in = path("in.wav");
    ASSERT_TRUE(testsupport::makeSound(in, words("synth 1 sine 440")));
    for (const char* entry : {"gsm:11025", "mp2:44100:8:2", "wav:44100:2:12", "wma:48", "g726:8000:6", "nope"}) {
        SCOPED_TRACE(entry);
        const auto r = runProcess(QStringLiteral(TARNIX_ENGINECHECK), {QStringLiteral("--format"), QLatin1String(entry), in, path("out.x")});
        EXPECT_EQ(r.exitCode, 1) << r.err.constData();
        EXPECT_FALSE(QFile::exists(path("out.x")));
    }
}

// ---- transforms beside sox ---------------------------------------------------------------

using dsptest::Planar;

Planar readPlanar(const QString& file, int* rate = nullptr)
{
    SF_INFO info{};
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> f(sf_open(QFile::encodeName(file).constData(), SFM_READ, &info), &sf_close);
    if (!f)
        return {};
    std::vector<float> all(std::size_t(info.frames * info.channels));
    const sf_count_t n = sf_readf_float(f.get(), all.data(), info.frames);
    Planar p(std::size_t(info.channels), std::vector<float>(std::size_t(n)));
    for (sf_count_t i = 0; i < n; ++i)
        for (int c = 0; c < info.channels; ++c)
            p[std::size_t(c)][std::size_t(i)] = all[std::size_t(i * info.channels + c)];
    if (rate)
        *rate = info.samplerate;
    return p;
}

struct SoxCase {
    const char* transform;
    const char* sox;
};

void PrintTo(const SoxCase& c, std::ostream* os) { *os << c.transform << " ~ sox " << c.sox; }

class BesideSox : public CheckProgram, public ::testing::WithParamInterface<SoxCase> {};

// Noise on the left, a tone pair on the right, as 32-bit float; both results 32-bit.
TEST_P(BesideSox, DiffersFromSoxBelowMinus80Dbfs)
{
    const SoxCase c = GetParam();
    const QString in = path("in.wav");
    auto r = runProcess(QStringLiteral("sox"), words("-n -r 44100 -c 2 -e floating-point -b 32") << in
                                                   << words("synth 2 whitenoise sine 300 vol 0.25"));
    ASSERT_TRUE(r.ok()) << r.err.constData();
    ASSERT_TRUE(check({QStringLiteral("--transform"), QLatin1String(c.transform), QStringLiteral("--format"),
                       QStringLiteral("wav:44100:2:32")},
                      in, path("ours.wav")));
    r = runProcess(QStringLiteral("sox"), QStringList{in} << words("-e floating-point -b 32") << path("sox.wav") << words(c.sox));
    ASSERT_TRUE(r.ok()) << r.err.constData();
    const Planar ours = readPlanar(path("ours.wav"));
    const Planar theirs = readPlanar(path("sox.wav"));
    ASSERT_EQ(ours.size(), 2u);
    ASSERT_EQ(theirs.size(), 2u);
    for (std::size_t ch = 0; ch < 2; ++ch) {
        ASSERT_EQ(ours[ch].size(), theirs[ch].size()) << "channel " << ch;
        EXPECT_LT(dsptest::db(dsptest::peakDifference(ours[ch], theirs[ch])), -80.0) << "channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BesideSox,
    ::testing::Values(SoxCase{"LowPass(1000, 14)", "lowpass 1000"}, SoxCase{"HighPass(3000, 14)", "highpass 3000"},
                      SoxCase{"BandPass(1000, 100)", "bandpass 1000 4q"}, SoxCase{"Notch(441, 50)", "bandreject 441 2q"},
                      SoxCase{"LowShelf(441, -10, 100)", "bass -10 441 1s"},
                      SoxCase{"HighShelf(3000, -10, 100)", "treble -10 3000 1s"},
                      SoxCase{"PeakEq(6, 1000, 50)", "equalizer 1000 2q 6"}, SoxCase{"Amplify(60)", "vol 0.6"},
                      SoxCase{"Fade(0, 100)", "fade t 2"}, SoxCase{"Reverse", "reverse"},
                      SoxCase{"MixChannels(30, 40, 70, 20)", "remix 1v0.3,2v0.4 1v0.7,2v0.2"},
                      SoxCase{"InsertSilence(250)", "pad 0.25"}),
    [](const auto& info) { return std::to_string(info.index); });

struct SpeedCase {
    const char* transform;
    const char* sox;
    double lengthRatio;
    double frequency;  // of the 440 Hz tone afterwards
};

void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.transform << " ~ sox " << c.sox; }

class LikeSox : public CheckProgram, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(LikeSox, HasSoxsLengthAndPitchWithinOnePercent)
{
    const SpeedCase c = GetParam();
    const QString in = path("in.wav");
    ASSERT_TRUE(testsupport::makeSound(in, words("synth 3 sine 440 vol 0.5")));
    ASSERT_TRUE(check({QStringLiteral("--transform"), QLatin1String(c.transform)}, in, path("ours.wav")));
    const auto r = runProcess(QStringLiteral("sox"), QStringList{in, path("sox.wav")} << words(c.sox));
    ASSERT_TRUE(r.ok()) << r.err.constData();
    int rate = 0;
    const Planar ours = readPlanar(path("ours.wav"), &rate);
    const Planar theirs = readPlanar(path("sox.wav"));
    ASSERT_EQ(rate, 44100);
    const double expected = 3 * 44100 * c.lengthRatio;
    for (const Planar* p : {&ours, &theirs}) {
        ASSERT_EQ(p->size(), 2u);
        EXPECT_NEAR(double((*p)[0].size()), expected, 0.01 * expected);
        const std::size_t n = (*p)[1].size();
        EXPECT_NEAR(dsptest::toneFrequency((*p)[1], 44100, n / 4, 3 * n / 4), c.frequency, 0.01 * c.frequency);
    }
}

class KeepsTheLevel : public CheckProgram, public ::testing::WithParamInterface<const char*> {};

// A 440 Hz sine at peak 0.5 keeps that peak, to 0.1 dB, in every 2000 frames of the result:
// the first and last ones too.
TEST_P(KeepsTheLevel, WithinATenthOfADbEdgesIncluded)
{
    const QString in = path("in.wav");
    ASSERT_TRUE(testsupport::makeSound(in, words("synth 4 sine 440 vol 0.5")));
    ASSERT_TRUE(check({QStringLiteral("--transform"), QLatin1String(GetParam()), QStringLiteral("--format"),
                       QStringLiteral("wav:44100:2:32")},
                      in, path("ours.wav")));
    const Planar ours = readPlanar(path("ours.wav"));
    ASSERT_EQ(ours.size(), 2u);
    constexpr std::size_t kWindow = 2000;
    for (std::size_t ch = 0; ch < 2; ++ch) {
        const std::vector<float>& x = ours[ch];
        ASSERT_GT(x.size(), 4 * kWindow);
        for (std::size_t at = 0; at < x.size(); at += kWindow) {
            const std::size_t from = std::min(at, x.size() - kWindow);  // the last window ends at the end
            float peak = 0;
            for (std::size_t i = from; i < from + kWindow; ++i)
                peak = std::max(peak, std::fabs(x[i]));
            EXPECT_NEAR(20 * std::log10(peak / 0.5), 0.0, 0.1) << "channel " << ch << ", frames " << from << "..";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, KeepsTheLevel,
                         ::testing::Values("TimeStretch(150)", "TimeStretch(50)", "PitchShift(150)", "PitchShift(80)"),
                         [](const auto& info) { return std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(Table, LikeSox,
                         ::testing::Values(SpeedCase{"TimeStretch(150)", "tempo 1.5", 1 / 1.5, 440},
                                           SpeedCase{"PitchShift(80)", "pitch -386.314", 1.0, 352},
                                           SpeedCase{"Resample(50)", "speed 0.5 rate 44100", 2.0, 220}),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace

#include "tests/platform/audio/AudioFiles.h"

#include "tests/support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <random>

using testsupport::runProcess;

namespace audiotest {

const char* formatName(Format f)
{
    switch (f) {
    case Format::Wav: return "wav";
    case Format::Mp3Cbr: return "mp3-cbr";
    case Format::Mp3VbrNoXing: return "mp3-vbr-no-xing";
    case Format::Ogg: return "ogg";
    case Format::Wma: return "wma";
    }
    return "?";
}

const std::vector<Format>& allFormats()
{
    static const std::vector<Format> all{Format::Wav, Format::Mp3Cbr, Format::Mp3VbrNoXing, Format::Ogg, Format::Wma};
    return all;
}

QString makeNoiseFile(const QString& folder, Format format, double seconds)
{
    const QString wav = folder + QStringLiteral("/noise.wav");
    EXPECT_TRUE(testsupport::requireTool(QStringLiteral("sox"), QStringLiteral("sox")));
    const auto made = runProcess(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                                         QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                                                         QStringLiteral("16"), wav, QStringLiteral("synth"),
                                                         QString::number(seconds), QStringLiteral("whitenoise"),
                                                         QStringLiteral("vol"), QStringLiteral("0.5")});
    EXPECT_TRUE(made.ok()) << made.err.constData();
    const QString out = folder + QStringLiteral("/noise-") + QLatin1String(formatName(format));
    testsupport::ProcessResult r;
    switch (format) {
    case Format::Wav:
        return wav;
    case Format::Mp3Cbr:
        EXPECT_TRUE(testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame")));
        r = runProcess(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav,
                                                out + QStringLiteral(".mp3")});
        EXPECT_TRUE(r.ok()) << r.err.constData();
        return out + QStringLiteral(".mp3");
    case Format::Mp3VbrNoXing:
        r = runProcess(QStringLiteral("lame"),
                       {QStringLiteral("--quiet"), QStringLiteral("-V"), QStringLiteral("4"), QStringLiteral("-t"), wav,
                        out + QStringLiteral(".mp3")});
        EXPECT_TRUE(r.ok()) << r.err.constData();
        return out + QStringLiteral(".mp3");
    case Format::Ogg:
        EXPECT_TRUE(testsupport::requireTool(QStringLiteral("oggenc"), QStringLiteral("vorbis-tools")));
        r = runProcess(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-q"), QStringLiteral("4"), wav,
                                                  QStringLiteral("-o"), out + QStringLiteral(".ogg")});
        EXPECT_TRUE(r.ok()) << r.err.constData();
        return out + QStringLiteral(".ogg");
    case Format::Wma:
        r = runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), wav,
                                                  QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"),
                                                  QStringLiteral("128k"), out + QStringLiteral(".wma")});
        EXPECT_TRUE(r.ok()) << r.err.constData();
        return out + QStringLiteral(".wma");
    }
    return {};
}

std::vector<std::int16_t> referenceDecode(const QString& path)
{
    const auto r = runProcess(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path, QStringLiteral("-f"),
                               QStringLiteral("s16le"), QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-")});
    EXPECT_TRUE(r.ok()) << r.err.constData();
    std::vector<std::int16_t> samples(std::size_t(r.out.size()) / 2);
    std::memcpy(samples.data(), r.out.constData(), samples.size() * 2);
    return samples;
}

std::int64_t bestOffset(const std::vector<std::int16_t>& reference, const std::int16_t* chunk, std::int64_t frames,
                        std::int64_t from, std::int64_t to, double* correlation)
{
    const std::int64_t total = std::int64_t(reference.size() / 2);
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, total - frames);
    double chunkEnergy = 0;
    for (std::int64_t i = 0; i < frames; ++i)
        chunkEnergy += double(chunk[2 * i]) * chunk[2 * i];
    std::int64_t best = -1;
    double bestScore = 0.0;
    for (std::int64_t lag = from; lag < to; ++lag) {
        double dot = 0;
        double energy = 0;
        for (std::int64_t i = 0; i < frames; ++i) {
            const double r = reference[std::size_t(2 * (lag + i))];
            dot += r * chunk[2 * i];
            energy += r * r;
        }
        const double score = energy > 0 && chunkEnergy > 0 ? dot / std::sqrt(energy * chunkEnergy) : 0.0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    if (correlation)
        *correlation = bestScore;
    return bestScore > 0.5 ? best : -1;
}


const std::vector<OddFile>& oddFiles()
{
    static const std::vector<OddFile> all{
    {"mp3_mpeg2_22050_mono", "a.mp3", {"lame", "--quiet", "-b", "32", "--resample", "22.05", "-m", "m", "in.wav", "a.mp3"}},
    {"mp3_mpeg25_11025", "a.mp3", {"lame", "--quiet", "-b", "16", "--resample", "11.025", "-m", "m", "in.wav", "a.mp3"}},
    {"mp3_mono_8k", "a.mp3", {"lame", "--quiet", "-b", "8", "mono8.wav", "a.mp3"}},
    {"mp3_vbr_xing", "a.mp3", {"lame", "--quiet", "-V", "2", "in.wav", "a.mp3"}},
    {"mp2_layer2", "a.mp3", {"ffmpeg", "-loglevel", "error", "-i", "in.wav", "-c:a", "mp2", "-f", "mp2", "a.mp3"}},
    {"wav_8bit", "a.wav", {"sox", "in.wav", "-b", "8", "-e", "unsigned", "a.wav"}},
    {"wav_24bit", "a.wav", {"sox", "in.wav", "-b", "24", "a.wav"}},
    {"wav_float", "a.wav", {"sox", "in.wav", "-b", "32", "-e", "float", "a.wav"}},
    {"wav_6ch_extensible", "a.wav", {"sox", "in.wav", "-c", "6", "a.wav"}},
    {"wav_mulaw_8k", "a.wav", {"ffmpeg", "-loglevel", "error", "-i", "mono8.wav", "-c:a", "pcm_mulaw", "a.wav"}},
    {"wav_list_chunk", "a.wav",
     {"ffmpeg", "-loglevel", "error", "-i", "in.wav", "-metadata", "title=T", "-c:a", "pcm_s16le", "a.wav"}},
    {"ogg_mono_8k", "a.ogg", {"oggenc", "-Q", "-o", "a.ogg", "mono8.wav"}},
    {"ogg_opus", "a.ogg", {"ffmpeg", "-loglevel", "error", "-i", "in.wav", "-c:a", "libopus", "a.ogg"}},
    {"wma_v1_8k", "a.wma", {"ffmpeg", "-loglevel", "error", "-i", "mono8.wav", "-c:a", "wmav1", "a.wma"}},
    {"wma_v2_22050", "a.wma", {"ffmpeg", "-loglevel", "error", "-i", "in.wav", "-ar", "22050", "-c:a", "wmav2", "a.wma"}},
};
    return all;
}

QString makeOddFile(const QString& dir, const OddFile& c, double seconds)
{
    const auto sox = [&](const char* name, QStringList format) {
        const auto r = runProcess(QStringLiteral("sox"),
                                  QStringList{QStringLiteral("-n")} + format +
                                      QStringList{dir + QLatin1Char('/') + QLatin1String(name), QStringLiteral("synth"),
                                                  QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440")});
        EXPECT_TRUE(r.ok()) << r.err.constData();
    };
    sox("in.wav", {QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"), QStringLiteral("2"),
                   QStringLiteral("-b"), QStringLiteral("16")});
    sox("mono8.wav", {QStringLiteral("-r"), QStringLiteral("8000"), QStringLiteral("-c"), QStringLiteral("1"),
                      QStringLiteral("-b"), QStringLiteral("16")});
    QStringList args;
    for (std::size_t i = 1; i < c.command.size(); ++i) {
        const QString a = QLatin1String(c.command[i]);
        args << (a.endsWith(QLatin1String(".wav")) || a.endsWith(QLatin1String(".mp3")) || a.endsWith(QLatin1String(".ogg")) ||
                         a.endsWith(QLatin1String(".wma"))
                     ? dir + QLatin1Char('/') + a
                     : a);
    }
    const auto r = runProcess(QLatin1String(c.command[0]), args);
    EXPECT_TRUE(r.ok()) << c.command[0] << ": " << r.err.constData();
    return dir + QLatin1Char('/') + QLatin1String(c.file);
}

QStringList makeDamagedCopies(const QString& file)
{
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    std::mt19937 random(1);
    QByteArray scrambled = bytes;
    for (int i = 0; i < 64 && !bytes.isEmpty(); ++i)
        scrambled[int(random() % scrambled.size())] = char(random());
    QByteArray zeroed = bytes;
    zeroed.replace(0, 512, QByteArray(512, '\0'));
    const QByteArray variants[] = {bytes.left(bytes.size() / 2), bytes.left(100), zeroed, scrambled};
    QStringList paths;
    const QString ext = file.mid(file.lastIndexOf(QLatin1Char('.')));
    for (const QByteArray& v : variants) {
        const QString path = file.left(file.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/damaged-") +
                             QString::number(paths.size()) + ext;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(v);
        paths << path;
    }
    return paths;
}

} // namespace audiotest

#include "tests/platform/audio/AudioFiles.h"

#include "tests/support/Oracle.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace audiotest

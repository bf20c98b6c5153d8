#include "tests/recorder/EncoderTestSupport.h"

#include "tests/support/Oracle.h"

#include <QJsonArray>

#include <cmath>
#include <random>

namespace enctest {

std::vector<std::int16_t> makePcm(int rate, int channels, double seconds)
{
    const auto frames = std::size_t(std::llround(seconds * rate));
    std::vector<std::int16_t> pcm(frames * std::size_t(channels));
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> n(-600, 600);
    const double pi = std::acos(-1.0);
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const double hz = c == 0 ? 440.0 : 660.0;
            pcm[f * std::size_t(channels) + std::size_t(c)] =
                std::int16_t(std::lround(15000 * std::sin(2 * pi * hz * double(f) / rate)) + n(noise));
        }
    return pcm;
}

bool feed(const std::vector<std::int16_t>& pcm, int channels,
          const std::function<bool(std::span<const std::byte>)>& write)
{
    static constexpr std::size_t kFrames[] = {4410, 441, 7, 8820, 1, 2205, 1000};
    std::size_t pos = 0, i = 0;
    while (pos < pcm.size()) {
        const std::size_t n = std::min(kFrames[i++ % std::size(kFrames)] * std::size_t(channels), pcm.size() - pos);
        if (!write(std::as_bytes(std::span(pcm.data() + pos, n))))
            return false;
        pos += n;
    }
    return true;
}

Probe probe(const QString& path)
{
    Probe p;
    const QJsonObject j = testsupport::ffprobe(path);
    const QJsonArray streams = j.value(QStringLiteral("streams")).toArray();
    if (streams.isEmpty())
        return p;
    const QJsonObject s = streams.first().toObject();
    p.ok = true;
    p.format = j.value(QStringLiteral("format")).toObject();
    p.codec = s.value(QStringLiteral("codec_name")).toString();
    p.rate = s.value(QStringLiteral("sample_rate")).toString().toInt();
    p.channels = s.value(QStringLiteral("channels")).toInt();
    const QString d = s.value(QStringLiteral("duration")).toString();
    p.duration = (d.isEmpty() ? p.format.value(QStringLiteral("duration")).toString() : d).toDouble();
    const QString br = s.value(QStringLiteral("bit_rate")).toString();
    p.bitRate = (br.isEmpty() ? p.format.value(QStringLiteral("bit_rate")).toString() : br).toLongLong();
    return p;
}

} // namespace enctest

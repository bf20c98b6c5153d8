#include "audioeditor/OutputFormat.h"

#include "platform/gui/core/FileIO.h"
#include "platform/riff/Riff.h"

#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <memory>
#include <vector>

namespace audioeditor {

namespace {

class Pcm16WavWriter : public FormatWriter {
public:
    QString write(const SaveInput& input, QIODevice& out, JobContext& job) override
    {
        const AudioSource& a = input.audio;
        const int channels = a.channels();
        const std::int64_t frames = a.frames();
        const std::int64_t dataBytes = frames * channels * 2;
        if (dataBytes + 36 > std::int64_t(0xFFFFFFFFu))
            return QStringLiteral("The audio is too long for a WAV file");
        riff::WaveHeader header(riff::Format::pcm(std::uint16_t(channels), std::uint32_t(a.rate()), 16));
        header.setSizes(dataBytes);
        if (!gui::writeAll(out, header.bytes()))
            return out.errorString();
        constexpr std::int64_t kChunk = 32768;
        std::vector<float> f(static_cast<std::size_t>(kChunk * channels));
        std::vector<qint16> s(f.size());
        for (std::int64_t at = 0; at < frames; at += kChunk) {
            job.checkCancel();
            const std::int64_t n = std::min(kChunk, frames - at);
            a.readInterleaved(at, n, f.data());
            for (std::size_t i = 0; i < std::size_t(n * channels); ++i) {
                const float v = std::nearbyint(f[i] * 32768.0f);
                s[i] = qToLittleEndian<qint16>(qint16(std::clamp(v, -32768.0f, 32767.0f)));
            }
            if (!gui::writeAll(out, reinterpret_cast<const char*>(s.data()), n * channels * 2))
                return out.errorString().isEmpty() ? QStringLiteral("Write failed") : out.errorString();
            job.progress(at + n, frames);
        }
        return {};
    }
};

} // namespace

std::unique_ptr<FormatWriter> makePcm16WavWriter() { return std::make_unique<Pcm16WavWriter>(); }

void AudioSource::readInterleaved(std::int64_t frame, std::int64_t count, float* out) const
{
    const int ch = channels();
    if (ch == 1) {
        read(0, frame, count, out);
        return;
    }
    const auto plane = std::make_unique_for_overwrite<float[]>(std::size_t(count));
    for (int c = 0; c < ch; ++c) {
        read(c, frame, count, plane.get());
        for (std::int64_t i = 0; i < count; ++i)
            out[i * ch + c] = plane[std::size_t(i)];
    }
}

float AudioSource::peakAbs(int channel, std::int64_t frame, std::int64_t count, float offset) const
{
    constexpr std::int64_t kChunk = 65536;
    const auto buf = std::make_unique_for_overwrite<float[]>(std::size_t(std::min(count, kChunk)));
    float peak = 0;
    while (count > 0) {
        const std::int64_t n = std::min(count, kChunk);
        read(channel, frame, n, buf.get());
        for (std::int64_t i = 0; i < n; ++i)
            peak = std::max(peak, std::fabs(buf[std::size_t(i)] - offset));
        frame += n;
        count -= n;
    }
    return peak;
}

} // namespace audioeditor

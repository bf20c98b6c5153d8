#include "audioeditor/Convert.h"

#include <soxr.h>

#include <algorithm>
#include <vector>

namespace audioeditor {

namespace {

QString cannotConvertRates(int from, int to, const char* reason)
{
    return QStringLiteral("Cannot convert %1 Hz to %2 Hz: %3").arg(from).arg(to).arg(QString::fromUtf8(reason ? reason : ""));
}

QString cannotConvertSampleRate(const char* reason)
{
    return QStringLiteral("Cannot convert the sample rate: %1").arg(QString::fromUtf8(reason ? reason : ""));
}

} // namespace

std::int64_t convertedLength(std::int64_t frames, int fromRate, int toRate)
{
    return fromRate == toRate ? frames : (frames * toRate + fromRate / 2) / fromRate;
}

void mixChannels(const float* in, int inChannels, std::int64_t frames, float* out, int outChannels)
{
    const auto ic = std::size_t(inChannels);
    const auto oc = std::size_t(outChannels);
    const auto n = std::size_t(frames);
    if (ic == oc) {
        std::copy(in, in + n * ic, out);
        return;
    }
    if (oc > ic) {
        for (std::size_t f = 0; f < n; ++f)
            for (std::size_t o = 0; o < oc; ++o)
                out[f * oc + o] = in[f * ic + o % ic];
        return;
    }
    // Each output channel's share: one over the number of inputs it takes.
    std::vector<float> share(oc);
    for (std::size_t o = 0; o < oc; ++o)
        share[o] = 1.0f / float((ic - o + oc - 1) / oc);
    std::fill(out, out + n * oc, 0.0f);
    for (std::size_t f = 0; f < n; ++f)
        for (std::size_t c = 0; c < ic; ++c)
            out[f * oc + c % oc] += in[f * ic + c] * share[c % oc];
}

void readMatrixed(const AudioSource& in, int channels, std::int64_t at, std::int64_t n, std::vector<float>& plane,
                  std::vector<float>& out)
{
    out.resize(std::size_t(n * channels));
    if (in.channels() == channels) {
        in.readInterleaved(at, n, out.data());
        return;
    }
    plane.resize(std::size_t(n * in.channels()));
    in.readInterleaved(at, n, plane.data());
    mixChannels(plane.data(), in.channels(), n, out.data(), channels);
}

struct FrameConverter::Resampler {
    soxr_t soxr = nullptr;
    ~Resampler() { soxr_delete(soxr); }
};

FrameConverter::FrameConverter(int inRate, int inChannels, int outRate, int outChannels)
    : FInRate(inRate), FOutRate(outRate), FInChannels(inChannels), FOutChannels(outChannels)
{
    if (inRate == outRate)
        return;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t soxr = soxr_create(inRate, outRate, unsigned(outChannels), &error, &io, &quality, nullptr);
    if (!soxr || error) {
        soxr_delete(soxr);
        throw gui::Exception(cannotConvertRates(inRate, outRate, error));
    }
    FResampler = std::make_unique<Resampler>();
    FResampler->soxr = soxr;
}

FrameConverter::~FrameConverter() = default;

void FrameConverter::process(const float* in, std::size_t count, std::vector<float>& out)
{
    if (count == 0)
        return;
    FInFrames += std::int64_t(count);
    const float* data = in;
    if (FInChannels != FOutChannels) {
        FMixed.resize(count * std::size_t(FOutChannels));
        mixChannels(in, FInChannels, std::int64_t(count), FMixed.data(), FOutChannels);
        data = FMixed.data();
    }
    const std::size_t from = out.size();
    if (FResampler)
        resample(data, count, out);
    else
        out.insert(out.end(), data, data + count * std::size_t(FOutChannels));
    keep(out, from);
}

void FrameConverter::flush(std::vector<float>& out)
{
    const std::size_t from = out.size();
    if (FResampler)
        resample(nullptr, 0, out);
    keep(out, from);
    const std::int64_t missing = convertedLength(FInFrames, FInRate, FOutRate) - FOutFrames;
    if (missing > 0) {
        out.resize(out.size() + std::size_t(missing) * std::size_t(FOutChannels), 0.0f);
        FOutFrames += missing;
    }
}

// Null in drains what the filter still holds.
void FrameConverter::resample(const float* in, std::size_t count, std::vector<float>& out)
{
    const auto ch = std::size_t(FOutChannels);
    std::size_t done = 0;
    for (;;) {
        const std::size_t base = out.size() / ch;
        const std::size_t room = 16384;
        out.resize((base + room) * ch);
        std::size_t used = 0, made = 0;
        const soxr_error_t error = soxr_process(FResampler->soxr, in ? in + done * ch : nullptr, in ? count - done : 0,
                                                &used, out.data() + base * ch, room, &made);
        out.resize((base + made) * ch);
        if (error)
            throw gui::Exception(cannotConvertSampleRate(error));
        done += used;
        if (in ? (done >= count && made < room) : made == 0)
            return;
    }
}

// The frames appended to out from `from` on count, up to the length the input makes.
void FrameConverter::keep(std::vector<float>& out, std::size_t from)
{
    const auto ch = std::size_t(FOutChannels);
    const std::int64_t made = std::int64_t((out.size() - from) / ch);
    const std::int64_t room = std::max<std::int64_t>(convertedLength(FInFrames, FInRate, FOutRate) - FOutFrames, 0);
    const std::int64_t kept = std::min(made, room);
    out.resize(from + std::size_t(kept) * ch);
    FOutFrames += kept;
}

void convertAudio(const AudioSource& in, int rate, int channels, TrackBuilder& out, JobContext& job)
{
    constexpr std::int64_t kChunk = 16384;
    const std::int64_t frames = in.frames();
    FrameConverter converter(in.rate(), in.channels(), rate, channels);
    std::vector<float> buf(std::size_t(kChunk * in.channels()));
    std::vector<float> converted;
    for (std::int64_t at = 0; at < frames; at += kChunk) {
        job.checkCancel();
        const std::int64_t n = std::min(kChunk, frames - at);
        in.readInterleaved(at, n, buf.data());
        converted.clear();
        converter.process(buf.data(), std::size_t(n), converted);
        if (!converted.empty())
            out.appendInterleaved(converted.data(), std::int64_t(converted.size()) / channels);
        job.progress(at + n, frames);
    }
    converted.clear();
    converter.flush(converted);
    if (!converted.empty())
        out.appendInterleaved(converted.data(), std::int64_t(converted.size()) / channels);
}

} // namespace audioeditor

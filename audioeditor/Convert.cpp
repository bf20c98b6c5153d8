#include "audioeditor/Convert.h"

#include <soxr.h>

#include <vector>

namespace audioeditor {

std::int64_t convertedLength(std::int64_t frames, int fromRate, int toRate)
{
    return fromRate == toRate ? frames : (frames * toRate + fromRate / 2) / fromRate;
}

void readMatrixed(const AudioSource& in, int channels, std::int64_t at, std::int64_t n, std::vector<float>& planeBuf,
                  std::vector<float>& out)
{
    const int inCh = in.channels();
    out.assign(std::size_t(n * channels), 0.0f);
    planeBuf.resize(std::size_t(n));
    for (int c = 0; c < inCh; ++c) {
        in.read(c, at, n, planeBuf.data());
        if (channels == inCh) {
            for (std::int64_t i = 0; i < n; ++i)
                out[std::size_t(i * channels + c)] = planeBuf[std::size_t(i)];
        } else if (channels > inCh) {
            // Each output channel takes an input channel in turn.
            for (int o = c; o < channels; o += inCh)
                for (std::int64_t i = 0; i < n; ++i)
                    out[std::size_t(i * channels + o)] = planeBuf[std::size_t(i)];
        } else {
            const int o = c % channels;
            const float share = float(channels) / float(inCh);
            for (std::int64_t i = 0; i < n; ++i)
                out[std::size_t(i * channels + o)] += planeBuf[std::size_t(i)] * share;
        }
    }
}

namespace {

struct SoxrDeleter {
    void operator()(soxr* s) const { soxr_delete(s); }
};

} // namespace

void convertAudio(const AudioSource& in, int rate, int channels, TrackBuilder& out, JobContext& job)
{
    constexpr std::int64_t kChunk = 16384;
    const std::int64_t frames = in.frames();
    std::vector<float> plane;
    std::vector<float> buf;
    if (rate == in.rate()) {
        for (std::int64_t at = 0; at < frames; at += kChunk) {
            job.checkCancel();
            const std::int64_t n = std::min(kChunk, frames - at);
            readMatrixed(in, channels, at, n, plane, buf);
            out.appendInterleaved(buf.data(), n);
            job.progress(at + n, frames);
        }
        return;
    }
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    std::unique_ptr<soxr, SoxrDeleter> s(
        soxr_create(double(in.rate()), double(rate), unsigned(channels), &error, &io, &quality, nullptr));
    if (!s || error)
        throw gui::Exception(QStringLiteral("Cannot convert the sample rate: %1").arg(QString::fromUtf8(error ? error : "")));
    const std::int64_t want = convertedLength(frames, in.rate(), rate);
    std::int64_t made = 0;
    const std::int64_t outCap = kChunk * rate / in.rate() + 256;
    std::vector<float> res(std::size_t(outCap * channels));
    auto deliver = [&](std::size_t got) {
        const std::int64_t keep = std::min<std::int64_t>(std::int64_t(got), want - made);
        if (keep > 0)
            out.appendInterleaved(res.data(), keep);
        made += std::max<std::int64_t>(keep, 0);
    };
    for (std::int64_t at = 0; at < frames; at += kChunk) {
        job.checkCancel();
        const std::int64_t n = std::min(kChunk, frames - at);
        readMatrixed(in, channels, at, n, plane, buf);
        std::size_t done = 0;
        while (done < std::size_t(n)) {
            std::size_t used = 0;
            std::size_t got = 0;
            error = soxr_process(s.get(), buf.data() + done * std::size_t(channels), std::size_t(n) - done, &used,
                                 res.data(), std::size_t(outCap), &got);
            if (error)
                throw gui::Exception(QStringLiteral("Cannot convert the sample rate: %1").arg(QString::fromUtf8(error)));
            deliver(got);
            done += used;
            if (used == 0 && got == 0)
                break;
        }
        job.progress(at + n, frames);
    }
    // Drain what the filter still holds.
    for (;;) {
        std::size_t got = 0;
        error = soxr_process(s.get(), nullptr, 0, nullptr, res.data(), std::size_t(outCap), &got);
        if (error)
            throw gui::Exception(QStringLiteral("Cannot convert the sample rate: %1").arg(QString::fromUtf8(error)));
        if (got == 0)
            break;
        deliver(got);
    }
    if (made < want)
        out.appendSilence(want - made);
}

} // namespace audioeditor

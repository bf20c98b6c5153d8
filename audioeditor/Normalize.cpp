#include "audioeditor/Effects.h"

#include <cmath>
#include <vector>

namespace audioeditor {

Effect normalizeEffect(float percent, bool adjust)
{
    return [percent, adjust](const AudioSource& in, EffectOutput& out, JobContext& job) {
        constexpr std::int64_t kChunk = 65536;
        const int channels = in.channels();
        const std::int64_t frames = in.frames();
        std::vector<std::vector<float>> buf(static_cast<std::size_t>(channels), std::vector<float>(kChunk));
        std::vector<double> sum(static_cast<std::size_t>(channels), 0.0);
        // First pass: the mean of each channel, then the peak around it.
        if (adjust) {
            for (std::int64_t at = 0; at < frames; at += kChunk) {
                job.checkCancel();
                const std::int64_t n = std::min(kChunk, frames - at);
                for (int c = 0; c < channels; ++c) {
                    in.read(c, at, n, buf[std::size_t(c)].data());
                    double s = 0;
                    for (std::int64_t i = 0; i < n; ++i)
                        s += buf[std::size_t(c)][std::size_t(i)];
                    sum[std::size_t(c)] += s;
                }
                job.progress(at + n, 3 * frames);
            }
        }
        std::vector<float> dc(static_cast<std::size_t>(channels), 0.0f);
        if (adjust && frames > 0)
            for (int c = 0; c < channels; ++c)
                dc[std::size_t(c)] = float(sum[std::size_t(c)] / double(frames));
        float peak = 0;
        const std::int64_t passes = adjust ? 3 : 2;
        const std::int64_t base = adjust ? frames : 0;
        for (std::int64_t at = 0; at < frames; at += kChunk) {
            job.checkCancel();
            const std::int64_t n = std::min(kChunk, frames - at);
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, in.peakAbs(c, at, n, dc[std::size_t(c)]));
            job.progress(base + at + n, passes * frames);
        }
        const float gain = peak > 0 ? float(percent / 100.0) / peak : 1.0f;
        std::vector<float*> planes(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c)
            planes[std::size_t(c)] = buf[std::size_t(c)].data();
        for (std::int64_t at = 0; at < frames; at += kChunk) {
            job.checkCancel();
            const std::int64_t n = std::min(kChunk, frames - at);
            for (int c = 0; c < channels; ++c) {
                float* p = planes[std::size_t(c)];
                in.read(c, at, n, p);
                const float off = dc[std::size_t(c)];
                for (std::int64_t i = 0; i < n; ++i)
                    p[i] = (p[i] - off) * gain;
            }
            out.write(planes.data(), n);
            job.progress(base + frames + at + n, passes * frames);
        }
    };
}

} // namespace audioeditor

#include "platform/audioeditor/dsp/StreamEffect.h"

#include "platform/audioeditor/dsp/Transforms.h"

#include <algorithm>

namespace audioeditor {

namespace {

constexpr std::int64_t kChunk = 65536;

// Blends the output's edges with the input's, by output position.
class EdgeFade {
public:
    EdgeFade(const AudioSource& in, std::int64_t outFrames, std::int64_t frames)
        : FOut(outFrames), FFrames(std::min({frames, outFrames / 2, in.frames() / 2}))
    {
        if (FFrames <= 0)
            return;
        for (int c = 0; c < in.channels(); ++c) {
            FHead.emplace_back(std::size_t(FFrames));
            FTail.emplace_back(std::size_t(FFrames));
            in.read(c, 0, FFrames, FHead.back().data());
            in.read(c, in.frames() - FFrames, FFrames, FTail.back().data());
        }
    }
    // Output frames [at, at + n) of every channel.
    void apply(dsp::Planar& out, std::int64_t at, std::int64_t n)
    {
        if (FFrames <= 0)
            return;
        for (std::size_t c = 0; c < out.size(); ++c) {
            float* o = out[c].data();
            for (std::int64_t p = std::max<std::int64_t>(at, 0); p < std::min(at + n, FFrames); ++p) {
                const float w = float(p) / float(FFrames);
                o[p - at] = FHead[c][std::size_t(p)] * (1 - w) + o[p - at] * w;
            }
            for (std::int64_t p = std::max(at, FOut - FFrames); p < at + n; ++p) {
                const std::int64_t q = p - (FOut - FFrames);  // 0 .. FFrames - 1
                const float w = float(FFrames - 1 - q) / float(FFrames);
                o[p - at] = FTail[c][std::size_t(q)] * (1 - w) + o[p - at] * w;
            }
        }
    }

private:
    std::int64_t FOut, FFrames;
    std::vector<std::vector<float>> FHead, FTail;
};

} // namespace

Effect streamEffect(StreamMaker make, std::int64_t crossfadeFrames)
{
    return [make = std::move(make), crossfadeFrames](const AudioSource& in, EffectOutput& output, JobContext& job) {
        const int channels = in.channels();
        const std::int64_t frames = in.frames();
        dsp::StreamPtr stream = make(dsp::Format{double(in.rate()), channels, frames});
        std::vector<std::vector<float>> buffer(std::size_t(channels), std::vector<float>(std::size_t(kChunk)));
        std::vector<const float*> planes(std::size_t(channels));
        dsp::Planar out(std::size_t(channels));
        const std::int64_t passes = stream->scans() ? 2 : 1;
        std::int64_t done = 0, written = 0;
        std::unique_ptr<EdgeFade> fade;
        std::vector<const float*> outPlanes(std::size_t(channels));

        auto deliver = [&] {
            const auto n = std::int64_t(out[0].size());
            if (n == 0)
                return;
            fade->apply(out, written, n);
            for (int c = 0; c < channels; ++c)
                outPlanes[std::size_t(c)] = out[std::size_t(c)].data();
            output.write(outPlanes.data(), n);
            written += n;
            for (auto& o : out)
                o.clear();
        };
        auto pass = [&](bool scan) {
            const std::int64_t count = (frames + kChunk - 1) / kChunk;
            for (std::int64_t k = 0; k < count; ++k) {
                job.checkCancel();
                const std::int64_t at = (stream->backwards() ? count - 1 - k : k) * kChunk;
                const std::int64_t n = std::min(kChunk, frames - at);
                for (int c = 0; c < channels; ++c) {
                    in.read(c, at, n, buffer[std::size_t(c)].data());
                    planes[std::size_t(c)] = buffer[std::size_t(c)].data();
                }
                if (scan) {
                    stream->scan(planes.data(), std::size_t(n));
                } else {
                    stream->push(planes.data(), std::size_t(n), out);
                    deliver();
                }
                done += n;
                job.progress(done, passes * frames);
            }
        };
        if (stream->scans())
            pass(true);
        fade = std::make_unique<EdgeFade>(in, stream->outputFrames(), crossfadeFrames);
        pass(false);
        stream->finish(out);
        deliver();
    };
}

} // namespace audioeditor

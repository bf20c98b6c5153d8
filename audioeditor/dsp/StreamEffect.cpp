#include "audioeditor/dsp/StreamEffect.h"

#include "audioeditor/Document.h"
#include "audioeditor/Parallel.h"
#include "audioeditor/dsp/Transforms.h"

#include <algorithm>

namespace audioeditor {

namespace {

constexpr std::int64_t kChunk = 65536;

// Passes the output on with its edges blended into the input's, by output position: linear
// from the input's first frames at the start, to the input's last frames at the end.
class FadingOutput : public EffectOutput {
public:
    FadingOutput(const AudioSource& in, std::int64_t outFrames, std::int64_t frames, EffectOutput& next)
        : FNext(next), FOut(outFrames), FFrames(std::max<std::int64_t>(0, std::min({frames, outFrames / 2, in.frames() / 2})))
    {
        for (int c = 0; c < in.channels() && FFrames > 0; ++c) {
            FHead.emplace_back(static_cast<std::size_t>(FFrames));
            FTail.emplace_back(static_cast<std::size_t>(FFrames));
            in.read(c, 0, FFrames, FHead.back().data());
            in.read(c, in.frames() - FFrames, FFrames, FTail.back().data());
        }
    }

    void write(const float* const* planes, std::int64_t n) override
    {
        const std::int64_t at = FWritten;
        FWritten += n;
        if (!touches(at, n)) {
            FNext.write(planes, n);
            return;
        }
        Blended b(FHead.size());
        FNext.write(blend(at, planes, n, b), n);
    }

    void writeAt(std::int64_t at, const float* const* planes, std::int64_t n) override
    {
        if (!touches(at, n)) {
            FNext.writeAt(at, planes, n);
            return;
        }
        Blended b(FHead.size());
        FNext.writeAt(at, blend(at, planes, n, b), n);
    }

private:
    struct Blended {
        explicit Blended(std::size_t channels) : copy(channels), planes(channels) {}
        std::vector<std::vector<float>> copy;
        std::vector<const float*> planes;
    };
    bool touches(std::int64_t at, std::int64_t n) const { return FFrames > 0 && (at < FFrames || at + n > FOut - FFrames); }
    // Output frames [at, at + n) blended into the input's edges, in b.
    const float* const* blend(std::int64_t at, const float* const* planes, std::int64_t n, Blended& b) const
    {
        for (std::size_t c = 0; c < FHead.size(); ++c) {
            b.copy[c].assign(planes[c], planes[c] + n);
            float* o = b.copy[c].data();
            for (std::int64_t p = at; p < std::min(at + n, FFrames); ++p) {
                const float w = float(p) / float(FFrames);
                o[p - at] = FHead[c][std::size_t(p)] * (1 - w) + o[p - at] * w;
            }
            for (std::int64_t p = std::max(at, FOut - FFrames); p < at + n; ++p) {
                const std::int64_t q = p - (FOut - FFrames);
                const float w = float(FFrames - 1 - q) / float(FFrames);
                o[p - at] = FTail[c][std::size_t(q)] * (1 - w) + o[p - at] * w;
            }
            b.planes[c] = o;
        }
        return b.planes.data();
    }

    EffectOutput& FNext;
    std::int64_t FOut;
    std::int64_t FFrames;
    std::int64_t FWritten = 0;
    std::vector<std::vector<float>> FHead, FTail;
};

// A pointwise stream over the region in block-sized pieces on every core: each piece is read,
// mapped and handed on where it belongs, so nothing waits for the pieces before it.
void runPieces(const dsp::Stream& stream, const AudioSource& in, EffectOutput& output, JobContext& job)
{
    const auto channels = static_cast<std::size_t>(in.channels());
    const std::int64_t frames = in.frames();
    const auto count = std::size_t((frames + kBlockFrames - 1) / kBlockFrames);
    std::atomic<std::int64_t> done{0};
    forEachPiece(count, [&] {
        return [&, input = dsp::Planar(channels, std::vector<float>(std::size_t(kBlockFrames))),
                result = dsp::Planar(channels, std::vector<float>(std::size_t(kBlockFrames))),
                inPlanes = std::vector<const float*>(channels), outPlanes = std::vector<float*>(channels),
                handed = std::vector<const float*>(channels)](std::size_t piece) mutable {
            job.checkCancel();
            const std::int64_t at = std::int64_t(piece) * kBlockFrames;
            const std::int64_t n = std::min(kBlockFrames, frames - at);
            const std::int64_t from = stream.inputAt(at, n);
            for (std::size_t c = 0; c < channels; ++c) {
                in.read(int(c), from, n, input[c].data());
                inPlanes[c] = input[c].data();
                outPlanes[c] = result[c].data();
                handed[c] = result[c].data();
            }
            stream.map(at, inPlanes.data(), std::size_t(n), outPlanes.data());
            output.writeAt(at, handed.data(), n);
            job.progress(done += n, frames);
        };
    });
}

} // namespace

Effect streamEffect(StreamMaker make, std::int64_t crossfadeFrames)
{
    return [make = std::move(make), crossfadeFrames](const AudioSource& in, EffectOutput& output, JobContext& job) {
        const auto channels = static_cast<std::size_t>(in.channels());
        const std::int64_t frames = in.frames();
        dsp::StreamPtr stream = make(dsp::Format{double(in.rate()), in.channels(), frames});
        if (stream->pointwise() && !stream->scans()) {
            FadingOutput faded(in, frames, crossfadeFrames, output);
            runPieces(*stream, in, faded, job);
            return;
        }
        std::vector<std::vector<float>> buffer(channels, std::vector<float>(static_cast<std::size_t>(kChunk)));
        std::vector<const float*> planes(channels);
        dsp::Planar out(channels);
        std::vector<const float*> outPlanes(channels);
        const std::int64_t passes = stream->scans() ? 2 : 1;
        std::int64_t done = 0;
        std::unique_ptr<FadingOutput> faded;

        auto deliver = [&] {
            const auto n = std::int64_t(out[0].size());
            if (n == 0)
                return;
            for (std::size_t c = 0; c < channels; ++c)
                outPlanes[c] = out[c].data();
            faded->write(outPlanes.data(), n);
            for (auto& o : out)
                o.clear();
        };
        auto pass = [&](bool scan) {
            const std::int64_t count = (frames + kChunk - 1) / kChunk;
            for (std::int64_t k = 0; k < count; ++k) {
                job.checkCancel();
                const std::int64_t at = (stream->backwards() ? count - 1 - k : k) * kChunk;
                const std::int64_t n = std::min(kChunk, frames - at);
                for (std::size_t c = 0; c < channels; ++c) {
                    in.read(int(c), at, n, buffer[c].data());
                    planes[c] = buffer[c].data();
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
        // Two-pass streams know their length only after the scan.
        faded = std::make_unique<FadingOutput>(in, stream->outputFrames(), crossfadeFrames, output);
        pass(false);
        stream->finish(out);
        deliver();
    };
}

Effect smoothedEffect(Effect effect, std::int64_t crossfadeFrames)
{
    if (crossfadeFrames <= 0)
        return effect;
    return [effect = std::move(effect), crossfadeFrames](const AudioSource& in, EffectOutput& output, JobContext& job) {
        FadingOutput faded(in, in.frames(), crossfadeFrames, output);
        effect(in, faded, job);
    };
}

} // namespace audioeditor

// Length- and pitch-changing transforms: WSOLA for tempo, WSOLA and libsoxr for pitch, libsoxr
// for varispeed.
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Transforms.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace audioeditor::dsp {

std::int64_t stretchedFrames(std::int64_t frames, double percent)
{
    return std::llround(double(frames) * 100.0 / std::clamp(percent, kMinSpeedPercent, kMaxSpeedPercent));
}

namespace {

// Delivers exactly the promised number of frames: cuts what a library gives beyond it and pads
// with silence what it gives short.
class Exact {
public:
    explicit Exact(std::int64_t total) : FTotal(total) {}
    void put(const float* const* data, std::size_t frames, int channels, Planar& out)
    {
        const auto take = std::size_t(std::min<std::int64_t>(std::int64_t(frames), FTotal - FDone));
        for (int c = 0; c < channels; ++c)
            out[std::size_t(c)].insert(out[std::size_t(c)].end(), data[c], data[c] + take);
        FDone += std::int64_t(take);
    }
    // One channel's frames; advance() then counts them once for all channels.
    void putChannel(int channel, const float* data, std::size_t frames, Planar& out) const
    {
        const auto take = std::size_t(std::min<std::int64_t>(std::int64_t(frames), FTotal - FDone));
        out[std::size_t(channel)].insert(out[std::size_t(channel)].end(), data, data + take);
    }
    void advance(std::size_t frames) { FDone = std::min<std::int64_t>(FTotal, FDone + std::int64_t(frames)); }
    void pad(int channels, Planar& out)
    {
        for (int c = 0; c < channels; ++c)
            out[std::size_t(c)].insert(out[std::size_t(c)].end(), std::size_t(FTotal - FDone), 0.0f);
        FDone = FTotal;
    }

private:
    std::int64_t FTotal, FDone = 0;
};

// Tempo by WSOLA: the output is made of input segments, each taken from where it best continues
// the segment before (the most similar of the candidates around its nominal place, by normalised
// correlation of the channels' sum) and joined to it by a short linear crossfade. A copied
// segment keeps its pitch and level, and two aligned ones crossfade without a dip; the output
// starts with the input's first frames and its last segment lies inside the input, so neither
// edge fades. Memory stays at a few segments whatever the region's length.
class Wsola final : public Stream {
public:
    Wsola(const Format& f, double tempo, std::int64_t outFrames)
        : Stream(f), FTempo(tempo), FExact(outFrames), FOut(outFrames),
          FSegment(std::max<std::int64_t>(64, std::llround(0.082 * f.rate))),
          FOverlap(std::max<std::int64_t>(16, std::llround(0.012 * f.rate))), FHop(FSegment - FOverlap),
          FSearch(std::max<std::int64_t>(8, std::llround(0.0147 * f.rate))), FIn(std::size_t(f.channels)),
          FTail(std::size_t(f.channels))
    {
    }
    bool changesLength() const override { return FOut != FFormat.frames; }
    std::int64_t outputFrames() const override { return FOut; }

    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        for (int c = 0; c < FFormat.channels; ++c)
            FIn[std::size_t(c)].insert(FIn[std::size_t(c)].end(), in[c], in[c] + frames);
        FEnd += std::int64_t(frames);
        // A step may run once its whole search range and segment have arrived.
        while (!full() && nominal() + FSearch + FSegment <= FEnd)
            step(nominal() - FSearch, nominal() + FSearch, out);
        drop();
    }
    void finish(Planar& out) override
    {
        if (FEnd < FSegment) {  // too short to cut: as it is
            for (int c = 0; c < FFormat.channels; ++c)
                FExact.putChannel(c, FIn[std::size_t(c)].data(), FIn[std::size_t(c)].size(), out);
            FExact.advance(FIn[0].size());
            FExact.pad(FFormat.channels, out);
            return;
        }
        const std::int64_t last = FEnd - FSegment;
        while (!full())
            step(std::min(nominal() - FSearch, last), std::min(nominal() + FSearch, last), out);
        emitTail(out);
        FExact.pad(FFormat.channels, out);
    }

private:
    // The next segment's nominal start in the input.
    std::int64_t nominal() const { return std::llround(double(FSteps) * double(FHop) * FTempo); }
    // The output is complete once the pending tail is added.
    bool full() const { return FMade + FOverlap >= FOut; }

    void step(std::int64_t from, std::int64_t to, Planar& out)
    {
        from = std::max(from, FBase);
        to = std::max(to, from);
        const std::int64_t at = FSteps == 0 ? 0 : best(from, to);
        const std::size_t k = std::size_t(at - FBase);
        for (int c = 0; c < FFormat.channels; ++c) {
            const std::vector<float>& src = FIn[std::size_t(c)];
            std::vector<float>& blend = FBlend;
            blend.assign(src.begin() + std::ptrdiff_t(k), src.begin() + std::ptrdiff_t(k + std::size_t(FHop)));
            if (FSteps > 0) {
                const std::vector<float>& tail = FTail[std::size_t(c)];
                for (std::int64_t i = 0; i < FOverlap; ++i) {
                    const float w = float(i + 1) / float(FOverlap + 1);
                    blend[std::size_t(i)] = tail[std::size_t(i)] * (1 - w) + blend[std::size_t(i)] * w;
                }
            }
            const float* p = blend.data();
            FExact.putChannel(c, p, std::size_t(FHop), out);
            FTail[std::size_t(c)].assign(src.begin() + std::ptrdiff_t(k + std::size_t(FHop)),
                                         src.begin() + std::ptrdiff_t(k + std::size_t(FSegment)));
        }
        FExact.advance(std::size_t(FHop));
        FMade += FHop;
        ++FSteps;
    }
    void emitTail(Planar& out)
    {
        for (int c = 0; c < FFormat.channels; ++c)
            FExact.putChannel(c, FTail[std::size_t(c)].data(), FTail[std::size_t(c)].size(), out);
        FExact.advance(FTail[0].size());
        FMade += std::int64_t(FTail[0].size());
    }

    // The candidate start in [from, to] whose first overlap frames best match the tail: every
    // fourth one first, then each one around the best of those.
    std::int64_t best(std::int64_t from, std::int64_t to)
    {
        const std::size_t n = std::size_t(to - from + FOverlap);
        FMix.assign(n, 0.0f);
        FRef.assign(std::size_t(FOverlap), 0.0f);
        for (int c = 0; c < FFormat.channels; ++c) {
            const float* src = FIn[std::size_t(c)].data() + (from - FBase);
            for (std::size_t i = 0; i < n; ++i)
                FMix[i] += src[i];
            for (std::int64_t i = 0; i < FOverlap; ++i)
                FRef[std::size_t(i)] += FTail[std::size_t(c)][std::size_t(i)];
        }
        // Energy of each candidate window from running sums of squares.
        FEnergy.resize(n + 1);
        FEnergy[0] = 0;
        for (std::size_t i = 0; i < n; ++i)
            FEnergy[i + 1] = FEnergy[i] + double(FMix[i]) * FMix[i];
        auto score = [&](std::int64_t c) {
            const std::size_t o = std::size_t(c - from);
            const double e = FEnergy[o + std::size_t(FOverlap)] - FEnergy[o];
            return dot(FRef.data(), FMix.data() + o, std::size_t(FOverlap)) / std::sqrt(std::max(e, 1e-20));
        };
        std::int64_t bestAt = from;
        double bestScore = -1e300;
        for (std::int64_t c = from; c <= to; c += 4)
            if (const double s = score(c); s > bestScore) {
                bestScore = s;
                bestAt = c;
            }
        const std::int64_t coarse = bestAt;
        for (std::int64_t c = std::max(from, coarse - 3); c <= std::min(to, coarse + 3); ++c)
            if (const double s = score(c); s > bestScore) {
                bestScore = s;
                bestAt = c;
            }
        return bestAt;
    }
    static double dot(const float* a, const float* b, std::size_t n)
    {
        float acc[8] = {};
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8)
            for (int j = 0; j < 8; ++j)
                acc[j] += a[i + std::size_t(j)] * b[i + std::size_t(j)];
        double sum = 0;
        for (float v : acc)
            sum += v;
        for (; i < n; ++i)
            sum += double(a[i]) * b[i];
        return sum;
    }
    // Forgets input no later step can reach.
    void drop()
    {
        const std::int64_t keep = std::max(FBase, std::min(nominal() - FSearch, FEnd - FSegment) - FSegment);
        if (keep - FBase < (1 << 16))
            return;
        for (auto& ch : FIn)
            ch.erase(ch.begin(), ch.begin() + std::ptrdiff_t(keep - FBase));
        FBase = keep;
    }

    double FTempo;
    Exact FExact;
    std::int64_t FOut;
    std::int64_t FSegment, FOverlap, FHop, FSearch;
    Planar FIn;                 // input frames [FBase, FEnd)
    std::int64_t FBase = 0, FEnd = 0;
    Planar FTail;               // the last segment's frames not yet output
    std::int64_t FSteps = 0, FMade = 0;
    std::vector<float> FBlend, FMix, FRef;
    std::vector<double> FEnergy;
};

class Varispeed final : public Stream {
public:
    Varispeed(const Format& f, double percent)
        : Stream(f), FOut(stretchedFrames(f.frames, percent)), FExact(FOut), FBuffer(std::size_t(f.channels)),
          FPointers(std::size_t(f.channels))
    {
        const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
        soxr_error_t error = nullptr;
        FSoxr = soxr_create(f.rate * std::clamp(percent, kMinSpeedPercent, kMaxSpeedPercent) / 100.0, f.rate,
                            unsigned(f.channels), &error, &io, &quality, &runtime);
        if (!FSoxr)
            throw std::runtime_error(std::string("resampler: ") + (error ? error : "failed"));
    }
    ~Varispeed() override { soxr_delete(FSoxr); }
    bool changesLength() const override { return FOut != FFormat.frames; }
    std::int64_t outputFrames() const override { return FOut; }

    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        std::vector<const float*> p(in, in + FFormat.channels);
        while (frames > 0) {
            std::size_t used = 0;
            const std::size_t made = run(p.data(), frames, &used);
            FExact.put(constPointers().data(), made, FFormat.channels, out);
            if (used == 0 && made == 0)
                break;
            for (auto& q : p)
                q += used;
            frames -= used;
        }
    }
    void finish(Planar& out) override
    {
        for (;;) {
            const std::size_t made = run(nullptr, 0, nullptr);
            if (made == 0)
                break;
            FExact.put(constPointers().data(), made, FFormat.channels, out);
        }
        FExact.pad(FFormat.channels, out);
    }

private:
    static constexpr std::size_t kOut = 16384;
    std::size_t run(const float* const* in, std::size_t frames, std::size_t* used)
    {
        for (int c = 0; c < FFormat.channels; ++c) {
            FBuffer[std::size_t(c)].resize(kOut);
            FPointers[std::size_t(c)] = FBuffer[std::size_t(c)].data();
        }
        std::size_t made = 0;
        soxr_process(FSoxr, in, frames, used, FPointers.data(), kOut, &made);
        return made;
    }
    std::vector<const float*> constPointers() const { return {FPointers.begin(), FPointers.end()}; }

    std::int64_t FOut;
    Exact FExact;
    soxr_t FSoxr = nullptr;
    std::vector<std::vector<float>> FBuffer;
    std::vector<float*> FPointers;
};

// One stream's output fed to the next; exactly as long as the region.
class Chain final : public Stream {
public:
    Chain(const Format& f, StreamPtr first, StreamPtr second)
        : Stream(f), FFirst(std::move(first)), FSecond(std::move(second)), FExact(f.frames),
          FMiddle(std::size_t(f.channels)), FLast(std::size_t(f.channels))
    {
    }
    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        FFirst->push(in, frames, FMiddle);
        pass(out);
    }
    void finish(Planar& out) override
    {
        FFirst->finish(FMiddle);
        pass(out);
        FSecond->finish(FLast);
        deliver(out);
        FExact.pad(FFormat.channels, out);
    }

private:
    void pass(Planar& out)
    {
        std::vector<const float*> p;
        for (const auto& ch : FMiddle)
            p.push_back(ch.data());
        if (!FMiddle[0].empty())
            FSecond->push(p.data(), FMiddle[0].size(), FLast);
        for (auto& ch : FMiddle)
            ch.clear();
        deliver(out);
    }
    void deliver(Planar& out)
    {
        std::vector<const float*> p;
        for (const auto& ch : FLast)
            p.push_back(ch.data());
        FExact.put(p.data(), FLast[0].size(), FFormat.channels, out);
        for (auto& ch : FLast)
            ch.clear();
    }

    StreamPtr FFirst, FSecond;
    Exact FExact;
    Planar FMiddle, FLast;
};

double speed(double percent) { return std::clamp(percent, kMinSpeedPercent, kMaxSpeedPercent) / 100.0; }

} // namespace

StreamPtr makeTimeStretch(const Format& f, double percent)
{
    return std::make_unique<Wsola>(f, speed(percent), stretchedFrames(f.frames, percent));
}

StreamPtr makePitchShift(const Format& f, double percent)
{
    // Longer by the ratio at the same pitch, then played faster by it to the same length.
    const double ratio = speed(percent);
    Format longer = f;
    longer.frames = std::llround(double(f.frames) * ratio);
    return std::make_unique<Chain>(f, std::make_unique<Wsola>(f, 1 / ratio, longer.frames),
                                   std::make_unique<Varispeed>(longer, ratio * 100));
}

StreamPtr makeResample(const Format& f, double percent) { return std::make_unique<Varispeed>(f, percent); }

} // namespace audioeditor::dsp

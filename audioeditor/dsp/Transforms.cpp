#include "audioeditor/dsp/Transforms.h"

#include "audioeditor/dsp/Biquad.h"
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Fir.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace audioeditor::dsp {

Planar runStream(Stream& stream, const Planar& in, std::size_t chunk)
{
    const std::size_t channels = in.size();
    const std::size_t frames = channels ? in[0].size() : 0;
    Planar out(channels);
    std::vector<const float*> ptr(channels);
    auto feed = [&](auto&& each) {
        if (stream.backwards()) {
            for (std::size_t end = frames; end > 0;) {
                const std::size_t start = end > chunk ? end - chunk : 0;
                each(start, end - start);
                end = start;
            }
        } else {
            for (std::size_t start = 0; start < frames; start += chunk)
                each(start, std::min(chunk, frames - start));
        }
    };
    if (stream.scans())
        feed([&](std::size_t start, std::size_t n) {
            for (std::size_t c = 0; c < channels; ++c)
                ptr[c] = in[c].data() + start;
            stream.scan(ptr.data(), n);
        });
    feed([&](std::size_t start, std::size_t n) {
        for (std::size_t c = 0; c < channels; ++c)
            ptr[c] = in[c].data() + start;
        stream.push(ptr.data(), n, out);
    });
    stream.finish(out);
    return out;
}

namespace {

// A same-length stream that treats each channel on its own.
class PerChannel : public Stream {
public:
    using Stream::Stream;
    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        for (int c = 0; c < FFormat.channels; ++c) {
            std::vector<float>& o = out[std::size_t(c)];
            const std::size_t at = o.size();
            o.resize(at + frames);
            run(c, in[c], o.data() + at, frames);
        }
        FDone += std::int64_t(frames);
    }

protected:
    // Frames before this call's first one, in the region.
    std::int64_t done() const { return FDone; }
    virtual void run(int channel, const float* in, float* out, std::size_t frames) = 0;

private:
    std::int64_t FDone = 0;
};

// A pointwise stream: push() is map() at the frames done so far.
class Pointwise : public Stream {
public:
    using Stream::Stream;
    bool pointwise() const final { return true; }
    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        FOut.resize(std::size_t(FFormat.channels));
        for (int c = 0; c < FFormat.channels; ++c) {
            std::vector<float>& o = out[std::size_t(c)];
            const std::size_t at = o.size();
            o.resize(at + frames);
            FOut[std::size_t(c)] = o.data() + at;
        }
        map(FDone, in, frames, FOut.data());
        FDone += std::int64_t(frames);
    }

private:
    std::int64_t FDone = 0;
    std::vector<float*> FOut;
};

// Gain running along the region: g(position).
template <typename Curve>
class GainCurve final : public Pointwise {
public:
    GainCurve(const Format& f, Curve curve) : Pointwise(f), FCurve(std::move(curve)) {}
    void map(std::int64_t at, const float* const* in, std::size_t frames, float* const* out) const override
    {
        for (int c = 0; c < FFormat.channels; ++c)
            for (std::size_t i = 0; i < frames; ++i)
                out[c][i] = float(in[c][i] * FCurve(at + std::int64_t(i)));
    }

private:
    Curve FCurve;
};

template <typename Curve>
StreamPtr gainCurve(const Format& f, Curve curve)
{
    return std::make_unique<GainCurve<Curve>>(f, std::move(curve));
}

class Scale final : public Pointwise {
public:
    Scale(const Format& f, float gain) : Pointwise(f), FGain(gain) {}
    void map(std::int64_t, const float* const* in, std::size_t frames, float* const* out) const override
    {
        for (int c = 0; c < FFormat.channels; ++c) {
            const float* src = in[c];
            float* dst = out[c];
            for (std::size_t i = 0; i < frames; ++i)
                dst[i] = src[i] * FGain;
        }
    }

private:
    float FGain;
};

// Fed from the last chunk to the first, each chunk turned around.
class Reverse final : public Pointwise {
public:
    using Pointwise::Pointwise;
    bool backwards() const override { return true; }
    std::int64_t inputAt(std::int64_t at, std::int64_t frames) const override { return FFormat.frames - at - frames; }
    void map(std::int64_t, const float* const* in, std::size_t frames, float* const* out) const override
    {
        for (int c = 0; c < FFormat.channels; ++c)
            std::reverse_copy(in[c], in[c] + frames, out[c]);
    }
};

class MixChannels final : public Pointwise {
public:
    MixChannels(const Format& f, double ll, double lr, double rl, double rr)
        : Pointwise(f), FLL(ll / 100), FLR(lr / 100), FRL(rl / 100), FRR(rr / 100)
    {
    }
    void map(std::int64_t, const float* const* in, std::size_t frames, float* const* out) const override
    {
        if (FFormat.channels != 2) {
            for (int c = 0; c < FFormat.channels; ++c)
                std::copy_n(in[c], frames, out[c]);
            return;
        }
        for (std::size_t i = 0; i < frames; ++i) {
            const double l = in[0][i], r = in[1][i];
            out[0][i] = float(FLL * l + FLR * r);
            out[1][i] = float(FRL * l + FRR * r);
        }
    }

private:
    double FLL, FLR, FRL, FRR;
};

// xoshiro256**, seeded through splitmix64: fast, and the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed)
    {
        for (auto& s : FState) {
            seed += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            s = z ^ (z >> 31);
        }
    }
    std::uint64_t next()
    {
        const std::uint64_t result = rotl(FState[1] * 5, 7) * 9;
        const std::uint64_t t = FState[1] << 17;
        FState[2] ^= FState[0];
        FState[3] ^= FState[1];
        FState[1] ^= FState[2];
        FState[0] ^= FState[3];
        FState[2] ^= t;
        FState[3] = rotl(FState[3], 45);
        return result;
    }
    // In (0, 1].
    double unit() { return (double(next() >> 11) + 1.0) * 0x1.0p-53; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t FState[4]{};
};

class AddNoise final : public PerChannel {
public:
    AddNoise(const Format& f, double db, int type, std::uint64_t seed)
        : PerChannel(f), FRms(dbToGain(std::min(db, 0.0))), FGaussian(type == ntGaussian)
    {
        for (int c = 0; c < f.channels; ++c)
            FRandom.emplace_back(seed * 0x100000001b3ULL + std::uint64_t(c));
    }

protected:
    void run(int channel, const float* in, float* out, std::size_t frames) override
    {
        Random& r = FRandom[std::size_t(channel)];
        for (std::size_t i = 0; i < frames; ++i)
            out[i] = float(in[i] + FRms * (FGaussian ? gaussian(r) : std::sqrt(3.0) * (2 * r.unit() - 1)));
    }

private:
    static double gaussian(Random& r)
    {
        return std::sqrt(-2 * std::log(r.unit())) * std::cos(2 * std::numbers::pi * r.unit());
    }
    double FRms;
    bool FGaussian;
    std::vector<Random> FRandom;
};

class Filter final : public PerChannel {
public:
    Filter(const Format& f, Cascade c) : PerChannel(f), FRunner(std::move(c), f.channels) {}

protected:
    void run(int channel, const float* in, float* out, std::size_t frames) override
    {
        FRunner.process(channel, in, out, frames);
    }

private:
    CascadeRunner FRunner;
};

// The level is a true RMS (mean square averaged over the attack time); attack and release
// then shape how fast the gain follows it, so a steady tone reads its RMS without bias.
class Dynamics final : public PerChannel {
public:
    Dynamics(const Format& f, bool expand, double thresholdDb, double rate, double outPercent)
        : PerChannel(f), FExpand(expand), FThreshold(thresholdDb), FRatio(dynamicsRatio(rate)),
          FOut(std::max(outPercent, 0.0) / 100), FAverage(1 - std::exp(-1000.0 / (kDynamicsAttackMs * f.rate))),
          FAttack(1 - std::exp(-1000.0 / (kDynamicsAttackMs * f.rate))),
          FRelease(1 - std::exp(-1000.0 / (kDynamicsReleaseMs * f.rate))),
          // Starting at the threshold leaves the region's first milliseconds alone.
          FState(std::size_t(f.channels), State{std::pow(10.0, thresholdDb / 10), 0.0})
    {
    }

protected:
    void run(int channel, const float* in, float* out, std::size_t frames) override
    {
        State& st = FState[std::size_t(channel)];
        for (std::size_t i = 0; i < frames; ++i) {
            st.meanSquare += (double(in[i]) * in[i] - st.meanSquare) * FAverage;
            st.meanSquare = std::max(st.meanSquare, 1e-24);
            const double level = 10 * std::log10(st.meanSquare);
            double target = 0;
            if (!FExpand && level > FThreshold)
                target = (level - FThreshold) * (1 / FRatio - 1);
            else if (FExpand && level < FThreshold)
                target = std::max((level - FThreshold) * (FRatio - 1), -200.0);
            st.gainDb += (target - st.gainDb) * (target < st.gainDb ? FAttack : FRelease);
            out[i] = float(in[i] * FOut * std::pow(10.0, st.gainDb / 20));
        }
    }

private:
    struct State {
        double meanSquare = 0, gainDb = 0;
    };
    bool FExpand;
    double FThreshold, FRatio, FOut, FAverage, FAttack, FRelease;
    std::vector<State> FState;
};

// A line of past samples read at a fractional delay of at least one sample.
class DelayLine {
public:
    explicit DelayLine(std::size_t capacity) : FData(std::bit_ceil(capacity + 4), 0.0f), FMask(FData.size() - 1) {}
    float read(double delay) const
    {
        delay = std::clamp(delay, 1.0, double(FMask - 2));
        const auto whole = std::size_t(delay);
        const float frac = float(delay - double(whole));
        const float a = FData[(FPos - whole) & FMask], b = FData[(FPos - whole - 1) & FMask];
        return a + (b - a) * frac;
    }
    void write(float v)
    {
        FPos = (FPos + 1) & FMask;
        overwriteNewest(v);
    }
    void overwriteNewest(float v) { FData[FPos] = std::abs(v) < 1e-30f ? 0.0f : v; }

private:
    std::vector<float> FData;
    std::size_t FMask, FPos = 0;
};

class Echo final : public PerChannel {
public:
    Echo(const Format& f, double ms, double mix, double feedback)
        : PerChannel(f), FDelay(std::max(1.0, std::round(ms * f.rate / 1000))), FMix(std::clamp(mix / 100, 0.0, 1.0)),
          FFeedback(feedbackGain(feedback))
    {
        for (int c = 0; c < f.channels; ++c)
            FLines.emplace_back(std::size_t(FDelay) + 1);
    }

protected:
    void run(int channel, const float* in, float* out, std::size_t frames) override
    {
        DelayLine& line = FLines[std::size_t(channel)];
        for (std::size_t i = 0; i < frames; ++i) {
            line.write(in[i]);
            const float wet = line.read(FDelay);
            line.overwriteNewest(in[i] + float(FFeedback) * wet);
            out[i] = float((1 - FMix) * in[i] + FMix * wet);
        }
    }

private:
    double FDelay, FMix, FFeedback;
    std::vector<DelayLine> FLines;
};

// A delay swept by a sine: flanger, chorus and (without dry signal or feedback) vibrato.
class Sweep final : public PerChannel {
public:
    struct Params {
        double baseMs, swingMs, hz, phaseDegrees, mix, feedback;
    };
    Sweep(const Format& f, const Params& p)
        : PerChannel(f), FBase(p.baseMs * f.rate / 1000), FSwing(p.swingMs * f.rate / 1000),
          FStep(2 * std::numbers::pi * p.hz / f.rate), FOffset(p.phaseDegrees * std::numbers::pi / 180),
          FMix(std::clamp(p.mix, 0.0, 1.0)), FFeedback(p.feedback)
    {
        for (int c = 0; c < f.channels; ++c)
            FLines.emplace_back(std::size_t(FBase + FSwing) + 4);
    }

protected:
    void run(int channel, const float* in, float* out, std::size_t frames) override
    {
        DelayLine& line = FLines[std::size_t(channel)];
        const double offset = channel == 1 ? FOffset : 0.0;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = double(done() + std::int64_t(i));
            const double delay = std::max(1.0, 1.0 + FBase + FSwing * std::sin(FStep * t + offset));
            line.write(in[i]);
            const float wet = line.read(delay);
            // Feedback goes into the newest slot, so it reaches the next pass of the sweep.
            if (FFeedback > 0)
                line.overwriteNewest(in[i] + float(FFeedback) * wet);
            out[i] = float((1 - FMix) * in[i] + FMix * wet);
        }
    }

private:
    double FBase, FSwing, FStep, FOffset, FMix, FFeedback;
    std::vector<DelayLine> FLines;
};

// Cuts the quiet run at the start and/or end and fades the new edge.
class Trim final : public Stream {
public:
    Trim(const Format& f, double db, double fadeMs, int side)
        : Stream(f), FThreshold(float(dbToGain(std::min(db, 0.0)))),
          FFade(std::max<std::int64_t>(0, std::llround(fadeMs * f.rate / 1000))), FSide(side)
    {
    }
    bool scans() const override { return true; }
    void scan(const float* const* in, std::size_t frames) override
    {
        for (std::size_t i = 0; i < frames; ++i, ++FScanned)
            for (int c = 0; c < FFormat.channels; ++c)
                if (std::abs(in[c][i]) >= FThreshold) {
                    if (FFirst < 0)
                        FFirst = FScanned;
                    FLast = FScanned;
                    break;
                }
    }
    bool changesLength() const override { return true; }
    std::int64_t outputFrames() const override { return end() - begin(); }
    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        const std::int64_t from = std::max(begin(), FPos), to = std::min(end(), FPos + std::int64_t(frames));
        for (std::int64_t p = from; p < to; ++p) {
            const double g = gain(p);
            for (int c = 0; c < FFormat.channels; ++c)
                out[std::size_t(c)].push_back(float(in[c][p - FPos] * g));
        }
        FPos += std::int64_t(frames);
    }

private:
    bool cutsLeft() const { return FSide != tsRight; }
    bool cutsRight() const { return FSide != tsLeft; }
    std::int64_t begin() const { return FFirst < 0 ? (cutsLeft() ? FScanned : 0) : (cutsLeft() ? FFirst : 0); }
    std::int64_t end() const
    {
        if (FFirst < 0)
            return cutsLeft() ? FScanned : 0;
        return cutsRight() ? FLast + 1 : FScanned;
    }
    double gain(std::int64_t p) const
    {
        double g = 1;
        if (FFade > 0 && begin() > 0 && p - begin() < FFade)
            g = std::min(g, double(p - begin()) / double(FFade));
        if (FFade > 0 && end() < FScanned && end() - 1 - p < FFade)
            g = std::min(g, double(end() - 1 - p) / double(FFade));
        return g;
    }
    float FThreshold;
    std::int64_t FFade;
    int FSide;
    std::int64_t FScanned = 0, FFirst = -1, FLast = -1, FPos = 0;
};

// Removes every quiet run longer than the minimum.
class DeleteSilence final : public Stream {
public:
    explicit DeleteSilence(const Format& f)
        : Stream(f), FThreshold(float(dbToGain(kSilenceLevelDb))),
          FMinRun(std::llround(kSilenceMinMs * f.rate / 1000))
    {
    }
    bool scans() const override { return true; }
    void scan(const float* const* in, std::size_t frames) override
    {
        for (std::size_t i = 0; i < frames; ++i, ++FScanned) {
            bool quiet = true;
            for (int c = 0; c < FFormat.channels && quiet; ++c)
                quiet = std::abs(in[c][i]) < FThreshold;
            if (quiet && FRunStart < 0)
                FRunStart = FScanned;
            else if (!quiet && FRunStart >= 0)
                closeRun(FScanned);
        }
    }
    bool changesLength() const override { return true; }
    std::int64_t outputFrames() const override
    {
        std::int64_t removed = 0;
        for (const auto& [a, b] : runs())
            removed += b - a;
        return FScanned - removed;
    }
    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        const auto& cuts = runs();
        const std::int64_t chunkEnd = FPos + std::int64_t(frames);
        std::int64_t p = FPos;
        while (p < chunkEnd) {
            while (FNext < cuts.size() && cuts[FNext].second <= p)
                ++FNext;
            std::int64_t keepTo = chunkEnd;
            if (FNext < cuts.size()) {
                if (cuts[FNext].first <= p) {
                    p = std::min(chunkEnd, cuts[FNext].second);
                    continue;
                }
                keepTo = std::min(keepTo, cuts[FNext].first);
            }
            for (int c = 0; c < FFormat.channels; ++c)
                out[std::size_t(c)].insert(out[std::size_t(c)].end(), in[c] + (p - FPos), in[c] + (keepTo - FPos));
            p = keepTo;
        }
        FPos = chunkEnd;
    }

private:
    void closeRun(std::int64_t end) const
    {
        if (end - FRunStart > FMinRun)
            FRuns.emplace_back(FRunStart, end);
        FRunStart = -1;
    }
    // The scan has ended once anything asks for the result.
    const std::vector<std::pair<std::int64_t, std::int64_t>>& runs() const
    {
        if (FRunStart >= 0)
            closeRun(FScanned);
        return FRuns;
    }
    float FThreshold;
    std::int64_t FMinRun;
    std::int64_t FScanned = 0, FPos = 0;
    mutable std::int64_t FRunStart = -1;
    std::size_t FNext = 0;
    mutable std::vector<std::pair<std::int64_t, std::int64_t>> FRuns;
};

class Convolve final : public Stream {
public:
    Convolve(const Format& f, std::vector<float> kernel) : Stream(f), FConvolver(std::move(kernel), f.channels) {}
    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        for (int c = 0; c < FFormat.channels; ++c)
            FConvolver.push(c, in[c], frames, out[std::size_t(c)]);
    }
    void finish(Planar& out) override
    {
        for (int c = 0; c < FFormat.channels; ++c)
            FConvolver.finish(c, out[std::size_t(c)]);
    }

private:
    OverlapAdd FConvolver;
};

// Kernels of about 0.37 s whose bins fall on every point of the curve they follow.
constexpr int kEqualizerBins = (kEqualizerPoints - 1) * 8;
constexpr int kFftFilterBins = (kFftFilterPoints - 1) * 16;

double at(std::span<const float> v, std::size_t i) { return i < v.size() ? double(v[i]) : 0.0; }

Format clean(Format f)
{
    f.rate = std::max(f.rate, 1000.0);
    f.channels = std::max(f.channels, 1);
    f.frames = std::max<std::int64_t>(f.frames, 0);
    return f;
}

} // namespace

StreamPtr makeAmplify(const Format& f, double percent)
{
    return std::make_unique<Scale>(clean(f), float(percentGain(percent)));
}

StreamPtr makeFade(const Format& f, double startPercent, double endPercent)
{
    const double a = percentGain(startPercent), b = percentGain(endPercent);
    const double last = double(std::max<std::int64_t>(1, f.frames - 1));
    return gainCurve(clean(f), [a, b, last](std::int64_t p) { return a + (b - a) * double(p) / last; });
}

StreamPtr makeInvert(const Format& f) { return std::make_unique<Scale>(clean(f), -1.0f); }

StreamPtr makeReverse(const Format& f) { return std::make_unique<Reverse>(clean(f)); }

StreamPtr makeMixChannels(const Format& f, double ll, double lr, double rl, double rr)
{
    return std::make_unique<MixChannels>(clean(f), ll, lr, rl, rr);
}

StreamPtr makeEnvelope(const Format& f, std::span<const float> values)
{
    std::vector<float> v(values.begin(), values.end());
    if (v.empty())
        v.push_back(1.0f);
    const double last = double(std::max<std::int64_t>(1, f.frames - 1));
    return gainCurve(clean(f), [v = std::move(v), last](std::int64_t p) {
        const double x = double(p) / last * double(v.size() - 1);
        const auto i = std::min(std::size_t(x), v.size() - 1);
        const std::size_t j = std::min(i + 1, v.size() - 1);
        return double(v[i]) + (double(v[j]) - double(v[i])) * (x - double(i));
    });
}

StreamPtr makeAddNoise(const Format& f, double db, int type, std::uint64_t seed)
{
    return std::make_unique<AddNoise>(clean(f), db, type, seed);
}

StreamPtr makeLowPass(const Format& f, double hz, double steepness)
{
    const Format g = clean(f);
    return std::make_unique<Filter>(g, butterworthLowPass(g.rate, clampFrequency(hz, g.rate), butterworthOrder(steepness)));
}

StreamPtr makeHighPass(const Format& f, double hz, double steepness)
{
    const Format g = clean(f);
    return std::make_unique<Filter>(g, butterworthHighPass(g.rate, clampFrequency(hz, g.rate), butterworthOrder(steepness)));
}

StreamPtr makeBandPass(const Format& f, double hz, double steepness)
{
    const Format g = clean(f);
    return std::make_unique<Filter>(g, Cascade{bandPass(g.rate, clampFrequency(hz, g.rate), bandQ(steepness))});
}

StreamPtr makeNotch(const Format& f, double hz, double steepness)
{
    const Format g = clean(f);
    return std::make_unique<Filter>(g, Cascade{notch(g.rate, clampFrequency(hz, g.rate), bandQ(steepness))});
}

StreamPtr makeLowShelf(const Format& f, double hz, double db, double steepness)
{
    const Format g = clean(f);
    db = std::clamp(db, -kMaxFilterGainDb, kMaxFilterGainDb);
    return std::make_unique<Filter>(g, Cascade{lowShelf(g.rate, clampFrequency(hz, g.rate), shelfSlope(steepness), db)});
}

StreamPtr makeHighShelf(const Format& f, double hz, double db, double steepness)
{
    const Format g = clean(f);
    db = std::clamp(db, -kMaxFilterGainDb, kMaxFilterGainDb);
    return std::make_unique<Filter>(g, Cascade{highShelf(g.rate, clampFrequency(hz, g.rate), shelfSlope(steepness), db)});
}

StreamPtr makePeakEq(const Format& f, double db, double hz, double steepness)
{
    const Format g = clean(f);
    db = std::clamp(db, -kMaxFilterGainDb, kMaxFilterGainDb);
    return std::make_unique<Filter>(g, Cascade{peaking(g.rate, clampFrequency(hz, g.rate), bandQ(steepness), db)});
}

StreamPtr makeCompress(const Format& f, double thresholdDb, double rate, double outPercent)
{
    return std::make_unique<Dynamics>(clean(f), false, thresholdDb, rate, outPercent);
}

StreamPtr makeExpand(const Format& f, double thresholdDb, double rate, double outPercent)
{
    return std::make_unique<Dynamics>(clean(f), true, thresholdDb, rate, outPercent);
}

StreamPtr makeDelay(const Format& f, double ms, double mixPercent, double feedbackPercent)
{
    return std::make_unique<Echo>(clean(f), std::clamp(ms, 0.0, 10000.0), mixPercent, feedbackPercent);
}

namespace {

StreamPtr sweep(const Format& f, double baseMs, double mix, double feedback, double depth, double rate, double phase)
{
    const double d = std::clamp(depth, 0.0, 100.0) / 100;
    return std::make_unique<Sweep>(clean(f), Sweep::Params{baseMs, baseMs * d, sweepRateHz(std::clamp(rate, 0.0, 100.0)),
                                                           sweepPhaseDegrees(std::clamp(phase, 0.0, 100.0)), mix / 100,
                                                           feedbackGain(feedback)});
}

} // namespace

StreamPtr makeFlanger(const Format& f, double delay, double mix, double feedback, double depth, double rate, double phase)
{
    return sweep(f, flangerBaseMs(std::clamp(delay, 0.0, 100.0)), mix, feedback, depth, rate, phase);
}

StreamPtr makeChorus(const Format& f, double delay, double mix, double feedback, double depth, double rate, double phase)
{
    return sweep(f, chorusBaseMs(std::clamp(delay, 0.0, 100.0)), mix, feedback, depth, rate, phase);
}

StreamPtr makeVibrato(const Format& f, double depth, double hz, double phase)
{
    const double swing = vibratoSwingMs(std::clamp(depth, 0.0, 100.0));
    return std::make_unique<Sweep>(clean(f), Sweep::Params{swing, swing, std::clamp(hz, 0.0, 0.25 * f.rate),
                                                           sweepPhaseDegrees(std::clamp(phase, 0.0, 100.0)), 1.0, 0.0});
}

StreamPtr makeTrim(const Format& f, double db, double fadeMs, int side)
{
    return std::make_unique<Trim>(clean(f), db, fadeMs, std::clamp(side, 0, 2));
}

StreamPtr makeDeleteSilence(const Format& f) { return std::make_unique<DeleteSilence>(clean(f)); }

StreamPtr makeEqualize(const Format& f, std::span<const float> gain, std::span<const float> points)
{
    const Format g = clean(f);
    const double overall = std::clamp(at(gain, 0), -kMaxFilterGainDb, kMaxFilterGainDb);
    std::array<double, kEqualizerBandPoints.size()> hz{}, db{};
    for (std::size_t n = 0; n < hz.size(); ++n) {
        hz[n] = pointFrequency(kEqualizerBandPoints[n], kEqualizerPoints, g.rate);
        db[n] = sliderDb(std::clamp(at(points, std::size_t(kEqualizerBandPoints[n])), -500.0, 500.0));
    }
    auto curve = [=](double f0) {
        double d;
        if (f0 <= hz[1])
            d = db[0] + (db[1] - db[0]) * f0 / hz[1];
        else if (f0 >= hz.back())
            d = db.back();
        else {
            std::size_t n = 1;
            while (f0 >= hz[n + 1])
                ++n;
            d = db[n] + (db[n + 1] - db[n]) * std::log(f0 / hz[n]) / std::log(hz[n + 1] / hz[n]);
        }
        return dbToGain(d + overall);
    };
    return std::make_unique<Convolve>(g, designFromMagnitude(curve, g.rate, kEqualizerBins));
}

StreamPtr makeFftFilter(const Format& f, std::span<const float> curve)
{
    const Format g = clean(f);
    std::vector<double> factor(kFftFilterPoints);
    for (std::size_t i = 0; i < factor.size(); ++i)
        factor[i] = std::min(std::abs(at(curve, i)) / fftNeutralFactor(int(i)), 1e4);
    for (int p : kFftBandPoints)
        factor[std::size_t(p)] = dbToGain(sliderDb(std::clamp(at(curve, std::size_t(p)), -500.0, 500.0)));
    auto gain = [&factor, rate = g.rate](double hz) {
        const double x = hz / (rate / 2) * double(kFftFilterPoints - 1);
        const auto i = std::min(std::size_t(x), factor.size() - 1);
        const std::size_t j = std::min(i + 1, factor.size() - 1);
        return factor[i] + (factor[j] - factor[i]) * (x - double(i));
    };
    return std::make_unique<Convolve>(g, designFromMagnitude(gain, g.rate, kFftFilterBins));
}

StreamPtr makeFirFilter(const Format& f, std::span<const float> edges, std::span<const float> gains,
                        std::span<const float> weights, int taps)
{
    const Format g = clean(f);
    std::vector<std::vector<FirBandPoint>> bands(1);
    const std::size_t n = std::min({edges.size(), gains.size(), weights.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (edges[i] == float(kBandBreak)) {
            bands.emplace_back();
            continue;
        }
        bands.back().push_back({double(edges[i]), double(gains[i]), double(weights[i])});
    }
    std::erase_if(bands, [](const auto& b) { return b.size() < 2; });
    return std::make_unique<Convolve>(g, designLeastSquares(bands, g.rate, std::clamp(taps, kMinFirTaps, kMaxFirTaps)));
}

std::int64_t silenceFrames(double ms, double rate) { return std::max<std::int64_t>(0, std::llround(ms * rate / 1000)); }

std::vector<float> mixPaste(std::span<const float> selection, std::span<const float> clip, double selectionPercent,
                            double clipPercent)
{
    const float a = float(selectionPercent / 100), b = float(clipPercent / 100);
    std::vector<float> out(std::max(selection.size(), clip.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = (i < selection.size() ? selection[i] * a : 0.0f) + (i < clip.size() ? clip[i] * b : 0.0f);
    return out;
}

} // namespace audioeditor::dsp

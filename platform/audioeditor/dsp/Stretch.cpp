// Length- and pitch-changing transforms: Rubber Band for tempo and pitch, libsoxr for varispeed.
#include "platform/audioeditor/dsp/Contract.h"
#include "platform/audioeditor/dsp/Transforms.h"

#include <rubberband/RubberBandStretcher.h>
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
    void pad(int channels, Planar& out)
    {
        for (int c = 0; c < channels; ++c)
            out[std::size_t(c)].insert(out[std::size_t(c)].end(), std::size_t(FTotal - FDone), 0.0f);
        FDone = FTotal;
    }

private:
    std::int64_t FTotal, FDone = 0;
};

class Stretcher final : public Stream {
public:
    Stretcher(const Format& f, double timeRatio, double pitchScale, std::int64_t outFrames)
        : Stream(f), FOut(outFrames), FExact(outFrames),
          FStretcher(std::size_t(f.rate), std::size_t(f.channels),
                     RubberBand::RubberBandStretcher::OptionProcessOffline |
                         RubberBand::RubberBandStretcher::OptionThreadingNever,
                     timeRatio, pitchScale),
          FBuffer(std::size_t(f.channels)), FPointers(std::size_t(f.channels))
    {
        FStretcher.setExpectedInputDuration(std::size_t(f.frames));
        FStretcher.setMaxProcessSize(kPiece);
    }
    bool scans() const override { return true; }
    bool changesLength() const override { return FOut != FFormat.frames; }
    std::int64_t outputFrames() const override { return FOut; }

    void scan(const float* const* in, std::size_t frames) override
    {
        pieces(in, frames, FStudied, [this](const float* const* p, std::size_t n, bool last) {
            FStretcher.study(p, n, last);
        });
    }
    void push(const float* const* in, std::size_t frames, Planar& out) override
    {
        pieces(in, frames, FProcessed, [&](const float* const* p, std::size_t n, bool last) {
            FStretcher.process(p, n, last);
            drain(out);
        });
    }
    void finish(Planar& out) override
    {
        if (FFormat.frames == 0) {
            FExact.pad(FFormat.channels, out);
            return;
        }
        drain(out);
        FExact.pad(FFormat.channels, out);
    }

private:
    static constexpr std::size_t kPiece = 16384;

    template <typename Fn>
    void pieces(const float* const* in, std::size_t frames, std::int64_t& counter, Fn&& fn)
    {
        std::vector<const float*> p(std::size_t(FFormat.channels));
        for (std::size_t at = 0; at < frames; at += kPiece) {
            const std::size_t n = std::min(kPiece, frames - at);
            for (int c = 0; c < FFormat.channels; ++c)
                p[std::size_t(c)] = in[c] + at;
            counter += std::int64_t(n);
            fn(p.data(), n, counter >= FFormat.frames);
        }
    }
    void drain(Planar& out)
    {
        for (int got; (got = FStretcher.available()) > 0;) {
            for (int c = 0; c < FFormat.channels; ++c) {
                FBuffer[std::size_t(c)].resize(std::size_t(got));
                FPointers[std::size_t(c)] = FBuffer[std::size_t(c)].data();
            }
            const std::size_t n = FStretcher.retrieve(FPointers.data(), std::size_t(got));
            std::vector<const float*> read(FPointers.begin(), FPointers.end());
            FExact.put(read.data(), n, FFormat.channels, out);
        }
    }

    std::int64_t FOut;
    Exact FExact;
    RubberBand::RubberBandStretcher FStretcher;
    std::vector<std::vector<float>> FBuffer;
    std::vector<float*> FPointers;
    std::int64_t FStudied = 0, FProcessed = 0;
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

double speed(double percent) { return std::clamp(percent, kMinSpeedPercent, kMaxSpeedPercent) / 100.0; }

} // namespace

StreamPtr makeTimeStretch(const Format& f, double percent)
{
    return std::make_unique<Stretcher>(f, 1.0 / speed(percent), 1.0, stretchedFrames(f.frames, percent));
}

StreamPtr makePitchShift(const Format& f, double percent)
{
    return std::make_unique<Stretcher>(f, 1.0, speed(percent), f.frames);
}

StreamPtr makeResample(const Format& f, double percent) { return std::make_unique<Varispeed>(f, percent); }

} // namespace audioeditor::dsp

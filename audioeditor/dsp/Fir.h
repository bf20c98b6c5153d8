#pragma once
// Linear-phase FIR filters run by FFT overlap-add: the designs behind Equalize, FftFilter and
// FirFilter, and the convolver that runs them without delaying the audio.
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace audioeditor::dsp {

// A symmetric kernel of 2 * bins + 1 taps whose magnitude is exactly gain(hz) at the bins
// k * rate / (2 * bins), k = 0..bins, and interpolates between them (frequency sampling). A
// curve given on points is met exactly when bins is a multiple of its point spacing.
std::vector<float> designFromMagnitude(const std::function<double(double hz)>& gain, double rate, int bins);

// Weighted least-squares linear-phase design. Each band is a run of (edge Hz, gain, weight)
// points; gain and weight run linearly between a band's edges; gaps between bands are free.
struct FirBandPoint {
    double hz, gain, weight;
};
std::vector<float> designLeastSquares(const std::vector<std::vector<FirBandPoint>>& bands, double rate, int taps);

// The gain of a kernel (centred, odd length) at hz, for checks.
double kernelGain(std::span<const float> kernel, double hz, double rate);

// Convolves each channel with an odd-length symmetric kernel. The kernel's delay is taken out:
// out[i] lines up with in[i], and finish() brings the total to the input's length.
class OverlapAdd {
public:
    OverlapAdd(std::vector<float> kernel, int channels);
    ~OverlapAdd();
    OverlapAdd(const OverlapAdd&) = delete;
    OverlapAdd& operator=(const OverlapAdd&) = delete;

    void push(int channel, const float* in, std::size_t frames, std::vector<float>& out);
    void finish(int channel, std::vector<float>& out);

private:
    struct Plans;
    struct Channel {
        std::vector<float> pending;   // input not yet transformed
        std::vector<float> tail;      // overlap carried to the next block
        std::size_t toSkip = 0;       // output still owed to the kernel's delay
        std::size_t fed = 0, emitted = 0;
    };
    void runBlock(Channel& c, std::vector<float>& out);
    void deliver(Channel& c, const float* data, std::size_t n, std::vector<float>& out);

    std::size_t FTaps = 0, FSize = 0, FHop = 0;
    std::unique_ptr<Plans> FPlans;
    std::vector<Channel> FChannels;
};

} // namespace audioeditor::dsp

#pragma once
// Second-order sections: the designs behind the editor's pass, notch, peak and shelf filters,
// and a cascade that runs them in double precision over float audio.
#include <complex>
#include <vector>

namespace audioeditor::dsp {

// H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2); a first-order section has b2 = a2 = 0.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    std::complex<double> response(double hz, double rate) const;
};

using Cascade = std::vector<Biquad>;

double magnitudeDb(const Cascade& sections, double hz, double rate);

// Frequencies are in Hz and already clamped (Contract.h); q and slope as the cookbook uses them.
Cascade butterworthLowPass(double rate, double hz, int order);
Cascade butterworthHighPass(double rate, double hz, int order);
Biquad bandPass(double rate, double hz, double q);  // 0 dB at the centre
Biquad notch(double rate, double hz, double q);
Biquad peaking(double rate, double hz, double q, double db);
Biquad lowShelf(double rate, double hz, double slope, double db);
Biquad highShelf(double rate, double hz, double slope, double db);

// Runs one cascade per channel; its state carries from one call to the next.
class CascadeRunner {
public:
    CascadeRunner(Cascade sections, int channels);
    void process(int channel, const float* in, float* out, std::size_t frames);

private:
    Cascade FSections;
    std::vector<std::vector<double>> FState;  // per channel: two per section
};

} // namespace audioeditor::dsp

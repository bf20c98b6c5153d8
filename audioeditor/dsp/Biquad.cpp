#include "audioeditor/dsp/Biquad.h"

#include <cmath>
#include <numbers>

namespace audioeditor::dsp {

namespace {

Biquad normalized(double b0, double b1, double b2, double a0, double a1, double a2)
{
    return Biquad{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

double omega(double rate, double hz) { return 2.0 * std::numbers::pi * hz / rate; }

Biquad lowPass2(double rate, double hz, double q)
{
    const double w = omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalized((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad highPass2(double rate, double hz, double q)
{
    const double w = omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalized((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

// Q of the pole pairs of an analogue Butterworth prototype; an odd order adds one real pole.
std::vector<double> butterworthQs(int order)
{
    std::vector<double> qs;
    for (int k = 0; k < order / 2; ++k)
        qs.push_back(1.0 / (2.0 * std::sin((2 * k + 1) * std::numbers::pi / (2.0 * order))));
    return qs;
}

} // namespace

std::complex<double> Biquad::response(double hz, double rate) const
{
    const std::complex<double> z1 = std::polar(1.0, -omega(rate, hz));
    const std::complex<double> z2 = z1 * z1;
    return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

double magnitudeDb(const Cascade& sections, double hz, double rate)
{
    double db = 0;
    for (const Biquad& s : sections)
        db += 20.0 * std::log10(std::abs(s.response(hz, rate)));
    return db;
}

Cascade butterworthLowPass(double rate, double hz, int order)
{
    Cascade c;
    for (double q : butterworthQs(order))
        c.push_back(lowPass2(rate, hz, q));
    if (order % 2) {
        const double k = std::tan(omega(rate, hz) / 2);
        c.push_back(Biquad{k / (1 + k), k / (1 + k), 0, (k - 1) / (k + 1), 0});
    }
    return c;
}

Cascade butterworthHighPass(double rate, double hz, int order)
{
    Cascade c;
    for (double q : butterworthQs(order))
        c.push_back(highPass2(rate, hz, q));
    if (order % 2) {
        const double k = std::tan(omega(rate, hz) / 2);
        c.push_back(Biquad{1 / (1 + k), -1 / (1 + k), 0, (k - 1) / (k + 1), 0});
    }
    return c;
}

Biquad bandPass(double rate, double hz, double q)
{
    const double w = omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalized(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad notch(double rate, double hz, double q)
{
    const double w = omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalized(1, -2 * c, 1, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad peaking(double rate, double hz, double q, double db)
{
    const double a = std::pow(10.0, db / 40.0);
    const double w = omega(rate, hz), c = std::cos(w), alpha = std::sin(w) / (2 * q);
    return normalized(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

namespace {

struct ShelfTerms {
    double a, c, beta;
};

ShelfTerms shelfTerms(double rate, double hz, double slope, double db)
{
    const double a = std::pow(10.0, db / 40.0);
    const double w = omega(rate, hz);
    const double alpha = std::sin(w) / 2 * std::sqrt((a + 1 / a) * (1 / slope - 1) + 2);
    return {a, std::cos(w), 2 * std::sqrt(a) * alpha};
}

} // namespace

Biquad lowShelf(double rate, double hz, double slope, double db)
{
    const auto [a, c, beta] = shelfTerms(rate, hz, slope, db);
    return normalized(a * ((a + 1) - (a - 1) * c + beta), 2 * a * ((a - 1) - (a + 1) * c),
                      a * ((a + 1) - (a - 1) * c - beta), (a + 1) + (a - 1) * c + beta,
                      -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - beta);
}

Biquad highShelf(double rate, double hz, double slope, double db)
{
    const auto [a, c, beta] = shelfTerms(rate, hz, slope, db);
    return normalized(a * ((a + 1) + (a - 1) * c + beta), -2 * a * ((a - 1) + (a + 1) * c),
                      a * ((a + 1) + (a - 1) * c - beta), (a + 1) - (a - 1) * c + beta,
                      2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - beta);
}

CascadeRunner::CascadeRunner(Cascade sections, int channels)
    : FSections(std::move(sections)),
      FState(std::size_t(channels), std::vector<double>(FSections.size() * 2, 0.0))
{
}

void CascadeRunner::process(int channel, const float* in, float* out, std::size_t frames)
{
    std::vector<double>& state = FState[std::size_t(channel)];
    for (std::size_t i = 0; i < frames; ++i) {
        double x = in[i];
        for (std::size_t s = 0; s < FSections.size(); ++s) {
            const Biquad& q = FSections[s];
            double& s1 = state[2 * s];
            double& s2 = state[2 * s + 1];
            const double y = q.b0 * x + s1;
            s1 = q.b1 * x - q.a1 * y + s2;
            s2 = q.b2 * x - q.a2 * y;
            // A decaying state would otherwise end in subnormals, which stall the FPU.
            if (std::abs(s1) < 1e-30)
                s1 = 0;
            if (std::abs(s2) < 1e-30)
                s2 = 0;
            x = y;
        }
        out[i] = std::abs(x) < 1e-30 ? 0.0f : float(x);
    }
}

} // namespace audioeditor::dsp

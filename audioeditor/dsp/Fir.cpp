#include "audioeditor/dsp/Fir.h"

#include "platform/audio/Analyzer.h"

#include <fftw3.h>

#include <algorithm>
#include <complex>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace audioeditor::dsp {

namespace {

std::size_t nextPowerOfTwo(std::size_t n)
{
    std::size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Cholesky solve of a symmetric positive definite system, in place; false when it is not.
bool solveSpd(std::vector<double>& a, std::vector<double>& b, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j) {
        double d = a[j * n + j];
        for (std::size_t k = 0; k < j; ++k)
            d -= a[j * n + k] * a[j * n + k];
        if (d <= 0)
            return false;
        d = std::sqrt(d);
        a[j * n + j] = d;
        for (std::size_t i = j + 1; i < n; ++i) {
            double s = a[i * n + j];
            for (std::size_t k = 0; k < j; ++k)
                s -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = s / d;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        double s = b[i];
        for (std::size_t k = 0; k < i; ++k)
            s -= a[i * n + k] * b[k];
        b[i] = s / a[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
        double s = b[i];
        for (std::size_t k = i + 1; k < n; ++k)
            s -= a[k * n + i] * b[k];
        b[i] = s / a[i * n + i];
    }
    return true;
}

} // namespace

std::vector<float> designFromMagnitude(const std::function<double(double)>& gain, double rate, int bins)
{
    const std::size_t half = std::size_t(std::max(bins, 1));
    const std::size_t n = 2 * half;
    float* buffer = fftwf_alloc_real(n);
    fftwf_plan plan;
    {
        std::lock_guard lock(audio::fftwPlannerLock());
        plan = fftwf_plan_r2r_1d(int(n), buffer, buffer, FFTW_HC2R, FFTW_ESTIMATE);
    }
    // A real, even spectrum: its inverse is the zero-phase impulse, a cosine series.
    std::fill(buffer, buffer + n, 0.0f);
    for (std::size_t k = 0; k <= half; ++k)
        buffer[k] = float(gain(rate * double(k) / double(n)));
    fftwf_execute(plan);
    std::vector<float> kernel(n + 1);
    for (std::size_t i = 0; i <= n; ++i)
        kernel[i] = buffer[(i + half) % n] / float(n);
    // The middle lag of the circular impulse is shared by both ends of the linear kernel.
    kernel[0] *= 0.5f;
    kernel[n] *= 0.5f;
    {
        std::lock_guard lock(audio::fftwPlannerLock());
        fftwf_destroy_plan(plan);
    }
    fftwf_free(buffer);
    return kernel;
}

std::vector<float> designLeastSquares(const std::vector<std::vector<FirBandPoint>>& bands, double rate, int taps)
{
    const std::size_t length = std::size_t(taps | 1);
    const std::size_t m = (length - 1) / 2 + 1;  // cosine terms 0..M
    const double nyquist = rate / 2;
    // Dense grid over the bands; gaps between bands carry no weight.
    std::vector<double> w, x, d;
    const std::size_t perBand = 16 * length;
    for (const auto& band : bands) {
        for (std::size_t p = 0; p + 1 < band.size(); ++p) {
            const FirBandPoint a = band[p], b = band[p + 1];
            const double lo = std::clamp(a.hz, 0.0, nyquist), hi = std::clamp(b.hz, 0.0, nyquist);
            if (hi < lo)
                continue;
            const std::size_t points = std::max<std::size_t>(2, std::size_t(double(perBand) * (hi - lo) / nyquist));
            for (std::size_t i = 0; i < points; ++i) {
                const double t = double(i) / double(points - 1);
                const double hz = lo + (hi - lo) * t;
                const double span = b.hz - a.hz;
                const double u = span > 0 ? (hz - a.hz) / span : 0.0;
                x.push_back(std::numbers::pi * hz / nyquist);
                d.push_back(a.gain + (b.gain - a.gain) * u);
                w.push_back(std::max(0.0, a.weight + (b.weight - a.weight) * u));
            }
        }
    }
    if (x.empty())
        throw std::runtime_error("FIR filter without a band");
    // Normal equations; cos(k x) cos(l x) = (cos((k-l) x) + cos((k+l) x)) / 2.
    std::vector<double> r(2 * m, 0.0), rhs(m, 0.0);
    for (std::size_t j = 0; j < x.size(); ++j) {
        for (std::size_t k = 0; k < 2 * m; ++k)
            r[k] += w[j] * std::cos(double(k) * x[j]);
        for (std::size_t k = 0; k < m; ++k)
            rhs[k] += w[j] * d[j] * std::cos(double(k) * x[j]);
    }
    std::vector<double> a(m * m);
    double trace = 0;
    for (std::size_t k = 0; k < m; ++k)
        for (std::size_t l = 0; l < m; ++l)
            a[k * m + l] = 0.5 * (r[k > l ? k - l : l - k] + r[k + l]);
    for (std::size_t k = 0; k < m; ++k)
        trace += a[k * m + k];
    // A touch of ridge keeps the free gaps from making the system singular.
    for (std::size_t k = 0; k < m; ++k)
        a[k * m + k] += 1e-9 * trace / double(m);
    if (!solveSpd(a, rhs, m))
        throw std::runtime_error("FIR design did not converge");
    std::vector<float> kernel(length);
    const std::size_t centre = m - 1;
    kernel[centre] = float(rhs[0]);
    for (std::size_t k = 1; k < m; ++k)
        kernel[centre - k] = kernel[centre + k] = float(rhs[k] / 2);
    return kernel;
}

double kernelGain(std::span<const float> kernel, double hz, double rate)
{
    const std::size_t centre = kernel.size() / 2;
    double sum = 0;
    for (std::size_t i = 0; i < kernel.size(); ++i)
        sum += kernel[i] * std::cos(2 * std::numbers::pi * hz / rate * (double(i) - double(centre)));
    return std::abs(sum);
}

struct OverlapAdd::Plans {
    float* time = nullptr;
    fftwf_complex* freq = nullptr;
    std::vector<std::complex<float>> kernel;
    fftwf_plan forward = nullptr, inverse = nullptr;
    ~Plans()
    {
        std::lock_guard lock(audio::fftwPlannerLock());
        if (forward)
            fftwf_destroy_plan(forward);
        if (inverse)
            fftwf_destroy_plan(inverse);
        fftwf_free(time);
        fftwf_free(freq);
    }
};

OverlapAdd::OverlapAdd(std::vector<float> kernel, int channels)
    : FTaps(kernel.size()), FPlans(std::make_unique<Plans>())
{
    FSize = nextPowerOfTwo(4 * FTaps);
    FHop = FSize - FTaps + 1;
    Plans& p = *FPlans;
    p.time = fftwf_alloc_real(FSize);
    p.freq = fftwf_alloc_complex(FSize / 2 + 1);
    {
        std::lock_guard lock(audio::fftwPlannerLock());
        p.forward = fftwf_plan_dft_r2c_1d(int(FSize), p.time, p.freq, FFTW_ESTIMATE);
        p.inverse = fftwf_plan_dft_c2r_1d(int(FSize), p.freq, p.time, FFTW_ESTIMATE);
    }
    if (!p.forward || !p.inverse)
        throw std::runtime_error("FFT plan failed");
    std::fill(p.time, p.time + FSize, 0.0f);
    std::copy(kernel.begin(), kernel.end(), p.time);
    fftwf_execute(p.forward);
    p.kernel.resize(FSize / 2 + 1);
    const float scale = 1.0f / float(FSize);
    for (std::size_t k = 0; k < p.kernel.size(); ++k)
        p.kernel[k] = std::complex<float>(p.freq[k][0], p.freq[k][1]) * scale;
    FChannels.resize(std::size_t(channels));
    for (Channel& c : FChannels) {
        c.tail.assign(FTaps - 1, 0.0f);
        c.toSkip = (FTaps - 1) / 2;
        c.pending.reserve(FHop);
    }
}

OverlapAdd::~OverlapAdd() = default;

void OverlapAdd::deliver(Channel& c, const float* data, std::size_t n, std::vector<float>& out)
{
    const std::size_t skip = std::min(c.toSkip, n);
    c.toSkip -= skip;
    const std::size_t take = std::min(n - skip, c.fed - c.emitted);
    out.insert(out.end(), data + skip, data + skip + take);
    c.emitted += take;
}

void OverlapAdd::runBlock(Channel& c, std::vector<float>& out)
{
    Plans& p = *FPlans;
    const std::size_t n = c.pending.size();
    std::copy(c.pending.begin(), c.pending.end(), p.time);
    std::fill(p.time + n, p.time + FSize, 0.0f);
    fftwf_execute(p.forward);
    for (std::size_t k = 0; k < p.kernel.size(); ++k) {
        const std::complex<float> v = std::complex<float>(p.freq[k][0], p.freq[k][1]) * p.kernel[k];
        p.freq[k][0] = v.real();
        p.freq[k][1] = v.imag();
    }
    fftwf_execute(p.inverse);
    for (std::size_t i = 0; i < c.tail.size(); ++i)
        p.time[i] += c.tail[i];
    std::copy(p.time + n, p.time + n + c.tail.size(), c.tail.begin());
    deliver(c, p.time, n, out);
    c.pending.clear();
}

void OverlapAdd::push(int channel, const float* in, std::size_t frames, std::vector<float>& out)
{
    Channel& c = FChannels[std::size_t(channel)];
    c.fed += frames;
    while (frames > 0) {
        const std::size_t take = std::min(frames, FHop - c.pending.size());
        c.pending.insert(c.pending.end(), in, in + take);
        in += take;
        frames -= take;
        if (c.pending.size() == FHop)
            runBlock(c, out);
    }
}

void OverlapAdd::finish(int channel, std::vector<float>& out)
{
    Channel& c = FChannels[std::size_t(channel)];
    if (!c.pending.empty())
        runBlock(c, out);
    deliver(c, c.tail.data(), c.tail.size(), out);
}

} // namespace audioeditor::dsp

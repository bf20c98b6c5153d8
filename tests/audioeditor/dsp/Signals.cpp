#include "tests/audioeditor/dsp/Signals.h"

#include "tests/support/Oracle.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dsptest {

std::vector<float> sine(double hz, double amplitude, double rate, std::size_t frames, double phase)
{
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i)
        s[i] = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(i) / rate + phase));
    return s;
}

std::complex<double> goertzel(std::span<const float> x, double hz, double rate, std::size_t from, std::size_t to)
{
    std::complex<double> sum;
    const double n = double(to - from);
    for (std::size_t i = from; i < to; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i - from) / n);
        sum += double(x[i]) * w * std::polar(1.0, -2 * std::numbers::pi * hz * double(i) / rate);
    }
    return sum * (4.0 / n);  // a sine of amplitude a reads a
}

double rms(std::span<const float> x, std::size_t from, std::size_t to)
{
    to = std::min(to, x.size());
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

double db(double linear) { return 20 * std::log10(std::max(linear, 1e-30)); }

double toneFrequency(std::span<const float> x, double rate, std::size_t from, std::size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (x[i - 1] < 0 && x[i] >= 0) {
            const double t = double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
            if (first < 0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    return crossings > 0 ? crossings * rate / (last - first) : 0.0;
}

double peakDifference(const std::vector<float>& a, const std::vector<float>& b, std::size_t from)
{
    double d = a.size() == b.size() ? 0.0 : 1e9;
    for (std::size_t i = from; i < std::min(a.size(), b.size()); ++i)
        d = std::max(d, double(std::abs(a[i] - b[i])));
    return d;
}

bool writeRaw(const QString& path, const Planar& in)
{
    const std::size_t channels = in.size(), frames = channels ? in[0].size() : 0;
    std::vector<float> inter(channels * frames);
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < channels; ++c)
            inter[i * channels + c] = in[c][i];
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(inter.data()), qint64(inter.size() * sizeof(float))) ==
               qint64(inter.size() * sizeof(float));
}

Planar readRaw(const QString& path, int channels)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    const std::size_t frames = std::size_t(bytes.size()) / sizeof(float) / std::size_t(channels);
    const auto* data = reinterpret_cast<const float*>(bytes.constData());
    Planar out(std::size_t(channels), std::vector<float>(frames, 0.0f));
    for (std::size_t i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < std::size_t(channels); ++c)
            out[c][i] = data[i * std::size_t(channels) + c];
    return out;
}

namespace {

QStringList rawArgs(double rate, int channels)
{
    return {"-t", "f32", "-r", QString::number(rate, 'g', 10), "-c", QString::number(channels)};
}

} // namespace

Planar soxSignal(const QString& folder, const QStringList& synth, double rate, int channels, double seconds)
{
    if (!testsupport::requireTool("sox", "sox"))
        return {};
    const QString path = folder + "/signal.f32";
    QStringList args{"-R", "-n"};
    args += rawArgs(rate, channels);
    args << path << "synth" << QString::number(seconds, 'g', 10);
    args += synth;
    const auto r = testsupport::runProcess("sox", args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return r.ok() ? readRaw(path, channels) : Planar{};
}

Planar soxEffect(const QString& folder, const Planar& in, double rate, const QStringList& effect)
{
    const int channels = int(in.size());
    const QString inPath = folder + "/in.f32", outPath = folder + "/out.f32";
    if (!writeRaw(inPath, in))
        return {};
    QStringList args{"-R", "-D"};
    args += rawArgs(rate, channels);
    args << inPath;
    args += rawArgs(rate, channels);
    args << outPath;
    args += effect;
    const auto r = testsupport::runProcess("sox", args);
    EXPECT_TRUE(r.ok()) << r.err.toStdString();
    return r.ok() ? readRaw(outPath, channels) : Planar{};
}

} // namespace dsptest

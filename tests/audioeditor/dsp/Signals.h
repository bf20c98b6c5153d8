#pragma once
// Test signals and the measurements the transform tests make on them.
#include "audioeditor/dsp/Stream.h"

#include <QString>
#include <QStringList>

#include <complex>
#include <span>
#include <vector>

namespace dsptest {

using audioeditor::dsp::Planar;

std::vector<float> sine(double hz, double amplitude, double rate, std::size_t frames, double phase = 0);
// Complex amplitude at hz over samples [from, to), Hann-windowed (Goertzel).
std::complex<double> goertzel(std::span<const float> x, double hz, double rate, std::size_t from, std::size_t to);
double rms(std::span<const float> x, std::size_t from = 0, std::size_t to = SIZE_MAX);
double db(double linear);
// Frequency of a steady tone from its zero crossings, interpolated, over [from, to).
double toneFrequency(std::span<const float> x, double rate, std::size_t from, std::size_t to);
double peakDifference(const std::vector<float>& a, const std::vector<float>& b, std::size_t from = 0);

// sox as the oracle: makes 32-bit float signals and runs its effects on them. Raw planar
// results; an empty result means sox failed (the test has already been failed).
Planar soxSignal(const QString& folder, const QStringList& synth, double rate, int channels, double seconds);
Planar soxEffect(const QString& folder, const Planar& in, double rate, const QStringList& effect);
// Reads and writes interleaved raw float files.
bool writeRaw(const QString& path, const Planar& in);
Planar readRaw(const QString& path, int channels);

} // namespace dsptest

#pragma once
// What the numbers passed to the editor's transform calls mean. The dialogs send their
// control values unchanged; every scale is read here, in one place, and the tests and the
// dialogs take their constants from this header.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace audioeditor::dsp {

// Filters: r is the cut-off or centre frequency in Hz (the dialogs pass rate/100), clamped so
// that no section sits at or past Nyquist; s is the dialogs' "Steepness", 0.01..100.
constexpr double kMinFrequencyHz = 10.0;
constexpr double kMaxFrequencyShare = 0.49;  // of the sample rate
constexpr double kMinSteepness = 0.01;
constexpr double kMaxSteepness = 100.0;

inline double clampFrequency(double hz, double rate)
{
    return std::clamp(hz, kMinFrequencyHz, kMaxFrequencyShare * rate);
}
inline double clampSteepness(double s) { return std::clamp(s, kMinSteepness, kMaxSteepness); }
// Low and high pass: Butterworth, 6 dB per octave per order, 6 to 48 dB.
inline int butterworthOrder(double s) { return 1 + int(std::lround(7.0 * clampSteepness(s) / 100.0)); }
// Band pass, notch and peak.
inline double bandQ(double s) { return std::max(0.1, clampSteepness(s) / 25.0); }
// Shelves: the cookbook's slope S (1 = steepest without overshoot).
inline double shelfSlope(double s) { return clampSteepness(s) / 100.0; }
constexpr double kMaxFilterGainDb = 92.0;

// Amplify(p): gain p/100. Fade(a, b): gain a% at the region's start to b% at its end, linear.
inline double percentGain(double p) { return p / 100.0; }

// Envelope: a gain curve of this many values spread evenly over the region.
constexpr int kEnvelopePoints = 999;

// AddNoise(dB, type): noise whose RMS is dB relative to full scale.
enum NoiseType : std::uint8_t { ntUniform = 1, ntGaussian = 2 };

// Compress / Expand(threshold dB, rate 1..100, output %). Levels are RMS in dB relative to a
// full-scale square wave (a full-scale sine reads -3 dB).
constexpr double kDynamicsAttackMs = 10.0;
constexpr double kDynamicsReleaseMs = 100.0;
inline double dynamicsRatio(double rate) { return 1.0 + (std::clamp(rate, 1.0, 100.0) - 1.0) * 19.0 / 99.0; }

// Delay(ms, mix %, feedback %); mix is the wet share. Feedback never reaches 1.
constexpr double kMaxFeedback = 0.98;
inline double feedbackGain(double percent) { return std::clamp(percent / 100.0, 0.0, kMaxFeedback); }

// Flanger and Chorus(delay, mix, feedback, sweep depth, sweep rate, sweep phase), each 0..100.
inline double flangerBaseMs(double delay) { return 0.1 * delay; }
inline double chorusBaseMs(double delay) { return 10.0 + 0.3 * delay; }
inline double sweepRateHz(double rate) { return rate / 10.0; }
// The right channel's LFO leads the left one by this angle.
inline double sweepPhaseDegrees(double phase) { return phase * 3.6; }
// Vibrato(depth, frequency Hz, phase): a delay swept by this many ms either side, no dry signal.
inline double vibratoSwingMs(double depth) { return 0.05 * depth; }

// Trim(dB, fade ms, side).
enum TrimSide : std::uint8_t { tsLeft = 0, tsRight = 1, tsBoth = 2 };
// DeleteSilence(): runs below this level and longer than this are removed.
constexpr double kSilenceLevelDb = -50.0;
constexpr double kSilenceMinMs = 300.0;

// TimeStretch(p): tempo p %, pitch kept. PitchShift(p): pitch ratio p/100, length kept.
// Resample(p): varispeed, length x 100/p and pitch x p/100.
constexpr double kMinSpeedPercent = 1.0;
constexpr double kMaxSpeedPercent = 1000.0;

// Equalize(G, P): 1025 points over 0..Nyquist; only the band points of P are read, each a slider
// position whose gain is -P/5 dB (what the dialog's labels show); between them the gain runs
// linearly in log frequency (linearly in frequency below the first band above 0 Hz) and holds
// past the last band. G[0] adds an overall gain in dB.
constexpr int kEqualizerPoints = 1025;
constexpr std::array<int, 10> kEqualizerBandPoints{0, 3, 9, 16, 29, 48, 100, 141, 280, 559};
// FftFilter(C): 512 points over 0..Nyquist; C holds linear factors against the dialog's
// neutral curve (0.5 at point 0, 1 at point 100, 1.5 at point 511), so that curve leaves the
// sound as it is; at the band points halved a value is a slider position meaning -v/5 dB.
// Linear between points.
constexpr int kFftFilterPoints = 512;
constexpr std::array<int, 10> kFftBandPoints{0, 1, 4, 8, 14, 24, 50, 70, 140, 279};
inline double fftNeutralFactor(int i) { return i <= 100 ? 1 + (1 - i / 100.0) * -0.5 : 1 + (i - 100) / 411.0 * 0.5; }
inline double sliderDb(double position) { return -position / 5.0; }
// Point i of n spread over 0..Nyquist.
inline double pointFrequency(int i, int points, double rate) { return 0.5 * rate * i / (points - 1); }

// FirFilter(A, B, C, taps): bands of edges A (Hz), linear gains B and weights C, separated by
// entries of -1; linear phase, weighted least squares. Edges past Nyquist are clamped.
constexpr double kBandBreak = -1.0;
constexpr int kMinFirTaps = 3;
constexpr int kMaxFirTaps = 2047;

// Edit boundaries are crossfaded over this many milliseconds when smoothing is on.
constexpr int kMinCrossfadeMs = 5;
constexpr int kMaxCrossfadeMs = 100;

inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

} // namespace audioeditor::dsp

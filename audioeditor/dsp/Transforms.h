#pragma once
// One stream per transform of the editor. Arguments are the ones the transform calls receive,
// read as Contract.h says; every factory clamps what it is given rather than failing.
#include "audioeditor/dsp/Stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace audioeditor::dsp {

using StreamPtr = std::unique_ptr<Stream>;

StreamPtr makeAmplify(const Format& f, double percent);
StreamPtr makeFade(const Format& f, double startPercent, double endPercent);
StreamPtr makeInvert(const Format& f);
StreamPtr makeReverse(const Format& f);
StreamPtr makeMixChannels(const Format& f, double ll, double lr, double rl, double rr);
StreamPtr makeEnvelope(const Format& f, std::span<const float> values);
// The same seed gives the same noise, so a transform can be repeated exactly.
StreamPtr makeAddNoise(const Format& f, double db, int type, std::uint64_t seed);

StreamPtr makeLowPass(const Format& f, double hz, double steepness);
StreamPtr makeHighPass(const Format& f, double hz, double steepness);
StreamPtr makeBandPass(const Format& f, double hz, double steepness);
StreamPtr makeNotch(const Format& f, double hz, double steepness);
StreamPtr makeLowShelf(const Format& f, double hz, double db, double steepness);
StreamPtr makeHighShelf(const Format& f, double hz, double db, double steepness);
StreamPtr makePeakEq(const Format& f, double db, double hz, double steepness);

StreamPtr makeCompress(const Format& f, double thresholdDb, double rate, double outPercent);
StreamPtr makeExpand(const Format& f, double thresholdDb, double rate, double outPercent);

StreamPtr makeDelay(const Format& f, double ms, double mixPercent, double feedbackPercent);
StreamPtr makeFlanger(const Format& f, double delay, double mix, double feedback, double depth, double rate,
                      double phase);
StreamPtr makeChorus(const Format& f, double delay, double mix, double feedback, double depth, double rate,
                     double phase);
StreamPtr makeVibrato(const Format& f, double depth, double hz, double phase);

StreamPtr makeTrim(const Format& f, double db, double fadeMs, int side);
StreamPtr makeDeleteSilence(const Format& f);

StreamPtr makeTimeStretch(const Format& f, double percent);
StreamPtr makePitchShift(const Format& f, double percent);
StreamPtr makeResample(const Format& f, double percent);

StreamPtr makeEqualize(const Format& f, std::span<const float> gain, std::span<const float> points);
StreamPtr makeFftFilter(const Format& f, std::span<const float> curve);
StreamPtr makeFirFilter(const Format& f, std::span<const float> edges, std::span<const float> gains,
                        std::span<const float> weights, int taps);

// InsertSilence(ms): frames of silence at the document's rate.
std::int64_t silenceFrames(double ms, double rate);
// MixPaste(a, b): selection * a% + clipboard * b%, as long as the longer of the two.
std::vector<float> mixPaste(std::span<const float> selection, std::span<const float> clip, double selectionPercent,
                            double clipPercent);

// The frame count a length-changing transform gives for a region (the others keep it).
std::int64_t stretchedFrames(std::int64_t frames, double percent);

// A call as text, "LowPass(441, 100)" or "Equalize([0], [-50, 0, 0, 30])": numbers and
// bracketed lists. Lists shorter than a transform's array are padded with zeros.
struct Call {
    std::string name;
    std::vector<std::vector<float>> args;  // a plain number is a list of one
    double number(std::size_t i, double fallback = 0) const;
};
// Throws std::invalid_argument with the reason.
Call parseCall(std::string_view text);
// Throws std::invalid_argument for an unknown name or a missing argument.
StreamPtr makeTransform(const Format& f, const Call& call, std::uint64_t seed = 1);

} // namespace audioeditor::dsp

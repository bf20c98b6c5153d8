#include "audioeditor/dsp/CallTransform.h"

#include "audioeditor/dsp/Contract.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace audioeditor {

void callTransform(IAudioEditor2Transform& t, const dsp::Call& c)
{
    using Slot = std::function<void(const dsp::Call&)>;
    auto f = [](const dsp::Call& k, std::size_t i) { return float(k.number(i)); };
    auto list = [](const dsp::Call& k, std::size_t i, std::size_t size) {
        std::vector<float> v = k.args[i];
        if (v.size() < size)
            v.resize(size, 0.0f);
        return v;
    };
    const std::map<std::string, std::pair<std::size_t, Slot>, std::less<>> table{
        {"Resample", {1, [&](const dsp::Call& k) { t.Resample(f(k, 0)); }}},
        {"PitchShift", {1, [&](const dsp::Call& k) { t.PitchShift(f(k, 0)); }}},
        {"TimeStretch", {1, [&](const dsp::Call& k) { t.TimeStretch(f(k, 0)); }}},
        {"AddNoise", {2, [&](const dsp::Call& k) { t.AddNoise(f(k, 0), int(f(k, 1))); }}},
        {"Trim", {3, [&](const dsp::Call& k) { t.Trim(f(k, 0), f(k, 1), int(f(k, 2))); }}},
        {"InsertSilence", {1, [&](const dsp::Call& k) { t.InsertSilence(int(f(k, 0))); }}},
        {"MixChannels", {4, [&](const dsp::Call& k) { t.MixChannels(f(k, 0), f(k, 1), f(k, 2), f(k, 3)); }}},
        {"DeleteSilence", {0, [&](const dsp::Call&) { t.DeleteSilence(); }}},
        {"Reverse", {0, [&](const dsp::Call&) { t.Reverse(); }}},
        {"Invert", {0, [&](const dsp::Call&) { t.Invert(); }}},
        {"Amplify", {1, [&](const dsp::Call& k) { t.Amplify(f(k, 0)); }}},
        {"Fade", {2, [&](const dsp::Call& k) { t.Fade(f(k, 0), f(k, 1)); }}},
        {"Normalize", {2, [&](const dsp::Call& k) { t.Normalize(f(k, 0), f(k, 1) != 0); }}},
        {"Vibrato", {3, [&](const dsp::Call& k) { t.Vibrato(f(k, 0), f(k, 1), f(k, 2)); }}},
        {"Envelope", {1, [&](const dsp::Call& k) { t.Envelope(k.args[0]); }}},
        {"Compress", {3, [&](const dsp::Call& k) { t.Compress(f(k, 0), f(k, 1), f(k, 2)); }}},
        {"Expand", {3, [&](const dsp::Call& k) { t.Expand(f(k, 0), f(k, 1), f(k, 2)); }}},
        {"Delay", {3, [&](const dsp::Call& k) { t.Delay(f(k, 0), f(k, 1), f(k, 2)); }}},
        {"Flanger", {6, [&](const dsp::Call& k) { t.Flanger(f(k, 0), f(k, 1), f(k, 2), f(k, 3), f(k, 4), f(k, 5)); }}},
        {"Chorus", {6, [&](const dsp::Call& k) { t.Chorus(f(k, 0), f(k, 1), f(k, 2), f(k, 3), f(k, 4), f(k, 5)); }}},
        {"LowPass", {2, [&](const dsp::Call& k) { t.LowPass(f(k, 0), f(k, 1)); }}},
        {"HighPass", {2, [&](const dsp::Call& k) { t.HighPass(f(k, 0), f(k, 1)); }}},
        {"BandPass", {2, [&](const dsp::Call& k) { t.BandPass(f(k, 0), f(k, 1)); }}},
        {"Notch", {2, [&](const dsp::Call& k) { t.Notch(f(k, 0), f(k, 1)); }}},
        {"PeakEq", {3, [&](const dsp::Call& k) { t.PeakEq(f(k, 0), f(k, 1), f(k, 2)); }}},
        {"LowShelf", {3, [&](const dsp::Call& k) { t.LowShelf(f(k, 0), f(k, 1), f(k, 2)); }}},
        {"HighShelf", {3, [&](const dsp::Call& k) { t.HighShelf(f(k, 0), f(k, 1), f(k, 2)); }}},
        {"Equalize", {2, [&](const dsp::Call& k) {
             t.Equalize(list(k, 0, dsp::kEqualizerPoints), list(k, 1, dsp::kEqualizerPoints));
         }}},
        {"FftFilter", {1, [&](const dsp::Call& k) { t.FftFilter(list(k, 0, dsp::kFftFilterPoints)); }}},
        {"FirFilter", {4, [&](const dsp::Call& k) { t.FirFilter(k.args[0], k.args[1], k.args[2], int(f(k, 3))); }}},
    };
    const auto it = table.find(c.name);
    if (it == table.end())
        throw std::invalid_argument("unknown transform \"" + c.name + "\"");
    if (c.args.size() < it->second.first)
        throw std::invalid_argument(c.name + " takes " + std::to_string(it->second.first) + " arguments");
    it->second.second(c);
}

} // namespace audioeditor

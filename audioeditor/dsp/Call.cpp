// The text form of a transform call, for the engine check program and tests.
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Transforms.h"

#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <stdexcept>

namespace audioeditor::dsp {

double Call::number(std::size_t i, double fallback) const
{
    return i < args.size() && !args[i].empty() ? double(args[i][0]) : fallback;
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : FText(text) {}

    Call call()
    {
        Call c;
        skip();
        while (FPos < FText.size() && (std::isalnum(uchar()) || FText[FPos] == '_'))
            c.name += FText[FPos++];
        if (c.name.empty())
            fail("a transform name");
        skip();
        if (FPos < FText.size()) {
            expect('(');
            skip();
            if (!peek(')'))
                for (;;) {
                    c.args.push_back(value());
                    skip();
                    if (peek(')'))
                        break;
                    expect(',');
                }
            expect(')');
        }
        skip();
        if (FPos != FText.size())
            fail("the end after ')'");
        return c;
    }

private:
    std::vector<float> value()
    {
        skip();
        if (!peek('['))
            return {number()};
        expect('[');
        std::vector<float> list;
        skip();
        if (!peek(']'))
            for (;;) {
                list.push_back(number());
                skip();
                if (peek(']'))
                    break;
                expect(',');
            }
        expect(']');
        return list;
    }
    float number()
    {
        skip();
        const char* begin = FText.data() + FPos;
        const char* end = FText.data() + FText.size();
        if (begin != end && *begin == '+')
            ++begin;
        double v = 0;
        const auto [ptr, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc())
            fail("a number");
        FPos = std::size_t(ptr - FText.data());
        return float(v);
    }
    void skip()
    {
        while (FPos < FText.size() && std::isspace(uchar()))
            ++FPos;
    }
    bool peek(char c) const { return FPos < FText.size() && FText[FPos] == c; }
    void expect(char c)
    {
        skip();
        if (!peek(c))
            fail(std::string("'") + c + "'");
        ++FPos;
    }
    unsigned char uchar() const { return static_cast<unsigned char>(FText[FPos]); }
    [[noreturn]] void fail(const std::string& what) const
    {
        throw std::invalid_argument("expected " + what + " at column " + std::to_string(FPos + 1) + " of \"" +
                                    std::string(FText) + "\"");
    }

    std::string_view FText;
    std::size_t FPos = 0;
};

std::vector<float> padded(const Call& c, std::size_t i, std::size_t size)
{
    std::vector<float> v = i < c.args.size() ? c.args[i] : std::vector<float>{};
    if (v.size() < size)
        v.resize(size, 0.0f);
    return v;
}

} // namespace

Call parseCall(std::string_view text) { return Parser(text).call(); }

StreamPtr makeTransform(const Format& f, const Call& c, std::uint64_t seed)
{
    using Maker = std::function<StreamPtr(const Call&)>;
    auto n = [](const Call& k, std::size_t i) { return k.number(i); };
    const std::map<std::string, std::pair<std::size_t, Maker>, std::less<>> makers{
        {"Amplify", {1, [&](const Call& k) { return makeAmplify(f, n(k, 0)); }}},
        {"Fade", {2, [&](const Call& k) { return makeFade(f, n(k, 0), n(k, 1)); }}},
        {"Invert", {0, [&](const Call&) { return makeInvert(f); }}},
        {"Reverse", {0, [&](const Call&) { return makeReverse(f); }}},
        {"MixChannels", {4, [&](const Call& k) { return makeMixChannels(f, n(k, 0), n(k, 1), n(k, 2), n(k, 3)); }}},
        {"Envelope", {1, [&](const Call& k) { return makeEnvelope(f, k.args[0]); }}},
        {"AddNoise", {2, [&](const Call& k) { return makeAddNoise(f, n(k, 0), int(n(k, 1)), seed); }}},
        {"LowPass", {2, [&](const Call& k) { return makeLowPass(f, n(k, 0), n(k, 1)); }}},
        {"HighPass", {2, [&](const Call& k) { return makeHighPass(f, n(k, 0), n(k, 1)); }}},
        {"BandPass", {2, [&](const Call& k) { return makeBandPass(f, n(k, 0), n(k, 1)); }}},
        {"Notch", {2, [&](const Call& k) { return makeNotch(f, n(k, 0), n(k, 1)); }}},
        {"LowShelf", {3, [&](const Call& k) { return makeLowShelf(f, n(k, 0), n(k, 1), n(k, 2)); }}},
        {"HighShelf", {3, [&](const Call& k) { return makeHighShelf(f, n(k, 0), n(k, 1), n(k, 2)); }}},
        {"PeakEq", {3, [&](const Call& k) { return makePeakEq(f, n(k, 0), n(k, 1), n(k, 2)); }}},
        {"Compress", {3, [&](const Call& k) { return makeCompress(f, n(k, 0), n(k, 1), n(k, 2)); }}},
        {"Expand", {3, [&](const Call& k) { return makeExpand(f, n(k, 0), n(k, 1), n(k, 2)); }}},
        {"Delay", {3, [&](const Call& k) { return makeDelay(f, n(k, 0), n(k, 1), n(k, 2)); }}},
        {"Flanger", {6, [&](const Call& k) {
             return makeFlanger(f, n(k, 0), n(k, 1), n(k, 2), n(k, 3), n(k, 4), n(k, 5));
         }}},
        {"Chorus", {6, [&](const Call& k) {
             return makeChorus(f, n(k, 0), n(k, 1), n(k, 2), n(k, 3), n(k, 4), n(k, 5));
         }}},
        {"Vibrato", {3, [&](const Call& k) { return makeVibrato(f, n(k, 0), n(k, 1), n(k, 2)); }}},
        {"Trim", {3, [&](const Call& k) { return makeTrim(f, n(k, 0), n(k, 1), int(n(k, 2))); }}},
        {"DeleteSilence", {0, [&](const Call&) { return makeDeleteSilence(f); }}},
        {"TimeStretch", {1, [&](const Call& k) { return makeTimeStretch(f, n(k, 0)); }}},
        {"PitchShift", {1, [&](const Call& k) { return makePitchShift(f, n(k, 0)); }}},
        {"Resample", {1, [&](const Call& k) { return makeResample(f, n(k, 0)); }}},
        {"Equalize", {2, [&](const Call& k) {
             return makeEqualize(f, padded(k, 0, kEqualizerPoints), padded(k, 1, kEqualizerPoints));
         }}},
        {"FftFilter", {1, [&](const Call& k) { return makeFftFilter(f, padded(k, 0, kFftFilterPoints)); }}},
        {"FirFilter", {4, [&](const Call& k) { return makeFirFilter(f, k.args[0], k.args[1], k.args[2], int(n(k, 3))); }}},
    };
    const auto it = makers.find(c.name);
    if (it == makers.end())
        throw std::invalid_argument("unknown transform \"" + c.name + "\"");
    if (c.args.size() < it->second.first)
        throw std::invalid_argument(c.name + " takes " + std::to_string(it->second.first) + " arguments");
    return it->second.second(c);
}

} // namespace audioeditor::dsp

#include "recorder/core/PcmFormat.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace recorder {

void SetPcmFormat(TPcmFormat& format, int bits, int rate, int channels)
{
    format.formatTag = 1;
    format.channels = static_cast<std::uint16_t>(channels);
    format.sampleRate = static_cast<std::uint32_t>(rate);
    format.blockAlign = static_cast<std::uint16_t>(bits * channels / 8);
    format.byteRate = static_cast<std::uint32_t>(format.blockAlign) * format.sampleRate;
    format.bitsPerSample = static_cast<std::uint16_t>(bits);
    format.extraSize = 0;
}

TPcmFormat PcmFormat(int bits, int rate, int channels)
{
    TPcmFormat f;
    SetPcmFormat(f, bits, rate, channels);
    return f;
}

std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c)
{
    if (c == 0)
        return 0;
    const std::int64_t p = a * b;
    return p / c + (2 * (p % c)) / c;
}

std::int64_t OutputSize(const TPcmFormat& target, const TPcmFormat& source, std::int64_t length)
{
    if (source.byteRate == 0 || source.sampleRate == 0 || target.sampleRate == 0)
        return 0;
    std::int64_t frames = MulDivRound(length, source.sampleRate, source.byteRate);
    frames = frames * target.sampleRate / source.sampleRate;
    std::int64_t bytes = MulDivRound(frames, target.byteRate, target.sampleRate);
    if (target.blockAlign > 0)
        bytes -= bytes % target.blockAlign;
    return bytes;
}

namespace {

struct Frame {
    int v8[2] = {0, 0};
    int v16[2] = {0, 0};
};

struct Shape {
    int sb, tb, sc, tc;
    bool widen, narrow;
};

Shape shapeOf(const TPcmFormat& t, const TPcmFormat& s)
{
    Shape k{};
    k.sb = s.bitsPerSample / 8;
    k.tb = t.bitsPerSample / 8;
    k.sc = std::clamp<int>(s.channels, 1, 2);
    k.tc = std::clamp<int>(t.channels, 1, 2);
    k.widen = k.sb <= 1 && k.tb > 1;
    k.narrow = k.sb > 1 && k.tb <= 1;
    return k;
}

inline const std::uint8_t* readFrame(const Shape& k, const std::uint8_t* in, Frame& f)
{
    for (int c = 0; c < k.sc; ++c) {
        if (k.widen) {
            f.v16[c] = static_cast<std::int16_t>(static_cast<std::uint16_t>((in[0] * 256) ^ 0x8000));
            in += 1;
        } else if (k.narrow) {
            const int sample = static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
            f.v8[c] = std::min((sample + 32768 + 128) / 256, 255);
            in += 2;
        } else if (k.sb <= 1) {
            f.v8[c] = in[0];
            in += 1;
        } else {
            f.v16[c] = static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
            in += 2;
        }
    }
    return in;
}

inline std::uint8_t* writeFrame(const Shape& k, const Frame& f, std::uint8_t* out)
{
    for (int c = 0; c < k.tc; ++c) {
        if (k.narrow || k.tb <= 1) {
            int v;
            if (k.tc == k.sc)
                v = f.v8[c];
            else if (k.tc > k.sc)
                v = f.v8[0];
            else
                v = (f.v8[0] + f.v8[1] + 1) >> 1;  // the average: a sum clips once both carry the tone
            *out++ = static_cast<std::uint8_t>(v);
        } else {
            int v;
            if (k.tc == k.sc)
                v = f.v16[c];
            else if (k.tc > k.sc)
                v = f.v16[0];
            else
                v = (f.v16[0] + f.v16[1] + 1) >> 1;
            const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
            *out++ = static_cast<std::uint8_t>(u & 0xFF);
            *out++ = static_cast<std::uint8_t>(u >> 8);
        }
    }
    return out;
}

// 16 bits to 16 bits, the capture's own case: the frame loop below with the sample formats
// fixed, so a recording does not test them for every sample.
template <int SC, int TC>
std::int64_t convert16(std::uint8_t* out, std::int64_t n, const std::uint8_t* in, std::int64_t srate, std::int64_t trate,
                       std::int64_t& acc)
{
    std::uint8_t* const start = out;
    if (std::endian::native == std::endian::little && srate >= trate && srate % trate == 0) {
        // A whole ratio (the same rate, or 44.1 kHz to 22.05 or 11.025): the loop below picks
        // every r-th frame from where the carried count points, so pick those straight away,
        // with the stride fixed at compile time for the default recording (channels only): a
        // loop the compiler vectorises.
        const std::int64_t r = srate / trate;
        const std::int64_t first = r == 1 ? 0 : acc / trate;
        const std::int64_t picked = n > first ? (n - 1 - first) / r + 1 : 0;
        acc = r == 1 ? acc : acc - n * trate + picked * srate;
        auto pick = [&](auto stride) {
            const std::uint8_t* from = in + first * SC * 2;
            for (std::int64_t j = 0; j < picked; ++j) {
                std::int16_t s[SC];
                std::int16_t o[TC];
                std::memcpy(s, from + j * stride * SC * 2, sizeof s);
                for (int c = 0; c < TC; ++c)
                    o[c] = static_cast<std::int16_t>(TC == SC ? s[c] : TC > SC ? s[0] : (s[0] + s[SC - 1] + 1) >> 1);
                std::memcpy(out + j * TC * 2, o, sizeof o);
            }
            return picked * TC * 2;
        };
        return r == 1 ? pick(std::integral_constant<std::int64_t, 1>{}) : pick(r);
    }
    for (std::int64_t i = 0; i < n; ++i) {
        int v[2];
        for (int c = 0; c < SC; ++c) {
            v[c] = static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
            in += 2;
        }
        int o[2];
        for (int c = 0; c < TC; ++c)
            o[c] = TC == SC ? v[c] : TC > SC ? v[0] : (v[0] + v[SC - 1] + 1) >> 1;
        int copies = 0;
        if (srate > trate) {
            acc -= trate;
            if (acc < 0) {
                copies = 1;
                acc += srate;
            }
        } else {
            for (; acc >= 0; acc -= srate)
                ++copies;
            acc += trate;
        }
        for (; copies > 0; --copies)
            for (int c = 0; c < TC; ++c) {
                const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(o[c]));
                *out++ = static_cast<std::uint8_t>(u & 0xFF);
                *out++ = static_cast<std::uint8_t>(u >> 8);
            }
    }
    return out - start;
}

// The frame loop shared by the one-off function and the converter; acc carries the state.
std::int64_t convertFrames(const TPcmFormat& t, const TPcmFormat& s, std::uint8_t* out, std::int64_t length,
                           const std::uint8_t* in, std::int64_t& acc)
{
    const Shape k = shapeOf(t, s);
    if (k.sb <= 0 || k.tb <= 0)
        return 0;
    const std::int64_t n = length / k.sb / k.sc;
    const std::int64_t srate = s.sampleRate;
    const std::int64_t trate = t.sampleRate;
    if (k.sb == 2 && k.tb == 2) {
        if (k.sc == 2)
            return k.tc == 2 ? convert16<2, 2>(out, n, in, srate, trate, acc) : convert16<2, 1>(out, n, in, srate, trate, acc);
        return k.tc == 2 ? convert16<1, 2>(out, n, in, srate, trate, acc) : convert16<1, 1>(out, n, in, srate, trate, acc);
    }
    std::uint8_t* const start = out;
    Frame f;
    if (srate > trate) {
        for (std::int64_t i = 0; i < n; ++i) {
            in = readFrame(k, in, f);
            acc -= trate;
            if (acc < 0) {
                out = writeFrame(k, f, out);
                acc += srate;
            }
        }
    } else {
        for (std::int64_t i = 0; i < n; ++i) {
            in = readFrame(k, in, f);
            while (acc >= 0) {
                out = writeFrame(k, f, out);
                acc -= srate;
            }
            acc += trate;
        }
    }
    return out - start;
}

bool sameShape(const TPcmFormat& t, const TPcmFormat& s)
{
    return t.channels == s.channels && t.sampleRate == s.sampleRate && t.bitsPerSample / 8 == s.bitsPerSample / 8;
}

std::int64_t initialAcc(const TPcmFormat& t, const TPcmFormat& s)
{
    return s.sampleRate > t.sampleRate ? s.sampleRate / 2 : t.sampleRate / 2;
}

} // namespace

std::int64_t ConvertPcm(const TPcmFormat& target, std::uint8_t* output, std::int64_t length,
                        const std::uint8_t* input, const TPcmFormat& source)
{
    if (length <= 0)
        return 0;
    if (sameShape(target, source)) {
        std::memcpy(output, input, static_cast<std::size_t>(length));
        return length;
    }
    std::int64_t acc = initialAcc(target, source);
    return convertFrames(target, source, output, length, input, acc);
}

TPcmConverter::TPcmConverter(const TPcmFormat& target, const TPcmFormat& source)
    : FTarget(target), FSource(source), FActive(!sameShape(target, source))
{
    Reset();
}

void TPcmConverter::Reset()
{
    FAcc = initialAcc(FTarget, FSource);
}

std::int64_t TPcmConverter::MaxOutput(std::int64_t length) const
{
    if (!FActive)
        return std::max<std::int64_t>(length, 0);
    const int sframe = std::max(1, FSource.bitsPerSample / 8 * std::clamp<int>(FSource.channels, 1, 2));
    const int tframe = std::max(1, FTarget.bitsPerSample / 8 * std::clamp<int>(FTarget.channels, 1, 2));
    const std::int64_t n = std::max<std::int64_t>(length, 0) / sframe;
    const std::int64_t srate = std::max<std::int64_t>(FSource.sampleRate, 1);
    // Frames out of n frames in, plus what the carried accumulator may add at either end.
    return ((n * FTarget.sampleRate + srate - 1) / srate + 2) * tframe;
}

std::int64_t TPcmConverter::Convert(std::uint8_t* output, const std::uint8_t* input, std::int64_t length)
{
    if (length <= 0)
        return 0;
    if (!FActive) {
        std::memcpy(output, input, static_cast<std::size_t>(length));
        return length;
    }
    return convertFrames(FTarget, FSource, output, length, input, FAcc);
}

} // namespace recorder

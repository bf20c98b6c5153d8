#pragma once
// Float samples to integer widths for the sinks that store or encode integers. Kept inline:
// it runs once per sample.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace audioeditor {

// Triangular dither of one step at the target width; a fixed seed keeps saves reproducible.
class Dither final {
public:
    float next() { return (uniform() + uniform()) - 1.0f; }

private:
    float uniform()
    {
        FState = FState * 1664525u + 1013904223u;
        return float(FState >> 8) / float(1u << 24);
    }
    std::uint32_t FState = 0x2545F491u;
};

// Float to a signed integer of `bits` bits (dithered), in units of that width.
class Quantizer final {
public:
    explicit Quantizer(int bits) : FBits(bits), FScale(float(std::ldexp(1.0, bits - 1))) {}
    std::int32_t toInt(float v)
    {
        if (FBits >= 32) {
            const double x = std::clamp(double(v), -1.0, 1.0) * 2147483648.0;
            return std::int32_t(std::clamp(std::llround(x), -2147483648LL, 2147483647LL));
        }
        // A sample already on the target's grid (audio opened at this width and not changed,
        // digital silence) is kept as it is: dither would only add noise to it.
        const float exact = v * FScale;
        const float x = exact == std::nearbyint(exact) ? exact : exact + FDither.next();
        const auto q = std::clamp<long>(std::lrint(x), -long(FScale), long(FScale) - 1);
        return std::int32_t(q);  // in units of the target width
    }
    // n samples to 16 bits (a 16-bit quantizer), the same as toInt() one by one: eight at a
    // time while all are on the grid, one by one (with dither) where one is not.
    void toInt16(const float* in, std::size_t n, std::int16_t* out)
    {
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128 scale = _mm_set1_ps(FScale);
        for (; i + 8 <= n; i += 8) {
            const __m128 a = _mm_mul_ps(_mm_loadu_ps(in + i), scale);
            const __m128 b = _mm_mul_ps(_mm_loadu_ps(in + i + 4), scale);
            const __m128i ia = _mm_cvtps_epi32(a);
            const __m128i ib = _mm_cvtps_epi32(b);
            const __m128 whole = _mm_and_ps(_mm_cmpeq_ps(_mm_cvtepi32_ps(ia), a), _mm_cmpeq_ps(_mm_cvtepi32_ps(ib), b));
            if (_mm_movemask_ps(whole) == 0xF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(ia, ib));
                continue;
            }
            for (std::size_t k = i; k < i + 8; ++k)
                out[k] = std::int16_t(toInt(in[k]));
        }
#endif
        for (; i < n; ++i)
            out[i] = std::int16_t(toInt(in[i]));
    }
    // The same into out, sized to n.
    void toInt16(const float* in, std::size_t n, std::vector<std::int16_t>& out)
    {
        out.resize(n);
        toInt16(in, n, out.data());
    }
    int bits() const { return FBits; }

private:
    int FBits;
    float FScale;
    Dither FDither;
};

} // namespace audioeditor

#pragma once
// Float samples to integer widths for the sinks that store or encode integers. Kept inline:
// it runs once per sample.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace audioeditor {

#ifdef __SSE2__
namespace dither {

// The state k steps on is a[k] * state + c[k].
struct Steps {
    std::uint32_t a[17];
    std::uint32_t c[17];
};
constexpr Steps steps(std::uint32_t mul, std::uint32_t add)
{
    Steps s{{1}, {0}};
    for (int k = 1; k <= 16; ++k) {
        s.a[k] = s.a[k - 1] * mul;
        s.c[k] = s.c[k - 1] * mul + add;
    }
    return s;
}

// States 1..16 after the current one in the lanes peek8() takes them: odd states of values
// 0-3, even states of values 0-3, then the same for values 4-7.
struct Jump {
    std::uint32_t a[4];
    std::uint32_t c[4];
};
constexpr std::array<Jump, 4> jumps(std::uint32_t mul, std::uint32_t add)
{
    const auto [a, c] = steps(mul, add);
    std::array<Jump, 4> out{};
    for (int half = 0; half < 2; ++half)
        for (int lane = 0; lane < 4; ++lane)
            for (int second = 0; second < 2; ++second) {
                const int k = half * 8 + lane * 2 + second + 1;
                out[std::size_t(half * 2 + second)].a[lane] = a[k];
                out[std::size_t(half * 2 + second)].c[lane] = c[k];
            }
    return out;
}

} // namespace dither
#endif

// Triangular dither of one step at the target width; a fixed seed keeps saves reproducible.
class Dither final {
public:
    float next() { return (uniform() + uniform()) - 1.0f; }
#ifdef __SSE2__
    // The next eight values at once, the same as eight next() calls, without taking them:
    // values 0-3 in first, 4-7 in second. skip(n) then takes the first n.
    void peek8(__m128& first, __m128& second) const
    {
        const __m128i s = _mm_set1_epi32(int(FState));
        auto u = [&](int k) {
            const __m128i state = _mm_add_epi32(mulLow(s, load(kJumps[k].a)), load(kJumps[k].c));
            return _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(state, 8)), _mm_set1_ps(1.0f / float(1u << 24)));
        };
        const __m128 one = _mm_set1_ps(1.0f);
        first = _mm_sub_ps(_mm_add_ps(u(0), u(1)), one);
        second = _mm_sub_ps(_mm_add_ps(u(2), u(3)), one);
    }
    void skip(int values) { FState = FState * kSteps.a[2 * values] + kSteps.c[2 * values]; }
#endif

    // Takes n values at once, as n next() calls would.
    void advance(std::uint64_t values)
    {
        std::uint32_t a = kA, c = kC, allA = 1, allC = 0;
        for (std::uint64_t steps = 2 * values; steps != 0; steps >>= 1) {
            if (steps & 1) {
                allA *= a;
                allC = allC * a + c;
            }
            c = c * a + c;
            a *= a;
        }
        FState = allA * FState + allC;
    }

private:
    static constexpr std::uint32_t kA = 1664525u;
    static constexpr std::uint32_t kC = 1013904223u;
    float uniform()
    {
        FState = FState * kA + kC;
        return float(FState >> 8) / float(1u << 24);
    }
#ifdef __SSE2__
    static constexpr std::array<dither::Jump, 4> kJumps = dither::jumps(kA, kC);
    static constexpr dither::Steps kSteps = dither::steps(kA, kC);
    static __m128i load(const std::uint32_t (&v)[4]) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); }
    static __m128i mulLow(__m128i x, __m128i y)
    {
        const __m128i even = _mm_mul_epu32(x, y);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), _mm_srli_epi64(y, 32));
        return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                  _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
    }
#endif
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
        const float x = whole(exact) ? exact : exact + FDither.next();
        // Clipped as a float first, so the conversion stays inside the int range.
        const std::int32_t q = roundToInt(std::clamp(x, -FScale, FScale));
        return std::clamp(q, -FTop, FTop - 1);  // in units of the target width
    }
    // n samples to 16 bits (a 16-bit quantizer), the same as toInt() one by one, eight at a
    // time: those off the grid take the next dither values in order.
    void toInt16(const float* in, std::size_t n, std::int16_t* out)
    {
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128 scale = _mm_set1_ps(FScale);
        const __m128 top = _mm_set1_ps(FScale);
        const __m128 bottom = _mm_set1_ps(-FScale);
        const __m128 intRange = _mm_set1_ps(2147483648.0f);
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        for (; i + 8 <= n; i += 8) {
            const __m128 a = _mm_mul_ps(_mm_loadu_ps(in + i), scale);
            const __m128 b = _mm_mul_ps(_mm_loadu_ps(in + i + 4), scale);
            const __m128i ia = _mm_cvtps_epi32(a);
            const __m128i ib = _mm_cvtps_epi32(b);
            const __m128 onGridA = _mm_cmpeq_ps(_mm_cvtepi32_ps(ia), a);
            const __m128 onGridB = _mm_cmpeq_ps(_mm_cvtepi32_ps(ib), b);
            const int wholeA = _mm_movemask_ps(onGridA);
            const int wholeB = _mm_movemask_ps(onGridB);
            if ((wholeA & wholeB) == 0xF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(ia, ib));
                continue;
            }
            const int inRange = _mm_movemask_ps(_mm_and_ps(_mm_cmplt_ps(_mm_and_ps(a, magnitude), intRange),
                                                           _mm_cmplt_ps(_mm_and_ps(b, magnitude), intRange)));
            if (inRange == 0xF) {
                // Audio scaled by most gains is on the grid at some samples and off it at others.
                const unsigned off = ~unsigned(wholeA | wholeB << 4) & 0xFFu;
                alignas(16) float values[8];
                __m128 first, second;
                FDither.peek8(first, second);
                _mm_store_ps(values, first);
                _mm_store_ps(values + 4, second);
                // Each lane off the grid takes the next value, without a branch: noise makes
                // which lanes those are a coin toss for the branch predictor.
                const std::array<std::uint8_t, 9>& r = kRanks[off];
                const __m128 da = _mm_andnot_ps(onGridA, _mm_setr_ps(values[r[0]], values[r[1]], values[r[2]], values[r[3]]));
                const __m128 db = _mm_andnot_ps(onGridB, _mm_setr_ps(values[r[4]], values[r[5]], values[r[6]], values[r[7]]));
                FDither.skip(r[8]);
                const __m128 xa = _mm_min_ps(_mm_max_ps(_mm_add_ps(a, da), bottom), top);
                const __m128 xb = _mm_min_ps(_mm_max_ps(_mm_add_ps(b, db), bottom), top);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(_mm_cvtps_epi32(xa), _mm_cvtps_epi32(xb)));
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
    // How many dither values converting n samples takes: one per sample off the target's grid.
    // With skipDither(), audio can be converted in pieces, each from its own place, the same as
    // in one pass.
    std::uint64_t ditherTaken(const float* in, std::size_t n) const
    {
        if (FBits >= 32)
            return 0;
        std::uint64_t taken = 0;
        std::size_t i = 0;
#ifdef __SSE2__
        const __m128 scale = _mm_set1_ps(FScale);
        const __m128 intRange = _mm_set1_ps(2147483648.0f);
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        // Whole samples counted per lane (a whole lane's mask is -1), in blocks a lane's count
        // cannot overflow: no popcount instruction needed, which the baseline x86-64 lacks.
        constexpr std::size_t kBlock = std::size_t(1) << 30;
        while (i + 4 <= n) {
            const std::size_t start = i;
            const std::size_t end = i + std::min(n - i, kBlock) / 4 * 4;
            __m128i wholeLanes = _mm_setzero_si128();
            for (; i < end; i += 4) {
                const __m128 x = _mm_mul_ps(_mm_loadu_ps(in + i), scale);
                const __m128 onGrid = _mm_cmpeq_ps(_mm_cvtepi32_ps(_mm_cvtps_epi32(x)), x);
                // Past the int range every float is whole (NaN fails both tests, and takes one).
                const __m128 huge = _mm_cmpge_ps(_mm_and_ps(x, magnitude), intRange);
                wholeLanes = _mm_sub_epi32(wholeLanes, _mm_castps_si128(_mm_or_ps(onGrid, huge)));
            }
            alignas(16) std::uint32_t lanes[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanes), wholeLanes);
            taken += end - start - (std::uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3]);
        }
#endif
        for (; i < n; ++i)
            taken += !whole(in[i] * FScale);
        return taken;
    }
    void skipDither(std::uint64_t values) { FDither.advance(values); }
    int bits() const { return FBits; }

private:
    // Nearest, ties to even (the rounding mode in force), inline rather than through libm.
    static std::int32_t roundToInt(float x)
    {
#ifdef __SSE2__
        return _mm_cvtss_si32(_mm_set_ss(x));
#else
        return std::int32_t(std::lrint(x));
#endif
    }
    // Whether x is a whole number (NaN is not; infinities and floats past the int range are).
    static bool whole(float x)
    {
        if (!(std::fabs(x) < 2147483648.0f))
            return x == x;
        return float(roundToInt(x)) == x;
    }
#ifdef __SSE2__
    // For each set of eight lanes (a bit per lane): how many of the lanes before each are in the
    // set, and at [8] how many lanes it holds.
    static constexpr std::array<std::array<std::uint8_t, 9>, 256> kRanks = [] {
        std::array<std::array<std::uint8_t, 9>, 256> ranks{};
        for (unsigned set = 0; set < 256; ++set)
            for (unsigned lane = 0; lane < 8; ++lane)
                ranks[set][lane + 1] = std::uint8_t(ranks[set][lane] + (set >> lane & 1u));
        return ranks;
    }();
#endif
    int FBits;
    float FScale;
    std::int32_t FTop = std::int32_t(std::min(std::ldexp(1.0, FBits - 1), 2147483647.0));
    Dither FDither;
};

} // namespace audioeditor

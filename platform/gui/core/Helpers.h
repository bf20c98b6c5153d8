#pragma once
// Arithmetic and string helpers with the exact semantics the programs rely on.
#include <QString>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace gui {

// a * b / c rounded to nearest, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Round half to even (banker's rounding), as the programs' Round does.
std::int64_t Round(double value);

// Decimal, or hexadecimal after '$' or "0x"; surrounding blanks allowed; else the default.
int StrToIntDef(const QString& text, int defaultValue);

// A length as "mm:ss"; an hour or more gives whole minutes ("62:05"). Negative, non-finite
// and absurd values stay clock texts.
QString DurationText(double seconds);

// 1-based position of needle in haystack, 0 when absent.
int Pos(const QString& needle, const QString& haystack);
// 1-based copy of count characters from index; out-of-range parts are clipped.
QString Copy(const QString& text, int index, int count);

// 32-bit wrap-around arithmetic where the programs count on it (never signed overflow).
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// A set of the values of an unscoped enumeration with fewer than 64 values.
template <typename E>
class Set {
    static_assert(std::is_enum_v<E>);

public:
    constexpr Set() = default;
    constexpr Set(std::initializer_list<E> values)
    {
        for (E v : values)
            FBits |= bit(v);
    }
    static constexpr Set fromBits(std::uint64_t bits)
    {
        Set s;
        s.FBits = bits;
        return s;
    }
    constexpr std::uint64_t bits() const { return FBits; }
    constexpr bool contains(E v) const { return (FBits & bit(v)) != 0; }
    constexpr bool empty() const { return FBits == 0; }
    constexpr int count() const { return std::popcount(FBits); }
    constexpr Set& operator+=(E v) { FBits |= bit(v); return *this; }
    constexpr Set& operator-=(E v) { FBits &= ~bit(v); return *this; }
    constexpr Set& operator+=(Set o) { FBits |= o.FBits; return *this; }
    constexpr Set& operator-=(Set o) { FBits &= ~o.FBits; return *this; }
    friend constexpr Set operator+(Set a, Set b) { return fromBits(a.FBits | b.FBits); }
    friend constexpr Set operator-(Set a, Set b) { return fromBits(a.FBits & ~b.FBits); }
    friend constexpr Set operator*(Set a, Set b) { return fromBits(a.FBits & b.FBits); }
    friend constexpr bool operator==(Set a, Set b) = default;

private:
    static constexpr std::uint64_t bit(E v) { return std::uint64_t{1} << static_cast<unsigned>(v); }
    std::uint64_t FBits = 0;
};

} // namespace gui

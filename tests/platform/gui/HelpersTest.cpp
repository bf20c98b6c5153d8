#include "platform/gui/core/Helpers.h"

#include <gtest/gtest.h>

using namespace gui;

TEST(Helpers, MulDivRoundsHalvesAwayFromZeroAndGivesMinusOneForZeroDivisor)
{
    struct Case { int a, b, c, want; };
    const Case cases[] = {
        {10, 3, 4, 8},       // 7.5 -> 8
        {-10, 3, 4, -8},     // -7.5 -> -8
        {10, -3, 4, -8},
        {10, 3, -4, -8},
        {7, 1, 2, 4},        // 3.5 -> 4
        {5, 1, 3, 2},        // 1.67 -> 2
        {4, 1, 3, 1},        // 1.33 -> 1
        {1, 1, 0, -1},
        {0, 5, 7, 0},
        {2000000000, 2, 4, 1000000000},  // no overflow in the product
        {2000000000, 4, 2, -1},          // result does not fit
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Helpers, RoundGoesHalfToEven)
{
    const std::pair<double, std::int64_t> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.51, 3}};
    for (auto [v, want] : cases)
        EXPECT_EQ(Round(v), want) << v;
}

TEST(Helpers, StrToIntDefReadsDecimalAndDollarHexElseDefault)
{
    const std::pair<const char*, int> cases[] = {
        {"42", 42}, {" 42 ", 42}, {"-7", -7}, {"+7", 7}, {"$1F", 31}, {"0x10", 16}, {"$FFFFFFFF", -1},
        {"", 99}, {"abc", 99}, {"12abc", 99}, {"4.5", 99}, {"99999999999", 99}, {"$", 99},
    };
    for (auto [text, want] : cases)
        EXPECT_EQ(StrToIntDef(QString::fromLatin1(text), 99), want) << text;
}

TEST(Helpers, PosAndCopyAreOneBasedAndClip)
{
    EXPECT_EQ(Pos(QStringLiteral("c"), QStringLiteral("abc")), 3);
    EXPECT_EQ(Pos(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(Pos(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 5, 10), QStringLiteral("ef"));
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 0, 2), QStringLiteral("ab"));
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 7, 2), QString());
    EXPECT_EQ(Copy(QStringLiteral("abcdef"), 2, -1), QString());
}

enum TestOption : std::uint8_t { toA, toB, toC };

TEST(Helpers, SetBehavesLikeAPascalSet)
{
    Set<TestOption> s{toA, toC};
    EXPECT_TRUE(s.contains(toA));
    EXPECT_FALSE(s.contains(toB));
    EXPECT_EQ(s.count(), 2);
    s -= toA;
    s += toB;
    EXPECT_EQ(s, (Set<TestOption>{toB, toC}));
    EXPECT_EQ(s * Set<TestOption>{toC}, Set<TestOption>{toC});
    EXPECT_TRUE((s - s).empty());
}

TEST(Helpers, WrapArithmeticWrapsAt32Bits)
{
    EXPECT_EQ(WrapAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(WrapSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(WrapMul(0x10000, 0x10000), 0);
}

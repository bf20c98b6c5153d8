// The stateless helpers: the list sort's exact tie order, rounding, caption text, the delay parse.
#include "toolbar/core/SortAndCaptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolbar {
namespace {

struct Keyed {
    int key;
    char tag;
};

std::string tags(const std::vector<Keyed>& list)
{
    std::string s;
    for (const Keyed& k : list)
        s += k.tag;
    return s;
}

TEST(ListSortEx, TiesEndInTheOrderTheProcedureLeavesThem)
{
    // Equal keys (toolbars at the same position) are common; the order they end in decides
    // where the toolbars go, so this exact permutation is the contract.
    std::vector<Keyed> list = {{1, 'a'}, {0, 'b'}, {1, 'c'}, {0, 'd'}, {1, 'e'}, {0, 'f'}, {1, 'g'}};
    ListSortEx(list, [](const Keyed& x, const Keyed& y) { return x.key - y.key; });
    EXPECT_EQ(tags(list), "dfbagce");
    for (std::size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(list[i - 1].key, list[i].key);

    std::vector<Keyed> equal = {{5, 'a'}, {5, 'b'}, {5, 'c'}, {5, 'd'}};
    ListSortEx(equal, [](const Keyed& x, const Keyed& y) { return x.key - y.key; });
    EXPECT_EQ(tags(equal), "cdab") << "all equal: middle pivot swaps pairs from both ends";

    std::vector<Keyed> none;
    ListSortEx(none, [](const Keyed& x, const Keyed& y) { return x.key - y.key; });
    std::vector<Keyed> one = {{3, 'z'}};
    ListSortEx(one, [](const Keyed&, const Keyed&) -> int { ADD_FAILURE() << "one entry is never compared"; return 0; });
    EXPECT_EQ(tags(one), "z");
}

TEST(ListSortEx, SortsLargeListsLikeAnySort)
{
    std::vector<Keyed> list;
    for (int i = 0; i < 500; ++i)
        list.push_back({(i * 7919) % 97, char('a' + i % 26)});
    ListSortEx(list, [](const Keyed& x, const Keyed& y) { return x.key - y.key; });
    for (std::size_t i = 1; i < list.size(); ++i)
        ASSERT_LE(list[i - 1].key, list[i].key);
}

TEST(Helpers, DivRoundUpRoundsAwayFromZero)
{
    struct Case {
        int a, b, want;
    } cases[] = {{6, 3, 2}, {7, 3, 3}, {-7, 3, -3}, {7, -3, -3}, {-6, 3, -2}, {0, 5, 0}, {1, 2, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(DivRoundUp(c.a, c.b), c.want) << c.a << "/" << c.b;
}

TEST(Helpers, AcceleratorText)
{
    struct Case {
        const char16_t* caption;
        const char16_t* accel;
        const char16_t* stripped;
    } cases[] = {
        {u"&File", u"F", u"File"},
        {u"Save && &Close", u"C", u"Save & Close"},
        {u"Fish && Chips", u"", u"Fish & Chips"},
        {u"&One &Two", u"T", u"One Two"},
        {u"Trailing&", u"", u"Trailing"},
        {u"&\U0001D11E clef", u"\U0001D11E", u"\U0001D11E clef"},
    };
    for (const Case& c : cases) {
        const QString caption = QString::fromUtf16(c.caption);
        EXPECT_EQ(GetAccelChar(caption), QString::fromUtf16(c.accel)) << caption.toStdString();
        EXPECT_EQ(StripAccelChars(caption), QString::fromUtf16(c.stripped)) << caption.toStdString();
    }
    EXPECT_EQ(EscapeAmpersands(QStringLiteral("R&B & Soul")), QStringLiteral("R&&B && Soul"));
}

TEST(Helpers, StripTrailingPunctuation)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Open...", "Open"}, {"Name:", "Name"}, {"Ratio::", "Ratio:"}, {"Wait..", "Wait.."}, {"Plain", "Plain"},
                 {"Dots...:", "Dots..."}};
    for (const Case& c : cases)
        EXPECT_EQ(StripTrailingPunctuation(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Helpers, MenuShowDelayParse)
{
    EXPECT_EQ(ParseMenuShowDelay(std::nullopt), 400);
    EXPECT_EQ(ParseMenuShowDelay(QStringLiteral("abc")), 0);
    EXPECT_EQ(ParseMenuShowDelay(QStringLiteral("-5")), 0);
    EXPECT_EQ(ParseMenuShowDelay(QStringLiteral("250")), 250);
    EXPECT_EQ(ParseMenuShowDelay(QString()), 0);
}

} // namespace
} // namespace toolbar

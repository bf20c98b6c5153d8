#include "dragdrop/core/UnicodeStrings.h"

#include "platform/gui/core/Result.h"

#include <gtest/gtest.h>

using namespace dragdrop;

namespace {

struct Counter {
    explicit Counter(TUnicodeStrings& list)
    {
        list.OnChanging = [this](TUnicodeStrings*) { log += "<"; };
        list.OnChange = [this](TUnicodeStrings*) { log += ">"; };
    }
    QString log;
};

QString boundsMessage(const std::function<void()>& f)
{
    try {
        f();
    } catch (const gui::Exception& e) {
        return e.Message();
    }
    return {};
}

}  // namespace

TEST(UnicodeStringList, GrowsByFourThenSixteenThenAQuarter)
{
    TUnicodeStringList list;
    std::vector<int> capacities{list.GetCapacity()};
    for (int i = 0; i < 95; ++i) {
        list.Add(QString::number(i));
        if (list.GetCapacity() != capacities.back())
            capacities.push_back(list.GetCapacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{0, 4, 8, 12, 28, 44, 60, 76, 95}));
    EXPECT_EQ(list.Count(), 95);
    EXPECT_EQ(list[94], "94");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetCapacity(), 95);  // clearing keeps the room
}

TEST(UnicodeStringList, IndexesInsertDeleteAndMove)
{
    TUnicodeStringList list;
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("\u4E00"));
    list.Add(QStringLiteral("a"));
    EXPECT_EQ(list.IndexOf("a"), 2);  // the later of two equal names
    EXPECT_EQ(list.IndexOf("A"), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("\u4E00")), 1);

    list.Insert(3, "end");  // at the count: appends
    EXPECT_EQ(list[3], "end");
    EXPECT_EQ(boundsMessage([&] { list.Insert(5, "x"); }), "List index out of bounds (5)");
    EXPECT_EQ(boundsMessage([&] { list.Get(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(boundsMessage([&] { list.Delete(4); }), "List index out of bounds (4)");
    EXPECT_EQ(boundsMessage([&] { list.Move(0, 4); }), "List index out of bounds (4)");
    EXPECT_EQ(boundsMessage([&] { list.Exchange(7, 0); }), "List index out of bounds (7)");

    list.Move(0, 3);
    QStringList out;
    list.AssignTo(out);
    EXPECT_EQ(out, (QStringList{QStringLiteral("\u4E00"), "a", "end", "a"}));
    list.Delete(0);
    list.AssignTo(out);
    EXPECT_EQ(out, (QStringList{"a", "end", "a"}));
}

TEST(UnicodeStringList, OneChangingAndOneChangePerBracket)
{
    struct Case {
        const char* what;
        std::function<void(TUnicodeStringList&)> act;
        QString log;
    };
    TUnicodeStringList other;
    other.Add("p");
    other.Add("q");
    const Case cases[] = {
        {"Assign from a wide list", [&](TUnicodeStringList& l) { l.Assign(other); }, "<>"},
        {"Assign from a byte list", [](TUnicodeStringList& l) { l.Assign(QStringList{"1", "2", "3"}); }, "<>"},
        {"Add", [](TUnicodeStringList& l) { l.Add("z"); }, "<>"},
        {"Exchange", [](TUnicodeStringList& l) { l.Exchange(0, 1); }, "<>"},
        {"Move", [](TUnicodeStringList& l) { l.Move(0, 1); }, "<>"},
        {"Put", [](TUnicodeStringList& l) { l.Put(0, "n"); }, "<>"},
        {"nested update", [](TUnicodeStringList& l) {
             l.BeginUpdate();
             l.Add("1");
             l.Delete(0);
             l.EndUpdate();
         }, "<>"},
    };
    for (const Case& c : cases) {
        TUnicodeStringList list;
        list.Add("x");
        list.Add("y");
        Counter counter(list);
        c.act(list);
        EXPECT_EQ(counter.log, c.log) << c.what;
    }
    TUnicodeStringList list;
    list.Add("x");
    list.Add("y");
    list.Exchange(0, 1);
    EXPECT_EQ(list[0], "y");
    EXPECT_EQ(list[1], "x");
}

TEST(UnicodeStringsAdapter, ShowsAByteStringListAsAWideOne)
{
    QStringList bytes;
    TUnicodeStringsAdapter empty(bytes);
    EXPECT_EQ(empty.Count(), 0);

    TUnicodeStringList wide;
    wide.Add(QStringLiteral("/tmp/\u00E9.wav"));
    wide.Add("/tmp/b");
    TUnicodeStringsAdapter adapter(bytes);
    adapter.Assign(wide);
    EXPECT_EQ(bytes, (QStringList{QStringLiteral("/tmp/\u00E9.wav"), "/tmp/b"}));
    adapter.Insert(0, "first");
    adapter.Delete(2);
    EXPECT_EQ(bytes, (QStringList{"first", QStringLiteral("/tmp/\u00E9.wav")}));
    EXPECT_EQ(boundsMessage([&] { adapter.Get(2); }), "List index out of bounds (2)");
}

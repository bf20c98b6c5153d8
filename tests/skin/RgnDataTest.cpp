#include "skin/core/RgnData.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace skin;

namespace {

QByteArray i32(qint32 v)
{
    char raw[4];
    qToLittleEndian<qint32>(v, raw);
    return QByteArray(raw, 4);
}

QByteArray stored(const QByteArray& block)
{
    return i32(qint32(block.size())) + block;
}

const std::vector<TRgnRect> kTwo{{0, 0, 376, 1}, {2, 1, 370, 131}};

} // namespace

TEST(RgnData, BlockLayoutIsHeaderThenRectangles)
{
    const QByteArray block = makeRgnData(kTwo);
    ASSERT_EQ(block.size(), 32 + 16 * 2);
    const QByteArray prop = stored(block);
    const qint32 expected[] = {64, 32, 1, 2, 32, 0, 0, 376, 131, 0, 0, 376, 1, 2, 1, 370, 131};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(qFromLittleEndian<qint32>(prop.constData() + 4 * i), expected[i]) << "field " << i;
    TCorvelRgnData data;
    ASSERT_TRUE(data.ReadData(prop));
    EXPECT_EQ(data.WriteData(), prop);
    EXPECT_EQ(parseRgnData(data.Data()), kTwo);
}

TEST(RgnData, StoredZeroKeepsWhatIsHeld)
{
    TCorvelRgnData data;
    ASSERT_TRUE(data.ReadData(i32(0)));
    EXPECT_EQ(data.Size(), 0);
    ASSERT_TRUE(data.ReadData(stored(makeRgnData(kTwo))));
    ASSERT_TRUE(data.ReadData(i32(0)));
    EXPECT_EQ(data.Size(), 32 + 32);
}

struct BadBlock {
    const char* name;
    QByteArray bytes;  // the whole stored property
};

class RgnDataBad : public ::testing::TestWithParam<int> {};

std::vector<BadBlock> badBlocks()
{
    const QByteArray good = makeRgnData(kTwo);
    auto patched = [&](int field, qint32 v) {
        QByteArray b = good;
        const QByteArray f = i32(v);
        b.replace(4 * field, 4, f);
        return stored(b);
    };
    return {
        {"header size 31", patched(0, 31)},
        {"type 2", patched(1, 2)},
        {"count larger than the bytes", patched(2, 3)},
        {"count smaller than the bytes", patched(2, 1)},
        {"negative count", patched(2, -1)},
        {"rectangle part size wrong", patched(3, 48)},
        {"N beyond the bytes present", i32(64) + good.left(40)},
        {"negative N", i32(-5) + good},
        {"shorter than N's own field", QByteArray("\x10\x00", 2)},
        {"N smaller than the header", i32(16) + good.left(16)},
        {"huge count", patched(2, 0x7FFFFFFF)},
    };
}

TEST_P(RgnDataBad, IsRefusedAndDropsTheRegion)
{
    const BadBlock bad = badBlocks()[std::size_t(GetParam())];
    TCorvelRgnData data;
    ASSERT_TRUE(data.ReadData(stored(makeRgnData(kTwo))));
    EXPECT_FALSE(data.ReadData(bad.bytes)) << bad.name;
    EXPECT_EQ(data.Size(), 0) << bad.name;
}

INSTANTIATE_TEST_SUITE_P(All, RgnDataBad, ::testing::Range(0, 11));

TEST(RgnData, EmptyRectanglesAreDroppedNotTrusted)
{
    const std::vector<TRgnRect> rects{{5, 5, 5, 9}, {1, 1, 3, 2}};
    const auto parsed = parseRgnData(makeRgnData(rects));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (std::vector<TRgnRect>{{1, 1, 3, 2}}));
}

#include "platform/gui/core/ByteView.h"

#include <gtest/gtest.h>

using namespace gui;

TEST(ByteView, ReadsInsideAndRefusesEverythingOutside)
{
    const QByteArray bytes("\x01\x02\x03\x04\x05", 5);
    const ByteView v(bytes);
    EXPECT_EQ(v.u32le(0).value(), 0x04030201u);
    EXPECT_EQ(v.u32be(1).value(), 0x02030405u);
    EXPECT_EQ(v.u24be(2).value(), 0x030405u);
    EXPECT_FALSE(v.u32le(2).has_value());
    EXPECT_FALSE(v.u8(-1).has_value());
    EXPECT_FALSE(v.u8(5).has_value());
    EXPECT_FALSE(v.u64le(0).has_value());
    // Huge lengths and offsets that would overflow an addition are refused, not wrapped.
    EXPECT_TRUE(v.sub(1, INT64_MAX).empty());
    EXPECT_TRUE(v.sub(INT64_MAX, 1).empty());
    EXPECT_TRUE(v.sub(2, -1).empty());
    EXPECT_EQ(v.sub(1, 4).toByteArray(), QByteArray("\x02\x03\x04\x05", 4));
    EXPECT_EQ(v.clipped(3, 100).size(), 2);
    EXPECT_TRUE(v.bytes(4, 2).isEmpty());
    EXPECT_EQ(v.indexOf(QByteArray("\x04\x05", 2)), 3);
    EXPECT_EQ(v.indexOf(QByteArray("\x05\x06", 2)), -1);
    EXPECT_TRUE(v.startsWith(0, "\x01\x02", 2));
    EXPECT_FALSE(v.startsWith(4, "\x05\x06", 2));
}

TEST(ByteView, WriterBuildsAndPatchesBothByteOrders)
{
    ByteWriter w;
    w.u16le(0x0102).u32be(0x0A0B0C0D).u8(0xFF).zeros(2);
    EXPECT_EQ(w.data(), QByteArray("\x02\x01\x0A\x0B\x0C\x0D\xFF\x00\x00", 9));
    EXPECT_TRUE(w.patchU32le(2, 0x11223344));
    EXPECT_EQ(ByteView(w.data()).u32le(2).value(), 0x11223344u);
    EXPECT_FALSE(w.patchU32le(6, 1));
}

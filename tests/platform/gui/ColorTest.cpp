#include "platform/gui/core/Color.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(Color, ValuesAreBgrInTheLowBytes)
{
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412);
    EXPECT_EQ(clRed, RGB(255, 0, 0));
    EXPECT_EQ(clBlue, RGB(0, 0, 255));
    EXPECT_EQ(clOlive, RGB(128, 128, 0));
    EXPECT_EQ(clFuchsia, RGB(255, 0, 255));
    EXPECT_EQ(GetRValue(0x563412), 0x12);
    EXPECT_EQ(GetGValue(0x563412), 0x34);
    EXPECT_EQ(GetBValue(0x563412), 0x56);
}

TEST(Color, SystemColoursAreNegativeWithTheIndexInTheLowByte)
{
    EXPECT_EQ(unsigned(clBtnFace), 0xFF00000Fu);
    EXPECT_EQ(unsigned(clBtnText), 0xFF000012u);
    EXPECT_EQ(unsigned(clHighlight), 0xFF00000Du);
    EXPECT_TRUE(IsSysColor(clBtnFace));
    EXPECT_FALSE(IsSysColor(clWhite));
    EXPECT_FALSE(IsSysColor(clNone));
    EXPECT_EQ(unsigned(clNone), 0x1FFFFFFFu);
}

struct SysCase {
    TColor color;
    TColor rgb;
};

TEST(Color, ColorToRgbResolvesThroughTheClassicTable)
{
    const SysCase cases[] = {
        {clBtnFace, RGB(0xD4, 0xD0, 0xC8)},    {clBtnShadow, RGB(0x80, 0x80, 0x80)},
        {clBtnHighlight, RGB(255, 255, 255)},  {cl3DDkShadow, RGB(0x40, 0x40, 0x40)},
        {cl3DLight, RGB(0xD4, 0xD0, 0xC8)},    {clHighlight, RGB(0x0A, 0x24, 0x6A)},
        {clWindow, RGB(255, 255, 255)},        {clWindowText, RGB(0, 0, 0)},
        {clInfoBk, RGB(0xFF, 0xFF, 0xE1)},     {clHotLight, RGB(0, 0, 0x80)},
        {clMenuHighlight, RGB(0x0A, 0x24, 0x6A)}, {clGradientActiveCaption, RGB(0xA6, 0xCA, 0xF0)},
        {clMenu, RGB(0xD4, 0xD0, 0xC8)},       {clGrayText, RGB(0x80, 0x80, 0x80)},
        // Plain colours and clNone pass through untouched.
        {clOlive, clOlive},                    {0x00ABCDEF, 0x00ABCDEF},
        {clNone, clNone},
    };
    for (const SysCase& c : cases)
        EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << unsigned(c.color);
}

TEST(Color, UnknownSystemIndexesAreBlack)
{
    EXPECT_EQ(GetSysColor(-1), clBlack);
    EXPECT_EQ(GetSysColor(31), clBlack);
    EXPECT_EQ(ColorToRGB(SysColor(200)), clBlack);
}

} // namespace
} // namespace gui

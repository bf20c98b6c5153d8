#include "platform/gui/QtColor.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

TEST(QtColor, ConvertsBetweenBgrAndQColor)
{
    EXPECT_EQ(toQColor(clBlue), QColor(0, 0, 255));
    EXPECT_EQ(toQColor(RGB(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(clBtnFace), QColor(0xD4, 0xD0, 0xC8));
    EXPECT_FALSE(toQColor(clNone).isValid());
    EXPECT_EQ(qAlpha(toQRgb(clNone)), 0);
    EXPECT_EQ(toQRgb(clRed), qRgb(255, 0, 0));
    EXPECT_EQ(fromQColor(QColor(10, 20, 30, 40)), RGB(10, 20, 30));
    EXPECT_EQ(fromQColor(QColor()), clNone);
    EXPECT_EQ(fromQRgb(qRgb(255, 0, 128)), RGB(255, 0, 128));
}

} // namespace
} // namespace gui

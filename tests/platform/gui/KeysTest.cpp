#include "platform/gui/core/Keys.h"

#include <Qt>

#include <gtest/gtest.h>

using namespace gui;

TEST(Keys, ShortCutTextRoundTrips)
{
    struct Case { TShortCut sc; const char* text; };
    const Case cases[] = {
        {ShortCut('S', false, true, false), "Ctrl+S"},
        {ShortCut(VK_F1, false, false, true), "Alt+F1"},
        {ShortCut('A', true, true, true), "Shift+Ctrl+Alt+A"},
        {ShortCut(VK_DELETE, false, false, false), "Del"},
        {ShortCut(VK_NEXT, true, false, false), "Shift+PgDn"},
        {ShortCut(VK_ADD, false, true, false), "Ctrl+Num +"},
        {ShortCut('7', false, false, false), "7"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.sc), QString::fromLatin1(c.text));
        EXPECT_EQ(TextToShortCut(QString::fromLatin1(c.text)), c.sc) << c.text;
    }
    EXPECT_EQ(TextToShortCut(QStringLiteral("Ctrl+Nothing")), scNone);
    EXPECT_EQ(ShortCutToText(0x00FF), QString());
}

TEST(Keys, EveryTableKeyMapsBetweenQtVkAndKeysym)
{
    for (int vk = 1; vk < 0x100; ++vk) {
        const std::uint32_t sym = keysymFromVk(vk);
        if (sym == 0)
            continue;
        EXPECT_EQ(vkFromKeysym(sym), vk) << std::hex << vk;
        const int qt = qtKeyFromVk(vk);
        ASSERT_NE(qt, 0) << std::hex << vk;
        if (vk < VK_NUMPAD0 || vk > VK_NUMPAD9) {  // keypad digits share Qt's digit keys
            EXPECT_EQ(vkFromQtKey(qt), vk) << std::hex << vk;
        }
    }
    EXPECT_EQ(keysymFromVk('A'), 0x61u);
    EXPECT_EQ(keysymFromVk(VK_F3), 0xffc0u);
    EXPECT_EQ(qtKeyCombination(ShortCut(VK_F3, false, false, true)), QKeyCombination(Qt::AltModifier, Qt::Key_F3).toCombined());
}

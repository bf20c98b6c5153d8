#pragma once
// One key table for the whole suite: virtual-key codes, Qt keys, X keysyms and the
// 16-bit short-cut encoding (key code in the low byte, Shift/Ctrl/Alt in the high bits).
#include <QString>

#include <cstdint>

namespace gui {

constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11,
              VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
              VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26,
              VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_LWIN = 0x5B,
              VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A,
              VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70,
              VK_F2 = 0x71, VK_F3 = 0x72, VK_F10 = 0x79, VK_F12 = 0x7B, VK_F24 = 0x87, VK_NUMLOCK = 0x90,
              VK_SCROLL = 0x91;

using TShortCut = std::uint16_t;
constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000, scNone = 0;

// Modifier bits of a global hot key.
constexpr unsigned MOD_ALT = 1, MOD_CONTROL = 2, MOD_SHIFT = 4;

TShortCut ShortCut(int vk, bool shift, bool ctrl, bool alt);
// "Shift+Ctrl+Alt+" prefixes, then the key's name ("A", "F5", "Del", "PgUp", "Num +", ...).
QString ShortCutToText(TShortCut shortCut);
// The inverse; scNone for text it does not know.
TShortCut TextToShortCut(const QString& text);
QString KeyName(int vk);

// Mappings; 0 where a key has no counterpart.
int vkFromQtKey(int qtKey);
int qtKeyFromVk(int vk);
std::uint32_t keysymFromVk(int vk);
int vkFromKeysym(std::uint32_t keysym);
// A short cut as Qt's key combination (Qt::Key | Qt modifiers), 0 for none.
int qtKeyCombination(TShortCut shortCut);

} // namespace gui

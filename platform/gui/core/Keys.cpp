#include "platform/gui/core/Keys.h"

#include <Qt>

#include <array>

namespace gui {
namespace {

struct KeyEntry {
    int vk;
    int qt;
    std::uint32_t keysym;
    const char* name;
};

// Keys that are not letters, digits or function keys.
constexpr KeyEntry kKeys[] = {
    {VK_BACK, Qt::Key_Backspace, 0xff08, "BkSp"},
    {VK_TAB, Qt::Key_Tab, 0xff09, "Tab"},
    {VK_RETURN, Qt::Key_Return, 0xff0d, "Enter"},
    {VK_PAUSE, Qt::Key_Pause, 0xff13, "Pause"},
    {VK_CAPITAL, Qt::Key_CapsLock, 0xffe5, "Caps Lock"},
    {VK_ESCAPE, Qt::Key_Escape, 0xff1b, "Esc"},
    {VK_SPACE, Qt::Key_Space, 0x0020, "Space"},
    {VK_PRIOR, Qt::Key_PageUp, 0xff55, "PgUp"},
    {VK_NEXT, Qt::Key_PageDown, 0xff56, "PgDn"},
    {VK_END, Qt::Key_End, 0xff57, "End"},
    {VK_HOME, Qt::Key_Home, 0xff50, "Home"},
    {VK_LEFT, Qt::Key_Left, 0xff51, "Left"},
    {VK_UP, Qt::Key_Up, 0xff52, "Up"},
    {VK_RIGHT, Qt::Key_Right, 0xff53, "Right"},
    {VK_DOWN, Qt::Key_Down, 0xff54, "Down"},
    {VK_INSERT, Qt::Key_Insert, 0xff63, "Ins"},
    {VK_DELETE, Qt::Key_Delete, 0xffff, "Del"},
    {VK_MULTIPLY, Qt::Key_Asterisk, 0xffaa, "Num *"},
    {VK_ADD, Qt::Key_Plus, 0xffab, "Num +"},
    {VK_SUBTRACT, Qt::Key_Minus, 0xffad, "Num -"},
    {VK_DECIMAL, Qt::Key_Period, 0xffae, "Num Del"},
    {VK_DIVIDE, Qt::Key_Slash, 0xffaf, "Num /"},
    {VK_NUMLOCK, Qt::Key_NumLock, 0xff7f, "Num Lock"},
    {VK_SCROLL, Qt::Key_ScrollLock, 0xff14, "Scroll Lock"},
};

const KeyEntry* byVk(int vk)
{
    for (const KeyEntry& k : kKeys)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

} // namespace

TShortCut ShortCut(int vk, bool shift, bool ctrl, bool alt)
{
    TShortCut s = static_cast<TShortCut>(vk & 0xFF);
    if (shift)
        s |= scShift;
    if (ctrl)
        s |= scCtrl;
    if (alt)
        s |= scAlt;
    return s;
}

QString KeyName(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return QString(QChar(vk));
    if (vk >= VK_F1 && vk <= VK_F24)
        return QStringLiteral("F%1").arg(vk - VK_F1 + 1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return QStringLiteral("Num %1").arg(vk - VK_NUMPAD0);
    if (const KeyEntry* k = byVk(vk))
        return QString::fromLatin1(k->name);
    return QString();
}

QString ShortCutToText(TShortCut shortCut)
{
    const QString name = KeyName(shortCut & 0xFF);
    if (name.isEmpty())
        return QString();
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

TShortCut TextToShortCut(const QString& text)
{
    QString rest = text;
    TShortCut mods = 0;
    for (;;) {
        if (rest.startsWith(QLatin1String("Shift+"), Qt::CaseInsensitive)) {
            mods |= scShift;
            rest = rest.mid(6);
        } else if (rest.startsWith(QLatin1String("Ctrl+"), Qt::CaseInsensitive)) {
            mods |= scCtrl;
            rest = rest.mid(5);
        } else if (rest.startsWith(QLatin1String("Alt+"), Qt::CaseInsensitive)) {
            mods |= scAlt;
            rest = rest.mid(4);
        } else {
            break;
        }
    }
    for (int vk = 1; vk < 0x100; ++vk) {
        const QString name = KeyName(vk);
        if (!name.isEmpty() && name.compare(rest, Qt::CaseInsensitive) == 0)
            return static_cast<TShortCut>(vk | mods);
    }
    return scNone;
}

int vkFromQtKey(int qtKey)
{
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;  // Qt uses the same codes as the virtual keys here
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK_F1 + (qtKey - Qt::Key_F1);
    if (qtKey == Qt::Key_Enter)
        return VK_RETURN;
    for (const KeyEntry& k : kKeys)
        if (k.qt == qtKey)
            return k.vk;
    return 0;
}

int qtKeyFromVk(int vk)
{
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + (vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + (vk - VK_NUMPAD0);
    if (const KeyEntry* k = byVk(vk))
        return k->qt;
    return 0;
}

std::uint32_t keysymFromVk(int vk)
{
    if (vk >= '0' && vk <= '9')
        return static_cast<std::uint32_t>(vk);
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<std::uint32_t>(vk - 'A' + 'a');  // keysyms of letters are lower case
    if (vk >= VK_F1 && vk <= VK_F24)
        return 0xffbe + static_cast<std::uint32_t>(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return 0xffb0 + static_cast<std::uint32_t>(vk - VK_NUMPAD0);
    if (const KeyEntry* k = byVk(vk))
        return k->keysym;
    return 0;
}

int vkFromKeysym(std::uint32_t keysym)
{
    if (keysym >= '0' && keysym <= '9')
        return static_cast<int>(keysym);
    if (keysym >= 'a' && keysym <= 'z')
        return static_cast<int>(keysym - 'a' + 'A');
    if (keysym >= 'A' && keysym <= 'Z')
        return static_cast<int>(keysym);
    if (keysym >= 0xffbe && keysym < 0xffbe + 24)
        return VK_F1 + static_cast<int>(keysym - 0xffbe);
    if (keysym >= 0xffb0 && keysym <= 0xffb9)
        return VK_NUMPAD0 + static_cast<int>(keysym - 0xffb0);
    for (const KeyEntry& k : kKeys)
        if (k.keysym == keysym)
            return k.vk;
    return 0;
}

int qtKeyCombination(TShortCut shortCut)
{
    const int key = qtKeyFromVk(shortCut & 0xFF);
    if (key == 0)
        return 0;
    int combination = key;
    if (shortCut & scShift)
        combination |= Qt::ShiftModifier;
    if (shortCut & scCtrl)
        combination |= Qt::ControlModifier;
    if (shortCut & scAlt)
        combination |= Qt::AltModifier;
    return combination;
}

} // namespace gui

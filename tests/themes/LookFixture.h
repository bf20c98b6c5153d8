#pragma once
// The one fixture of the look tests: the look's globals put back after each case, one look
// made for the case, the records every look starts from, and the probes it is drawn through
// (a picture case, a sentinel surface, the operations that must stay inside their rectangle,
// a small glyph, text counted in device pixels).
#include "themes/Theme.h"
#include "themes/ThemeManager.h"

#include "tests/themes/Probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace themetest {

// The names every look test writes its records and colours with.
using gui::ColorToRGB;
using gui::Rect;
using gui::RGB;

inline themes::ItemDrawInfo toolbarItem()
{
    themes::ItemDrawInfo i;
    i.ViewKind = themes::vkToolbar;
    i.ItemFlags = themes::ifToolbarStyle | themes::ifAppActive;
    i.Enabled = true;
    return i;
}

inline themes::ItemDrawInfo menuItem()
{
    themes::ItemDrawInfo i;
    i.ViewKind = themes::vkPopupMenu;
    i.ItemFlags = themes::ifAppActive;
    i.Enabled = true;
    return i;
}

template <typename F>
themes::ItemDrawInfo with(themes::ItemDrawInfo i, F change)
{
    change(i);
    return i;
}

// Text is drawn at device resolution, so text probes count device pixels of an exact colour.
inline int deviceCount(const QImage& s, TColor colour)
{
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            n += gui::fromQRgb(s.pixel(x, y)) == gui::ColorToRGB(colour);
    return n;
}

inline QRect deviceBox(const QImage& s, TColor colour)
{
    QRect r;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (gui::fromQRgb(s.pixel(x, y)) == gui::ColorToRGB(colour))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Logical pixels of an exact colour inside rect.
inline int countIn(const QImage& s, const gui::TRect& rect, TColor colour)
{
    int n = 0;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        for (int x = rect.Left; x < rect.Right; ++x)
            n += at(s, x, y) == gui::ColorToRGB(colour);
    return n;
}

// A toolbar item under the mouse.
inline const themes::ItemDrawInfo Hot = with(toolbarItem(), [](auto& i) { i.HoverKind = 2; });

// Low colour and flat menus as a case wants them; the manager's start-up values come back when
// the case ends, so no case sees another's.
class LookGlobals {
public:
    LookGlobals() = default;
    LookGlobals(const LookGlobals&) = delete;
    LookGlobals& operator=(const LookGlobals&) = delete;
    ~LookGlobals()
    {
        themes::LowColorDisplay = false;
        themes::FlatMenusInEffect = false;
        themes::MenuBackColor = gui::clMenu;
        themes::MenuTextColor = gui::clMenuText;
    }
    static void lowColor() { themes::LowColorDisplay = true; }
    static void flatMenus()
    {
        themes::FlatMenusInEffect = true;
        themes::MenuBackColor = gui::clWindow;
        themes::MenuTextColor = gui::clWindowText;
    }
};

// The plain RGB of a colour, system colours looked up; clNone stays clNone.
inline TColor rgb(TColor c)
{
    return c == gui::clNone ? gui::clNone : gui::ColorToRGB(c);
}

// A sentinel surface of w x h logical pixels (filled with Ground) after Draw painted on it.
inline QImage drawn(int w, int h, const std::function<void(gui::Canvas&)>& Draw, TColor Ground = Sentinel)
{
    QImage s = sentinelSurface(w, h, Ground);
    {
        gui::Canvas canvas(s);
        Draw(canvas);
    }
    return s;
}

// Each call, on its own 32 x 24 sentinel surface, leaves every pixel outside R alone.
inline void expectEachStaysInside(const gui::TRect& R,
                                  std::initializer_list<std::function<void(gui::Canvas&)>> Calls)
{
    int index = 0;
    for (const auto& call : Calls) {
        EXPECT_TRUE(untouchedOutside(drawn(32, 24, call), R)) << index;
        ++index;
    }
}

// The record of an active floating toolbar "Bar" with a caption and a close button, the whole
// frame to be redrawn.
inline themes::FloatingFrameInfo floatingBar(int ClientWidth, int ClientHeight, int Border)
{
    themes::FloatingFrameInfo info;
    info.ViewKind = themes::vkToolbar | themes::vkFloating;
    info.ClientWidth = ClientWidth;
    info.ClientHeight = ClientHeight;
    info.FloatingBorderSize = {Border, Border};
    info.ShowCaption = true;
    info.RedrawPart = 7;
    info.CloseButtonState = 1;
    info.Active = true;
    info.Caption = QStringLiteral("Bar");
    return info;
}

// The operations nothing in the programs calls, in the states a caller could ask for, each
// leave every pixel outside their rectangle alone.
inline void expectOperationsStayInside(themes::TTBKTheme& theme)
{
    using namespace themes;
    const TRect r = gui::Rect(2, 2, 30, 22);
    const ItemDrawInfo pushed = with(toolbarItem(), [](auto& i) { i.Pushed = true; });
    const ItemDrawInfo hotPushed = with(Hot, [](auto& i) { i.Pushed = true; });
    const ItemDrawInfo vertical = with(toolbarItem(), [](auto& i) { i.Vertical = true; });
    expectEachStaysInside(r, {
        [&](Canvas& c) { theme.DrawEditFrame(c, r, toolbarItem(), EditFrameInfo{1, true}); },
        [&](Canvas& c) { theme.DrawEditFrame(c, r, toolbarItem(), EditFrameInfo{2, false}); },
        [&](Canvas& c) { theme.DrawControlFrame(c, r, toolbarItem()); },
        [&](Canvas& c) { theme.DrawDockPanelFrame(c, r, DockPanelInfo{QStringLiteral("Panel"), true, true, false}); },
        [&](Canvas& c) { theme.DrawMDIButton(c, r, toolbarItem(), 0); },
        [&](Canvas& c) { theme.DrawMDIButton(c, r, toolbarItem(), 1); },
        [&](Canvas& c) { theme.DrawMDIButton(c, r, Hot, 0); },
        [&](Canvas& c) { theme.DrawMDIButton(c, r, pushed, 2); },
        [&](Canvas& c) { theme.DrawMDIButton(c, r, hotPushed, 2); },
        [&](Canvas& c) { theme.DrawScrollButton(c, r, true, 1); },
        [&](Canvas& c) { theme.DrawScrollButton(c, r, false, 4); },
        [&](Canvas& c) { theme.DrawToggleControl(c, r, toolbarItem(), 1, 1); },
        [&](Canvas& c) { theme.DrawToggleControl(c, r, toolbarItem(), 1, 2); },
        [&](Canvas& c) { theme.DrawToggleControl(c, r, Hot, 1, 2); },
        [&](Canvas& c) { theme.DrawStatusBarPart(c, r, 0); },
        [&](Canvas& c) { theme.DrawStatusBarPart(c, r, 1); },
        [&](Canvas& c) { theme.DrawStatusBarPart(c, r, 2); },
        [&](Canvas& c) { theme.DrawStatusBarPart(c, r, 3); },
        [&](Canvas& c) { theme.DrawDockBackground(c, r, r, 1); },
        [&](Canvas& c) { theme.DrawChevron(c, r, Hot); },
        [&](Canvas& c) { theme.DrawChevron(c, r, vertical); },
    });
}

// The int metrics as (id, value), the bool metrics that hold (every other of 1 to 8 does
// not) and the popup shadow kind.
inline void expectMetrics(themes::TTBKTheme& theme, std::initializer_list<std::pair<int, int>> ints,
                          std::initializer_list<int> trueBools, int shadowKind)
{
    for (const auto& [id, want] : ints)
        EXPECT_EQ(theme.IntMetric(id), want) << id;
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(theme.BoolMetric(id), std::find(trueBools.begin(), trueBools.end(), id) != trueBools.end()) << id;
    EXPECT_EQ(theme.PopupShadowKind(), shadowKind);
}

// A 2 x 2 glyph: black at the top left, orange at the bottom right, clear elsewhere.
inline QImage twoDotGlyph()
{
    QImage img(2, 2, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 1, qRgb(200, 100, 0));
    return img;
}

// One look drawn by hand-worked pictures: what the operation may touch, and the picture
// inside it. SetUp puts the globals the case wants (the fixture puts them back).
template <class Theme>
struct PictureCase {
    const char* name;
    QSize size;
    gui::TRect rect;
    std::function<void(Theme&, gui::Canvas&)> draw;
    std::vector<std::string> want;
    void (*setUp)() = nullptr;
};

// The name a parameterised picture test shows: the case's own.
template <class Case>
auto pictureName(const std::vector<Case>& (*Cases)())
{
    return [Cases](const ::testing::TestParamInfo<std::size_t>& info) { return std::string(Cases()[info.param].name); };
}

// A parameterised picture test: the globals guarded, each case drawn by a look of its own,
// made after the case's SetUp.
class LookPictureTest : public ::testing::TestWithParam<std::size_t> {
protected:
    template <class Theme>
    static void expectCase(const char* Name, const PictureCase<Theme>& Case, const std::map<char, TColor>& Key)
    {
        if (Case.setUp)
            Case.setUp();
        expectPicture<Theme>(QString::fromLatin1(Name), Case, Key);
    }

    LookGlobals globals;
};

// A look's picture cases as one parameterised test, a case a test named after it; Look is the
// name the look is registered by, and the prefix of the tests.
#define LOOK_PICTURE_TESTS(Look, Suite, Cases, Key)                                                               \
    class Suite : public themetest::LookPictureTest {};                                                           \
    TEST_P(Suite, MatchesTheRules) { expectCase(#Look, Cases()[GetParam()], Key); }                              \
    INSTANTIATE_TEST_SUITE_P(Look, Suite, ::testing::Range<std::size_t>(0, Cases().size()),                       \
                             themetest::pictureName(Cases))

// A case of a look: its globals guarded and the look made under the name it is registered by.
template <class Theme>
class LookTest : public ::testing::Test {
protected:
    explicit LookTest(const char* Name) : theme(QString::fromLatin1(Name)) {}

    LookGlobals globals;
    Theme theme;
};

// A look test drawing the two-dot glyph at (1, 1) on a ground Size pixels square.
template <class Theme>
class LookImagesTest : public LookTest<Theme> {
protected:
    using LookTest<Theme>::LookTest;
    void SetUp() override { images.Add(twoDotGlyph()); }
    QImage drawImage(const themes::ItemDrawInfo& Info, int Size, TColor Ground = gui::clWhite)
    {
        return drawn(Size, Size, [&](gui::Canvas& c) { this->theme.DrawItemImage(c, gui::Rect(1, 1, 3, 3), Info, &images, 0); },
                     Ground);
    }
    gui::ImageList images{2, 2};
};

} // namespace themetest

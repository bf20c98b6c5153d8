// Each kind of view in each of the four looks: its border (under the classic frames, 3 fixed
// and 4 resizable) and its face, side by side so that a look's row shows what it changes.
#include "platform/gui/SystemSettings.h"
#include "themes/AluminumTheme.h"
#include "themes/DefaultTheme.h"
#include "themes/OfficeXPTheme.h"
#include "themes/StripesTheme.h"

#include "tests/themes/LookFixture.h"

#include <gtest/gtest.h>

namespace themes {
namespace {

using namespace gui;

struct View {
    TPoint border;
    TColor face;
};

struct KindRow {
    std::uint32_t kind;
    View look[4]; // Default, Stripes, OfficeXP, Aluminum
};

TEST(LookViews, EveryLookAnswersEachKindOfView)
{
    const TColor dock = RGB(243, 242, 240);    // face, window, 64
    const TColor xpBar = RGB(219, 216, 209);   // B(white, face, 165)
    const TColor xpPopup = RGB(249, 248, 247); // B(face, white, 143)
    const TColor metal = RGB(223, 223, 223);   // the light tone
    const TColor metalPopup = RGB(249, 249, 249);
    // clang-format off
    const KindRow rows[] = {
        // kind                                      Default                Stripes                OfficeXP             Aluminum
        {vkToolbar,                               {{{2, 2}, clBtnFace}, {{2, 2}, clBtnFace}, {{2, 2}, xpBar},     {{2, 2}, metal}}},
        {vkMenuBar,                               {{{2, 2}, clBtnFace}, {{2, 2}, clBtnFace}, {{2, 2}, clBtnFace}, {{2, 2}, metal}}},
        {vkToolbar | vkFloating,                  {{{3, 3}, clBtnFace}, {{3, 3}, clBtnFace}, {{2, 2}, xpBar},     {{2, 2}, metal}}},
        {vkToolbar | vkFloating | vkResizable,    {{{4, 4}, clBtnFace}, {{4, 4}, clBtnFace}, {{3, 3}, xpBar},     {{3, 3}, metal}}},
        {vkPopupMenu,                             {{{3, 3}, clMenu},    {{3, 3}, clMenu},    {{1, 2}, xpPopup},   {{2, 2}, metalPopup}}},
        {vkControlHost,                           {{{1, 1}, clWindow},  {{2, 2}, clWindow},  {{2, 2}, clWindow},  {{2, 2}, clWindow}}},
        {vkToolBoxPopup,                          {{{3, 3}, clBtnFace}, {{3, 3}, clBtnFace}, {{2, 2}, xpPopup},   {{2, 2}, metalPopup}}},
        {vkChevronPopup,                          {{{3, 3}, clMenu},    {{3, 3}, clMenu},    {{2, 2}, xpPopup},   {{2, 2}, metalPopup}}},
        {vkDockPanel,                             {{{2, 2}, dock},      {{2, 2}, dock},      {{2, 2}, xpPopup},   {{2, 2}, metalPopup}}},
        {vkDockPanel | vkFloating | vkResizable,  {{{4, 4}, dock},      {{4, 4}, dock},      {{3, 3}, xpPopup},   {{3, 3}, metalPopup}}},
        {vkStatusBar,                             {{{0, 0}, clBtnFace}, {{0, 0}, clBtnFace}, {{0, 0}, clBtnFace}, {{0, 0}, metal}}},
        {0,                                       {{{0, 0}, clBtnFace}, {{0, 0}, clBtnFace}, {{0, 0}, clBtnFace}, {{0, 0}, metal}}},
    };
    // clang-format on
    themetest::LookGlobals globals;
    FakeSystemSettings settings;
    TTBKDefaultTheme classic(QStringLiteral("Default"));
    TTBKStripesTheme stripes(QStringLiteral("Stripes"));
    TTBKOfficeXPTheme flat(QStringLiteral("OfficeXP"));
    TTBKAluminumTheme metallic(QStringLiteral("Aluminum"));
    TTBKTheme* looks[] = {&classic, &stripes, &flat, &metallic};
    for (const KindRow& row : rows)
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(looks[i]->ViewBorderSize(row.kind), row.look[i].border)
                << qPrintable(looks[i]->Name) << " " << std::hex << row.kind;
            EXPECT_EQ(looks[i]->ViewBackColor(row.kind), row.look[i].face)
                << qPrintable(looks[i]->Name) << " " << std::hex << row.kind;
        }
}

} // namespace
} // namespace themes

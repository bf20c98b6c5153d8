#pragma once
// Offscreen probes: a sentinel-filled surface at the binary's ratio, read back by logical
// pixel, each logical pixel checked to be one whole block.
#include "platform/gui/Canvas.h"
#include "platform/gui/QtColor.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace themetest {

using gui::TColor;

// A colour no routine under test paints.
constexpr TColor Sentinel = gui::RGB(0x13, 0x57, 0x9B);

inline int testRatio()
{
    return qRound(qApp->devicePixelRatio());
}

inline QImage sentinelSurface(int w, int h, TColor fill = Sentinel)
{
    QImage s = gui::Canvas::makeSurface(QSize(w, h), testRatio());
    s.fill(gui::toQRgb(fill));
    return s;
}

// The colour of a logical pixel; clNone when its block is not one colour.
inline TColor at(const QImage& s, int x, int y)
{
    const int r = qRound(s.devicePixelRatio());
    const QRgb first = s.pixel(x * r, y * r);
    for (int dy = 0; dy < r; ++dy)
        for (int dx = 0; dx < r; ++dx)
            if (s.pixel(x * r + dx, y * r + dy) != first)
                return gui::clNone;
    return gui::fromQRgb(first);
}

// Every logical pixel outside rect still holds the sentinel.
inline ::testing::AssertionResult untouchedOutside(const QImage& s, const gui::TRect& rect, TColor fill = Sentinel)
{
    const int r = qRound(s.devicePixelRatio());
    for (int y = 0; y < s.height() / r; ++y)
        for (int x = 0; x < s.width() / r; ++x)
            if (!gui::PtInRect(rect, {x, y}) && at(s, x, y) != fill)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") changed";
    return ::testing::AssertionSuccess();
}

// One character per logical pixel, from the key; '?' in the answer marks an unknown colour.
inline ::testing::AssertionResult picture(const QImage& s, const std::map<char, TColor>& key,
                                          const std::vector<std::string>& want, int left = 0, int top = 0)
{
    std::string got, expected;
    bool ok = true;
    for (int y = 0; y < int(want.size()); ++y) {
        for (int x = 0; x < int(want[std::size_t(y)].size()); ++x) {
            const TColor c = at(s, left + x, top + y);
            char seen = '?';
            for (const auto& [ch, col] : key)
                if (gui::ColorToRGB(col) == c) {
                    seen = ch;
                    break;
                }
            if (seen != want[std::size_t(y)][std::size_t(x)])
                ok = false;
            got += seen;
        }
        got += '\n';
        expected += want[std::size_t(y)] + '\n';
    }
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "want\n" << expected << "got\n" << got;
}

// Draws a picture case with a theme made for it on a sentinel surface: the case's picture inside
// its rectangle, nothing outside.
template <class Theme, class Case>
void expectPicture(const QString& themeName, const Case& c, const std::map<char, TColor>& key)
{
    Theme theme(themeName);
    QImage s = sentinelSurface(c.size.width(), c.size.height());
    {
        gui::Canvas canvas(s);
        c.draw(theme, canvas);
    }
    EXPECT_TRUE(picture(s, key, c.want));
    EXPECT_TRUE(untouchedOutside(s, c.rect));
}

} // namespace themetest

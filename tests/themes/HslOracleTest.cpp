// HSL conversions against Python's colorsys, fed the same colours and hue triples.
#include "themes/core/Colors.h"

#include "tests/support/Oracle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace themes {
namespace {

using gui::RGB;

const TColor Colours[] = {RGB(10, 36, 106), RGB(255, 0, 0), RGB(212, 208, 200), RGB(1, 254, 77), RGB(90, 20, 200),
                          RGB(0, 128, 255), RGB(255, 255, 254), RGB(7, 7, 8),     RGB(200, 10, 150), RGB(64, 200, 64),
                          RGB(250, 120, 10)};

struct Hsl {
    double h, s, l;
};
const Hsl Triples[] = {{0.0, 1.0, 0.5}, {0.1, 0.7, 0.3}, {0.37, 0.45, 0.62}, {0.6, 0.2, 0.9}, {0.83, 0.9, 0.41},
                       {0.99, 0.33, 0.5}, {0.5, 0.05, 0.07}, {0.25, 1.0, 0.77}, {0.72, 0.61, 0.18}};

QStringList lines(const QByteArray& out)
{
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

TEST(HslOracle, ColorToHslMatchesColorsys)
{
    QString script = QStringLiteral("import colorsys\nfor r,g,b in [");
    for (const TColor c : Colours)
        script += QStringLiteral("(%1,%2,%3),").arg(gui::GetRValue(c)).arg(gui::GetGValue(c)).arg(gui::GetBValue(c));
    script += QStringLiteral("]:\n  h,l,s = colorsys.rgb_to_hls(r/255,g/255,b/255)\n  print(repr(h),repr(s),repr(l))\n");
    const auto run = testsupport::runProcess(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(run.ok()) << run.err.toStdString();
    const QStringList got = lines(run.out);
    ASSERT_EQ(got.size(), qsizetype(std::size(Colours)));
    for (std::size_t i = 0; i < std::size(Colours); ++i) {
        const QStringList f = got[qsizetype(i)].split(u' ');
        double h = -1, s = -1, l = -1;
        ColorToHSL(Colours[i], h, s, l);
        EXPECT_NEAR(h, f[0].toDouble(), 1e-12) << i;
        EXPECT_NEAR(s, f[1].toDouble(), 1e-12) << i;
        EXPECT_NEAR(l, f[2].toDouble(), 1e-12) << i;
    }
}

TEST(HslOracle, HslToColorMatchesColorsys)
{
    QString script = QStringLiteral("import colorsys\nfor h,s,l in [");
    for (const Hsl& t : Triples)
        script += QStringLiteral("(%1,%2,%3),").arg(t.h).arg(t.s).arg(t.l);
    script += QStringLiteral("]:\n  print(*(repr(v*255) for v in colorsys.hls_to_rgb(h,l,s)))\n");
    const auto run = testsupport::runProcess(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
    ASSERT_TRUE(run.ok()) << run.err.toStdString();
    const QStringList got = lines(run.out);
    ASSERT_EQ(got.size(), qsizetype(std::size(Triples)));
    for (std::size_t i = 0; i < std::size(Triples); ++i) {
        const QStringList f = got[qsizetype(i)].split(u' ');
        int want[3];
        for (int k = 0; k < 3; ++k) {
            const double v = f[k].toDouble();
            // The table avoids halves, where the two roundings could part.
            ASSERT_GT(std::abs(v - std::floor(v) - 0.5), 1e-6) << "tie in case " << i;
            want[k] = int(std::lround(v));
        }
        EXPECT_EQ(HSLToColor(Triples[i].h, Triples[i].s, Triples[i].l), RGB(want[0], want[1], want[2])) << i;
    }
}

} // namespace
} // namespace themes

#include "widgets/DxButtons.h"
#include "widgets/DxCore.h"

#include "platform/gui/QtColor.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace widgets;

TEST(DxGradient, EachRowTakesTheLastBandThatStartsOnIt)
{
    const gui::TColor start = gui::RGB(0, 0, 0), end = gui::RGB(0, 0, 252);
    const QImage bmp = MakeGradientBitmap(20, 21, start, false, 1, 64, end);
    const auto table = BuildGradientColors({0, 0, 0}, {0, 0, 252}, 64, 1);
    for (int y = 0; y < 21; ++y) {
        int last = -1;
        for (int i = 0; i < 64; ++i)
            if (gui::MulDiv(i, 21, 64) == y)
                last = i;
        if (last < 0)
            continue;  // no band starts here: the band that covers it
        for (int x : {0, 7, 19})
            EXPECT_EQ(qBlue(bmp.pixel(x, y)), table[std::size_t(last)].B) << "row " << y;
    }
}

TEST(DxGradient, DitherStaysInTheFirstStripAndRepeatsEvery16)
{
    // Four bands of ten: the dither reaches up to 12 rows past a band's start, two rows
    // into the next band, so it shows (with 64 colours it would need far more rows).
    const gui::TColor a = gui::RGB(255, 243, 206), b = gui::RGB(231, 150, 0);
    for (int style : {1, 0}) {
        const int w = 40, h = 40;
        const QImage plain = MakeGradientBitmap(w, h, a, false, style, 4, b);
        bool differs = false;
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            const QImage dith = MakeGradientBitmap(w, h, a, true, style, 4, b, seed);
            ASSERT_EQ(dith, MakeGradientBitmap(w, h, a, true, style, 4, b, seed)) << "a seed gives one picture";
            differs |= dith != plain;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    if (style == 1)
                        ASSERT_EQ(dith.pixel(x, y), dith.pixel(x % 16, y)) << x << "," << y;
                    else
                        ASSERT_EQ(dith.pixel(x, y), dith.pixel(x, y % 16)) << x << "," << y;
                }
        }
        // Top-to-bottom bands redraw their own first rows, which hides most of the dither there.
        if (style == 0) {
            EXPECT_TRUE(differs);
        }
    }
    // One colour or an empty size divides by nothing.
    EXPECT_EQ(MakeGradientBitmap(5, 5, gui::clRed, true, 1, 1, gui::clBlue).pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_TRUE(MakeGradientBitmap(-4, 3, gui::clRed, true, 1, 8, gui::clBlue).isNull());
}

TEST(DxGradient, GrayBitmap)
{
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(1, 0, qRgb(156, 156, 156));
    img.setPixel(2, 0, qRgb(200, 100, 167));  // average 155
    img.setPixel(3, 0, qRgb(30, 60, 90));
    MakeGrayBitmap(img);
    EXPECT_EQ(img.pixel(0, 0), qRgb(100, 100, 100));
    EXPECT_EQ(img.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(3, 0), qRgb(160, 160, 160));
}

TEST(DxControl, DefaultRepaintRules)
{
    QWidget form;
    form.resize(200, 100);
    auto* b = new TdxButton(&form);
    form.show();
    EXPECT_EQ(b->RepaintOn().bits(), 893u);
    int entered = 0;
    b->OnMouseEnter = [&](QWidget*) { ++entered; };
    const int before = b->RedrawCount();
    QMouseEvent move(QEvent::MouseMove, QPointF(8, 8), b->mapToGlobal(QPointF(8, 8)), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(b, &move);
    EXPECT_EQ(b->RedrawCount(), before) << "a move does not repaint";
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(b, &enter);
    EXPECT_TRUE(b->DxState().contains(dsHot));
    EXPECT_EQ(b->RedrawCount(), before + 1);
    EXPECT_EQ(entered, 1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(b, &leave);
    EXPECT_FALSE(b->DxState().contains(dsHot));
    EXPECT_EQ(b->RedrawCount(), before + 2);
    b->BeginUpdate();
    QCoreApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->RedrawCount(), before + 2) << "suspended";
    b->EndUpdate();
    EXPECT_EQ(b->RedrawCount(), before + 3);
}

TEST(DxControl, ReleasingOverAnotherDxControlMakesItHot)
{
    QWidget form;
    form.resize(200, 100);
    auto* a = new TdxButton(&form);
    auto* b = new TdxButton(&form);
    b->move(100, 0);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(a->DxState().contains(dsPressed));
    EXPECT_TRUE(a->hasFocus());
    QCursor::setPos(b->mapToGlobal(QPoint(5, 5)));
    QTest::mouseRelease(a, Qt::LeftButton, {}, a->mapFromGlobal(b->mapToGlobal(QPoint(5, 5))));
    EXPECT_FALSE(a->DxState().contains(dsPressed));
    EXPECT_TRUE(b->DxState().contains(dsHot));
}

TEST(DxStyleManager, ControlsFollowTheirManager)
{
    QWidget form;
    auto* b = new TdxButton(&form);
    TdxStyleManager first, second;
    QStringList log;
    second.OnThemeChanged = [&](QObject*) { log << "changed"; };
    b->SetStyleManager(&first);
    b->SetStyleManager(&second);
    EXPECT_FALSE(first.IsRegistered(b));
    EXPECT_TRUE(second.IsRegistered(b));
    EXPECT_EQ(second.Count(), 1);
    second.SetTheme(OfficeXP);
    second.SetTheme(OfficeXP);
    EXPECT_EQ(log, QStringList{"changed"});
    EXPECT_EQ(b->EffectiveTheme(), OfficeXP);
    b->DxStyle().SetUseStyleManager(false);
    EXPECT_EQ(b->EffectiveTheme(), WindowsXP);
    b->DxStyle().SetUseStyleManager(true);
    {
        TdxStyleManager gone;
        b->SetStyleManager(&gone);
    }
    EXPECT_EQ(b->StyleManager(), nullptr);
    EXPECT_EQ(b->EffectiveTheme(), WindowsXP);
    delete b;
    EXPECT_EQ(second.Count(), 0);
    EXPECT_EQ(TdxStyleManager::Version(), QStringLiteral("2.0.1"));
}

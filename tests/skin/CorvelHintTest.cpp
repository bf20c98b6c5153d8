#include "skin/CorvelBmp.h"
#include "skin/CorvelHint.h"

#include "platform/gui/QtColor.h"
#include "tests/support/QtMessages.h"

#include <QHelpEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace skin;

namespace {

QImage solid(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

void tooltip(QWidget* w)
{
    QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

struct WeightCase {
    int direction, w, h;
    std::vector<double> t;  // along the direction's axis: columns (0, 1, 4) or rows (2, 3, 5)
};

class BlendTable : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BlendTable, WeightsRunAsTheTableSays)
{
    const WeightCase c = GetParam();
    TCorvelBmp bmp(solid(c.w, c.h, qRgb(200, 100, 0)));
    const bool rows = c.direction == 2 || c.direction == 3 || c.direction == 5;
    for (std::size_t i = 0; i < c.t.size(); ++i) {
        const int x = rows ? 0 : int(i), y = rows ? int(i) : 0;
        EXPECT_DOUBLE_EQ(bmp.Weight(c.direction, x, y), c.t[i]) << "d" << c.direction << " at " << i;
    }
    // GradientMerge against black: each channel is round(own * t).
    bmp.GradientMerge(gui::clBlack, c.direction);
    for (std::size_t i = 0; i < c.t.size(); ++i) {
        const QRgb p = bmp.Image().pixel(rows ? 0 : int(i), rows ? int(i) : 0);
        EXPECT_EQ(qRed(p), int(std::nearbyint(200 * c.t[i]))) << i;
        EXPECT_EQ(qGreen(p), int(std::nearbyint(100 * c.t[i]))) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(AllDirections, BlendTable, ::testing::Values(
    WeightCase{0, 5, 1, {1, 0.75, 0.5, 0.25, 0}},
    WeightCase{1, 5, 1, {0, 0.25, 0.5, 0.75, 1}},
    WeightCase{2, 1, 3, {0, 0.5, 1}},
    WeightCase{3, 1, 3, {1, 0.5, 0}},
    WeightCase{4, 7, 1, {1, 2.0 / 3, 1.0 / 3, 0, 0, 1.0 / 3, 2.0 / 3}},
    WeightCase{5, 1, 6, {1, 0.5, 0, 0, 0.5, 1}},
    // Strips too small for their step: the start column or row 0, the rest 1.
    WeightCase{1, 1, 4, {0}},
    WeightCase{0, 1, 4, {0}},
    WeightCase{3, 4, 1, {0}},
    WeightCase{4, 2, 1, {1, 0}},
    WeightCase{5, 3, 1, {0}}));

TEST(CorvelBmp, CrossFadeBlendsOnlyPicturesOfOneSize)
{
    TCorvelBmp a(solid(3, 1, qRgb(100, 0, 0)));
    a.CrossFade(TCorvelBmp(solid(4, 1, qRgb(0, 0, 0))), 1);
    EXPECT_EQ(a.Image().pixel(0, 0), qRgb(100, 0, 0));
    a.CrossFade(TCorvelBmp(solid(3, 1, qRgb(0, 0, 201))), 1);
    EXPECT_EQ(a.Image().pixel(0, 0), qRgb(0, 0, 201));
    EXPECT_EQ(a.Image().pixel(1, 0), qRgb(50, 0, 100)) << "100.5 rounds to the even 100";
    EXPECT_EQ(a.Image().pixel(2, 0), qRgb(100, 0, 0));
}

TEST(CorvelHint, SizeRule)
{
    TCorvelHint hint;
    hint.SetFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    const QFontMetrics fm(hint.Font());
    const QString text = QStringLiteral("Record");
    const QSize plain = TCorvelHintWindow::HintSize(hint, text);
    EXPECT_EQ(plain, QSize(fm.horizontalAdvance(text) + 4, fm.height() + 1));
    hint.SetGlyph(solid(20, 32, qRgb(1, 2, 3)));
    EXPECT_EQ(TCorvelHintWindow::HintSize(hint, text), QSize(plain.width() + 24, 36));
    hint.SetMergeEffect(true);
    EXPECT_EQ(TCorvelHintWindow::HintSize(hint, text).width(), plain.width() + 24 + 52);
}

TEST(CorvelHint, OnlyAnActiveHintShowsAndActivatingOneDeactivatesTheOther)
{
    QWidget form;
    form.setToolTip(QStringLiteral("Sound Editor"));
    form.resize(100, 50);
    form.show();
    TCorvelHint first(&form), second(&form);
    tooltip(&form);
    EXPECT_FALSE(TCorvelHintWindow::shared()->isVisible()) << "no active hint: none at all";
    first.SetActive(true);
    second.SetActive(true);
    EXPECT_FALSE(first.Active());
    EXPECT_EQ(TCorvelHint::ActiveHint(), &second);
    QStringList seen;
    second.OnShowHint = [&](QString& text, bool&, QWidget*) { seen << text; text += QStringLiteral("!"); };
    tooltip(&form);
    EXPECT_EQ(seen, QStringList{"Sound Editor"});
    EXPECT_TRUE(TCorvelHintWindow::shared()->isVisible());
    EXPECT_EQ(TCorvelHintWindow::shared()->Text(), QStringLiteral("Sound Editor!"));
    EXPECT_EQ(TCorvelHintWindow::shared()->Hint(), &second);
    QTest::mousePress(&form, Qt::LeftButton);
    EXPECT_FALSE(TCorvelHintWindow::shared()->isVisible());
    second.OnShowHint = [](QString&, bool& canShow, QWidget*) { canShow = false; };
    tooltip(&form);
    EXPECT_FALSE(TCorvelHintWindow::shared()->isVisible());
}

TEST(CorvelHint, StaysOnTheScreen)
{
    TCorvelHint hint;
    hint.SetActive(true);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    testsupport::expectQtMessage(QStringLiteral("does not support raise"));
    TCorvelHintWindow* w = TCorvelHintWindow::shared();
    ASSERT_TRUE(w->ActivateHint(screen.bottomRight() - QPoint(5, 5), QStringLiteral("Exit")));
    EXPECT_TRUE(screen.contains(w->geometry())) << w->geometry().x() << "," << w->geometry().y();
    w->hide();
}

TEST(CorvelHint, PaintsWallpaperGlyphFrameAndFadingStrip)
{
    QWidget form;
    TCorvelHint hint(&form);
    hint.SetActive(true);
    QImage paper = solid(4, 4, qRgb(230, 240, 250));
    hint.SetWallPaper(paper);
    QImage glyph = solid(10, 30, qRgb(20, 120, 140));
    glyph.setPixel(0, 29, qRgb(255, 0, 255));
    glyph.setPixel(5, 5, qRgb(255, 0, 255));
    hint.SetGlyph(glyph);
    hint.SetFrame(true);
    hint.SetFrameInnerColor(gui::clBlack);
    hint.SetFrameOuterColor(gui::clBlack);
    hint.SetMergeEffect(true);
    hint.SetMergeWidth(50);
    // The desktop behind the hint: a window of one colour.
    QWidget desk;
    desk.setWindowFlag(Qt::FramelessWindowHint);
    desk.setStyleSheet(QStringLiteral("background: black"));
    desk.setGeometry(0, 0, 400, 300);
    desk.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&desk));
    TCorvelHintWindow* w = TCorvelHintWindow::shared();
    testsupport::expectQtMessage(QStringLiteral("does not support raise"));
    ASSERT_TRUE(w->ActivateHint(QPoint(10, 10), QStringLiteral("Hint")));
    const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int W = img.width(), H = img.height();
    EXPECT_EQ(H, 34);
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0)) << "frame";
    EXPECT_EQ(img.pixel(W - 1, H - 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, H - 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(3, 10), qRgb(20, 120, 140)) << "glyph at (2, H div 2 - 15)";
    EXPECT_EQ(img.pixel(2 + 5, 2 + 5), qRgb(230, 240, 250)) << "the glyph's key shows the wallpaper";
    // The strip: wallpaper at its left column, the screen (black here) at its right.
    EXPECT_EQ(img.pixel(W - 50, H / 2), qRgb(230, 240, 250));
    EXPECT_EQ(img.pixel(W - 2, H / 2), qRgb(5, 5, 5)) << "column 48 of 50: t = 48/49";
    w->hide();
}

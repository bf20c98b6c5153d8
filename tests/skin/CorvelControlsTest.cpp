#include "skin/CorvelControls.h"
#include "skin/KeyedBitmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace skin;

namespace {

const QColor kKey(0, 128, 128);
const QColor kBack(250, 250, 250);

// A 10 x 8 picture of one colour with key corners, a key hole at (5, 4), and the key bottom-left.
QImage picture(const QColor& c)
{
    QImage img(10, 8, QImage::Format_RGB32);
    img.fill(c);
    for (QPoint p : {QPoint(0, 7), QPoint(9, 7), QPoint(0, 0), QPoint(9, 0), QPoint(5, 4)})
        img.setPixelColor(p, kKey);
    return img;
}

// A parent of a known colour under the control, so that key pixels show it.
struct Stage {
    QWidget parent;
    Stage()
    {
        parent.resize(40, 30);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, kBack);
        parent.setPalette(pal);
        parent.setAutoFillBackground(true);
    }
    QColor at(QWidget* w, int x, int y) { return parent.grab().toImage().pixelColor(w->pos() + QPoint(x, y)); }
};

void move(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, held, {});
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

TEST(KeyedBitmap, KeyIsTheBottomLeftPixelAndIsNeitherDrawnNorHit)
{
    QImage img = picture(Qt::blue);
    EXPECT_EQ(GlyphKeyColor(img), kKey);
    EXPECT_FALSE(GlyphKeyColor(QImage()).isValid());
    QImage canvas(12, 10, QImage::Format_RGB32);
    canvas.fill(kBack);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        DrawKeyedBitmap(p, 1, 1, kKey, img);
    }
    EXPECT_EQ(canvas.pixelColor(1 + 2, 1 + 2), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(1 + 5, 1 + 4), kBack);
    EXPECT_EQ(canvas.pixelColor(1, 1), kBack);
    EXPECT_TRUE(keyedPixelHit(img, kKey, 2, 2));
    EXPECT_FALSE(keyedPixelHit(img, kKey, 5, 4));
    EXPECT_FALSE(keyedPixelHit(img, kKey, 10, 2));
    // Source rectangle: only that part, at the given place.
    canvas.fill(kBack);
    {
        QPainter p(&canvas);
        DrawKeyedBitmap(p, 0, 0, kKey, img, QRect(4, 3, 3, 3));
    }
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(1, 1), kBack);  // (5, 4) of the picture
    EXPECT_EQ(canvas.pixelColor(3, 0), kBack);
}

TEST(KeyedBitmap, ScaledKeyedPictureHasNoBlendedFringe)
{
    QImage img = picture(Qt::blue);
    QImage canvas(40, 32, QImage::Format_RGB32);
    canvas.fill(kBack);
    {
        QPainter p(&canvas);
        p.scale(2, 2);
        DrawKeyedBitmap(p, 0, 0, kKey, img);
    }
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
            const QColor c = canvas.pixelColor(x, y);
            ASSERT_TRUE(c == kBack || c == QColor(Qt::blue)) << x << "," << y;
        }
    EXPECT_EQ(canvas.pixelColor(10, 8), kBack);  // the hole, doubled
    EXPECT_EQ(canvas.pixelColor(11, 9), kBack);
}

TEST(KeyedBitmap, ParentBackgroundIsTheParentAndTheSiblingsBefore)
{
    Stage stage;
    auto* under = new QWidget(&stage.parent);  // created first: beneath the control
    under->setGeometry(0, 0, 8, 30);
    under->setAutoFillBackground(true);
    QPalette red = under->palette();
    red.setColor(QPalette::Window, Qt::red);
    under->setPalette(red);
    auto* control = new QWidget(&stage.parent);
    control->setGeometry(4, 4, 10, 10);
    auto* over = new QWidget(&stage.parent);  // created after: above it, not painted
    over->setGeometry(10, 0, 20, 30);
    over->setAutoFillBackground(true);
    QPalette green = over->palette();
    green.setColor(QPalette::Window, Qt::green);
    over->setPalette(green);
    stage.parent.show();

    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        PaintParentBackground(control, p);
    }
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::red)) << "sibling before";
    EXPECT_EQ(img.pixelColor(3, 5), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(4, 5), kBack) << "the parent";
    // Under a later opaque sibling Qt leaves the parent out too: that part is covered anyway.
    EXPECT_NE(img.pixelColor(8, 5), QColor(Qt::green)) << "the sibling after is not painted";
}

class ButtonTest : public ::testing::Test {
protected:
    Stage stage;
    TCorvelButton* btn = new TCorvelButton(&stage.parent);
    int clicks = 0, ups = 0, downs = 0;
    void SetUp() override
    {
        btn->move(5, 6);
        btn->SetUpGlyph(picture(Qt::blue));
        btn->SetActiveGlyph(picture(Qt::green));
        btn->SetDownGlyph(picture(Qt::red));
        btn->SetUnEnGlyph(picture(Qt::gray));
        btn->OnClick = [this](QWidget*) { ++clicks; };
        btn->OnMouseUp = [this](QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };
        btn->OnMouseDown = [this](QWidget*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++downs; };
    }
    QColor face() { return stage.at(btn, 3, 3); }
};

TEST_F(ButtonTest, UpGlyphSizesTheButton)
{
    EXPECT_EQ(btn->size(), QSize(10, 8));
    EXPECT_EQ(btn->focusPolicy(), Qt::NoFocus);
}

TEST_F(ButtonTest, StatesShowTheirPictures)
{
    EXPECT_EQ(face(), QColor(Qt::blue));
    EXPECT_EQ(stage.at(btn, 5, 4), kBack) << "key pixel not drawn";
    move(btn, {3, 3});
    EXPECT_TRUE(btn->Inside());
    EXPECT_EQ(face(), QColor(Qt::green));
    QTest::mousePress(btn, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(face(), QColor(Qt::red));
    EXPECT_EQ(btn->DrawnKind(), 3);
    move(btn, {5, 4}, Qt::LeftButton);  // into the hole while held
    EXPECT_FALSE(btn->Inside());
    EXPECT_EQ(face(), QColor(Qt::blue));
    move(btn, {3, 3}, Qt::LeftButton);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(face(), QColor(Qt::green));
    btn->setEnabled(false);
    EXPECT_EQ(face(), QColor(Qt::gray));
    EXPECT_EQ(btn->DrawnKind(), 0);
}

TEST_F(ButtonTest, PressOverAHoleOrTheEdgeDoesNothing)
{
    for (QPoint p : {QPoint(5, 4), QPoint(0, 3), QPoint(3, 0), QPoint(9, 7)}) {
        QTest::mousePress(btn, Qt::LeftButton, {}, p);
        QTest::mouseRelease(btn, Qt::LeftButton, {}, p);
        EXPECT_FALSE(btn->Pressed());
    }
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(clicks, 0);
    QTest::mousePress(btn, Qt::RightButton, {}, {3, 3});
    QTest::mouseRelease(btn, Qt::RightButton, {}, {3, 3});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ReleaseOutsideGivesNeitherClickNorMouseUp)
{
    QTest::mousePress(btn, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(downs, 1);
    move(btn, {30, 3}, Qt::LeftButton);
    QTest::mouseRelease(btn, Qt::LeftButton, {}, {30, 3});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(face(), QColor(Qt::blue));
}

TEST_F(ButtonTest, LeaveShowsTheUpPicture)
{
    move(btn, {3, 3});
    ASSERT_EQ(face(), QColor(Qt::green));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(btn, &leave);
    EXPECT_FALSE(btn->Inside());
    EXPECT_EQ(face(), QColor(Qt::blue));
}

TEST_F(ButtonTest, LeaveCheckCatchesAPointerThatLeftUnseen)
{
    stage.parent.show();
    QCursor::setPos(btn->mapToGlobal(QPoint(3, 3)));
    move(btn, {3, 3});
    ASSERT_TRUE(btn->Inside());
    QCursor::setPos(btn->mapToGlobal(QPoint(300, 300)));  // no leave event follows
    QTest::qWait(200);
    EXPECT_TRUE(btn->Inside());
    QTRY_VERIFY_WITH_TIMEOUT(!btn->Inside(), 1000);
    EXPECT_EQ(face(), QColor(Qt::blue));
}

TEST_F(ButtonTest, NoFringeAtTwiceTheScale)
{
    QImage img(QSize(10, 8) * 2, QImage::Format_RGB32);
    img.setDevicePixelRatio(2);
    img.fill(kBack);
    btn->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            ASSERT_TRUE(c == kBack || c == QColor(Qt::blue)) << x << "," << y;
        }
    EXPECT_EQ(img.pixelColor(10, 8), kBack) << "the hole, 2 x 2";
    EXPECT_EQ(img.pixelColor(11, 9), kBack);
    EXPECT_EQ(img.pixelColor(9, 8), QColor(Qt::blue));
}

TEST(CorvelSwitch, ClicksToggleAndTheWriterAlwaysFires)
{
    Stage stage;
    auto* sw = new TCorvelSwitch(&stage.parent);
    sw->resize(10, 8);
    sw->SetOnGlyph(picture(Qt::green));
    sw->SetOffGlyph(picture(Qt::red));
    sw->SetUnEnGlyph(picture(Qt::gray));
    QStringList log;
    sw->OnOn = [&](QWidget*) { log << "on"; };
    sw->OnOff = [&](QWidget*) { log << "off"; };
    EXPECT_EQ(sw->State(), sOn);
    EXPECT_EQ(stage.at(sw, 3, 3), QColor(Qt::green));

    QTest::mousePress(sw, Qt::LeftButton, {}, {5, 4});  // hole: nothing
    QTest::mousePress(sw, Qt::RightButton, {}, {3, 3});
    EXPECT_TRUE(log.isEmpty());
    QTest::mousePress(sw, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(sw->State(), sOff);
    EXPECT_EQ(stage.at(sw, 3, 3), QColor(Qt::red));
    sw->SetState(sUn);
    EXPECT_EQ(stage.at(sw, 3, 3), QColor(Qt::gray));
    QTest::mousePress(sw, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(sw->State(), sOn);
    sw->SetState(sOn);
    EXPECT_EQ(log, (QStringList{"off", "off", "on", "on"}));
}

struct GaugeCase {
    TGaugeKind kind;
    int w, h, min, max, progress;
    QRect fill;  // expected; empty = nothing drawn
};

class GaugeFill : public ::testing::TestWithParam<GaugeCase> {};

TEST_P(GaugeFill, DrawsTheTiledRectangle)
{
    const GaugeCase c = GetParam();
    Stage stage;
    stage.parent.resize(120, 120);
    auto* g = new TCorvelGauge(&stage.parent);
    QImage tile(3, 2, QImage::Format_RGB32);
    tile.fill(Qt::red);
    tile.setPixelColor(0, 0, Qt::blue);
    g->SetProgressGlyph(tile);
    EXPECT_EQ(g->height(), 2);
    g->resize(c.w, c.h);
    g->SetKind(c.kind);
    g->SetMaxValue(c.max);
    g->SetMinValue(c.min);
    g->SetProgress(c.progress);
    EXPECT_EQ(g->FillRect(), c.fill);
    const QImage shot = stage.parent.grab().toImage();
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            const QColor got = shot.pixelColor(g->pos() + QPoint(x, y));
            if (!c.fill.contains(x, y)) {
                ASSERT_EQ(got, kBack) << x << "," << y;
            } else {
                const QPoint t = QPoint(x, y) - c.fill.topLeft();
                ASSERT_EQ(got, QColor(t.x() % 3 == 0 && t.y() % 2 == 0 ? Qt::blue : Qt::red)) << x << "," << y;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(All, GaugeFill, ::testing::Values(
    GaugeCase{gkHorizontalBar, 100, 25, 0, 100, 3, QRect()},                       // 3 %: fill 2
    GaugeCase{gkHorizontalBar, 100, 25, 0, 100, 100, QRect(QPoint(2, 2), QPoint(97, 22))},
    GaugeCase{gkHorizontalBar, 100, 25, 0, 100, 50, QRect(QPoint(2, 2), QPoint(48, 22))},
    GaugeCase{gkVerticalBar, 10, 89, 0, 100, 50, QRect(QPoint(2, 89 - 43), QPoint(7, 86))},
    GaugeCase{gkVerticalBar, 10, 89, 0, 100, 4, QRect()},                          // 3 px
    GaugeCase{gkVerticalBar, 10, 89, 0, 100, 5, QRect(QPoint(2, 89 - 4), QPoint(7, 86))},
    GaugeCase{gkHorizontalBar, 100, 25, 50, 50, 50, QRect()}));                     // no range

TEST(CorvelGauge, ProgressIsClampedAndLimitsMoveIt)
{
    TCorvelGauge g;
    g.SetProgress(150);
    EXPECT_EQ(g.Progress(), 100);
    g.SetMaxValue(80);
    EXPECT_EQ(g.Progress(), 80);
    g.SetMinValue(90);
    EXPECT_EQ(g.Progress(), 90);
    g.SetProgress(-4);
    EXPECT_EQ(g.Progress(), 90);
}

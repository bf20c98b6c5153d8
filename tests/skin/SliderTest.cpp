#include "skin/Slider.h"
#include "skin/KeyedBitmap.h"
#include "skin/SkinArt.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace skin;

namespace {

const QColor kOlive(128, 128, 0);

// A ruler picture whose columns say where they came from: ends red and blue, middle shades of green.
QImage codedRuler()
{
    QImage img(10, 4, QImage::Format_RGB32);
    for (int x = 0; x < 10; ++x) {
        const QColor c = x < 2 ? QColor(200, 0, 0) : x >= 8 ? QColor(0, 0, 200) : QColor(0, 100 + 20 * x, 0);
        for (int y = 0; y < 4; ++y)
            img.setPixelColor(x, y, c);
    }
    img.setPixelColor(0, 3, kOlive);
    return img;
}

QImage plainThumb(int frameW, int h, int frames = 2)
{
    QImage img(frameW * frames, h, QImage::Format_RGB32);
    img.fill(QColor(250, 250, 250));
    for (int f = 1; f < frames; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < frameW; ++x)
                img.setPixelColor(f * frameW + x, y, QColor(20, 20, 20));
    return img;
}

struct SliderFixture : ::testing::Test {
    QWidget form;
    TSlider* s = new TSlider(&form);
    int changes = 0;
    void SetUp() override
    {
        form.resize(300, 200);
        form.show();  // resizes reach a shown control at once
        s->OnChange = [this](QWidget*) { ++changes; };
    }
};

} // namespace

TEST_F(SliderFixture, BuiltInPicturesAndDefaults)
{
    EXPECT_EQ(s->size(), QSize(140, 40));
    EXPECT_EQ(s->Image(0).size(), QSize(18, 17));
    EXPECT_EQ(s->Image(1).size(), QSize(10, 10));
    EXPECT_EQ(s->Image(2).size(), QSize(34, 9));
    EXPECT_EQ(s->Image(3).size(), QSize(8, 10));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GlyphKeyColor(s->Image(i)), kOlive) << i;
    EXPECT_EQ(s->Thumb()->size(), QSize(9, 17));
    EXPECT_EQ(s->UserImages(), 0);
    EXPECT_EQ(s->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(handCursor().pixmap().isNull());
}

TEST_F(SliderFixture, ValueIsClampedAndChangeFiresOnce)
{
    s->setValue(150);
    EXPECT_EQ(s->value(), 100);
    EXPECT_EQ(changes, 1);
    s->setValue(100);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(s->Thumb()->x(), 140 - 9);
}

TEST_F(SliderFixture, KeysStepBySnappedIncrements)
{
    s->setValue(25);
    QTest::keyClick(s, Qt::Key_Right);
    EXPECT_EQ(s->value(), 30);
    s->setValue(25);
    QTest::keyClick(s, Qt::Key_Left);
    EXPECT_EQ(s->value(), 10);
    QTest::keyClick(s, Qt::Key_End);
    EXPECT_EQ(s->value(), 100);
    QTest::keyClick(s, Qt::Key_Home);
    EXPECT_EQ(s->value(), 0);
    QTest::keyClick(s, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(s->value(), 0) << "a shift key held: not ours";
    QTest::keyClick(s, Qt::Key_Up);
    EXPECT_EQ(s->value(), 0) << "Up is for vertical sliders";
}

TEST_F(SliderFixture, VerticalHasItsMinimumAtTheBottom)
{
    s->resize(40, 140);
    s->setOrientation(Qt::Vertical);
    EXPECT_EQ(s->ValueToPixel(0), 140 - 9);
    EXPECT_EQ(s->Thumb()->size(), QSize(17, 9));
    EXPECT_EQ(s->Thumb()->y(), 140 - 9);
    QTest::keyClick(s, Qt::Key_Up);
    EXPECT_EQ(s->value(), 10);
    EXPECT_LT(s->Thumb()->y(), 140 - 9);
    QTest::keyClick(s, Qt::Key_Down);
    EXPECT_EQ(s->value(), 0);
}

TEST_F(SliderFixture, EdgeSizeMustLeaveAMiddle)
{
    s->SetEdgeSize(5);  // 2 x 5 is not smaller than 10
    EXPECT_EQ(s->EdgeSize(), 2);
    s->SetEdgeSize(4);
    EXPECT_EQ(s->EdgeSize(), 4);
}

TEST_F(SliderFixture, UserImagesAndTheirBits)
{
    s->SetImageHThumb(plainThumb(6, 12));
    EXPECT_EQ(s->UserImages(), 1);
    EXPECT_EQ(s->Thumb()->size(), QSize(6, 12));
    s->SetImageVRuler(codedRuler());
    EXPECT_EQ(s->UserImages(), 1 | 8);
    s->SetImageHThumb(QImage());
    EXPECT_EQ(s->UserImages(), 8);
    EXPECT_EQ(s->Thumb()->size(), QSize(9, 17));
    EXPECT_EQ(s->Image(0), skinPicture(QStringLiteral("W95_HTB")));
}

TEST_F(SliderFixture, RulerRepeatsItsMiddleBetweenItsEnds)
{
    s->SetImageHRuler(codedRuler());
    s->SetImageHThumb(plainThumb(9, 9));
    s->resize(25, 9);
    const QImage& r = s->Ruler();
    ASSERT_EQ(r.size(), QSize(25, 4));
    // Pieces: [0,8) from 0; [8,14) and [14,20) from 2; [20,25) from 5.
    const int source[25] = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 2, 3, 4, 5, 6, 7, 5, 6, 7, 8, 9};
    const QImage pic = codedRuler();
    for (int x = 0; x < 25; ++x)
        EXPECT_EQ(r.pixelColor(x, 1), pic.pixelColor(source[x], 1)) << x;
    // The ruler is lower than the thumb: centred across, thumb at the top.
    EXPECT_EQ(s->RulerPos(), QPoint(0, (9 - 4) / 2));
    EXPECT_EQ(s->Thumb()->y(), 0);
}

TEST_F(SliderFixture, DraggingSnapsWhenNotSmooth)
{
    s->SetOptions({soShowFocus, soShowPoints});
    s->SetImageHThumb(plainThumb(10, 10));
    s->SetImageHRuler(codedRuler());
    s->resize(110, 20);  // track 100: one pixel per value
    form.show();
    QStringList log;
    s->OnStartTracking = [&](QWidget*) { log << "start"; };
    s->OnStopTracking = [&](QWidget*) { log << "stop"; };
    TSliderThumb* t = s->Thumb();
    QTest::mousePress(t, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(t->Down());
    QMouseEvent move(QEvent::MouseMove, QPointF(3 + 37, 3), t->mapToGlobal(QPointF(40, 3)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(t, &move);
    EXPECT_EQ(t->x(), 30);
    EXPECT_EQ(s->value(), 30);
    QMouseEvent move2(QEvent::MouseMove, QPointF(3 + 9 - 30 + 500, 3), QPointF(), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(t, &move2);
    EXPECT_EQ(t->x(), 100);
    EXPECT_EQ(s->value(), 100);
    QTest::mouseRelease(t, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(t->Down());
    EXPECT_EQ(log, (QStringList{"start", "stop"}));
    EXPECT_EQ(changes, 2);
}

TEST_F(SliderFixture, HeldButtonRepeatsUntilTheThumbPassesThePointer)
{
    s->SetImageHThumb(plainThumb(10, 10));
    s->SetImageHRuler(codedRuler());
    s->resize(110, 20);
    s->setValue(60);
    form.show();
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(s, Qt::LeftButton, {}, QPoint(25, 5));  // left of the thumb
    EXPECT_EQ(s->value(), 50) << "the first step comes at once";
    QTest::qWait(300);
    EXPECT_EQ(s->value(), 50);
    QTRY_COMPARE_WITH_TIMEOUT(s->value(), 20, 3000);
    EXPECT_GE(clock.elapsed(), 3 * 400 - 50);
    QTest::qWait(900);
    EXPECT_EQ(s->value(), 20) << "the thumb reached the pointer: no more steps";
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(25, 5));
    EXPECT_TRUE(s->hasFocus());
}

TEST_F(SliderFixture, NoTrackKeepsTheThumbAtZero)
{
    s->SetImageHThumb(plainThumb(9, 9));
    s->SetImageHRuler(codedRuler());
    s->resize(9, 9);
    s->setValue(70);
    EXPECT_EQ(s->value(), 70);
    EXPECT_EQ(s->Thumb()->x(), 0);
    EXPECT_EQ(s->PixelToValue(5), 0);
    s->grab();  // paints without dividing by zero
}

TEST_F(SliderFixture, TicksMarkEveryIntervalWithLongerEnds)
{
    s->SetImageHThumb(plainThumb(10, 10));
    s->SetImageHRuler(codedRuler());
    s->resize(110, 30);
    s->SetOptions({soShowPoints, soSmooth});
    const QImage shot = s->grab().toImage();
    const QColor ink = s->palette().color(QPalette::WindowText);
    const int top = s->PointsRect().top();
    EXPECT_EQ(top, 11);
    for (int v = 0; v <= 100; v += 10) {
        const int x = s->ValueToPixel(v) + 5;
        const int len = (v == 0 || v == 100) ? 4 : 3;
        EXPECT_EQ(shot.pixelColor(x, top + len - 1), ink) << v;
        EXPECT_NE(shot.pixelColor(x, top + len), ink) << v;
        EXPECT_NE(shot.pixelColor(x + 1, top), ink) << v;
    }
    // An increment wider than the range draws one interval: marks at both ends only.
    s->SetMaxValue(50);
    s->SetIncrement(80);
    const QImage one = s->grab().toImage();
    int marks = 0;
    for (int x = 0; x < 110; ++x)
        marks += one.pixelColor(x, top) == ink;
    EXPECT_EQ(marks, 2);
}

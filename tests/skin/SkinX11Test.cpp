// The skinned window on a real X server: its shape, the buttons under a real pointer,
// the slider's drag and auto-repeat, and moving the window by its face.
#include "tests/skin/FaceFixture.h"

#include "skin/KeyedBitmap.h"
#include "skin/SkinArt.h"
#include "tests/support/Oracle.h"
#include "tests/support/Xvfb.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

void xdotool(const QStringList& args)
{
    const ProcessResult r = runProcess(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
}

void pointerTo(QPoint global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

class SkinX11 : public ::testing::Test {
protected:
    skintest::Face face;
    void SetUp() override
    {
        ASSERT_TRUE(requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(requireTool(QStringLiteral("xwininfo"), QStringLiteral("x11-utils")));
        face.form.move(60, 60);
        face.form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&face.form));
        QTRY_COMPARE(face.form.pos(), QPoint(60, 60));
    }
    QPoint at(QWidget* w, QPoint local) { return w->mapToGlobal(local); }
};

} // namespace

TEST_F(SkinX11, ShapeExtentsMatchTheMask)
{
    const auto bounds = skin::rgnBounds(skin::faceRgnData().mid(4));
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->Right, 376) << "the right-most column is all key colour";
    const ProcessResult r = runProcess(QStringLiteral("xwininfo"),
                                       {QStringLiteral("-shape"), QStringLiteral("-id"), QString::number(face.form.winId())});
    ASSERT_TRUE(r.ok()) << r.err.toStdString();
    const QRegularExpression extents(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
    const auto m = extents.match(QString::fromUtf8(r.out));
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), bounds->Right - bounds->Left);
    EXPECT_EQ(m.captured(2).toInt(), bounds->Bottom - bounds->Top);
    EXPECT_EQ(m.captured(3).toInt(), bounds->Left);
    EXPECT_EQ(m.captured(4).toInt(), bounds->Top);
    // The corners are cut: the window's own mask leaves them out.
    EXPECT_FALSE(face.form.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(face.form.mask().contains(QPoint(188, 65)));
}

TEST_F(SkinX11, HoverAndPressSwitchTheButtonsPicture)
{
    skin::TCorvelButton* rec = face.buttons.value(QStringLiteral("btnrecord"));
    int clicks = 0;
    rec->OnClick = [&](QWidget*) { ++clicks; };
    pointerTo(at(rec, QPoint(11, 9)));
    QTRY_VERIFY(rec->Inside());
    rec->repaint();
    EXPECT_EQ(rec->DrawnKind(), 2);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_VERIFY(rec->Pressed());
    rec->repaint();
    EXPECT_EQ(rec->DrawnKind(), 3);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE(clicks, 1);
    // Away from the button the up picture returns.
    pointerTo(at(&face.form, QPoint(200, 10)));
    QTRY_VERIFY(!rec->Inside());
    rec->repaint();
    EXPECT_EQ(rec->DrawnKind(), 1);
}

TEST_F(SkinX11, APressOverAKeyColourHoleDoesNothing)
{
    skin::TCorvelButton* rec = face.buttons.value(QStringLiteral("btnrecord"));
    skin::TCorvelButton* fresh = face.buttons.value(QStringLiteral("btnnew"));
    int clicks = 0;
    rec->OnClick = [&](QWidget*) { ++clicks; };
    fresh->OnClick = [&](QWidget*) { ++clicks; };
    const QPoint hole(2, 20);  // below the round cap: key colour
    ASSERT_EQ(rec->UpGlyph().pixelColor(hole), skin::GlyphKeyColor(rec->UpGlyph()));
    pointerTo(at(rec, hole));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(200);
    EXPECT_FALSE(rec->Inside());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(face.form.pos(), QPoint(60, 60));
}

TEST_F(SkinX11, SliderFollowsADragAndRepeatsWhileHeld)
{
    skin::TSlider* s = face.playvol;
    s->setEnabled(true);
    ASSERT_EQ(s->value(), 0);
    pointerTo(at(s->Thumb(), QPoint(4, 4)));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_VERIFY(s->Tracking());
    pointerTo(at(s->Thumb(), QPoint(4, 4)) + QPoint(100, 0));
    QTRY_COMPARE(s->Thumb()->x(), 100);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_VERIFY(!s->Tracking());
    EXPECT_EQ(s->value(), s->PixelToValue(100));

    const int before = s->value();
    pointerTo(at(s, QPoint(205, 4)));
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(s->value(), 100, 5000);  // steps of 10, every 400 ms
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_GT(100 - before, 10) << "more than one step";
}

TEST_F(SkinX11, TheFaceDragsTheWindow)
{
    const QPoint grip = at(&face.form, QPoint(240, 25));  // bare face, no control
    pointerTo(grip);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTest::qWait(50);
    pointerTo(grip + QPoint(30, 20));
    QTest::qWait(50);
    pointerTo(grip + QPoint(40, 25));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTRY_COMPARE(face.form.pos(), QPoint(100, 85));
}

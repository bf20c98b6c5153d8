#include "skin/CorvelForm.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace skin;

namespace {

const QColor kFuchsia(255, 0, 255);

// A small skin: a rounded-off block with a key hole, key column on the right.
QImage smallMask()
{
    QImage img(12, 6, QImage::Format_RGB32);
    img.fill(QColor(40, 60, 80));
    for (int y = 0; y < 6; ++y)
        img.setPixelColor(11, y, kFuchsia);  // all-key column
    img.setPixelColor(0, 0, kFuchsia);
    img.setPixelColor(10, 0, kFuchsia);
    img.setPixelColor(4, 3, kFuchsia);       // a hole
    img.setPixelColor(5, 3, kFuchsia);
    for (int x = 0; x < 12; ++x)
        img.setPixelColor(x, 5, kFuchsia);   // a key row
    return img;
}

QRegion qtOracle(const QImage& img, const QColor& key)
{
    return QRegion(QBitmap::fromImage(img.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
}

} // namespace

TEST(CorvelForm, RunsFollowTheRowsAndMatchQtsOwnMask)
{
    const QImage img = smallMask();
    const auto runs = maskRuns(img, kFuchsia);
    const std::vector<TRgnRect> row0{{1, 0, 10, 1}};
    EXPECT_EQ(std::vector<TRgnRect>(runs.begin(), runs.begin() + 1), row0);
    for (const TRgnRect& r : runs)
        EXPECT_LT(r.Top, 5) << "the key row adds nothing";
    EXPECT_EQ(regionFromRects(runs), qtOracle(img, kFuchsia));

    // A right-most column that is not the key gives runs ending at the width.
    QImage full(7, 2, QImage::Format_RGB32);
    full.fill(Qt::black);
    full.setPixelColor(0, 1, kFuchsia);
    EXPECT_EQ(maskRuns(full, kFuchsia), (std::vector<TRgnRect>{{0, 0, 7, 1}, {1, 1, 7, 2}}));
}

TEST(CorvelForm, AllKeyMaskKeepsThePreviousRegionData)
{
    TCorvelRgnData data;
    CreateRegionFromMask(smallMask(), kFuchsia, data);
    const QByteArray before = data.Data();
    ASSERT_GT(data.Size(), 32);
    QImage allKey(5, 5, QImage::Format_RGB32);
    allKey.fill(kFuchsia);
    CreateRegionFromMask(allKey, kFuchsia, data);
    EXPECT_EQ(data.Data(), before);
}

TEST(CorvelForm, ParentMustBeAForm)
{
    QWidget form;
    QWidget panel(&form);
    TCorvelForm skin(&form);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    try {
        skin.SetParentForm(&panel);
        FAIL() << "no exception";
    } catch (const ESkinError& e) {
        EXPECT_STREQ(e.what(), "CorvelForm requires a FORM as parent!");
    }
    EXPECT_EQ(skin.parentWidget(), &form);
    EXPECT_THROW(TCorvelForm{&panel}, ESkinError);
    skin.SetParentForm(nullptr);
    EXPECT_EQ(skin.parentWidget(), nullptr);
}

TEST(CorvelForm, MaskShapesTheFormAndFillsIt)
{
    QWidget form;
    form.resize(12, 6);
    TCorvelForm skin(&form);
    skin.SetMaskBitmap(smallMask());
    EXPECT_EQ(skin.geometry(), form.rect());
    EXPECT_EQ(form.mask(), qtOracle(smallMask(), kFuchsia));
    // The stored property reads back into a second form without a scan.
    QWidget form2;
    TCorvelForm skin2(&form2);
    skin2.BeginLoading();
    skin2.SetMaskBitmap(smallMask());
    EXPECT_TRUE(form2.mask().isEmpty()) << "no scan while loading";
    ASSERT_TRUE(skin2.ReadRgnData(skin.RgnData()));
    skin2.Loaded();
    EXPECT_EQ(form2.mask(), form.mask());
}

TEST(CorvelForm, BadOrEmptyStoredRegionLeavesTheWindowRectangular)
{
    QByteArray bad(4 + 40, '\0');
    qToLittleEndian<qint32>(40, bad.data());
    qToLittleEndian<qint32>(32, bad.data() + 4);
    qToLittleEndian<qint32>(1, bad.data() + 8);
    qToLittleEndian<qint32>(7, bad.data() + 12);  // 7 rectangles claimed, half of one present
    for (const QByteArray& stored : {bad, QByteArray(4, '\0')}) {
        QWidget form;
        form.resize(12, 6);
        TCorvelForm skin(&form);
        skin.BeginLoading();
        skin.SetMaskBitmap(smallMask());
        skin.ReadRgnData(stored);
        skin.Loaded();
        EXPECT_TRUE(form.mask().isEmpty());
    }
}

TEST(CorvelForm, PaintsTheSkinAtTheOrigin)
{
    QWidget form;
    form.resize(12, 6);
    TCorvelForm skin(&form);
    skin.SetMaskBitmap(smallMask());
    const QImage shot = skin.grab().toImage();
    EXPECT_EQ(shot.pixelColor(3, 2), QColor(40, 60, 80));
    EXPECT_EQ(shot.pixelColor(4, 3), kFuchsia);
}

TEST(CorvelForm, OnlyTheLeftButtonMovesTheWindow)
{
    QWidget form;
    form.resize(40, 30);
    form.move(100, 100);
    TCorvelForm skin(&form);
    QImage solid(40, 30, QImage::Format_RGB32);
    solid.fill(Qt::darkGray);
    skin.SetMaskBitmap(solid);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPoint start = form.pos();

    QTest::mousePress(&skin, Qt::RightButton, {}, QPoint(5, 5));
    QMouseEvent rmove(QEvent::MouseMove, QPointF(25, 15), skin.mapToGlobal(QPointF(25, 15)), Qt::NoButton,
                      Qt::RightButton, {});
    QCoreApplication::sendEvent(&skin, &rmove);
    QTest::mouseRelease(&skin, Qt::RightButton, {}, QPoint(25, 15));
    EXPECT_EQ(form.pos(), start);

    QTest::mousePress(&skin, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent lmove(QEvent::MouseMove, QPointF(25, 15), skin.mapToGlobal(QPointF(25, 15)), Qt::NoButton,
                      Qt::LeftButton, {});
    QCoreApplication::sendEvent(&skin, &lmove);
    QTest::mouseRelease(&skin, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(form.pos(), start + QPoint(20, 10));
}

#include "widgets/DxCheckCtrls.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace widgets;

namespace {

QImage shot(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The mark's pixels in a check box picture: those of the given colour inside the box.
int countColour(const QImage& img, QRgb c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < 16; ++x)
            n += img.pixel(x, y) == c;
    return n;
}

} // namespace

TEST(DxCheckbox, ClickTogglesAndFiresOnceADoubleClickTwice)
{
    QWidget form;
    auto* box = new TdxCheckbox(&form);
    form.show();
    EXPECT_EQ(box->size(), QSize(161, 17));
    int clicks = 0;
    box->OnClick = [&](QWidget*) { ++clicks; };
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(clicks, 1);
    // A double click as it arrives: press, release, double-click press, release.
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(40, 8));
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(40, 8));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(40, 8), box->mapToGlobal(QPointF(40, 8)), Qt::LeftButton,
                    Qt::LeftButton, {});
    QCoreApplication::sendEvent(box, &dbl);
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(box->isChecked()) << "three toggles";
}

TEST(DxCheckbox, ItsAcceleratorLetterTogglesItWhenFocused)
{
    QWidget form;
    auto* box = new TdxCheckbox(&form);
    box->setText(QStringLiteral("Stop after &silence"));
    auto* edit = new QLineEdit(&form);
    edit->move(0, 30);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    QTest::keyClick(box, Qt::Key_S);
    EXPECT_FALSE(box->isChecked()) << "not focused";
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    QTest::keyClick(box, Qt::Key_T);
    EXPECT_FALSE(box->isChecked()) << "another letter";
    QTest::keyClick(box, Qt::Key_S);
    EXPECT_TRUE(box->isChecked());
}

TEST(DxCheckbox, ModalResultClosesTheDialog)
{
    QDialog dialog;
    auto* box = new TdxCheckbox(&dialog);
    box->SetModalResult(mrYes);
    dialog.show();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(40, 8));
    EXPECT_EQ(dialog.result(), mrYes);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(DxCheckbox, MarkColourFollowsThemeAndState)
{
    QWidget form;
    auto* box = new TdxCheckbox(&form);
    box->setChecked(true);
    form.show();
    const QRgb green = qRgb(33, 166, 33), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    const QImage xp = shot(box);
    EXPECT_EQ(countColour(xp, green), 16);
    EXPECT_EQ(xp.pixel(5 + 6, 2 + 3), green) << "mark at (5, y0 + 3), its top-right pixel";
    box->DxStyle().SetTheme(OfficeXP);
    EXPECT_EQ(countColour(shot(box), black), 16);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(box, &enter);
    QTest::mousePress(box, Qt::LeftButton, {}, QPoint(8, 8));
    const QImage held = shot(box);
    EXPECT_EQ(held.pixel(11, 5), white);
    EXPECT_EQ(held.pixel(4, 3), qRgb(153, 153, 204)) << "pressed fill under OfficeXP";
    QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(8, 8));
}

TEST(DxCheckbox, HotBoxShowsARingOfTheHotFace)
{
    QWidget form;
    auto* box = new TdxCheckbox(&form);
    form.show();
    const QImage normal = shot(box);
    const int y0 = (17 - 13) / 2;
    EXPECT_EQ(normal.pixel(3, y0 + 1), box->UncheckedFace().pixel(0, 0));
    EXPECT_EQ(normal.pixel(2, y0), qRgb(24, 81, 132)) << "box frame";
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(box, &enter);
    const QImage hot = shot(box);
    EXPECT_EQ(hot.pixel(3, y0 + 1), box->HotFace().pixel(0, 0));
    EXPECT_EQ(hot.pixel(4, y0 + 2), box->UncheckedFace().pixel(0, 0));
}

TEST(DxCheckbox, BottomLineAndWrappedCaption)
{
    QWidget form;
    auto* box = new TdxCheckbox(&form);
    box->SetBoundLines({blBottom});
    form.show();
    const QImage img = shot(box);
    for (int x : {0, 80, 160})
        EXPECT_EQ(img.pixel(x, 16), qRgb(0, 56, 115)) << x;
    EXPECT_NE(img.pixel(80, 15), qRgb(0, 56, 115));

    // A long caption wraps in a taller box; in a short one it ends with an ellipsis.
    box->resize(161, 40);
    box->setText(QStringLiteral("Delete the source file after it has been converted to the chosen format"));
    const QImage tall = shot(box);
    auto inkRows = [](const QImage& i) {
        int rows = 0;
        for (int y = 0; y < i.height(); ++y) {
            bool ink = false;
            for (int x = 24; x < i.width(); ++x)
                ink |= qGray(i.pixel(x, y)) < 100;
            rows += ink;
        }
        return rows;
    };
    EXPECT_GT(inkRows(tall), 14) << "two lines of text";
    box->resize(161, 17);
    EXPECT_LE(inkRows(shot(box)), 14);
}

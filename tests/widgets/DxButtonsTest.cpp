#include "widgets/DxButtons.h"
#include "widgets/DxCheckCtrls.h"

#include "platform/gui/QtColor.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace widgets;

namespace {

QImage shot(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct DialogFixture : ::testing::Test {
    QDialog dialog;
    TdxButton* ok = new TdxButton(&dialog);
    TdxButton* cancel = new TdxButton(&dialog);
    QLineEdit* edit = new QLineEdit(&dialog);
    QStringList clicks;
    void SetUp() override
    {
        dialog.resize(300, 120);
        ok->setText(QStringLiteral("OK"));
        ok->move(20, 80);
        cancel->setText(QStringLiteral("Cancel"));
        cancel->move(120, 80);
        edit->move(20, 20);
        ok->OnClick = [this](QWidget*) { clicks << "ok"; };
        cancel->OnClick = [this](QWidget*) { clicks << "cancel"; };
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
    }
};

} // namespace

TEST(DxButton, DefaultsAndFaces)
{
    TdxButton b;
    EXPECT_EQ(b.size(), QSize(73, 21));
    EXPECT_TRUE(b.AutoGray());
    EXPECT_TRUE(b.SmoothEdges());
    EXPECT_EQ(b.Spacing(), 3);
    EXPECT_EQ(b.GlyphLayout(), blGlyphLeft);
    EXPECT_EQ(b.FaceBitmap().size(), QSize(71, 19));
    EXPECT_EQ(b.HotBitmap().size(), QSize(71, 19));
    const QImage face = shot(&b);
    EXPECT_EQ(face.pixel(5, 0), qRgb(0, 56, 115)) << "frame";
    EXPECT_EQ(face.pixel(0, 0), gui::toQRgb(gui::clBtnFace)) << "corner shows the button colour";
    EXPECT_EQ(face.pixel(10, 5), b.FaceBitmap().pixel(9, 4)) << "face at (1, 1), not stretched";
}

TEST(DxButton, LayoutsGiveCaptionsTheirRoom)
{
    QDialog dialog;
    auto* row = new QHBoxLayout(&dialog);
    auto* shortOne = new TdxButton;
    shortOne->setText(QStringLiteral("OK"));
    auto* longOne = new TdxButton;
    longOne->setText(QStringLiteral("Restore the default settings"));
    auto* box = new TdxCheckbox;
    box->setText(QStringLiteral("Stop recording after the silence time"));
    row->addWidget(shortOne);
    row->addWidget(longOne);
    row->addWidget(box);
    dialog.show();
    EXPECT_EQ(shortOne->size(), QSize(73, 21));
    EXPECT_GT(longOne->width(), QFontMetrics(longOne->font()).horizontalAdvance(longOne->text()));
    EXPECT_GE(box->width(), 20 + QFontMetrics(box->font()).horizontalAdvance(box->text()));
    EXPECT_EQ(box->height(), box->sizeHint().height());
}

TEST_F(DialogFixture, DefaultGlowsOnlyWhileNoDxControlHasTheFocus)
{
    ok->setDefault(true);
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_FALSE(ok->ActiveIsDx());
    EXPECT_TRUE(ok->IsHighlighted(false));
    EXPECT_EQ(shot(ok).pixel(1, 10), ok->FocusBitmap().pixel(0, 9)) << "focus glow";
    cancel->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ok->ActiveIsDx());
    EXPECT_FALSE(ok->IsHighlighted(false));
    EXPECT_EQ(shot(ok).pixel(1, 10), ok->FaceBitmap().pixel(0, 9)) << "no glow";
    // Enter with a dx control focused clicks that one, not the default.
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(clicks, QStringList{"cancel"});
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicks, (QStringList{"cancel", "ok"}));
}

TEST_F(DialogFixture, EscapeClicksCancelUnlessAShiftKeyIsHeld)
{
    cancel->SetCancel(true);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_TRUE(clicks.isEmpty());
    cancel->SetModalResult(mrCancel);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(clicks, QStringList{"cancel"});
    EXPECT_EQ(dialog.result(), mrCancel);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogFixture, ModalResultEndsTheDialog)
{
    ok->SetModalResult(mrOk);
    QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, QStringList{"ok"});
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DialogFixture, SpaceReleasedWithTheMouseElsewhereClicksAndIsNotHot)
{
    QCursor::setPos(dialog.mapToGlobal(QPoint(290, 5)));
    ok->setFocus();
    QTest::keyPress(ok, Qt::Key_Space);
    EXPECT_TRUE(ok->DxState().contains(dsHot));
    EXPECT_TRUE(ok->DxState().contains(dsPressed));
    const QImage pressed = shot(ok);
    EXPECT_EQ(pressed.pixel(30, 3), ok->PressedBitmap().pixel(29, 2)) << "pressed face";
    QTest::keyRelease(ok, Qt::Key_Space);
    EXPECT_EQ(clicks, QStringList{"ok"});
    EXPECT_FALSE(ok->DxState().contains(dsHot));
    EXPECT_FALSE(ok->DxState().contains(dsPressed));
}

TEST(DxButton, DisabledGlyphIsGreyAndTheCaptionEmbossed)
{
    QWidget form;
    auto* b = new TdxButton(&form);
    b->resize(90, 30);
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(qRgb(200, 0, 0));
    glyph.setPixel(0, 7, qRgb(255, 0, 255));  // key
    b->SetGlyph(glyph);
    b->setText(QStringLiteral("Go"));
    b->setEnabled(false);
    const QImage img = shot(b);
    bool sawGrey = false, sawHighlight = false, sawShadow = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            EXPECT_FALSE(qRed(c) == 200 && qGreen(c) == 0) << "no red glyph pixel";
            sawGrey |= c == qRgb(166, 166, 166);  // (200 + 0 + 0) div 3 + 100
            sawHighlight |= c == qRgb(255, 255, 255);
            sawShadow |= c == qRgb(128, 128, 128);
        }
    EXPECT_TRUE(sawGrey);
    EXPECT_TRUE(sawShadow);
    EXPECT_TRUE(sawHighlight);
    EXPECT_EQ(img.pixel(10, 0), qRgb(206, 199, 189)) << "the disabled frame";
}

TEST(DxButton, EmptyCaptionCentresTheGlyphOnOneBlankLine)
{
    TdxButton b;
    b.resize(60, 30);
    QImage glyph(10, 10, QImage::Format_RGB32);
    glyph.fill(qRgb(10, 200, 10));
    glyph.setPixel(0, 9, qRgb(255, 0, 255));
    b.SetGlyph(glyph);
    const QImage img = shot(&b);
    int left = 999, right = -1;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, 12) == qRgb(10, 200, 10)) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(right, 0);
    // Glyph, spacing and one blank are centred as a block.
    const int blank = QFontMetrics(b.font()).horizontalAdvance(QLatin1Char(' '));
    EXPECT_EQ(left, (60 - (10 + 3 + blank)) / 2);
    EXPECT_EQ(right - left + 1, 10);

    // Above the caption: the blank's line height is what centres it vertically.
    b.resize(60, 40);
    b.SetGlyphLayout(blGlyphTop);
    const QImage tall = shot(&b);
    int top = -1;
    for (int y = 0; y < tall.height() && top < 0; ++y)
        if (tall.pixel(30, y) == qRgb(10, 200, 10))
            top = y;
    const int line = QFontMetrics(b.font()).height();
    EXPECT_EQ(top, (40 - (10 + 3 + line)) / 2);
}

#include "platform/gui/Control.h"
#include "platform/gui/ImageList.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/QtColor.h"

#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace gui {
namespace {

class EventCounter : public QWidget {
public:
    using QWidget::QWidget;
    int paletteChanges = 0;
    int fontChanges = 0;

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::PaletteChange)
            ++paletteChanges;
        if (e->type() == QEvent::FontChange)
            ++fontChanges;
        QWidget::changeEvent(e);
    }
};

TEST(Control, ParentColorFollowsTheParentUntilAColourIsSet)
{
    QWidget form;
    EventCounter child(&form);
    EXPECT_EQ(controlColor(&child), clBtnFace) << "button face at the top";
    EXPECT_TRUE(parentColor(&child));

    setControlColor(&form, clRed);
    EXPECT_EQ(controlColor(&child), clRed);
    EXPECT_EQ(child.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_GE(child.paletteChanges, 1) << "the parent's change reaches the child";

    setControlColor(&child, clBtnShadow);
    EXPECT_FALSE(parentColor(&child));
    EXPECT_EQ(controlColor(&child), clBtnShadow) << "system colours are kept as such";
    setControlColor(&form, clBlue);
    EXPECT_EQ(controlColor(&child), clBtnShadow);
    EXPECT_EQ(child.palette().color(QPalette::Window), toQColor(clBtnShadow));

    setParentColor(&child, true);
    EXPECT_EQ(controlColor(&child), clBlue);
    EXPECT_EQ(child.palette().color(QPalette::Window), QColor(0, 0, 255));

    setParentColor(&child, false);
    EXPECT_FALSE(parentColor(&child));
    setControlColor(&form, clLime);
    EXPECT_EQ(controlColor(&child), clBlue) << "switching ParentColor off keeps the colour it had";
}

TEST(Control, ParentFontFollowsTheParentUntilAFontIsSet)
{
    QWidget form;
    EventCounter child(&form);
    QFont big = form.font();
    big.setPixelSize(31);
    form.setFont(big);
    EXPECT_TRUE(parentFont(&child));
    EXPECT_EQ(child.font().pixelSize(), 31);
    EXPECT_GE(child.fontChanges, 1);

    QFont own = form.font();
    own.setPixelSize(9);
    setControlFont(&child, own);
    EXPECT_FALSE(parentFont(&child));
    setParentFont(&child, true);
    EXPECT_TRUE(parentFont(&child));
    EXPECT_EQ(child.font().pixelSize(), 31);
}

TEST(Control, HintsSplitAtTheBar)
{
    const struct {
        const char* hint;
        const char* shortHint;
        const char* longHint;
    } cases[] = {
        {"Record|Starts a new recording", "Record", "Starts a new recording"},
        {"Stop", "Stop", "Stop"},
        {"|only long", "", "only long"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetShortHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.shortHint)) << c.hint;
        EXPECT_EQ(GetLongHint(QString::fromUtf8(c.hint)), QString::fromUtf8(c.longHint)) << c.hint;
    }
    QWidget w;
    setHint(&w, QStringLiteral("Play|Plays the selected file"));
    EXPECT_EQ(w.toolTip(), QStringLiteral("Play"));
    EXPECT_EQ(w.statusTip(), QStringLiteral("Plays the selected file"));
    EXPECT_EQ(hint(&w), QStringLiteral("Play|Plays the selected file"));
}

QImage strip()
{
    // Two 3 x 2 cells: a red cell with a white corner, a black cell whose
    // left column carries the mask colour.
    QImage img(6, 2, QImage::Format_RGB32);
    img.fill(qRgb(255, 0, 0));
    img.setPixel(2, 1, qRgb(255, 255, 255));
    for (int y = 0; y < 2; ++y) {
        img.setPixel(3, y, qRgb(255, 0, 255));
        img.setPixel(4, y, qRgb(0, 0, 0));
        img.setPixel(5, y, qRgb(0, 0, 0));
    }
    return img;
}

TEST(ImageList, AddCutsCellsAndMasksTheKeyColour)
{
    ImageList list(3, 2);
    int changes = 0;
    list.OnChange = [&] { ++changes; };
    EXPECT_EQ(list.AddMasked(strip(), clFuchsia), 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(qAlpha(list.image(1).pixel(0, 0)), 0);
    EXPECT_EQ(list.image(1).pixel(1, 0), qRgb(0, 0, 0));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    list.SetSize(4, 4);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(changes, 3);
}

TEST(ImageList, DisabledDrawEmbossesTheShape)
{
    ImageList list(3, 2);
    list.AddMasked(strip(), clFuchsia);
    QImage surface = Canvas::makeSurface(QSize(6, 4), 1);
    {
        Canvas canvas(surface);
        canvas.fillRect(Rect(0, 0, 6, 4), clGreen);
        list.Draw(canvas, 0, 0, 1, false);
        list.Draw(canvas, 3, 0, 0, true);
    }
    const auto at = [&](int x, int y) { return fromQRgb(surface.pixel(x, y)); };
    // Cell 1's shape is columns 1-2 (column 0 was the mask colour).
    EXPECT_EQ(at(0, 0), clGreen);
    EXPECT_EQ(at(1, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(2, 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(2, 2), ColorToRGB(clBtnHighlight)) << "highlight one pixel right and down";
    EXPECT_EQ(at(3, 2), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(1, 2), clGreen);
    // Enabled: the image as it is.
    EXPECT_EQ(at(3, 0), clRed);
    EXPECT_EQ(at(5, 1), clWhite);
    // The white corner is not part of the greyed shape.
    const QImage mono = list.monoRendering(0);
    EXPECT_EQ(qAlpha(mono.pixel(2, 1)), 0);
    EXPECT_NE(qAlpha(mono.pixel(0, 0)), 0);
}

} // namespace
} // namespace gui

#include "skin/BarPopupMenu.h"

#include "platform/gui/MessageBox.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/core/Helpers.h"

#include <QActionEvent>
#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace skin {

TBarPopupMenu::TBarPopupMenu(QWidget* parent) : QMenu(parent)
{
    FVerticalFont = gui::partFont(QStringLiteral("Tahoma"), 14);
    FVerticalFont.setBold(true);
    FVerticalFont.setItalic(true);
    FVerticalText = gui::applicationTitle();
    setContentsMargins(FBarWidth, 0, 0, 0);
}

void TBarPopupMenu::SetBitmap(const QImage& bitmap)
{
    FBitmap = bitmap;
    update();
}

void TBarPopupMenu::SetBarWidth(int width)
{
    FBarWidth = std::max(0, width);
    setContentsMargins(FBarWidth, 0, 0, 0);
    update();
}

void TBarPopupMenu::SetTransparent(bool v)
{
    if (FBitmap.isNull())
        return;
    FTransparent = v;
    update();
}

void TBarPopupMenu::Popup(int x, int y)
{
    popup(QPoint(x, y));
}

QRect TBarPopupMenu::itemsRect() const
{
    QRect r;
    for (QAction* a : actions())
        if (a->isVisible())
            r = r.united(actionGeometry(a));
    return r;
}

int TBarPopupMenu::TotalHeight() const
{
    int total = 0;
    for (QAction* a : actions())
        if (a->isVisible())
            total += actionGeometry(a).height();
    return total;
}

gui::TColor TBarPopupMenu::BarColor(int y) const
{
    const int total = TotalHeight();
    if (FGradientStart == FGradientEnd || total <= 0)
        return FGradientStart;  // nothing to divide by: one colour
    const gui::TColor start = gui::ColorToRGB(FGradientStart);
    const gui::TColor end = gui::ColorToRGB(FGradientEnd);
    auto channel = [&](int shift) {
        const int s = static_cast<int>((start >> shift) & 0xFF);
        const int e = static_cast<int>((end >> shift) & 0xFF);
        return static_cast<gui::TColor>((s + (e - s) * y / total) & 0xFF) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

QSize TBarPopupMenu::sizeHint() const
{
    QSize size = QMenu::sizeHint();
    if (!FVerticalText.isEmpty() && FBarWidth >= 2) {
        const QRect items = itemsRect();
        const int frame = items.isEmpty() ? 0 : items.top();
        const int text = QFontMetrics(FVerticalFont).horizontalAdvance(FVerticalText) + 8
                         + std::abs(FVerticalTextOffsetY) + (FBitmap.isNull() ? 0 : FBitmap.height());
        size.setHeight(std::max(size.height(), text + 2 * frame));
    }
    return size;
}

void TBarPopupMenu::paintEvent(QPaintEvent* event)
{
    QMenu::paintEvent(event);
    const QRect items = itemsRect();
    if (items.isEmpty() || FBarWidth < 2)
        return;
    QPainter p(this);
    const int top = items.top();
    const int itemsHeight = TotalHeight();
    // The banner runs the whole height, below the last item too when the text needs it.
    const int total = std::max(itemsHeight, height() - 2 * top);
    for (int y = 0; y < total; ++y) {
        p.setPen(gui::toQColor(BarColor(std::min(y, itemsHeight - 1))));
        p.drawLine(0, top + y, FBarWidth - 2, top + y);
    }
    int pictureHeight = FBitmap.isNull() ? 0 : FBitmap.height();
    if (!FVerticalText.isEmpty()) {
        p.save();
        p.setFont(FVerticalFont);
        p.setPen(FVerticalFontColor);
        const int h = QFontMetrics(FVerticalFont).height();
        const int x = static_cast<int>(gui::Round((FBarWidth - h) / 2.0 - 0.5)) - 1;
        int y = total + FVerticalTextOffsetY;
        if (pictureHeight > 0 && FVert == bvaBottom)
            y -= pictureHeight;
        p.setClipRect(QRect(0, top, FBarWidth, total + 1));
        // Turned by 90 degrees, reading bottom to top; the text's top edge lies at x.
        p.translate(x, top + y);
        p.rotate(-90);
        p.drawText(QPoint(0, QFontMetrics(FVerticalFont).ascent()), FVerticalText);
        p.restore();
    }
    if (!FBitmap.isNull()) {
        int y = FBitmapOffsetY;
        if (FVert == bvaBottom)
            y = total + FBitmapOffsetY - FBitmap.height();
        else if (FVert == bvaMiddle)
            y = (total - FBitmap.height()) / 2 + FBitmapOffsetY;
        int x = FBitmapOffsetX;
        if (FHorz == bhaRight)
            x = FBarWidth + FBitmapOffsetX - FBitmap.width() - 2;
        else if (FHorz == bhaCenter)
            x = (FBarWidth - FBitmap.width() - 2) / 2 + FBitmapOffsetX;
        p.drawImage(x, top + y, FBitmap);
    }
}

void TBarPopupMenu::actionEvent(QActionEvent* event)
{
    QMenu::actionEvent(event);
    update();
}

} // namespace skin

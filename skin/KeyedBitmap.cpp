#include "skin/KeyedBitmap.h"

#include <QPainter>
#include <QWidget>

namespace skin {

QColor GlyphKeyColor(const QImage& bitmap)
{
    if (bitmap.isNull())
        return QColor();
    return QColor(bitmap.pixel(0, bitmap.height() - 1));
}

QImage keyToAlpha(const QImage& bitmap, const QColor& key)
{
    QImage out = bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb k = key.rgb() & 0xFFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == k)
                line[x] = 0;
            else
                line[x] |= 0xFF000000u;
        }
    }
    return out;
}

void DrawKeyedBitmap(QPainter& canvas, int x, int y, const QColor& key, const QImage& bitmap, const QRect& source)
{
    if (bitmap.isNull())
        return;
    QRect src = source.isNull() ? bitmap.rect() : source.intersected(bitmap.rect());
    if (src.isEmpty())
        return;
    const QImage keyed = keyToAlpha(bitmap.copy(src), key);
    // Never smooth: a blended key fringe would show and no longer match the hit test.
    const bool smooth = canvas.testRenderHint(QPainter::SmoothPixmapTransform);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(QPoint(x, y), keyed);
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void PaintParentBackground(const QWidget* control, QPainter& canvas)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    const QRect area = control->geometry();
    canvas.save();
    canvas.setClipRect(QRect(QPoint(0, 0), area.size()).intersected(parent->rect().translated(-area.topLeft())));
    parent->render(&canvas, -area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
    for (QObject* child : parent->children()) {
        if (child == control)
            break;
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || sibling->isWindow() || !sibling->isVisible() || !sibling->geometry().intersects(area))
            continue;
        const QPoint offset = sibling->pos() - area.topLeft();
        sibling->render(&canvas, offset, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    canvas.restore();
}

bool keyedPixelHit(const QImage& bitmap, const QColor& key, int x, int y)
{
    if (bitmap.isNull() || !bitmap.valid(x, y))
        return false;
    return (bitmap.pixel(x, y) & 0xFFFFFF) != (key.rgb() & 0xFFFFFF);
}

} // namespace skin

#pragma once
// Skin pictures carry their own transparency: a key colour whose pixels are neither
// drawn nor hit. The key of a picture is the colour of its bottom-left pixel.
#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;

namespace skin {

QColor GlyphKeyColor(const QImage& bitmap);
// The picture with every key pixel fully transparent (scaled later only by nearest neighbour).
QImage keyToAlpha(const QImage& bitmap, const QColor& key);
// Draws the picture, or the source rectangle of it, at (x, y), leaving out every key pixel.
void DrawKeyedBitmap(QPainter& canvas, int x, int y, const QColor& key, const QImage& bitmap,
                     const QRect& source = QRect());
// True when (x, y) lies on the picture and its pixel is not the key colour.
bool keyedPixelHit(const QImage& bitmap, const QColor& key, int x, int y);

} // namespace skin

#pragma once
// Skin pictures carry their own transparency: a key colour whose pixels are neither
// drawn nor hit. The key of a picture is the colour of its bottom-left pixel.
#include <QColor>
#include <QImage>
#include <QRect>

class QPainter;
class QWidget;

namespace skin {

QColor GlyphKeyColor(const QImage& bitmap);
// The picture with every key pixel fully transparent (scaled later only by nearest neighbour).
QImage keyToAlpha(const QImage& bitmap, const QColor& key);
// Draws the picture, or the source rectangle of it, at (x, y), leaving out every key pixel.
void DrawKeyedBitmap(QPainter& canvas, int x, int y, const QColor& key, const QImage& bitmap,
                     const QRect& source = QRect());
// Paints into the canvas (in the control's coordinates) what lies under the control: its
// parent's own painting, then the visible siblings created before it that overlap it.
// The controls themselves need none of this on screen, where Qt lays each transparent
// child over what is beneath; it serves pictures made off the screen.
void PaintParentBackground(const QWidget* control, QPainter& canvas);

// True when (x, y) lies on the picture and its pixel is not the key colour.
bool keyedPixelHit(const QImage& bitmap, const QColor& key, int x, int y);

} // namespace skin

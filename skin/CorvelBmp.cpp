#include "skin/CorvelBmp.h"

#include "platform/gui/QtColor.h"
#include "platform/gui/core/Helpers.h"

#include <algorithm>

namespace skin {

TCorvelBmp::TCorvelBmp(const QImage& picture) : FImage(picture.convertToFormat(QImage::Format_RGB888)) {}

// d | t = 0 at                          | t grows toward      | step
// 0 | right column                      | left column         | 1/(width - 1)
// 1 | left column                       | right column        | 1/(width - 1)
// 2 | top row                           | bottom row          | 1/(height - 1)
// 3 | bottom row                        | top row             | 1/(height - 1)
// 4 | column width div 2 and the next   | both side edges     | 1/((width - 1) div 2)
// 5 | row height div 2 and the one above| top and bottom edges| 1/((height - 1) div 2)
// A strip too small for its step has t = 0 on its start column or row and 1 elsewhere.
double TCorvelBmp::Weight(int direction, int x, int y) const
{
    const int w = Width(), h = Height();
    int distance = 0, steps = 0;
    switch (direction) {
    case 0: distance = w - 1 - x; steps = w - 1; break;
    case 1: distance = x; steps = w - 1; break;
    case 2: distance = y; steps = h - 1; break;
    case 3: distance = h - 1 - y; steps = h - 1; break;
    case 4: {
        const int mid = w / 2;
        distance = x <= mid ? mid - x : x - mid - 1;
        steps = (w - 1) / 2;
        break;
    }
    case 5: {
        const int mid = h / 2;
        distance = y >= mid ? y - mid : mid - 1 - y;
        steps = (h - 1) / 2;
        break;
    }
    default:
        return 1.0;
    }
    if (steps <= 0)
        return distance == 0 ? 0.0 : 1.0;
    return std::min(1.0, static_cast<double>(distance) / steps);
}

template <class Other>
void TCorvelBmp::blend(int direction, Other other)
{
    for (int y = 0; y < Height(); ++y) {
        uchar* row = FImage.scanLine(y);
        for (int x = 0; x < Width(); ++x) {
            const double t = Weight(direction, x, y);
            const QRgb o = other(x, y);
            const int theirs[3] = {qRed(o), qGreen(o), qBlue(o)};
            for (int c = 0; c < 3; ++c) {
                uchar& own = row[3 * x + c];
                own = static_cast<uchar>(gui::Round(own * t + theirs[c] * (1 - t)));
            }
        }
    }
}

void TCorvelBmp::GradientMerge(gui::TColor color, int direction)
{
    const QRgb c = gui::toQRgb(color);
    blend(direction, [c](int, int) { return c; });
}

void TCorvelBmp::CrossFade(const TCorvelBmp& other, int direction)
{
    if (other.Width() != Width() || other.Height() != Height())
        return;
    blend(direction, [&other](int x, int y) { return other.FImage.pixel(x, y); });
}

} // namespace skin

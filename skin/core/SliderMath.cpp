#include "skin/core/SliderMath.h"

#include "platform/gui/core/Helpers.h"

#include <algorithm>

namespace skin {

namespace {
int round(double v)
{
    return static_cast<int>(gui::Round(v));
}
} // namespace

int TSliderAxis::ValueToPixel(int v) const
{
    const int range = MaxValue - MinValue;
    const int track = TrackLength();
    int p = 0;
    if (range != 0 && track > 0)
        p = round(static_cast<double>(track) * (v - MinValue) / range);
    return Vertical ? ClientLength - p - ThumbLength : p;
}

int TSliderAxis::PixelToValue(int p) const
{
    const int track = TrackLength();
    if (track <= 0)
        return MinValue;
    if (Vertical)
        p = ClientLength - p - ThumbLength;
    const double x = static_cast<double>(p) * (MaxValue - MinValue) / track;
    if (Smooth || Increment <= 0)
        return MinValue + round(x);
    return MinValue + Increment * (round(x) / Increment);
}

int TSliderAxis::ThumbPosition(int p) const
{
    p = std::max(0, std::min(p, TrackLength()));
    if (!Smooth && TrackLength() > 0)
        p = ValueToPixel(PixelToValue(p));
    return p;
}

int sliderStepValue(int k, int value, int minValue, int maxValue, int increment)
{
    switch (k) {
    case 1:
        return minValue;
    case 2:
        return maxValue;
    case 3:
        return increment * (value / increment + 1);
    case 4:
        return increment * (value / increment - 1);
    default:
        return value;
    }
}

std::vector<TRulerPiece> rulerPieces(int pictureLength, int edgeSize, int controlLength)
{
    const int s = pictureLength - 2 * edgeSize;
    if (pictureLength <= 0)
        return {};
    if (s <= 0)  // no middle to repeat: the picture once
        return {{0, 0, pictureLength}};
    std::vector<TRulerPiece> pieces{{0, 0, pictureLength - edgeSize}};
    const int a = controlLength - 2 * edgeSize;
    const int n = a / s;
    const int r = a % s;
    for (int i = 1; i < n; ++i)
        pieces.push_back({edgeSize, edgeSize + i * s, s});
    if (n >= 1)
        pieces.push_back({edgeSize + s - r, edgeSize + n * s, r + edgeSize});
    return pieces;
}

int tickInterval(int trackLength, int range, int step)
{
    if (step <= 0 || range <= 0)
        return std::max(1, range);
    if (range < step)
        return range;
    for (int m = step;; m += step) {
        const int c = range / m;
        if (c <= 1 || (trackLength - c - 1) / c >= 3)
            return m;
    }
}

} // namespace skin

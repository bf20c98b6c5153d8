#pragma once
// A 24-bit copy of a picture with two blends: toward a colour, and toward another picture,
// each weighted across the picture in one of six directions.
#include "platform/gui/core/Color.h"

#include <QImage>

namespace skin {

class TCorvelBmp {
public:
    TCorvelBmp() = default;
    explicit TCorvelBmp(const QImage& picture);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    const QImage& Image() const { return FImage; }

    // Weight of the own pixel in column x, row y for direction d (see the table in the .cpp).
    double Weight(int direction, int x, int y) const;
    // new = round(own * t + colour * (1 - t)), per channel.
    void GradientMerge(gui::TColor color, int direction);
    // The same against the pixel at the same place of the other picture (same size only).
    void CrossFade(const TCorvelBmp& other, int direction);

private:
    template <class Other>
    void blend(int direction, Other other);
    QImage FImage;
};

} // namespace skin

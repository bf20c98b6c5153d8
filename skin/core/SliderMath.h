#pragma once
// Value <-> pixel mapping, ruler pieces and tick spacing of the bitmap slider.
#include <vector>

namespace skin {

struct TSliderAxis {
    int RulerLength = 0;   // along the slider's orientation
    int ThumbLength = 0;
    int ClientLength = 0;  // client height; used by vertical sliders only
    bool Vertical = false;
    int MinValue = 0;
    int MaxValue = 100;
    int Increment = 10;
    bool Smooth = true;

    int TrackLength() const { return RulerLength - ThumbLength; }
    int ValueToPixel(int v) const;
    int PixelToValue(int p) const;
    // Where the thumb ends up for a wanted position (clamped to the track, snapped unless smooth).
    int ThumbPosition(int p) const;
};

// Result of Step(k) before the value writer clamps it: 1 minimum, 2 maximum, 3 up, 4 down.
int sliderStepValue(int k, int value, int minValue, int maxValue, int increment);

// One copy from the ruler picture into the stretched ruler, along its length.
struct TRulerPiece {
    int Source = 0;
    int Dest = 0;
    int Length = 0;
    bool operator==(const TRulerPiece&) const = default;
};
std::vector<TRulerPiece> rulerPieces(int pictureLength, int edgeSize, int controlLength);

// The value distance between tick marks: the smallest multiple of step whose marks are
// at least 3 pixels apart (a range narrower than step is one interval).
int tickInterval(int trackLength, int range, int step);

} // namespace skin

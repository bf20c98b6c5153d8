#pragma once
// Colour arithmetic of the themes. Every routine resolves system colours first; results are
// plain RGB values (0x00BBGGRR).
#include "platform/gui/core/Color.h"

#include <cstdint>

namespace themes {

using gui::TColor;

// Per channel (C1 x W + C2 x (255 - W)) shr 8, W in 0..255.
TColor MixColor(TColor C1, TColor C2, int W);
// Each channel + Delta, clamped to 0..255.
TColor ShiftColorChannels(TColor C, int Delta);
// Every display we paint on shows each RGB value as it is, so the nearest colour is the colour.
TColor ShiftColorNearest(TColor C, int Delta);
TColor MixColorNearest(TColor C1, TColor C2, int W);

// (76 red + 150 green + 30 blue) shr 8.
int ColorBrightness(TColor Color);
bool IsBrightnessBelow(TColor C, int T);
// P percent of C1 below 100, P per mille from 100 on; rounded.
TColor BlendColors(TColor C1, TColor C2, int P);

// Distance in the weighted space where red, green and blue count 195/255, 390/255, 65/255.
float WeightedColorDistance(TColor C1, TColor C2);
float ScaleContrastForDarkness(float K, float D);
bool ColorsContrast(TColor C, TColor Bk, bool Scaled, float K);
// Moves C along its line through black (or white) until it stands K away from Bk.
void PushColorAway(TColor& C, TColor Bk, float K);
void EnsureContrast(TColor& C, TColor Bk, float K);

// H, S and L all in 0..1.
void ColorToHSL(TColor C, double& H, double& S, double& L);
TColor HSLToColor(double H, double S, double L);

// The 32-bit pixel of a work bitmap: alpha FF, red, green, blue from the high byte down.
std::uint32_t ColorToPixel(TColor Color);

void FillLongs(std::uint32_t* P, int Count, std::uint32_t V);
// Overlapping ranges are safe.
void CopyLongs(const std::uint32_t* Src, std::uint32_t* Dst, int Count);

} // namespace themes

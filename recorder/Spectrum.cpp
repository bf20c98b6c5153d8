#include "recorder/Spectrum.h"

#include "platform/gui/core/Helpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace recorder {

Spectrum::Spectrum()
{
    PrepareSpectrum();
}

void Spectrum::PrepareSpectrum()
{
    FBackground = QImage(Width, Height, QImage::Format_RGB32);
    FBackground.fill(Qt::black);
    for (int y = 0; y < Height; y += 2)
        FBackground.setPixel(0, y, qRgb(0, 0, 0));  // the dotted edge line, black on black
    FWork = FBackground.copy();
    FStrip = QImage(3, 24, QImage::Format_RGB32);
    for (int r = 0; r < 24; ++r) {
        const int red = r <= 12 ? 255 : 255 - 10 * (r - 12);
        const int green = r <= 12 ? std::min(32 * (r + 1), 255) : 255;
        for (int x = 0; x < 3; ++x)
            FStrip.setPixel(x, r, qRgb(red, green, 0));
    }
    FShown = FBackground;
}

void Spectrum::ResetMarkers()
{
    FMarkers.fill(0.0f);
    FMarkerCounters.fill(0);
}

void Spectrum::ClearSpectrum()
{
    FChanged = FShown != FBackground;
    FShown = FBackground;
}

bool Spectrum::UpdateSpectrum(const float* fft)
{
    if (!fft) {
        FBandLevels.fill(0);
        return false;
    }
    for (int k = 0; k < Bands; ++k) {
        float peak = 0.0f;
        for (int bin = Edges[k] + 1; bin <= Edges[k + 1]; ++bin)
            peak = std::max(peak, fft[bin]);
        const double weighted = (k * 0.15 + 1.0) * double(peak) * 80.0;
        // Loud or broken input must not wrap the 16-bit level.
        const int level = static_cast<int>(std::clamp<std::int64_t>(gui::Round(std::min(weighted, 1e9)), 0, 0xFFFF));
        int current = FBandLevels[k];
        if (current >= level)
            current = current < 2 ? 0 : current - 2;
        if (current < level)
            current = level;
        FBandLevels[k] = static_cast<std::uint16_t>(current);
    }
    DrawSpectrum();
    return true;
}

void Spectrum::DrawSpectrum()
{
    // Drawn over the background in a picture of our own, so a frame allocates nothing.
    if (FWork.size() != FBackground.size() || FWork.format() != FBackground.format())
        FWork = FBackground.copy();
    else
        std::memcpy(FWork.bits(), FBackground.constBits(), std::size_t(FBackground.sizeInBytes()));
    for (int k = 0; k < Bands; ++k) {
        const int x = 4 * k + 2;
        FBandLevels[k] = std::min<std::uint16_t>(FBandLevels[k], 24);
        const int h = FBandLevels[k];
        if (h > 0) {
            // A bar of height h covers rows 24 - h .. 23 of the strip; nothing below the strip is read.
            for (int row = 24 - h; row < 24; ++row)
                for (int dx = 0; dx < 3; ++dx)
                    FWork.setPixel(x + dx, row, FStrip.pixel(dx, row));
        }
        const int m = static_cast<int>(FMarkers[k]);
        if (h >= m) {
            FMarkers[k] = static_cast<float>(h) + 0.01f;
            FMarkerCounters[k] = 0;
        } else {
            const int row = std::clamp(24 - m, 0, Height - 1);
            for (int dx = 0; dx < 3; ++dx)
                FWork.setPixel(x + dx, row, qRgb(0x7F, 0x7F, 0x7F));
            if (FMarkerCounters[k] >= 8)
                FMarkers[k] -= static_cast<float>(FMarkerCounters[k] - 8) * 0.3f;
            if (FMarkers[k] < 0.0f)
                FMarkers[k] = 0.0f;
            else
                ++FMarkerCounters[k];
        }
    }
    FChanged = FWork != FShown;
    if (FChanged)
        std::swap(FWork, FShown);
}

} // namespace recorder

#include "recorder/Spectrum.h"

#include "platform/gui/core/Helpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace recorder {

namespace {

// Each band's bar: three pixels wide, four apart; markers are grey.
constexpr int kBarWidth = 3;
constexpr QRgb kMarkerGrey = 0xFF7F7F7F;

int barLeft(int band)
{
    return 4 * band + 2;
}

} // namespace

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
    FShownFace = EmptyFace();
}

void Spectrum::ResetMarkers()
{
    FMarkers.fill(0.0f);
    FMarkerCounters.fill(0);
}

void Spectrum::ClearSpectrum()
{
    FChangedRect = Difference(FShownFace, EmptyFace());
    FShown = FBackground;
    FShownFace = EmptyFace();
}

Spectrum::Face Spectrum::EmptyFace()
{
    Face face;
    face.marker.fill(-1);
    return face;
}

void Spectrum::FeedLevels(const float* fft)
{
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
}

bool Spectrum::UpdateSpectrum(const float* fft)
{
    if (!fft) {
        FBandLevels.fill(0);
        return false;
    }
    FeedLevels(fft);
    DrawSpectrum();
    return true;
}

int Spectrum::TakeSteadyFrames(const float* const* ffts, int count)
{
    int taken = 0;
    for (; taken < count && ffts[taken]; ++taken) {
        const auto levels = FBandLevels;
        const auto markers = FMarkers;
        const auto counters = FMarkerCounters;
        FeedLevels(ffts[taken]);
        if (StepFace() != FShownFace) {
            FBandLevels = levels;
            FMarkers = markers;
            FMarkerCounters = counters;
            break;
        }
    }
    if (taken > 0)
        FChangedRect = {};
    return taken;
}

QRect Spectrum::Difference(const Face& a, const Face& b)
{
    QRect changed;
    for (int k = 0; k < Bands; ++k) {
        if (a.bar[k] == b.bar[k] && a.marker[k] == b.marker[k])
            continue;
        // Rows of the bar between the two heights, and both marker rows.
        int top = Height;
        int bottom = -1;
        if (a.bar[k] != b.bar[k]) {
            top = 24 - std::max(a.bar[k], b.bar[k]);
            bottom = 23 - std::min(a.bar[k], b.bar[k]);
        }
        for (const int row : {int(a.marker[k]), int(b.marker[k])})
            if (row >= 0 && a.marker[k] != b.marker[k]) {
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        if (bottom >= top)
            changed |= QRect(barLeft(k), top, kBarWidth, bottom - top + 1);
    }
    return changed;
}

Spectrum::Face Spectrum::StepFace()
{
    Face face;
    for (int k = 0; k < Bands; ++k) {
        FBandLevels[k] = std::min<std::uint16_t>(FBandLevels[k], 24);
        const int h = FBandLevels[k];
        face.bar[k] = static_cast<std::int8_t>(h);
        face.marker[k] = -1;
        const int m = static_cast<int>(FMarkers[k]);
        if (h >= m) {
            FMarkers[k] = static_cast<float>(h) + 0.01f;
            FMarkerCounters[k] = 0;
        } else {
            face.marker[k] = static_cast<std::int8_t>(std::clamp(24 - m, 0, Height - 1));
            if (FMarkerCounters[k] >= 8)
                FMarkers[k] -= static_cast<float>(FMarkerCounters[k] - 8) * 0.3f;
            if (FMarkers[k] < 0.0f)
                FMarkers[k] = 0.0f;
            else
                ++FMarkerCounters[k];
        }
    }
    return face;
}

void Spectrum::DrawSpectrum()
{
    Show(StepFace());
}

void Spectrum::ChangedPieces(int background, int strip, std::vector<gui::TimedFrames::Piece>& pieces) const
{
    pieces.clear();
    const QRect part = FChangedRect;
    if (part.isEmpty())
        return;
    pieces.push_back({background, part, part.topLeft(), 0});
    for (int k = 0; k < Bands; ++k) {
        const int x = barLeft(k);
        if (x > part.right() || x + kBarWidth <= part.left())
            continue;
        // As Show() draws them: the strip's own rows of the bar, then the marker over it.
        const int h = FShownFace.bar[k];
        if (h > 0)
            pieces.push_back({strip, QRect(0, 24 - h, kBarWidth, h), QPoint(x, 24 - h), 0});
        if (FShownFace.marker[k] >= 0)
            pieces.push_back({-1, QRect(x, FShownFace.marker[k], kBarWidth, 1), QPoint(), kMarkerGrey});
    }
}

void Spectrum::Show(const Face& face)
{
    // A steady signal or silence gives the frame that is shown already: nothing to draw.
    FChangedRect = Difference(FShownFace, face);
    if (FChangedRect.isEmpty())
        return;
    // Drawn over the background in a picture of our own, so a frame allocates nothing.
    if (FWork.size() != FBackground.size() || FWork.format() != FBackground.format())
        FWork = FBackground.copy();
    else
        std::memcpy(FWork.bits(), FBackground.constBits(), std::size_t(FBackground.sizeInBytes()));
    for (int k = 0; k < Bands; ++k) {
        const int x = barLeft(k);
        // A bar of height h covers rows 24 - h .. 23 of the strip; nothing below the strip is read.
        for (int row = 24 - face.bar[k]; row < 24; ++row) {
            auto* line = reinterpret_cast<QRgb*>(FWork.scanLine(row));
            const auto* strip = reinterpret_cast<const QRgb*>(FStrip.constScanLine(row));
            std::copy_n(strip, kBarWidth, line + x);
        }
        if (face.marker[k] >= 0)
            std::fill_n(reinterpret_cast<QRgb*>(FWork.scanLine(face.marker[k])) + x, kBarWidth, kMarkerGrey);
    }
    std::swap(FWork, FShown);
    FShownFace = face;
}

} // namespace recorder

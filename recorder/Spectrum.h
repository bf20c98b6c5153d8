#pragma once
// The 25-band spectrum of the main window: bars that fall back slowly and grey peak markers
// that hold, then drop with growing speed. Every frame is composed off screen.
#include "platform/gui/TimedFrames.h"

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <vector>

namespace recorder {

class Spectrum {
public:
    static constexpr int Bands = 25;
    static constexpr int Width = 102;
    static constexpr int Height = 25;
    // Bin edges: band k covers bins edge[k] + 1 .. edge[k + 1].
    static constexpr std::array<int, Bands + 1> Edges = {0,  1,  2,  3,  6,  12, 18, 24,  30,  36,  42,  48,  54,
                                                         60, 66, 72, 78, 84, 90, 96, 102, 108, 120, 132, 156, 180};

    Spectrum();

    void PrepareSpectrum();
    // One tick: fft holds 256 magnitudes, or is null when none are available yet
    // (the levels restart from 0 and the picture stays as it was). True when a frame was drawn.
    bool UpdateSpectrum(const float* fft);
    // The next ticks' spectra, known ahead: those that leave the picture as it is are taken
    // now, each as its tick would, up to the first that changes it. Returns how many were
    // taken: the display may sleep through that many ticks.
    int TakeSteadyFrames(const float* const* ffts, int count);
    void DrawSpectrum();
    void ClearSpectrum();
    void ResetMarkers();

    // What the paint box shows, and whether the last frame or clearing changed it: the
    // rectangle of the picture that differs from the one before (empty when none).
    const QImage& picture() const { return FShown; }
    bool Changed() const { return !FChangedRect.isEmpty(); }
    QRect ChangedRect() const { return FChangedRect; }
    const QImage& colourStrip() const { return FStrip; }
    const QImage& background() const { return FBackground; }
    // The changed rectangle of the picture as pieces for the display server to put together,
    // given its numbers for the background and the colour strip: what Show() drew there.
    void ChangedPieces(int background, int strip, std::vector<gui::TimedFrames::Piece>& pieces) const;

    std::array<std::uint16_t, Bands> FBandLevels{};
    std::array<float, Bands> FMarkers{};
    std::array<int, Bands> FMarkerCounters{};

private:
    // What a frame shows: each band's bar height and its marker's row (-1: none).
    struct Face {
        std::array<std::int8_t, Bands> bar{};
        std::array<std::int8_t, Bands> marker{};
        bool operator==(const Face&) const = default;
    };
    static Face EmptyFace();
    static QRect Difference(const Face& a, const Face& b);
    void FeedLevels(const float* fft);
    Face StepFace();  // the bars and markers one frame on
    void Show(const Face& face);

    Face FShownFace = EmptyFace();
    QImage FBackground;
    QImage FWork;
    QImage FStrip;
    QImage FShown;
    QRect FChangedRect;
};

} // namespace recorder

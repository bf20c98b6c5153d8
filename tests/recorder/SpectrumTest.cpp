#include "recorder/Spectrum.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <array>
#include <cstdint>
#include <vector>

using recorder::Spectrum;

namespace {

constexpr QRgb Grey = qRgb(0x7F, 0x7F, 0x7F);

std::array<float, 256> silence()
{
    std::array<float, 256> fft{};
    return fft;
}

// The rows of column x (0 = top) that hold the grey marker.
std::vector<int> markerRows(const QImage& img, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        if (img.pixel(x, y) == Grey)
            rows.push_back(y);
    return rows;
}

int barHeight(const QImage& img, int x)
{
    int h = 0;
    for (int y = img.height() - 1; y >= 0; --y)
        if (qGreen(img.pixel(x, y)) > 0 && img.pixel(x, y) != Grey)
            ++h;
    return h;
}

} // namespace

TEST(Spectrum, ColourStripRunsFromOrangeRedAtTheTopToYellowGreenAtTheBottom)
{
    Spectrum s;
    const QImage& strip = s.colourStrip();
    ASSERT_EQ(strip.size(), QSize(3, 24));
    EXPECT_EQ(strip.pixel(0, 0), qRgb(255, 32, 0));
    EXPECT_EQ(strip.pixel(1, 7), qRgb(255, 255, 0));
    EXPECT_EQ(strip.pixel(2, 12), qRgb(255, 255, 0));
    EXPECT_EQ(strip.pixel(0, 13), qRgb(245, 255, 0));
    EXPECT_EQ(strip.pixel(2, 23), qRgb(145, 255, 0));
    EXPECT_EQ(s.picture().size(), QSize(102, 25));
}

TEST(Spectrum, EachBinFeedsItsBandWithTheBandsWeight)
{
    struct Case { int bin; int band; };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {6, 3}, {7, 4}, {12, 4}, {13, 5}, {103, 20}, {108, 20},
                          {109, 21}, {120, 21}, {121, 22}, {133, 23}, {157, 24}, {180, 24}};
    for (const Case& c : cases) {
        Spectrum s;
        auto fft = silence();
        fft[c.bin] = 0.01f;  // level = round((band * 0.15 + 1) * 0.8)
        ASSERT_TRUE(s.UpdateSpectrum(fft.data()));
        for (int k = 0; k < Spectrum::Bands; ++k) {
            const int want = k == c.band ? int(std::lround((k * 0.15 + 1) * 0.8)) : 0;
            EXPECT_EQ(s.FBandLevels[k], want) << "bin " << c.bin << " band " << k;
        }
    }
    // Bins 0 and above 180 belong to no band.
    Spectrum s;
    auto fft = silence();
    fft[0] = fft[181] = fft[255] = 1.0f;
    s.UpdateSpectrum(fft.data());
    for (int k = 0; k < Spectrum::Bands; ++k)
        EXPECT_EQ(s.FBandLevels[k], 0);
}

TEST(Spectrum, AfterALoudFrameBarsFallByTwoAndTheMarkerHoldsThenFallsFasterAndVanishes)
{
    Spectrum s;
    auto fft = silence();
    fft[1] = 1e6f;  // far above the top: must neither wrap nor read outside the strip
    ASSERT_TRUE(s.UpdateSpectrum(fft.data()));
    EXPECT_EQ(barHeight(s.picture(), 2), 24);
    EXPECT_EQ(s.picture().pixel(2, 0), qRgb(255, 32, 0));
    EXPECT_EQ(s.picture().pixel(2, 24), qRgb(0, 0, 0)) << "no row below the strip is drawn";

    const auto quiet = silence();
    std::vector<std::vector<int>> rows;
    std::vector<int> bars;
    for (int frame = 1; frame <= 23; ++frame) {
        s.UpdateSpectrum(quiet.data());
        rows.push_back(markerRows(s.picture(), 2));
        bars.push_back(s.FBandLevels[0]);
    }
    for (int frame = 1; frame <= 10; ++frame)
        EXPECT_EQ(rows[frame - 1], std::vector<int>{0}) << "frame " << frame;  // holds
    EXPECT_EQ(rows[10], std::vector<int>{1});   // frame 11: first visible drop
    EXPECT_EQ(rows[20], std::vector<int>{20});  // frame 21: falling ever faster
    EXPECT_TRUE(rows[21].empty());              // frame 22: gone
    EXPECT_TRUE(rows[22].empty());
    EXPECT_EQ(bars[0], 22);
    EXPECT_EQ(bars[10], 2);
    EXPECT_EQ(bars[11], 0);
}

TEST(Spectrum, ARisingBarPushesItsMarkerUpAndRestartsTheHold)
{
    Spectrum s;
    auto fft = silence();
    fft[2] = 10.0f / (1.15f * 80.0f);  // band 1 at level 10
    s.UpdateSpectrum(fft.data());
    const auto quiet = silence();
    for (int i = 0; i < 9; ++i)
        s.UpdateSpectrum(quiet.data());
    ASSERT_EQ(markerRows(s.picture(), 6), std::vector<int>{14});
    fft[2] = 20.0f / (1.15f * 80.0f);
    s.UpdateSpectrum(fft.data());
    EXPECT_TRUE(markerRows(s.picture(), 6).empty()) << "the bar covers its marker";
    EXPECT_EQ(s.FMarkerCounters[1], 0);
    s.UpdateSpectrum(quiet.data());
    EXPECT_EQ(markerRows(s.picture(), 6), std::vector<int>{4});
}

TEST(Spectrum, WithoutFftDataLevelsRestartAndThePictureStays)
{
    Spectrum s;
    auto fft = silence();
    fft[7] = 0.1f;
    s.UpdateSpectrum(fft.data());
    const QImage before = s.picture();
    EXPECT_FALSE(s.UpdateSpectrum(nullptr));
    EXPECT_EQ(s.picture(), before);
    for (int k = 0; k < Spectrum::Bands; ++k)
        EXPECT_EQ(s.FBandLevels[k], 0);
    s.ClearSpectrum();
    EXPECT_EQ(barHeight(s.picture(), 18), 0);
}

// The window repaints the spectrum only for a frame that differs from the one shown.
TEST(Spectrum, ASteadySignalOrSilenceSettlesIntoAnUnchangedPicture)
{
    Spectrum s;
    auto tone = silence();
    tone[7] = 0.1f;
    ASSERT_TRUE(s.UpdateSpectrum(tone.data()));
    EXPECT_TRUE(s.Changed()) << "the first bar";
    const QImage first = s.picture();
    s.UpdateSpectrum(tone.data());
    EXPECT_FALSE(s.Changed()) << "the same tone again";
    EXPECT_EQ(s.picture(), first);

    const auto quiet = silence();
    int changed = 0;
    int last = -1;
    for (int frame = 0; frame < 60; ++frame) {
        s.UpdateSpectrum(quiet.data());
        if (s.Changed()) {
            ++changed;
            last = frame;
        }
    }
    EXPECT_GT(changed, 6) << "the bar and its marker fall over several frames";
    EXPECT_LT(last, 40) << "silence settles";
    EXPECT_EQ(first.pixel(18, 23), s.colourStrip().pixel(0, 23)) << "an earlier copy keeps its frame";
    s.ClearSpectrum();
    EXPECT_FALSE(s.Changed()) << "already empty";
    s.UpdateSpectrum(tone.data());
    s.ClearSpectrum();
    EXPECT_TRUE(s.Changed());
    EXPECT_EQ(barHeight(s.picture(), 18), 0);
}

// Spectra known ahead (their audio has come already) are taken for as long as they leave the
// picture as it is: taking k of them leaves the spectrum as k ticks would, and the first
// frame that would change the picture is left to its own tick.
TEST(Spectrum, SteadyFramesAheadAreTakenAsTheirTicksWouldTakeThem)
{
    auto tone = silence();
    tone[7] = 0.1f;  // band 4 at level 13
    auto loud = silence();
    loud[7] = 0.2f;
    auto small = silence();
    small[2] = 6.0f / (1.15f * 80.0f);  // band 1 at level 6
    const auto quiet = silence();
    using Frames = std::vector<const float*>;
    struct Case {
        const char* name;
        Frames lead;   // drawn tick by tick first
        Frames ahead;
        int least, most;  // how many are taken
    } cases[] = {
        {"a steady tone", {tone.data()}, {tone.data(), tone.data(), tone.data(), tone.data(), tone.data()}, 5, 5},
        {"silence", {quiet.data()}, {quiet.data(), quiet.data(), quiet.data()}, 3, 3},
        {"the tone stops: the bar falls", {tone.data(), tone.data()}, {quiet.data(), quiet.data()}, 0, 0},
        {"a louder frame after two", {tone.data()}, {tone.data(), tone.data(), loud.data(), tone.data()}, 2, 2},
        {"the list ends early", {tone.data()}, {tone.data(), nullptr, tone.data()}, 1, 1},
        // The marker holds over the fallen bar for a while, then falls: its hold counts on.
        {"a marker holding", {small.data(), quiet.data(), quiet.data(), quiet.data()},
         Frames(12, quiet.data()), 1, 11},
    };
    for (const Case& c : cases) {
        Spectrum s, ticked;
        for (const float* f : c.lead) {
            s.UpdateSpectrum(f);
            ticked.UpdateSpectrum(f);
        }
        const QImage before = s.picture();
        const int taken = s.TakeSteadyFrames(c.ahead.data(), int(c.ahead.size()));
        EXPECT_GE(taken, c.least) << c.name;
        EXPECT_LE(taken, c.most) << c.name;
        EXPECT_EQ(s.picture(), before) << c.name;
        EXPECT_FALSE(taken > 0 && s.Changed()) << c.name;
        for (int k = 0; k < taken; ++k) {
            ticked.UpdateSpectrum(c.ahead[std::size_t(k)]);
            EXPECT_FALSE(ticked.Changed()) << c.name << ": frame " << k << " would have changed the picture";
        }
        EXPECT_EQ(s.FBandLevels, ticked.FBandLevels) << c.name;
        EXPECT_EQ(s.FMarkers, ticked.FMarkers) << c.name;
        EXPECT_EQ(s.FMarkerCounters, ticked.FMarkerCounters) << c.name;
        // The frame after them is drawn by its tick as it would have been.
        if (taken < int(c.ahead.size()) && c.ahead[std::size_t(taken)]) {
            s.UpdateSpectrum(c.ahead[std::size_t(taken)]);
            ticked.UpdateSpectrum(c.ahead[std::size_t(taken)]);
            EXPECT_TRUE(ticked.Changed()) << c.name << ": a frame that changes nothing was left to its tick";
            EXPECT_EQ(s.picture(), ticked.picture()) << c.name;
        }
    }
}

// Over a run of changing spectra (loud, falling, silent, peaks in other bands), the pieces a
// frame is sent as, drawn over the picture before it, give the new picture exactly.
TEST(Spectrum, AFramesPiecesDrawnOverTheLastPictureGiveTheNewOne)
{
    Spectrum s;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    int changed = 0;
    for (int frame = 0; frame < 400; ++frame) {
        std::array<float, 256> fft{};
        const int phase = frame / 40 % 4;  // loud, falling in silence, sparse peaks, loud in the high bands
        for (std::size_t bin = 0; bin < fft.size(); ++bin) {
            if (phase == 0)
                fft[bin] = next() * 0.4f;
            else if (phase == 2 && next() < 0.05f)
                fft[bin] = next() * 0.5f;
            else if (phase == 3 && bin > 60)
                fft[bin] = next() * 0.3f;
        }
        const QImage before = s.picture().copy();
        s.UpdateSpectrum(fft.data());
        if (!s.Changed())
            continue;
        ++changed;
        std::vector<gui::TimedFrames::Piece> pieces;
        s.ChangedPieces(0, 1, pieces);
        QImage composed = before;
        {
            QPainter p(&composed);
            p.setClipRect(s.ChangedRect());
            for (const auto& piece : pieces) {
                if (piece.picture < 0)
                    p.fillRect(piece.from, QColor(piece.colour));
                else
                    p.drawImage(piece.to, piece.picture == 0 ? s.background() : s.colourStrip(), piece.from);
            }
        }
        ASSERT_EQ(composed, s.picture()) << "frame " << frame << ", changed " << s.ChangedRect().x() << ","
                                         << s.ChangedRect().y() << " " << s.ChangedRect().width() << "x"
                                         << s.ChangedRect().height();
    }
    EXPECT_GT(changed, 100);
}

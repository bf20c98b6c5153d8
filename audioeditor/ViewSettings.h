#pragma once
// The view's settings as values: the two scales and the 17 colours. The widget reads them when
// it paints; changed() tells it to repaint.
#include "audioeditor/IAudioEditor2.h"

#include <array>
#include <functional>

namespace audioeditor {

class ScaleSettings : public IAudioEditor2Scale {
public:
    // Horizontal: 1 samples, 2 milliseconds. Vertical: 1 samples, 2 normal value, 3 dB.
    explicit ScaleSettings(int typeCount);
    QString Font() const override { return FFont; }
    void SetFont(const QString& font) override;
    int ScaleType() const override { return FType; }
    void SetScaleType(int value) override;
    bool Visible() const override { return FVisible; }
    void SetVisible(bool value) override;
    bool Grid() const override { return FGrid; }
    void SetGrid(bool value) override;
    int Orientation() const override { return FOrientation; }
    void SetOrientation(int value) override;
    std::function<void()> changed;

private:
    void notify();
    int FTypeCount;
    QString FFont;
    int FType = 1;
    bool FVisible = true;
    bool FGrid = true;
    int FOrientation = 1;
};

class ColorSettings : public IAudioEditor2Colors {
public:
    enum Item : std::uint8_t {
        ciFont, ciSelectedDigitalWaveform, ciSelectedCenterLine, ciSelectedBackground, ciSelectedAnalogWaveform,
        ciScale, ciPlayCursor, ciGrid, ciDigitalWaveform, ciCursor, ciCenterLine, ciBoundary, ciBackground,
        ciAnalogWaveform, ciCueMarker, ciRangeMarker, ciRangeMarkerBackground, ciCount
    };
    ColorSettings();
    gui::TColor color(Item item) const { return FColors[item]; }
    void setColor(Item item, gui::TColor c);
    std::function<void()> changed;

#define AE_COLOR(Name, Item)                                     \
    gui::TColor Name() const override { return FColors[Item]; }  \
    void Set##Name(gui::TColor c) override { setColor(Item, c); }
    AE_COLOR(FontColor, ciFont)
    AE_COLOR(SelectedDigitalWaveform, ciSelectedDigitalWaveform)
    AE_COLOR(SelectedCenterLine, ciSelectedCenterLine)
    AE_COLOR(SelectedBackground, ciSelectedBackground)
    AE_COLOR(SelectedAnalogWaveform, ciSelectedAnalogWaveform)
    AE_COLOR(ScaleColor, ciScale)
    AE_COLOR(PlayCursor, ciPlayCursor)
    AE_COLOR(GridColor, ciGrid)
    AE_COLOR(DigitalWaveform, ciDigitalWaveform)
    AE_COLOR(CursorColor, ciCursor)
    AE_COLOR(CenterLine, ciCenterLine)
    AE_COLOR(Boundary, ciBoundary)
    AE_COLOR(Background, ciBackground)
    AE_COLOR(AnalogWaveform, ciAnalogWaveform)
    AE_COLOR(CueMarker, ciCueMarker)
    AE_COLOR(RangeMarker, ciRangeMarker)
    AE_COLOR(RangeMarkerBackground, ciRangeMarkerBackground)
#undef AE_COLOR

private:
    std::array<gui::TColor, ciCount> FColors;
};

} // namespace audioeditor

#include "audioeditor/ViewSettings.h"

namespace audioeditor {

ScaleSettings::ScaleSettings(int typeCount) : FTypeCount(typeCount) {}

void ScaleSettings::notify()
{
    if (changed)
        changed();
}

void ScaleSettings::SetFont(const QString& font)
{
    FFont = font;
    notify();
}

void ScaleSettings::SetScaleType(int value)
{
    if (value < 1 || value > FTypeCount)
        throw gui::Exception(QStringLiteral("Invalid scale type %1").arg(value));
    FType = value;
    notify();
}

void ScaleSettings::SetVisible(bool value)
{
    FVisible = value;
    notify();
}

void ScaleSettings::SetGrid(bool value)
{
    FGrid = value;
    notify();
}

void ScaleSettings::SetOrientation(int value)
{
    if (value < 1 || value > 2)
        throw gui::Exception(QStringLiteral("Invalid scale orientation %1").arg(value));
    FOrientation = value;
    notify();
}

ColorSettings::ColorSettings()
{
    using gui::RGB;
    FColors[ciFont] = RGB(255, 255, 255);
    FColors[ciSelectedDigitalWaveform] = RGB(0, 0, 0);
    FColors[ciSelectedCenterLine] = RGB(64, 64, 64);
    FColors[ciSelectedBackground] = RGB(255, 255, 255);
    FColors[ciSelectedAnalogWaveform] = RGB(0, 0, 128);
    FColors[ciScale] = RGB(192, 192, 192);
    FColors[ciPlayCursor] = RGB(255, 255, 0);
    FColors[ciGrid] = RGB(48, 48, 48);
    FColors[ciDigitalWaveform] = RGB(0, 255, 0);
    FColors[ciCursor] = RGB(255, 0, 0);
    FColors[ciCenterLine] = RGB(0, 128, 0);
    FColors[ciBoundary] = RGB(128, 128, 128);
    FColors[ciBackground] = RGB(0, 0, 0);
    FColors[ciAnalogWaveform] = RGB(0, 192, 255);
    FColors[ciCueMarker] = RGB(255, 128, 0);
    FColors[ciRangeMarker] = RGB(255, 0, 255);
    FColors[ciRangeMarkerBackground] = RGB(64, 0, 64);
}

void ColorSettings::setColor(Item item, gui::TColor c)
{
    FColors[item] = c;
    if (changed)
        changed();
}

} // namespace audioeditor

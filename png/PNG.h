#pragma once
// Start-up and shut-down of the PNG pictures: the chunk classes and the "PNG" picture format.
#include "platform/gui/Picture.h"
#include "png/core/PNGObject.h"

namespace png
{

// A PNG picture as the picture system sees it.
class TPNGGraphic final : public gui::TGraphic
{
public:
    void Draw(gui::Canvas& canvas, const gui::TRect& rect) const override { FPicture.Draw(canvas, rect); }
    bool GetEmpty() const override { return FPicture.GetEmpty(); }
    int GetWidth() const override { return FPicture.GetWidth(); }
    int GetHeight() const override { return FPicture.GetHeight(); }
    bool GetTransparent() const override { return FPicture.GetTransparent(); }
    void LoadFromFile(const QString& path) override { FPicture.LoadFromFile(path); }
    void SaveToFile(const QString& path) override { FPicture.SaveToFile(path); }
    TPNGObject& Picture() { return FPicture; }

private:
    TPNGObject FPicture;
};

// Fills the chunk class registry and registers "PNG", "Portable Network Graphics".
void initialize();
// Unregisters the format and frees the registry.
void shutdown();

} // namespace png

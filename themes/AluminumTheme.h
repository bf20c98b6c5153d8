#pragma once
// Brushed metal in fixed greys: textured toolbars and docks, rounded anti-aliased button
// frames, engraved glyphs, a dotted metal grip; items coloured by the state tables on grey
// tones and the selection's hue. Registered as "Aluminum".
#include "themes/DefaultTheme.h"
#include "themes/GlyphList.h"
#include "themes/ItemStates.h"
#include "themes/OfficeXPTheme.h"

namespace themes {

class TTBKAluminumTheme : public TTBKDefaultTheme {
public:
    explicit TTBKAluminumTheme(const QString& AName);

    void BuildColors() override;

    // The fixed tones.
    static constexpr TColor Light = 0xDFDFDF;
    static constexpr TColor Mid = 0xC7C7C7;
    static constexpr TColor Dark = 0x9F9F9F;
    static constexpr int TextureAmplitude = 12;
    static constexpr int DockTextureAmplitude = 8;

    TColor Hue = gui::clNone;
    TColor DockFace = gui::clNone;
    TColor MenuBarFace = gui::clNone;
    TColor RaisedFace = gui::clNone;
    TColor PopupFace = gui::clNone;
    TColor PopupFrame = gui::clNone;
    TColor SeparatorColor = gui::clNone;
    FloatingColors FloatingActive, FloatingInactive, DockPanelActive, DockPanelInactive;
    ItemStateTables States;

    static int InstanceCount();
    static const gui::ImageList* SharedGlyphs();

    TPoint ImageOffset(Canvas& canvas, const ItemDrawInfo& Info, const ImageList* Images) override;
    TColor ItemBackColor(const ItemDrawInfo& Info) override;
    TColor ItemTextColor(const ItemDrawInfo& Info) override;
    TColor ImageBackColor(const ItemDrawInfo& Info) override;
    ViewFaces Faces() override;
    void DrawBackground(Canvas& canvas, const TRect& DockRect, const TRect& Rect, const TRect& ClipRect, TColor Color,
                        bool Transparent, std::uint32_t ViewKind) override;
    void DrawButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawItemCaption(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, const QString& Caption,
                         unsigned Format, bool Rotated) override;
    void DrawCheckMark(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawChevron(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawEditFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, const EditFrameInfo& Edit) override;
    void DrawEditButton(Canvas& canvas, const TRect& Rect, const EditButtonInfo& Button,
                        const ItemDrawInfo& Info) override;
    void DrawDockBackground(Canvas& canvas, const TRect& Rect, const TRect& ClipRect, int Side) override;
    void DrawDockPanelFrame(Canvas& canvas, const TRect& Rect, const DockPanelInfo& Panel) override;
    void DrawDropDownArrow(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawFloatingFrame(Canvas& canvas, const TRect& Rect, const FloatingFrameInfo& Info) override;
    void DrawControlFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawItemImage(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, const ImageList* Images,
                       int ImageIndex) override;
    void DrawMDIButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int ButtonKind) override;
    void DrawMenuItem(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawMenuItemFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawScrollButton(Canvas& canvas, const TRect& Rect, bool Pressed, int Direction) override;
    void DrawPopupFrame(Canvas& canvas, const TRect& Rect, const PopupFrameInfo& Info) override;
    void DrawSeparator(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, bool Horizontal,
                       bool LineBreak) override;
    void DrawToolbarFrame(Canvas& canvas, const TRect& Rect, const ToolbarFrameInfo& Info) override;
    void DrawToggleControl(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int Flags, int Kind) override;
    void DrawStatusBarPart(Canvas& canvas, const TRect& Rect, int Part) override;

private:
    struct Resources {
        TbkGlyphList Glyphs;
        // The texture cache is the metal's: the last instance lets it go.
        ~Resources();
    };
    SharedByInstances<Resources> FShared;
};

// Corner sizes of a rounded frame: top-left, top-right, bottom-left, bottom-right (0 to 3).
struct Corners {
    int TL = 0, TR = 0, BL = 0, BR = 0;
    static constexpr Corners All(int k) { return {k, k, k, k}; }
};

// A one-pixel frame inside R whose corners are rounded by anti-aliased pixels of the colour
// over what lies below.
void RoundFrame(Canvas& canvas, const TRect& R, Corners K, TColor Color);
// R filled and outlined in the colour, its corners cut as RoundFrame rounds them.
void RoundFill(Canvas& canvas, const TRect& R, Corners K, TColor Color);
// Top and left lines in TopLeft, bottom and right in BottomRight; the corner pixels are the
// corner's colour mixed toward Toward by their alpha.
void RoundFrame3D(Canvas& canvas, const TRect& R, Corners K, TColor TopLeft, TColor BottomRight, TColor Toward);
// The pixels of a rounded corner of size K (1 to 3): offsets from the corner inward and alphas.
struct CornerPixel {
    int DX, DY, Alpha;
};
std::span<const CornerPixel> CornerPixels(int K);

} // namespace themes

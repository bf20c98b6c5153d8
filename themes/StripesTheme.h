#pragma once
// A light variant of the classic look: thin horizontal stripes on toolbars and popups,
// chamfered button frames on checkerboard faces, dotted drag handles, popups with shadow
// windows. Registered as "Stripes".
#include "themes/DefaultTheme.h"
#include "themes/GlyphList.h"

namespace themes {

class TTBKStripesTheme : public TTBKDefaultTheme {
public:
    explicit TTBKStripesTheme(const QString& AName);

    void BuildColors() override;

    TColor PanelFace = gui::clNone;
    TColor LineColor = gui::clNone;

    // Instances alive and their shared glyph list (null without instances), for tests.
    static int InstanceCount();
    static const gui::ImageList* SharedGlyphs();

    ItemTexts Texts() override;
    ViewFaces Faces() override;
    void DrawBackground(Canvas& canvas, const TRect& DockRect, const TRect& Rect, const TRect& ClipRect, TColor Color,
                        bool Transparent, std::uint32_t ViewKind) override;
    void DrawButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) override;
    void DrawItemCaption(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, const QString& Caption,
                         unsigned Format, bool Rotated) override;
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

    // The dotted fill of grips and caption bands: V under the dots unless clNone; R loses
    // Inset on each side, and the dots cover a centred area of 4k + 2 pixels each way.
    void FillDots(Canvas& canvas, TRect R, TColor V, int Inset);

private:
    struct Resources {
        TbkGlyphList Glyphs;
        // The 8 x 8 dot bitmap, and the colour it was last filled with.
        QImage Dots{8, 8, QImage::Format_RGB32};
        TColor DotsColor = gui::clNone;
    };
    SharedByInstances<Resources> FShared;
};

// A one-pixel closed outline of R (right and bottom edges one pixel inside) whose left
// corners are cut by A pixels and right corners by B.
void ChamferFrame(Canvas& canvas, const TRect& R, int A, TColor Color, int B);

} // namespace themes

#pragma once
// A flat look: light toolbars, white-ish popups with a darker image gutter, items highlighted
// by a framed, tinted box, popups joined seamlessly to the button that opened them, hot images
// lifted over a soft shadow. Registered as "OfficeXP".
#include "themes/GlyphList.h"
#include "themes/ItemStates.h"
#include "themes/Theme.h"

namespace themes {

// Border, caption fill and caption text of a floating window.
struct FloatingColors {
    TColor Border = gui::clNone;
    TColor CaptionFill = gui::clNone;
    TColor CaptionText = gui::clNone;
};

class TTBKOfficeXPTheme : public TTBKTheme {
public:
    explicit TTBKOfficeXPTheme(const QString& AName);
    ~TTBKOfficeXPTheme() override;

    void Dispatch(gui::MessageEvent& Message) override;
    virtual void BuildColors();

    TColor MenuBarFace = gui::clNone;
    TColor ToolbarFace = gui::clNone;
    TColor PopupFace = gui::clNone;
    TColor DockPanelFace = gui::clNone;
    TColor PopupFrame = gui::clNone;
    TColor GripColor = gui::clNone;
    TColor ToolbarSeparator = gui::clNone;
    TColor MenuSeparator = gui::clNone;
    FloatingColors FloatingActive, FloatingInactive, DockPanelActive, DockPanelInactive;
    ItemStateTables States;

    static int InstanceCount();
    static const gui::ImageList* SharedGlyphs();

    TPoint ImageOffset(Canvas& canvas, const ItemDrawInfo& Info, const ImageList* Images) override;
    TColor ItemBackColor(const ItemDrawInfo& Info) override;
    TColor ItemTextColor(const ItemDrawInfo& Info) override;
    TColor ImageBackColor(const ItemDrawInfo& Info) override;
    ViewFaces Faces() override;
    void ViewMarginsFor(std::uint32_t ViewKind, EdgeMargins& Margins) override;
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
    };
    SharedByInstances<Resources> FShared;
};

} // namespace themes

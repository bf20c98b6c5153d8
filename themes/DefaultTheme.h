#pragma once
// The classic look: system colours and 3-D edges. Registered as "Default"; the theme the
// editor starts with and the base of two other looks.
#include "themes/Theme.h"

#include <QFont>

namespace themes {

// The text colours of the classic looks' items, one row per look: chosen by whether an item
// reads as a menu item or as a button, and by its state.
struct ItemTexts {
    TColor Button = gui::clBtnText;
    TColor MenuItem = gui::clMenuText;
    TColor HotMenuItem = gui::clHighlightText;
    TColor Disabled = gui::clGrayText;
    TColor DisabledKeyboardMenuItem = gui::clGrayText; // disabled, reached with the keyboard
    TColor InactiveMenuBar = gui::clGrayText;          // while the application is not active
    bool MenuBarReadsAsMenu = false;                   // menu bar items take the menu item colours
};

// The classic look's margins and metrics, the row the looks built on it start from.
LookTable DefaultLookTable();

class TTBKDefaultTheme : public TTBKTheme {
public:
    explicit TTBKDefaultTheme(const QString& AName, LookTable ATable = DefaultLookTable());
    ~TTBKDefaultTheme() override;

    void Dispatch(gui::MessageEvent& Message) override;
    virtual void BuildColors();

    TColor ToolbarFace = gui::clBtnFace;
    TColor ToolbarText = gui::clBtnText;
    TColor StatusBarFace = gui::clBtnFace;
    TColor DockPanelFace = gui::clBtnFace;

    // The look's row of item text colours, built from its current colours.
    virtual ItemTexts Texts();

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
};

// The caption font of floating toolbars and dock panels (made by themes::initialize()).
const QFont& SmallCaptionFont();
void CreateSmallCaptionFont();
void FreeSmallCaptionFont();
// Text in the small caption font on a clear background.
void DrawCaptionText(Canvas& canvas, TRect Rect, const QString& Text, TColor Color, unsigned Format);
// An edit frame's buttons at the right end of Inner, Width wide: a drop-down, or two spin halves.
void DrawEditButtons(TTBKTheme& Theme, Canvas& canvas, const TRect& Inner, int Width, const ItemDrawInfo& Info,
                     const EditFrameInfo& Edit);

} // namespace themes

#pragma once
// The contract between the themed toolbar and menu classes and the look of the program: the
// records a caller fills for each call (value-initialised, so unset fields are 0), the view
// kinds, and the abstract theme every look implements.
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/core/Messages.h"

#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class QWidget;

namespace themes {

using gui::Canvas;
using gui::ImageList;
using gui::TColor;
using gui::TPoint;
using gui::TRect;

// Messages of the theme interface.
constexpr int WM_VIEW_KIND = gui::WM_USER + 237;      // 1261: Result is the asked view's kind
constexpr int WM_EFFECTIVE_COLOR = gui::WM_USER + 238; // 1262: WParam the colour, Result 1
constexpr int WM_THEME_NOTICE = gui::WM_USER + 312;   // 1336: manager -> themes and the nexus
constexpr int WM_THEME_CHANGED = gui::WM_USER + 314;  // 1338: nexus -> toolbars, docks, switchers

// WM_THEME_NOTICE codes.
constexpr int ThemeNoticeBeginChange = 1;
constexpr int ThemeNoticeRebuildColors = 2;
constexpr int ThemeNoticeEndChange = 3;
constexpr int ThemeNoticeAppActivated = 4;
constexpr int ThemeNoticeAppDeactivated = 5;

// View kinds, and the modifiers added to a toolbar's.
constexpr std::uint32_t vkToolbar = 0x1001;
constexpr std::uint32_t vkMenuBar = 0x1002;
constexpr std::uint32_t vkPopupMenu = 0x2001;
constexpr std::uint32_t vkControlHost = 0x2002;
constexpr std::uint32_t vkToolBoxPopup = 0x2004;
constexpr std::uint32_t vkChevronPopup = 0x2008;
constexpr std::uint32_t vkDockPanel = 0x4000;
constexpr std::uint32_t vkStatusBar = 0x10000;
constexpr std::uint32_t vkFloating = 0x0800;
constexpr std::uint32_t vkResizable = 0x0400;
constexpr std::uint32_t vkOpaqueItems = 0x0200;
// The group bits alone: any toolbar, any popup.
constexpr std::uint32_t vkAnyToolbar = 0x1000;
constexpr std::uint32_t vkAnyPopup = 0x2000;

// Kinds are compared by mask: every bit of Mask must be set (0 matches nothing but 0).
constexpr bool IsViewKind(std::uint32_t Kind, std::uint32_t Mask)
{
    return (Kind & Mask) == Mask;
}

// ItemDrawInfo.ItemFlags bits.
constexpr std::uint32_t ifToolbarStyle = 0x01;
constexpr std::uint32_t ifSubmenu = 0x04;
constexpr std::uint32_t ifSplit = 0x08;
constexpr std::uint32_t ifDesigning = 0x10;
constexpr std::uint32_t ifAppActive = 0x20;
constexpr std::uint32_t ifRadio = 0x40;

struct ItemDrawInfo {
    std::uint32_t ViewKind = 0;
    std::uint32_t ItemFlags = 0;
    bool Enabled = false;
    bool Pushed = false;
    std::uint8_t HoverKind = 0; // 0 none, 1 keyboard (selected but disabled), 2 mouse
    bool Checked = false;
    bool HasImage = false;
    int ImageWidth = 0;
    int ImageHeight = 0;
    bool Vertical = false;
    std::uint8_t SplitPart = 0; // 0 plain, 1 button with arrow, 2 split main part, 3 split arrow part
    bool SubmenuOpen = false;
    int MenuImageColumn = 0;
};

// The StateFlags of the item events: 1 disabled, 2 hot, 4 pushed, 8 checked.
enum ItemStateFlag : std::uint8_t { isDisabled = 1, isHot = 2, isPushed = 4, isChecked = 8 };
int ItemStateFlags(const ItemDrawInfo& Info);

struct EdgeMargins {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
    friend constexpr bool operator==(const EdgeMargins&, const EdgeMargins&) = default;
};

struct PopupFrameInfo {
    QWidget* WindowHandle = nullptr;
    std::uint32_t ViewKind = 0;
    TRect ParentRect; // the opening item, in the popup's own coordinates; empty when unknown
    TPoint BorderSize;
};

enum TDragHandleStyle : std::uint8_t { dhDouble, dhNone, dhSingle };

struct ToolbarFrameInfo {
    QWidget* WindowHandle = nullptr;
    std::uint32_t ViewKind = 0;
    bool Vertical = false;
    bool DragAllowed = false;
    std::uint8_t BorderStyle = 0; // 0 none, 1 single
    TPoint BorderSize;
    int ClientWidth = 0;
    int ClientHeight = 0;
    int DragHandleStyle = dhDouble;
    int CloseButtonState = 0; // 0 none, 1 shown, 3 hot, 5 pressed
    TColor EffectiveColor = 0;
};

struct FloatingFrameInfo {
    QWidget* WindowHandle = nullptr;
    QWidget* ClientHandle = nullptr;
    std::uint32_t ViewKind = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    bool ShowCaption = false;
    TPoint FloatingBorderSize;
    int CloseButtonState = 0; // 1 shown, +2 hot, +4 pressed
    int RedrawPart = 0;       // 1 frame, 2 caption, 4 close button
    QString Caption;
    TColor EffectiveColor = 0;
    bool Active = false;
};

// The records of the operations nothing in the programs calls.
struct EditFrameInfo {
    int ButtonKind = 0; // 0 none, 1 drop-down, 2 spin
    bool Hot = false;
};
struct EditButtonInfo {
    int Kind = 0;   // 1 drop-down, 2 spin up, 3 spin down
    int State = 0;  // 0 normal, 1 hot, 2 pushed
};
struct DockPanelInfo {
    QString Caption;
    bool Active = false;
    bool CloseButton = false;
    bool Vertical = false;
};

// The object dispatch that notices reach: themes and the nexus.
class MessageTarget {
public:
    virtual ~MessageTarget() = default;
    virtual void Dispatch(gui::MessageEvent& Message) { (void)Message; }
};

// The numbers and flags in which the looks differ, one row per look, answered by the
// theme's MarginsFor, PopupShadowKind, IntMetric and BoolMetric.
struct LookTable {
    std::array<EdgeMargins, 3> Margins{};        // margin ids 1 to 3; any other id has none
    int PopupShadowKind = 0;
    std::vector<std::pair<int, int>> IntMetrics; // (id, value); an id not listed answers -1
    std::vector<int> TrueBoolMetrics;            // the bool metrics that answer true
    int VisualStylesMetric = 0;                  // the bool metric that follows VisualStylesInUse

    // This table with int metric Id answering Value.
    LookTable WithIntMetric(int Id, int Value) const
    {
        LookTable t = *this;
        for (auto& [id, value] : t.IntMetrics)
            if (id == Id) {
                value = Value;
                return t;
            }
        t.IntMetrics.emplace_back(Id, Value);
        return t;
    }
};

// The faces and borders of a look's views, one row per look, answered by the theme's
// ViewBackColor and ViewBorderSize. A look builds its row from its colours of the moment,
// starting from the classic row and changing only what it paints differently.
struct ViewFaces {
    TColor MenuBar = gui::clBtnFace;
    TColor Toolbar = gui::clBtnFace; // any other toolbar
    TColor PopupMenu = gui::clMenu;
    TColor ControlHost = gui::clWindow;
    TColor ToolBoxPopup = gui::clBtnFace;
    TColor ChevronPopup = gui::clMenu;
    TColor OtherPopup = gui::clBtnFace;
    TColor DockPanel = gui::clBtnFace;
    TColor StatusBar = gui::clBtnFace;
    TColor Other = gui::clBtnFace; // a view of no listed kind
    TPoint PopupMenuBorder{3, 3};
    TPoint ControlHostBorder{1, 1};
    TPoint OtherPopupBorder{3, 3};
    // Docked bars have a border of 2; a floating one the system's window frame less this.
    int FloatingBorderInset = 0;
};

class TTBKTheme : public MessageTarget {
public:
    explicit TTBKTheme(const QString& AName, LookTable ATable = {}) : Name(AName), Table(std::move(ATable)) {}
    TTBKTheme(const TTBKTheme&) = delete;
    TTBKTheme& operator=(const TTBKTheme&) = delete;

    const QString Name; // the name it was registered under
    const LookTable Table;

    virtual TPoint ImageOffset(Canvas& canvas, const ItemDrawInfo& Info, const ImageList* Images) = 0;
    virtual TColor ItemBackColor(const ItemDrawInfo& Info) = 0;
    virtual TColor ItemTextColor(const ItemDrawInfo& Info) = 0;
    virtual TColor ImageBackColor(const ItemDrawInfo& Info) = 0;
    virtual void MarginsFor(int MarginId, EdgeMargins& Margins);
    virtual int PopupShadowKind();
    // The look's row of view faces, built from its current colours.
    virtual ViewFaces Faces() = 0;
    virtual TPoint ViewBorderSize(std::uint32_t ViewKind);
    virtual TColor ViewBackColor(std::uint32_t ViewKind);
    virtual void ViewMarginsFor(std::uint32_t ViewKind, EdgeMargins& Margins) = 0;
    virtual void DrawBackground(Canvas& canvas, const TRect& DockRect, const TRect& Rect, const TRect& ClipRect,
                                TColor Color, bool Transparent, std::uint32_t ViewKind) = 0;
    virtual void DrawButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) = 0;
    virtual void DrawItemCaption(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, const QString& Caption,
                                 unsigned Format, bool Rotated) = 0;
    virtual void DrawCheckMark(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) = 0;
    virtual void DrawChevron(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) = 0;
    virtual void DrawEditFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info,
                               const EditFrameInfo& Edit) = 0;
    virtual void DrawEditButton(Canvas& canvas, const TRect& Rect, const EditButtonInfo& Button,
                                const ItemDrawInfo& Info) = 0;
    virtual void DrawDockBackground(Canvas& canvas, const TRect& Rect, const TRect& ClipRect, int Side) = 0;
    virtual void DrawDockPanelFrame(Canvas& canvas, const TRect& Rect, const DockPanelInfo& Panel) = 0;
    virtual void DrawDropDownArrow(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) = 0;
    virtual void DrawFloatingFrame(Canvas& canvas, const TRect& Rect, const FloatingFrameInfo& Info) = 0;
    virtual void DrawControlFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) = 0;
    virtual void DrawItemImage(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, const ImageList* Images,
                               int ImageIndex) = 0;
    virtual void DrawMDIButton(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int ButtonKind) = 0;
    virtual void DrawMenuItem(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) = 0;
    virtual void DrawMenuItemFrame(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info) = 0;
    virtual void DrawScrollButton(Canvas& canvas, const TRect& Rect, bool Pressed, int Direction) = 0;
    virtual void DrawPopupFrame(Canvas& canvas, const TRect& Rect, const PopupFrameInfo& Info) = 0;
    virtual void DrawSeparator(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, bool Horizontal,
                               bool LineBreak) = 0;
    virtual void DrawToolbarFrame(Canvas& canvas, const TRect& Rect, const ToolbarFrameInfo& Info) = 0;
    virtual void DrawToggleControl(Canvas& canvas, const TRect& Rect, const ItemDrawInfo& Info, int Flags,
                                   int Kind) = 0;
    virtual void DrawStatusBarPart(Canvas& canvas, const TRect& Rect, int Part) = 0;
    // -1: not defined here, the caller uses its own default.
    virtual int IntMetric(int Id);
    virtual bool BoolMetric(int Id);
};

// Frame geometry shared by the themes, from the records the themed windows fill.
TRect FloatingCaptionRect(const FloatingFrameInfo& Info, bool InWindowCoords, bool ExcludeCloseButton);
TRect FloatingCloseButtonRect(const FloatingFrameInfo& Info, bool InWindowCoords);
int ToolbarGripSize(const ToolbarFrameInfo& Info);
TRect DockedCloseButtonRect(const ToolbarFrameInfo& Info);

} // namespace themes

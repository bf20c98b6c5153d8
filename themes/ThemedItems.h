#pragma once
// Menu and toolbar items that measure and paint through the current theme: the item classes
// with their few extra properties, the font adjustment they carry, their viewers, and the
// small routines every themed window shares (view kind, effective colour, parent background).
#include "themes/Theme.h"
#include "toolbar/Item.h"
#include "toolbar/Viewer.h"

#include <QFont>

#include <cstdint>
#include <functional>
#include <memory>

namespace gui {
class Window;
}
namespace toolbar {
class TTBView;
}

namespace themes {

enum TTriState : std::uint8_t { tsDefault, tsTrue, tsFalse };

// An adjustment on top of the view's font when an item is measured or painted.
class TFontSettings final {
public:
    TTriState Bold() const { return FBold; }
    void SetBold(TTriState Value) { set(FBold, Value); }
    TTriState Italic() const { return FItalic; }
    void SetItalic(TTriState Value) { set(FItalic, Value); }
    TTriState Underline() const { return FUnderline; }
    void SetUnderline(TTriState Value) { set(FUnderline, Value); }
    TTriState StrikeOut() const { return FStrikeOut; }
    void SetStrikeOut(TTriState Value) { set(FStrikeOut, Value); }
    // Percent of the view font's size, 25 to 1000.
    int Size() const { return FSize; }
    void SetSize(int Value);
    // clNone keeps the theme's colour.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { set(FColor, Value); }
    // Empty keeps the view font's face.
    QString Name() const { return FName; }
    void SetName(const QString& Value) { set(FName, Value); }

    // Copies all seven values and calls the change handler once when any differs; a null
    // source raises "Cannot assign a nil to a TFontSettings".
    void Assign(const TFontSettings* Source);
    friend bool operator==(const TFontSettings& a, const TFontSettings& b)
    {
        return a.FBold == b.FBold && a.FItalic == b.FItalic && a.FUnderline == b.FUnderline
            && a.FStrikeOut == b.FStrikeOut && a.FSize == b.FSize && a.FColor == b.FColor && a.FName == b.FName;
    }

    // Set by the owner; called after every change.
    std::function<void()> OnChange;

private:
    template <class T>
    void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        if (OnChange)
            OnChange();
    }

    TTriState FBold = tsDefault;
    TTriState FItalic = tsDefault;
    TTriState FUnderline = tsDefault;
    TTriState FStrikeOut = tsDefault;
    int FSize = 100;
    TColor FColor = gui::clNone;
    QString FName;
};

// Size, colour, face, then the four style switches, onto the font and its colour.
void ApplyFontSettings(const TFontSettings& Settings, QFont& Font, TColor& FontColor);

// What a window (a toolbar, a popup, a popup menu) answers to WM_VIEW_KIND; 0 for none.
std::uint32_t ViewKindOf(const QObject* Object);
std::uint32_t ViewKindOf(const gui::Component* Component);
// The kind of the window that owns the view; 0 without one.
std::uint32_t ViewKindOfView(const toolbar::TTBView* View);
inline int ItemStateFlagsOf(const ItemDrawInfo& Info) { return ItemStateFlags(Info); }

// The colour a control shows through: what its parent answers to WM_EFFECTIVE_COLOR, else the
// parent's own colour; button face without a parent.
TColor EffectiveParentColor(const QWidget* Control);
// The parent's background under the control, painted into the canvas (origin at the control's
// client top-left) over Rect; the effective parent colour where the parent paints none.
void CopyParentBackground(const QWidget* Control, Canvas& canvas, const TRect& Rect);

// The non-client sizes changed: recomputes the ring, keeps the client size and repaints.
void RefreshFrame(gui::Window* Control);
void RedrawWithFrame(QWidget* Control);

// The width of the image column of the menu that shows the viewer.
int MenuImageColumnWidth(const toolbar::TTBItemViewer* Viewer);

// The placement of a themed item's popup: with the theme's one-pixel overlap (BoolMetric 1)
// around the inherited placement.
void PlaceThemedPopup(toolbar::TTBPopupPositionRec& Placement,
                      const std::function<void(toolbar::TTBPopupPositionRec&)>& Inherited);

enum TTBKItemLayout : std::uint8_t { tbklAuto, tbklGlyphLeft, tbklGlyphTop };

class TTBKItemViewer;

// (Sender, Viewer, Font, its colour, StateFlags).
using TAdjustFontEvent = std::function<void(toolbar::TTBCustomItem*, TTBKItemViewer*, QFont&, TColor&, int)>;
// (Sender, Viewer, Canvas, image rectangle, the theme's image offset, StateFlags).
using TDrawImageEvent =
    std::function<void(toolbar::TTBCustomItem*, TTBKItemViewer*, Canvas&, const TRect&, TPoint, int)>;

class TTBKCustomItem : public toolbar::TTBCustomItem {
public:
    explicit TTBKCustomItem(gui::Component* AOwner = nullptr);
    ~TTBKCustomItem() override;

    bool AlwaysSelectFirst() const { return FAlwaysSelectFirst; }
    void SetAlwaysSelectFirst(bool Value) { FAlwaysSelectFirst = Value; }
    TFontSettings& FontSettings() const { return *FFontSettings; }
    void SetFontSettings(const TFontSettings& Value) { FFontSettings->Assign(&Value); }
    TTBKItemLayout Layout() const { return FLayout; }
    void SetLayout(TTBKItemLayout Value);
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int Value);
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int Value);
    bool Stretch() const { return ItemStyle() & toolbar::tbisStretchAcrossLine; }
    void SetStretch(bool Value);
    bool ToolBoxPopup() const { return FToolBoxPopup; }
    void SetToolBoxPopup(bool Value) { FToolBoxPopup = Value; }

    TAdjustFontEvent OnAdjustFont;
    TDrawImageEvent OnDrawImage;

    gui::Window* CreateItemPopup(toolbar::TTBView* ParentView, toolbar::TTBItemViewer* ParentViewer, bool AsSubmenu,
                                 bool SelectFirstItem, bool Customizing, gui::TPoint PopupPoint,
                                 int Alignment) override;
    toolbar::TTBItemViewerClass ViewerClassFor(toolbar::TTBView* View) const override;
    void PlacePopupWindow(toolbar::TTBView* ParentView, toolbar::TTBPopupPositionRec& Placement) override;
    toolbar::TTBPopupWindow* PopupWindowClass(gui::Component* owner, toolbar::TTBView* parentView,
                                              toolbar::TTBCustomItem* item, bool customizing) override;

private:
    bool FAlwaysSelectFirst = false;
    std::unique_ptr<TFontSettings> FFontSettings;
    TTBKItemLayout FLayout = tbklAuto;
    int FMinHeight = 0;
    int FMinWidth = 0;
    bool FToolBoxPopup = false;
};

class TTBKItem : public TTBKCustomItem {
public:
    using TTBKCustomItem::TTBKCustomItem;
};

class TTBKSubmenuItem : public TTBKCustomItem {
public:
    explicit TTBKSubmenuItem(gui::Component* AOwner = nullptr);
    bool DropdownCombo() const { return ItemStyle() & toolbar::tbisCombo; }
    void SetDropdownCombo(bool Value);
};

class TTBKSeparatorItem : public toolbar::TTBSeparatorItem {
public:
    using toolbar::TTBSeparatorItem::TTBSeparatorItem;
    // -1: the theme's size; below -1 is stored as -1.
    int Size() const { return FSize; }
    void SetSize(int Value);
    toolbar::TTBItemViewerClass ViewerClassFor(toolbar::TTBView* View) const override;

private:
    int FSize = -1;
};

class TTBKItemViewer : public toolbar::TTBItemViewer {
public:
    TTBKItemViewer(toolbar::TTBView* AView, toolbar::TTBCustomItem* AItem, int AGroupLevel);
    static toolbar::TTBItemViewer* Create(toolbar::TTBView* view, toolbar::TTBCustomItem* item, int groupLevel)
    {
        return new TTBKItemViewer(view, item, groupLevel);
    }

    // Glyph-left toolbar buttons are a pixel wider.
    const bool Wide = true;

    void MeasureSize(Canvas& canvas, int& AWidth, int& AHeight) override;
    int AccRole() const override;
    bool UsesToolbarSize() const override;
    bool PointInButtonPart(int X, int Y) const override;
    void HandleMouseUp(int X, int Y, bool MouseDownOnMenu) override;
    void PaintItem(Canvas& canvas, const TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
                   bool UseDisabledShadow) override;
    bool UsesToolbarStyle() const override;

    // Called before each caption is drawn; clearing Allowed skips it.
    virtual void BeforeDrawCaption(Canvas& canvas, const TRect& ItemRect, bool& Allowed, bool Rotated,
                                   TRect& CaptionRect);
    virtual int ItemMarginId() const { return UsesToolbarStyle() ? 1 : 2; }
    virtual void DrawImage(Canvas& canvas, const TRect& Rect, ItemDrawInfo& Info);
    virtual void AdjustFont(QFont& Font, TColor& FontColor, int StateFlags);
    virtual bool ShowsImage() const;
    // The resolved image list's size; (0, 0) without one.
    virtual TPoint ImageSize() const;
    // DT_HIDEPREFIX while accelerators are hidden, else 0.
    virtual unsigned PrefixFormat() const;
    virtual TPoint MeasureCaption(Canvas& canvas, const QString& Caption, int StateFlags, bool Rotated,
                                  unsigned Format);

    // The layout in effect: auto resolved to glyph-top or glyph-left.
    TTBKItemLayout EffectiveLayout() const;
};

class TTBKSeparatorItemViewer : public toolbar::TTBSeparatorItemViewer {
public:
    using toolbar::TTBSeparatorItemViewer::TTBSeparatorItemViewer;
    static toolbar::TTBItemViewer* Create(toolbar::TTBView* view, toolbar::TTBCustomItem* item, int groupLevel)
    {
        return new TTBKSeparatorItemViewer(view, item, groupLevel);
    }
    void MeasureSize(Canvas& canvas, int& AWidth, int& AHeight) override;
    void PaintItem(Canvas& canvas, const TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
                   bool UseDisabledShadow) override;
    bool UsesToolbarSize() const override;
    bool UsesToolbarStyle() const override;
};

} // namespace themes

#pragma once
// Toolbars, their chevron, floating windows and docks that take their colours, backgrounds
// and frames from the current theme and follow a switch of theme. Docking, dragging, layout
// and shrinking stay the plain framework's.
#include "themes/Theme.h"
#include "themes/ThemedItems.h"
#include "toolbar/Dock.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/Toolbar.h"
#include "toolbar/ToolbarView.h"

#include <cstdint>

namespace themes {

enum TTBKItemTransparency : std::uint8_t { itAuto, itEnable, itDisable };

class TTBKToolbar : public toolbar::TTBCustomToolbar {
public:
    explicit TTBKToolbar(gui::Component* AOwner);
    ~TTBKToolbar() override;

    // The colour the toolbar really shows.
    TColor EffectiveColor() const { return FEffectiveColor; }
    TTBKItemTransparency ItemTransparency() const { return FItemTransparency; }
    void SetItemTransparency(TTBKItemTransparency Value);
    int SnapDistance() const { return FSnapDistance; }
    void SetSnapDistance(int Value);

    std::uint32_t ViewKind() const;
    void UpdateEffectiveColor();
    // Hosted controls take the effective colour as their palette's window colour.
    void BroadcastEffectiveColor();
    virtual ToolbarFrameInfo FillToolbarFrameInfo() const;

    void Loaded() override;
    void DrawNCArea(Canvas& canvas) override;
    void GetFloatingBorderSize(TPoint& Size) const override;
    toolbar::TTBFloatingWindowParentClass FloatingParentClass() const override;

protected:
    void EraseBackground(Canvas& canvas) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void themeChanged(std::intptr_t Notice);
    bool floatingNow() const;
    bool dockedNow() const;

    TColor FEffectiveColor = gui::clBtnFace;
    TTBKItemTransparency FItemTransparency = itAuto;
    int FSnapDistance = 0;
    TColor FLastColor = gui::clNone;
};

class TTBKToolbarView : public toolbar::TTBToolbarView {
public:
    using toolbar::TTBToolbarView::TTBToolbarView;
    TRect ViewMargins(toolbar::TTBViewOrientation orientation) const override;
};

class TTBKChevronItem : public toolbar::TTBChevronItem {
public:
    using toolbar::TTBChevronItem::TTBChevronItem;
    toolbar::TTBItemViewerClass ViewerClassFor(toolbar::TTBView* View) const override;
    toolbar::TTBPopupWindow* PopupWindowClass(gui::Component* owner, toolbar::TTBView* parentView,
                                              toolbar::TTBCustomItem* item, bool customizing) override;
    void PlacePopupWindow(toolbar::TTBView* ParentView, toolbar::TTBPopupPositionRec& Placement) override;
};

class TTBKChevronItemViewer : public toolbar::TTBItemViewer {
public:
    using toolbar::TTBItemViewer::TTBItemViewer;
    static toolbar::TTBItemViewer* Create(toolbar::TTBView* view, toolbar::TTBCustomItem* item, int groupLevel)
    {
        return new TTBKChevronItemViewer(view, item, groupLevel);
    }
    void PaintItem(Canvas& canvas, const TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
                   bool UseDisabledShadow) override;
};

class TTBKFloatingWindowParent : public toolbar::TTBFloatingWindowParent {
public:
    TTBKFloatingWindowParent(gui::Component* AOwner, toolbar::TTBCustomDockableWindow* Window, QWidget* ParentForm);

    bool CloseButtonHot() const { return FCloseButtonHot; }
    int SnapDistance() const { return FSnapDistance; }
    void SetSnapDistance(int Value) { FSnapDistance = std::max(0, Value); }

    void DrawNCArea(Canvas& canvas, unsigned RedrawWhat) override;
    // A move (same size) within SnapDistance of a work-area edge lands on that edge.
    void AdjustFloatingPosition(TRect& NewRect) override;
    // The work area snapping uses; replaceable for tests (none: the screen's available geometry).
    static void SetWorkAreaForTests(std::function<TRect(const TRect& window)> WorkArea);
    void ClearCloseHot();

protected:
    void EraseBackground(Canvas& canvas) override;
    void NCMouseEvent(QMouseEvent* event, int hitCode) override;
    void leaveEvent(QEvent* event) override;

private:
    bool FCloseButtonHot = false;
    int FSnapDistance = 0;
};

class TTBKDock : public toolbar::TTBDock {
public:
    TTBKDock(gui::Component* AOwner, QWidget* AParent);
    ~TTBKDock() override;

    bool UseParentBackground() const { return FUseParentBackground; }
    void SetUseParentBackground(bool Value);
    bool Moving() const { return FMoving; }
    bool Sizing() const { return FSizing; }

    // No background object, no colour, and a theme that paints docks.
    virtual bool ThemeBackground() const;
    bool UsesBackground() const override;
    void DrawBackground(Canvas& canvas, const TRect& DestRect) override;
    TColor EffectiveColor() const;

protected:
    void EraseBackground(Canvas& canvas) override;
    void NCPaint(Canvas& canvas) override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool FUseParentBackground = false;
    bool FMoving = false;
    bool FSizing = false;
    TColor FLastColor = gui::clNone;
};

} // namespace themes

#pragma once
// The view of a toolbar and its chevron: the button at the toolbar's end that appears when
// the toolbar is squeezed and opens a popup of the items that no longer fit.
#include "toolbar/Item.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QFont>

namespace toolbar {

// What the view and the chevron ask of the toolbar they belong to.
class IToolbarViewHost {
public:
    virtual ~IToolbarViewHost() = default;
    virtual TTBView* ToolbarView() const = 0;
    virtual TTBCustomItem* ToolbarChevronItem() const = 0;
    // The content's size after a layout: the toolbar keeps the base size and may resize.
    virtual void ViewSizeToContent(gui::TPoint baseSize, int width, int height) = 0;
    virtual QFont ToolbarViewFont() const = 0;
    // Around the view's own position update.
    virtual void BeginViewPositions() = 0;
    virtual void EndViewPositions() = 0;
    // Grows a layout's size to what the toolbar's place asks (its row, a full-size row).
    virtual void AdjustViewTotal(gui::TPoint& total) = 0;
    virtual void ViewPositionsInvalidated() = 0;
};

// The component owner as a toolbar; the class library's invalid-cast error otherwise.
IToolbarViewHost& ToolbarOf(gui::Component* owner);

class TTBToolbarView : public TTBView {
public:
    // AOwner must be a toolbar.
    TTBToolbarView(gui::Component* AOwner, TTBCustomItem* AParentItem, gui::Window* AWindow);

    IToolbarViewHost& Toolbar() const { return FToolbar; }

    void SizeToContent(int w, int h) override;
    void RecalcPositions() override;
    TTBCustomItem* ChevronItem() const override { return FToolbar.ToolbarChevronItem(); }
    QFont ViewFont() const override { return FToolbar.ToolbarViewFont(); }
    void InvalidatePositions() override;
    void AdjustTotalSize(gui::TPoint& total) override { FToolbar.AdjustViewTotal(total); }

private:
    IToolbarViewHost& FToolbar;
};

// The short part of a hint with its ampersands doubled (a caption that shows them as typed).
QString ChevronCaptionOf(const QString& hint);
extern const QString STBChevronHint;  // "More Buttons|"

class TTBChevronItem : public TTBCustomItem {
public:
    // AOwner must be a toolbar.
    explicit TTBChevronItem(gui::Component* AOwner);
    IToolbarViewHost& Toolbar() const { return FToolbar; }
    TTBView* ChevronParentView() const override { return FToolbar.ToolbarView(); }
    TTBItemViewerClass ViewerClassFor(TTBView* View) const override;

private:
    IToolbarViewHost& FToolbar;
};

class TTBChevronItemViewer : public TTBItemViewer {
public:
    using TTBItemViewer::TTBItemViewer;
    static TTBItemViewer* Create(TTBView* view, TTBCustomItem* item, int groupLevel)
    {
        return new TTBChevronItemViewer(view, item, groupLevel);
    }
    void PaintItem(gui::Canvas& canvas, const gui::TRect& ClientAreaRect, bool IsSelected, bool IsPushed,
                   bool UseDisabledShadow) override;
};

} // namespace toolbar

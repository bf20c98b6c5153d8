#pragma once
// Popup windows whose border, background, frame and scroll bands the current theme paints,
// opening with the menu animation the theme layer chose and casting the theme's drop
// shadows; the root item and popup menu that open them.
#include "themes/Theme.h"
#include "toolbar/Popup.h"

#include <QObject>

#include <functional>
#include <memory>

namespace themes {

// A set of drop-shadow windows around a popup; gone when freed.
class PopupShadowSet {
public:
    virtual ~PopupShadowSet() = default;
};
// Makes the shadows of kinds 2 and 3: ParentRect (the opening item, screen coordinates, may
// be empty) and the popup's screen rectangle; shown just below Popup.
using PopupShadowFactory =
    std::function<std::unique_ptr<PopupShadowSet>(const TRect& ParentRect, const TRect& PopupRect, QWidget* Popup)>;
// Tests put their own; none restores the real shadow windows.
void SetPopupShadowFactory(PopupShadowFactory Factory);

class TTBKPopupView : public toolbar::TTBPopupView {
public:
    using toolbar::TTBPopupView::TTBPopupView;
};

class TTBKPopupWindow : public toolbar::TTBPopupWindow {
public:
    TTBKPopupWindow(gui::Component* owner, toolbar::TTBView* parentView, toolbar::TTBCustomItem* item,
                    bool customizing);
    ~TTBKPopupWindow() override;

    // 0x2001, 0x2008 for a chevron popup, 0x2004 for the children of a tool-box item.
    virtual std::uint32_t ViewKind() const;
    virtual void CreateShadows();
    virtual void FreeShadows();
    virtual bool CanHaveShadow() const;

    // Kind 1 leaves the shadow to the system: the popup asks for it (the window manager or
    // compositor decides); kinds 2 and 3 make shadow windows.
    bool WantsSystemShadow() const;
    bool HasShadows() const { return FShadows != nullptr; }
    // The opening item's rectangle in screen coordinates; empty when not known.
    TRect ParentItemScreenRect() const;

    TPoint BorderSize() const override;
    void PaintScrollArrows(Canvas& canvas) override;
    std::intptr_t PopupNotify(std::intptr_t what) override;
    void setVisible(bool visible) override;

protected:
    bool AnimationFor(bool& Blend, int& Direction) override;
    void NCPaint(Canvas& canvas) override;
    void EraseBackground(Canvas& canvas) override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void geometryChanged();

    std::unique_ptr<PopupShadowSet> FShadows;
    bool FDestroying = false;
};

class TTBKChevronPopupWindow : public TTBKPopupWindow {
public:
    using TTBKPopupWindow::TTBKPopupWindow;
    std::uint32_t ViewKind() const override { return vkChevronPopup; }
};

class TTBKRootItem : public toolbar::TTBRootItem {
public:
    using toolbar::TTBRootItem::TTBRootItem;
    void PlacePopupWindow(toolbar::TTBView* ParentView, toolbar::TTBPopupPositionRec& Placement) override;
    toolbar::TTBPopupWindow* PopupWindowClass(gui::Component* owner, toolbar::TTBView* parentView,
                                              toolbar::TTBCustomItem* item, bool customizing) override;
};

class TTBKPopupMenu : public QObject, public toolbar::TTBPopupMenu {
public:
    explicit TTBKPopupMenu(gui::Component* AOwner = nullptr);

protected:
    bool event(QEvent* event) override;
};

} // namespace themes

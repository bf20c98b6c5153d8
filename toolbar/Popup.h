#pragma once
// One popup level of a menu: a top-level window that never takes focus, with a three-pixel
// frame and scroll arrows around its view. Before it animates open, and once it is shown,
// it tells itself through PopupNotify so a themed subclass can take over the animation.
// TTBPopupMenu is the component that shows a tree of items as a standalone popup.
#include "platform/gui/Component.h"
#include "platform/gui/Window.h"
#include "toolbar/View.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>

namespace toolbar {

// What other parts of the framework recognise a popup window by.
class IPopupWindowMarker {
public:
    virtual ~IPopupWindowMarker() = default;
};
bool IsPopupWindow(const QWidget* widget);

// WM_POPUP_NOTIFY's WParam values.
constexpr int WM_POPUP_NOTIFY = 1578;
constexpr std::intptr_t pnAboutToAnimate = 1, pnAnimationDone = 2, pnShown = 3;

class TTBPopupWindow;

class TTBPopupView : public TTBView {
public:
    using TTBView::TTBView;
    void SizeToContent(int w, int h) override;
    QFont ViewFont() const override;
};

class TTBPopupWindow : public gui::Window, public IPopupWindowMarker {
public:
    TTBPopupWindow(gui::Component* owner, TTBView* parentView, TTBCustomItem* item, bool customizing);
    ~TTBPopupWindow() override;

    // Makes the view a popup window shows (a subclass brings its own view class).
    using ViewFactory = std::function<std::unique_ptr<TTBPopupView>(gui::Component* owner, TTBView* parentView,
                                                                    TTBCustomItem* item, gui::Window* window,
                                                                    bool customizing)>;

    TTBPopupView* View() const { return FView.get(); }
    int AnimateDir = 0;

    virtual gui::TPoint BorderSize() const { return {3, 3}; }
    virtual void PaintScrollArrows(gui::Canvas& canvas);
    void PaintPopupFrame(gui::Canvas& canvas);
    // The answer to PopupNotify(pnAboutToAnimate): non-zero shows at once, without animation.
    virtual std::intptr_t PopupNotify(std::intptr_t what);

    void setVisible(bool visible) override;
    // While the open animation runs, the window shows this picture at the offset.
    void SetAnimationFrame(const QImage* image, QPoint offset);

protected:
    TTBPopupWindow(gui::Component* owner, TTBView* parentView, TTBCustomItem* item, bool customizing,
                   const ViewFactory& makeView);
    // Whether showing animates, and how (Blend fades, Direction slides); false shows at once.
    virtual bool AnimationFor(bool& Blend, int& Direction);

    gui::TRect NCCalcSize(const gui::TRect& windowRect) const override;
    void NCPaint(gui::Canvas& canvas) override;
    void PaintClient(gui::Canvas& canvas) override;
    void ClientMouseEvent(QMouseEvent*, QPoint) override {}
    void NCMouseEvent(QMouseEvent*, int) override {}
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TTBPopupView> FView;
    const QImage* FFrame = nullptr;
    QPoint FFrameOffset;
};

// The function an item makes its popup windows with (subclasses of the framework put theirs).
using TTBPopupWindowClass =
    std::function<TTBPopupWindow*(gui::Component* owner, TTBView* parentView, TTBCustomItem* item, bool customizing)>;

// Carries out the outcome of a menu loop; returns the clicked item (none for other outcomes).
TTBCustomItem* PerformMenuAction(const TTBDoneActionData& done, bool ReturnClickedItemOnly);

class TTBPopupMenu : public gui::Component {
public:
    explicit TTBPopupMenu(gui::Component* AOwner = nullptr);
    ~TTBPopupMenu() override;

    TTBRootItem* Items() const { return FItems.get(); }
    int Alignment = 0;  // 0 left, 1 right, 2 centre
    bool TrackRightButton = false;
    gui::Event<gui::Component*> OnPopup;

    void Popup(int X, int Y) { PopupEx(X, Y, false); }
    TTBCustomItem* PopupEx(int X, int Y, bool ReturnClickedItemOnly);
    // The shortcut hook: finds and carries out the item bound to the key.
    bool IsShortCut(gui::TShortCut shortCut);
    QPoint PopupPoint() const { return FPopupPoint; }

protected:
    // With a root item of the subclass's class.
    TTBPopupMenu(gui::Component* AOwner, std::unique_ptr<TTBRootItem> items);

private:
    std::unique_ptr<TTBRootItem> FItems;
    QPoint FPopupPoint;
};

} // namespace toolbar

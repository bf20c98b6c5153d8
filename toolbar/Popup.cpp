#include "toolbar/Popup.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/SoundEvents.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Messages.h"
#include "toolbar/Animation.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/Toolbar.h"
#include "toolbar/Viewer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QWindow>

namespace toolbar {
namespace {

constexpr int ScrollBand = 19;

} // namespace

bool IsPopupWindow(const QWidget* widget)
{
    return dynamic_cast<const IPopupWindowMarker*>(widget) != nullptr;
}

void TTBPopupView::SizeToContent(int w, int h)
{
    auto* window = static_cast<TTBPopupWindow*>(Window());
    if (!window)
        return;
    const gui::TPoint b = window->BorderSize();
    window->resize(w + 2 * b.X, h + 2 * b.Y);
    // A hidden window hears of its new size only when shown; the ring is needed before.
    window->FrameChanged();
}

QFont TTBPopupView::ViewFont() const
{
    return Window() ? Window()->font() : ToolbarFont();
}

TTBPopupWindow::TTBPopupWindow(gui::Component* owner, TTBView* parentView, TTBCustomItem* item, bool customizing)
    : TTBPopupWindow(owner, parentView, item, customizing, {})
{
}

TTBPopupWindow::TTBPopupWindow(gui::Component* owner, TTBView* parentView, TTBCustomItem* item, bool customizing,
                               const ViewFactory& makeView)
    // Stays-on-top spelt out: a tool tip without it gets a new X window when it first shows,
    // and loses what was set on the first.
    : gui::Window(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setGeometry(0, 0, 320, 240);
    gui::setControlColor(this, gui::clMenu);
    setFont(parentView ? parentView->ViewFont() : ToolbarFont());
    FView = makeView ? makeView(owner, parentView, item, this, customizing)
                     : std::make_unique<TTBPopupView>(owner, parentView, item, this, false, customizing, false);
    FView->State |= vsTracking;
    if (parentView) {
        FView->Style = (FView->Style & ~vstHonourKeyboardCues) | (parentView->Style & vstHonourKeyboardCues);
        FView->SetAccelsVisible(parentView->State & vsAccelsShown);
    } else {
        FView->Style |= vstHonourKeyboardCues;
        // The first level of a standalone popup asks the desktop whether accelerators show.
        FView->SetAccelsVisible(AreKeyboardCuesEnabled());
    }
    FrameChanged();
}

TTBPopupWindow::~TTBPopupWindow()
{
    FinishPopupAnimation(this);
    if (FView) {
        FView->CloseChildPopups();
        FView->StopAllTimers();
    }
    if (TTBAccessibilitySink* sink = AccessibilitySink())
        sink->PopupEnd(this);
    FView.reset();
}

gui::TRect TTBPopupWindow::NCCalcSize(const gui::TRect& r) const
{
    const gui::TPoint b = BorderSize();
    return gui::Rect(r.Left + b.X, r.Top + b.Y, r.Right - b.X, r.Bottom - b.Y);
}

void TTBPopupWindow::PaintPopupFrame(gui::Canvas& canvas)
{
    gui::TRect r = gui::Rect(0, 0, width(), height());
    if (AreFlatMenusEnabled()) {
        canvas.frameRect(r, gui::clBtnShadow);
        r = gui::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        canvas.frameRect(r, gui::controlColor(this));
        r = gui::Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        canvas.frameRect(r, gui::controlColor(this));
    } else {
        canvas.drawEdge(r, gui::EDGE_RAISED, gui::BF_RECT | gui::BF_ADJUST);
        canvas.frameRect(r, gui::clBtnFace);
    }
}

void TTBPopupWindow::NCPaint(gui::Canvas& canvas) { PaintPopupFrame(canvas); }

void TTBPopupWindow::PaintClient(gui::Canvas& canvas)
{
    if (FView)
        FView->DrawAllItems(canvas);
    PaintScrollArrows(canvas);
}

void TTBPopupWindow::PaintScrollArrows(gui::Canvas& canvas)
{
    if (!FView)
        return;
    const gui::TRect client = ClientRect();
    const auto triangle = [&](const gui::TRect& band, bool up) {
        const int cx = (band.Left + band.Right) / 2, cy = (band.Top + band.Bottom) / 2 - 1;
        const gui::TPoint down[] = {{cx - 3, cy}, {cx + 3, cy}, {cx, cy + 3}};
        const gui::TPoint upward[] = {{cx - 3, cy + 3}, {cx + 3, cy + 3}, {cx, cy}};
        canvas.save();
        canvas.setPenColor(gui::clMenuText);
        canvas.setBrushColor(gui::clMenuText);
        canvas.polygon(up ? std::span<const gui::TPoint>(upward) : std::span<const gui::TPoint>(down));
        canvas.restore();
    };
    if (FView->ShowScrollUp())
        triangle(gui::Rect(0, 0, client.Right, ScrollBand), true);
    if (FView->ShowScrollDown())
        triangle(gui::Rect(0, client.Bottom - ScrollBand, client.Right, client.Bottom), false);
}

std::intptr_t TTBPopupWindow::PopupNotify(std::intptr_t) { return 0; }

bool TTBPopupWindow::AnimationFor(bool& Blend, int& Direction)
{
    TTBView* parent = FView ? FView->ParentView() : nullptr;
    const gui::SystemSettings& s = gui::systemSettings();
    if ((parent && (parent->State & vsNoPopupAnimation)) || !FView || FView->Selected() || !s.MenuAnimation)
        return false;
    Blend = s.MenuFade;
    Direction = AnimateDir;
    return (Blend || Direction != 0) && gui::SendMessage(this, WM_POPUP_NOTIFY, pnAboutToAnimate) == 0;
}

void TTBPopupWindow::setVisible(bool visible)
{
    if (visible == isVisible()) {
        gui::Window::setVisible(visible);
        return;
    }
    if (visible) {
        // The popup-menu type is written onto the native window, so it is named once that exists.
        create();
        setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
        // The active form is the popup's transient parent, so the window manager keeps it on top.
        QWidget* active = QApplication::activeWindow();
        if (active && !IsPopupWindow(active) && windowHandle() && active->windowHandle())
            windowHandle()->setTransientParent(active->windowHandle());
        bool blend = false;
        int direction = 0;
        if (AnimationFor(blend, direction)) {
            StartPopupAnimation(this, blend, direction);
            return;
        }
    } else {
        FinishPopupAnimation(this);
    }
    gui::Window::setVisible(visible);
    if (visible)
        gui::PostMessage(this, WM_POPUP_NOTIFY, pnShown);
}

void TTBPopupWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void TTBPopupWindow::SetAnimationFrame(const QImage* image, QPoint offset)
{
    FFrame = image;
    FFrameOffset = offset;
}

void TTBPopupWindow::paintEvent(QPaintEvent* event)
{
    if (!FFrame) {
        gui::Window::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(FFrameOffset, *FFrame);
}

bool TTBPopupWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Type(WM_ANIM_STEP)) {
        StepPopupAnimation(this, static_cast<gui::MessageEvent*>(event)->LParam);
        return true;
    }
    if (event->type() == QEvent::Type(WM_ANIM_DONE)) {
        gui::PostMessage(this, WM_POPUP_NOTIFY, pnAnimationDone);
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        // The selected item's hint, held over its row; no selection, no hint.
        ShowViewerHint(*this, static_cast<QHelpEvent*>(event), FView ? FView->Selected() : nullptr);
        return true;
    }
    if (event->type() == QEvent::Type(WM_POPUP_NOTIFY)) {
        auto* m = static_cast<gui::MessageEvent*>(event);
        m->Result = PopupNotify(m->WParam);
        m->Handled = true;
        return true;
    }
    return gui::Window::event(event);
}

TTBCustomItem* PerformMenuAction(const TTBDoneActionData& done, bool ReturnClickedItemOnly)
{
    switch (done.DoneAction) {
    case tbdaClickItem:
        if (done.Sound && gui::IsSoundEventEnabled(QStringLiteral("MenuCommand")))
            gui::SoundEvents::current().PlaySoundEvent(QStringLiteral("MenuCommand"));
        if (!ReturnClickedItemOnly)
            PostDeferredClick(done.ClickItem);
        return done.ClickItem;
    case tbdaOpenSystemMenu:
        // X11 gives a program no window menu to open: the loop has ended, nothing more.
        return nullptr;
    case tbdaHelpContext:
        gui::helpContext(done.ContextID);
        return nullptr;
    default:
        return nullptr;
    }
}

TTBPopupMenu::TTBPopupMenu(gui::Component* AOwner) : TTBPopupMenu(AOwner, std::make_unique<TTBRootItem>()) {}

TTBPopupMenu::TTBPopupMenu(gui::Component* AOwner, std::unique_ptr<TTBRootItem> items)
    : gui::Component(AOwner, nullptr), FItems(std::move(items))
{
    FItems->SetParentComponent(this);
    FItems->OnClick = [this](TTBCustomItem* sender) {
        if (sender == FItems.get())
            OnPopup(this);
        else
            OnPopup(sender);
    };
}

TTBPopupMenu::~TTBPopupMenu() = default;

TTBCustomItem* TTBPopupMenu::PopupEx(int X, int Y, bool ReturnClickedItemOnly)
{
    FPopupPoint = QPoint(X, Y);
    return FItems->Popup(X, Y, TrackRightButton, Alignment, ReturnClickedItemOnly);
}

bool TTBPopupMenu::IsShortCut(gui::TShortCut shortCut) { return FItems->ProcessShortCut(shortCut); }

} // namespace toolbar

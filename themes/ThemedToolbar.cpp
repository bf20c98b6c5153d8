#include "themes/ThemedToolbar.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/core/Messages.h"
#include "themes/Nexus.h"
#include "themes/ThemedPopup.h"

#include <QChildEvent>
#include <QMouseEvent>

#include <cstdlib>

namespace themes {

using toolbar::TTBCustomDockableWindow;
using toolbar::TTBDock;

namespace {

bool answer(QEvent* event, std::intptr_t wParam, std::intptr_t result)
{
    auto* m = static_cast<gui::MessageEvent*>(event);
    m->WParam = wParam;
    m->Result = result;
    m->Handled = true;
    return true;
}

bool isMessage(const QEvent* event, int message)
{
    return event->type() == QEvent::Type(message);
}

toolbar::TTBFloatingWindowParent* createThemedFloatingParent(TTBCustomDockableWindow* Window)
{
    auto* parent = new TTBKFloatingWindowParent(nullptr, Window, nullptr);
    if (auto* bar = dynamic_cast<TTBKToolbar*>(Window))
        parent->SetSnapDistance(bar->SnapDistance());
    return parent;
}

void setWindowColour(QWidget* control, TColor color)
{
    QPalette pal = control->palette();
    pal.setColor(QPalette::Window, gui::toQColor(color));
    control->setPalette(pal);
}

std::function<TRect(const TRect&)>& workAreaOverride()
{
    static std::function<TRect(const TRect&)> f;
    return f;
}

} // namespace

// ---- the toolbar ----------------------------------------------------------------------

TTBKToolbar::TTBKToolbar(gui::Component* AOwner)
    : toolbar::TTBCustomToolbar(
          AOwner, toolbar::TTBToolbarClasses{
                      {},
                      [](toolbar::TTBCustomToolbar* t) { return std::make_unique<TTBKChevronItem>(t); },
                      [](toolbar::TTBCustomToolbar* t, toolbar::TTBCustomItem* root) {
                          return std::make_unique<TTBKToolbarView>(t, root, t);
                      }})
{
    FEffectiveColor = Color();
    SetColor(gui::clNone);
    FLastColor = gui::clNone;
    SetDblClickUndock(false);
    AddNexusNotify(this);
}

TTBKToolbar::~TTBKToolbar()
{
    RemoveNexusNotify(this);
}

void TTBKToolbar::SetItemTransparency(TTBKItemTransparency Value)
{
    FItemTransparency = Value;
    update();
}

void TTBKToolbar::SetSnapDistance(int Value)
{
    FSnapDistance = std::max(0, Value);
    if (auto* fp = dynamic_cast<TTBKFloatingWindowParent*>(FloatingParent()))
        fp->SetSnapDistance(FSnapDistance);
}

// From the parent itself: a parent change is heard before the docked state follows it.
bool TTBKToolbar::floatingNow() const
{
    return dynamic_cast<toolbar::TTBFloatingWindowParent*>(parentWidget()) != nullptr;
}

bool TTBKToolbar::dockedNow() const
{
    return dynamic_cast<TTBDock*>(parentWidget()) != nullptr;
}

std::uint32_t TTBKToolbar::ViewKind() const
{
    std::uint32_t kind = MenuBar() ? vkMenuBar : vkToolbar;
    const bool floating = floatingNow();
    // Resizable only tells a floating toolbar's frame apart.
    if (floating) {
        kind |= vkFloating;
        if (Resizable())
            kind |= vkResizable;
    }
    if (FItemTransparency == itDisable || (FItemTransparency == itAuto && !floating && !dockedNow()))
        kind |= vkOpaqueItems;
    return kind;
}

void TTBKToolbar::UpdateEffectiveColor()
{
    TColor color = Color();
    if (color == gui::clNone) {
        if (!floatingNow() && !dockedNow() && parentWidget())
            color = EffectiveParentColor(this);
        else
            color = CurrentTheme()->ViewBackColor(ViewKind());
    }
    FEffectiveColor = color;
}

void TTBKToolbar::BroadcastEffectiveColor()
{
    for (QObject* o : children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
            setWindowColour(c, FEffectiveColor);
}

ToolbarFrameInfo TTBKToolbar::FillToolbarFrameInfo() const
{
    ToolbarFrameInfo info;
    info.WindowHandle = const_cast<TTBKToolbar*>(this);
    info.ViewKind = ViewKindOf(static_cast<const QObject*>(this));
    TTBDock* dock = CurrentDock();
    info.Vertical = dock && (dock->Position() == toolbar::dpLeft || dock->Position() == toolbar::dpRight);
    info.DragAllowed = dock && dock->AllowDrag();
    info.DragHandleStyle = int(DragHandleStyle());
    info.ClientWidth = ClientBounds().Width();
    info.ClientHeight = ClientBounds().Height();
    if (info.DragAllowed && CloseButtonWhenDocked())
        info.CloseButtonState = CloseButtonPushed() ? 5 : CloseButtonHot() ? 3 : 1;
    info.BorderStyle = BorderStyle() == toolbar::bsSingle ? 1 : 0;
    info.BorderSize = CurrentTheme()->ViewBorderSize(info.ViewKind);
    info.EffectiveColor = FEffectiveColor;
    return info;
}

void TTBKToolbar::Loaded()
{
    toolbar::TTBCustomToolbar::Loaded();
    UpdateEffectiveColor();
}

void TTBKToolbar::GetFloatingBorderSize(TPoint& Size) const
{
    Size = CurrentTheme()->ViewBorderSize(ViewKind() | vkFloating);
}

toolbar::TTBFloatingWindowParentClass TTBKToolbar::FloatingParentClass() const
{
    return &createThemedFloatingParent;
}

void TTBKToolbar::EraseBackground(Canvas& canvas)
{
    TTBKTheme* theme = CurrentTheme();
    const TRect client = ClientRect();
    TRect dockRect{};
    TTBDock* dock = Docked() ? CurrentDock() : nullptr;
    if (dock) {
        const QPoint origin = pos() + QPoint(ClientBounds().Left, ClientBounds().Top);
        const TRect dc = dock->ClientBounds();
        dockRect = gui::Rect(dc.Left - origin.x(), dc.Top - origin.y(), dc.Right - origin.x(), dc.Bottom - origin.y());
    }
    bool transparent = false;
    if (Color() == gui::clNone) {
        if (dock && dock->UsesBackground() && dock->BackgroundOnToolbars() && !theme->BoolMetric(7)) {
            canvas.save();
            canvas.intersectClip(client);
            dock->DrawBackground(canvas, dockRect);
            canvas.restore();
            transparent = true;
        } else if (!Floating() && !Docked()) {
            CopyParentBackground(this, canvas, client);
            transparent = true;
        }
    }
    theme->DrawBackground(canvas, dockRect, client, client, FEffectiveColor, transparent,
                          ViewKindOf(static_cast<const QObject*>(this)));
}

void TTBKToolbar::DrawNCArea(Canvas& canvas)
{
    TTBDock* dock = Docked() ? CurrentDock() : nullptr;
    if (!dock)
        return;
    TTBKTheme* theme = CurrentTheme();
    const bool dockPaints = dock->UsesBackground();
    const ToolbarFrameInfo info = FillToolbarFrameInfo();
    const TRect R = gui::Rect(0, 0, width(), height());
    canvas.save();
    if (theme->BoolMetric(6)) {
        canvas.setBrushColor(FEffectiveColor);
    } else if (dockPaints) {
        canvas.setBrushColor(FEffectiveColor);
        const TRect dc = dock->ClientBounds();
        dock->DrawBackground(canvas, gui::Rect(dc.Left - x(), dc.Top - y(), dc.Right - x(), dc.Bottom - y()));
        if (Color() == gui::clNone && dock->BackgroundOnToolbars())
            canvas.setBrushColor(gui::clNone);
    } else {
        canvas.fillRect(R, EffectiveParentColor(this));
        canvas.setBrushColor(FEffectiveColor);
    }
    theme->DrawToolbarFrame(canvas, R, info);
    canvas.restore();
}

void TTBKToolbar::themeChanged(std::intptr_t Notice)
{
    switch (Notice) {
    case ThemeNoticeBeginChange:
        BeginUpdate();
        break;
    case ThemeNoticeEndChange:
        EndUpdate();
        UpdateEffectiveColor();
        if (Floating())
            RefreshFrame(FloatingParent());
        else
            RefreshFrame(this);
        // Sizes come from the theme: everything is measured again.
        View()->InvalidatePositions();
        update();
        Rearrange();
        BroadcastEffectiveColor();
        break;
    case ThemeNoticeAppActivated:
    case ThemeNoticeAppDeactivated:
        if (MenuBar())
            update();
        break;
    default:
        break;
    }
}

bool TTBKToolbar::event(QEvent* event)
{
    if (isMessage(event, WM_VIEW_KIND))
        return answer(event, 0, ViewKind());
    if (isMessage(event, WM_EFFECTIVE_COLOR))
        return answer(event, FEffectiveColor, 1);
    if (isMessage(event, WM_THEME_CHANGED)) {
        themeChanged(static_cast<gui::MessageEvent*>(event)->WParam);
        return true;
    }
    const bool handled = toolbar::TTBCustomToolbar::event(event);
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ParentChange: {
        // Our own colour or the parent's changed, or we moved: children see the new colour.
        const TColor before = FEffectiveColor;
        UpdateEffectiveColor();
        if (before != FEffectiveColor || Color() != FLastColor) {
            FLastColor = Color();
            if (Docked())
                RedrawWithFrame(this);
            BroadcastEffectiveColor();
            update();
        }
        break;
    }
    case QEvent::ChildAdded:
        if (auto* c = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child());
            c && !c->isWindow() && Color() == gui::clNone)
            setWindowColour(c, FEffectiveColor);
        break;
    default:
        break;
    }
    return handled;
}

void TTBKToolbar::resizeEvent(QResizeEvent* event)
{
    toolbar::TTBCustomToolbar::resizeEvent(event);
    // Only the background around the items changes: the items are drawn once more with it.
    auto* dock = dynamic_cast<TTBKDock*>(Docked() ? CurrentDock() : nullptr);
    if (dock && dock->UsesBackground() && dock->BackgroundOnToolbars() && !dock->Sizing())
        update();
}

TRect TTBKToolbarView::ViewMargins(toolbar::TTBViewOrientation orientation) const
{
    std::uint32_t kind = ViewKindOf(static_cast<const QObject*>(Window()));
    if (IsViewKind(kind, vkAnyToolbar) || IsViewKind(kind, vkDockPanel)) {
        if (orientation == toolbar::tbvoFloating)
            kind |= vkFloating;
        else
            kind &= ~vkFloating;
    }
    EdgeMargins m;
    CurrentTheme()->ViewMarginsFor(kind, m);
    return gui::Rect(m.Left, m.Top, m.Right, m.Bottom);
}

// ---- the chevron ----------------------------------------------------------------------

toolbar::TTBItemViewerClass TTBKChevronItem::ViewerClassFor(toolbar::TTBView*) const
{
    return &TTBKChevronItemViewer::Create;
}

toolbar::TTBPopupWindow* TTBKChevronItem::PopupWindowClass(gui::Component* owner, toolbar::TTBView* parentView,
                                                          toolbar::TTBCustomItem* item, bool customizing)
{
    return new TTBKChevronPopupWindow(owner, parentView, item, customizing);
}

void TTBKChevronItem::PlacePopupWindow(toolbar::TTBView* ParentView, toolbar::TTBPopupPositionRec& Placement)
{
    PlaceThemedPopup(Placement, [&](toolbar::TTBPopupPositionRec& p) {
        toolbar::TTBChevronItem::PlacePopupWindow(ParentView, p);
    });
}

void TTBKChevronItemViewer::PaintItem(Canvas& canvas, const TRect& R, bool IsSelected, bool IsPushed, bool)
{
    const toolbar::TTBView* view = View();
    ItemDrawInfo info;
    info.ViewKind = ViewKindOfView(view);
    info.ItemFlags = ifToolbarStyle;
    info.Enabled = Item()->Enabled() || view->Customizing();
    info.Pushed = IsPushed;
    if (IsSelected)
        info.HoverKind = info.Enabled ? 2 : (!view->MouseOverSelected() ? 1 : 0);
    info.Vertical = view->Orientation == toolbar::tbvoVertical;
    CurrentTheme()->DrawChevron(canvas, R, info);
}

// ---- the floating window ----------------------------------------------------------------

TTBKFloatingWindowParent::TTBKFloatingWindowParent(gui::Component* AOwner, TTBCustomDockableWindow* Window,
                                                   QWidget* ParentForm)
    : toolbar::TTBFloatingWindowParent(AOwner, Window, ParentForm)
{
}

void TTBKFloatingWindowParent::EraseBackground(Canvas&)
{
    // The toolbar fills the whole client area.
}

void TTBKFloatingWindowParent::DrawNCArea(Canvas& canvas, unsigned RedrawWhat)
{
    TTBCustomDockableWindow* w = DockableWindow();
    if (!w)
        return;
    FloatingFrameInfo info;
    info.WindowHandle = this;
    info.ClientHandle = w;
    info.ViewKind = ViewKindOf(static_cast<const QObject*>(w));
    info.ClientWidth = ClientBounds().Width();
    info.ClientHeight = ClientBounds().Height();
    info.ShowCaption = w->ShowCaption();
    w->GetFloatingBorderSize(info.FloatingBorderSize);
    if (w->CloseButton() && w->ShowCaption())
        info.CloseButtonState = 1 + (CloseButtonDown() ? 4 : FCloseButtonHot ? 2 : 0);
    info.RedrawPart = int(RedrawWhat & toolbar::twrdAll);
    info.Caption = windowTitle();
    // The toolbar's own colour: the floating window itself answers none.
    auto* bar = dynamic_cast<TTBKToolbar*>(w);
    info.EffectiveColor = bar ? bar->EffectiveColor() : EffectiveParentColor(w);
    info.Active = !w->InactiveCaption();
    const TRect R = gui::Rect(0, 0, width(), height());
    canvas.save();
    canvas.intersectClip(R);
    canvas.setBrushColor(info.EffectiveColor);
    CurrentTheme()->DrawFloatingFrame(canvas, R, info);
    canvas.restore();
}

void TTBKFloatingWindowParent::SetWorkAreaForTests(std::function<TRect(const TRect& window)> WorkArea)
{
    workAreaOverride() = std::move(WorkArea);
}

void TTBKFloatingWindowParent::AdjustFloatingPosition(TRect& NewRect)
{
    const int d = FSnapDistance;
    if (d <= 0 || NewRect.Width() != width() || NewRect.Height() != height())
        return;
    const TRect W = workAreaOverride() ? workAreaOverride()(NewRect) : gui::MonitorRectFromRect(NewRect, true);
    int x = NewRect.Left, y = NewRect.Top;
    const int w = NewRect.Width(), h = NewRect.Height();
    if (std::abs(x + w - W.Right) < d)
        x = W.Right - w;
    if (std::abs(y + h - W.Bottom) < d)
        y = W.Bottom - h;
    if (std::abs(x - W.Left) < d)
        x = W.Left;
    if (std::abs(y - W.Top) < d)
        y = W.Top;
    NewRect = gui::Bounds(x, y, w, h);
}

void TTBKFloatingWindowParent::ClearCloseHot()
{
    if (!FCloseButtonHot)
        return;
    FCloseButtonHot = false;
    if (isVisible())
        RedrawNC(toolbar::twrdCloseButton);
}

void TTBKFloatingWindowParent::NCMouseEvent(QMouseEvent* event, int hitCode)
{
    if (event->type() == QEvent::MouseMove) {
        const bool hot = hitCode == gui::HT_DOCKABLE_CLOSE;
        if (hot != FCloseButtonHot) {
            FCloseButtonHot = hot;
            RedrawNC(toolbar::twrdCloseButton);
        }
    }
    toolbar::TTBFloatingWindowParent::NCMouseEvent(event, hitCode);
}

void TTBKFloatingWindowParent::leaveEvent(QEvent* event)
{
    toolbar::TTBFloatingWindowParent::leaveEvent(event);
    if (!QWidget::mouseGrabber())
        ClearCloseHot();
}

// ---- the dock -------------------------------------------------------------------------

TTBKDock::TTBKDock(gui::Component* AOwner, QWidget* AParent) : toolbar::TTBDock(AOwner, AParent)
{
    SetColor(gui::clNone);
    AddNexusNotify(this);
}

TTBKDock::~TTBKDock()
{
    RemoveNexusNotify(this);
}

TColor TTBKDock::EffectiveColor() const
{
    const TColor c = Color();
    return c != gui::clNone ? c : EffectiveParentColor(this);
}

bool TTBKDock::ThemeBackground() const
{
    return !Background() && Color() == gui::clNone && CurrentTheme()->BoolMetric(5);
}

bool TTBKDock::UsesBackground() const
{
    return FUseParentBackground || (ThemeBackground() && !FMoving) || toolbar::TTBDock::UsesBackground();
}

void TTBKDock::DrawBackground(Canvas& canvas, const TRect& DestRect)
{
    if (FUseParentBackground) {
        canvas.save();
        canvas.offsetWindowOrigin(-DestRect.Left, -DestRect.Top);
        CopyParentBackground(this, canvas, gui::Rect(0, 0, DestRect.Width(), DestRect.Height()));
        canvas.restore();
        return;
    }
    if (ThemeBackground()) {
        static constexpr int sides[] = {1, 2, 3, 4}; // top, bottom, left, right
        TRect clip;
        if (!gui::IntersectRect(clip, canvas.clipBox(), DestRect))
            return;
        CurrentTheme()->DrawDockBackground(canvas, DestRect, clip, sides[Position()]);
        return;
    }
    toolbar::TTBDock::DrawBackground(canvas, DestRect);
}

void TTBKDock::EraseBackground(Canvas& canvas)
{
    if (UsesBackground())
        DrawBackground(canvas, ClientRect());
    else
        canvas.fillRect(ClientRect(), EffectiveColor());
}

void TTBKDock::NCPaint(Canvas& canvas)
{
    canvas.fillRect(gui::Rect(0, 0, width(), height()), EffectiveColor());
    toolbar::TTBDock::NCPaint(canvas);
}

void TTBKDock::SetUseParentBackground(bool Value)
{
    if (FUseParentBackground == Value)
        return;
    FUseParentBackground = Value;
    update();
    for (QWidget* child : findChildren<QWidget*>())
        if (!child->isWindow())
            child->update();
}

bool TTBKDock::event(QEvent* event)
{
    if (isMessage(event, WM_EFFECTIVE_COLOR))
        return answer(event, EffectiveColor(), 1);
    if (isMessage(event, WM_THEME_CHANGED)) {
        if (static_cast<gui::MessageEvent*>(event)->WParam == ThemeNoticeEndChange)
            update();
        return true;
    }
    const bool handled = toolbar::TTBDock::event(event);
    if (event->type() == QEvent::PaletteChange && Color() != FLastColor) {
        FLastColor = Color();
        for (QObject* o : children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
                RedrawWithFrame(c);
    }
    return handled;
}

void TTBKDock::moveEvent(QMoveEvent* event)
{
    FMoving = true;
    toolbar::TTBDock::moveEvent(event);
    FMoving = false;
}

void TTBKDock::resizeEvent(QResizeEvent* event)
{
    FSizing = true;
    toolbar::TTBDock::resizeEvent(event);
    FSizing = false;
    if (UsesBackground()) {
        update();
        for (int i = 0; i < VisibleWindowCount(); ++i)
            if (auto* bar = dynamic_cast<TTBKToolbar*>(VisibleWindowAt(i)))
                bar->update();
    }
}

} // namespace themes

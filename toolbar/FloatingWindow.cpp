#include "toolbar/FloatingWindow.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/SystemSettings.h"
#include "toolbar/View.h"
#include "toolbar/DockableWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QStyleHints>

namespace toolbar {

using gui::TPoint;
using gui::TRect;

bool TTBDoubleClickTracker::IsDoubleClick(const QMouseEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        const bool second = !FSwallowNext;
        FSwallowNext = false;
        FArmed = false;
        return second;
    }
    FSwallowNext = false;
    const QPoint at = event->globalPosition().toPoint();
    const QStyleHints* hints = QGuiApplication::styleHints();
    if (FArmed && event->timestamp() - FTime <= quint64(hints->mouseDoubleClickInterval())
        && (at - FPos).manhattanLength() <= hints->startDragDistance()) {
        FArmed = false;
        FSwallowNext = true;
        return true;
    }
    FArmed = true;
    FTime = event->timestamp();
    FPos = at;
    return false;
}

TTBFloatingWindowParent* CreateFloatingWindowParent(TTBCustomDockableWindow* Window)
{
    return new TTBFloatingWindowParent(nullptr, Window, nullptr);
}

TTBFloatingWindowParent::TTBFloatingWindowParent(gui::Component* AOwner, TTBCustomDockableWindow* Window,
                                                 QWidget* ParentForm)
    : gui::ComponentOf<gui::Window>(AOwner, nullptr,
                                    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      FDockableWindow(Window), FParentForm(ParentForm)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(1, 1);
    setMaximumSize(32767, 32767);
    setMouseTracking(true);
}

TTBFloatingWindowParent::~TTBFloatingWindowParent()
{
    Detach();
}

void TTBFloatingWindowParent::Detach()
{
    TTBCustomDockableWindow* w = FDockableWindow;
    FDockableWindow = nullptr;
    if (!w || w->parentWidget() != this)
        return;
    ++w->FApplyingVisibility;
    w->hide();
    w->QWidget::setParent(nullptr);
    --w->FApplyingVisibility;
    w->SetDockedFields(nullptr);
    w->UpdateFloatingList();
}

void TTBFloatingWindowParent::SetClientSize(int W, int H)
{
    TPoint tl, br;
    if (FDockableWindow)
        FDockableWindow->GetFloatingNCSize(tl, br);
    resize(std::max(1, W + tl.X + br.X), std::max(1, H + tl.Y + br.Y));
    FrameChanged();
}

void TTBFloatingWindowParent::SetParentForm(QWidget* Form)
{
    FParentForm = Form;
}

TRect TTBFloatingWindowParent::NCCalcSize(const TRect& r) const
{
    if (!FDockableWindow)
        return r;
    TPoint tl, br;
    FDockableWindow->GetFloatingNCSize(tl, br);
    TRect c = gui::Rect(r.Left + tl.X, r.Top + tl.Y, r.Right - br.X, r.Bottom - br.Y);
    if (c.Right < c.Left)
        c.Right = c.Left;
    if (c.Bottom < c.Top)
        c.Bottom = c.Top;
    return c;
}

TRect TTBFloatingWindowParent::CaptionRect(bool InWindowCoords, bool ExcludeCloseButton) const
{
    const int h = GetSmallCaptionHeight();
    TRect r = gui::Rect(0, 0, ClientBounds().Width(), h - 1);
    if (ExcludeCloseButton)
        r.Right -= r.Height();
    if (InWindowCoords && FDockableWindow) {
        TPoint border;
        FDockableWindow->GetFloatingBorderSize(border);
        gui::OffsetRect(r, border.X, border.Y);
    }
    return r;
}

TRect TTBFloatingWindowParent::CloseButtonRect(bool InWindowCoords) const
{
    TRect r = CaptionRect(InWindowCoords, false);
    r.Left = r.Right - GetSmallCaptionHeight() + 1;
    return r;
}

int TTBFloatingWindowParent::NCHitTest(TPoint p) const
{
    const int base = gui::Window::NCHitTest(p);
    if (base == gui::HTCLIENT || !FDockableWindow)
        return base;
    TTBCustomDockableWindow* w = FDockableWindow;
    if (w->ShowCaption() && gui::PtInRect(CaptionRect(true, false), p)) {
        if (w->CloseButton() && gui::PtInRect(CloseButtonRect(true), p))
            return gui::HT_DOCKABLE_CLOSE;
        return gui::HT_DOCKABLE_CAPTION;
    }
    if (!w->Resizable())
        return gui::HTNOWHERE;
    TPoint b;
    w->GetFloatingBorderSize(b);
    const int W = width(), H = height();
    const bool top = p.Y >= 0 && p.Y < b.Y;
    const bool bottom = p.Y >= H - b.Y - 1 && p.Y < H;
    const bool left = p.X >= 0 && p.X < b.X;
    const bool right = p.X >= W - b.X - 1 && p.X < W;
    if (w->ResizeStyle().contains(trsCornerZones)) {
        const int corner = GetSmallCaptionHeight() + b.X - 1;
        if (left || right) {
            if (p.Y < corner)
                return left ? gui::HTTOPLEFT : gui::HTTOPRIGHT;
            if (p.Y >= H - corner)
                return left ? gui::HTBOTTOMLEFT : gui::HTBOTTOMRIGHT;
            return left ? gui::HTLEFT : gui::HTRIGHT;
        }
        if (top || bottom) {
            if (p.X < corner)
                return top ? gui::HTTOPLEFT : gui::HTBOTTOMLEFT;
            if (p.X >= W - corner)
                return top ? gui::HTTOPRIGHT : gui::HTBOTTOMRIGHT;
            return top ? gui::HTTOP : gui::HTBOTTOM;
        }
        return gui::HTNOWHERE;
    }
    if (top)
        return gui::HTTOP;
    if (bottom)
        return gui::HTBOTTOM;
    if (left)
        return gui::HTLEFT;
    if (right)
        return gui::HTRIGHT;
    return gui::HTNOWHERE;
}

void TTBFloatingWindowParent::NCPaint(gui::Canvas& canvas)
{
    DrawNCArea(canvas, FRedrawWhat);
}

void TTBFloatingWindowParent::RedrawNC(unsigned RedrawWhat)
{
    if (!isVisible())
        return;
    FRedrawWhat = RedrawWhat;
    repaint();
    FRedrawWhat = twrdAll;
}

void TTBFloatingWindowParent::DrawNCArea(gui::Canvas& canvas, unsigned RedrawWhat)
{
    if (!FDockableWindow)
        return;
    TTBCustomDockableWindow* w = FDockableWindow;
    const bool gradient = gui::systemSettings().GradientCaptions;
    const bool inactive = w->InactiveCaption();
    TPoint border;
    w->GetFloatingBorderSize(border);

    if (RedrawWhat & twrdBorder) {
        TRect r = gui::Rect(0, 0, width(), height());
        canvas.drawEdge(r, gui::EDGE_RAISED, gui::BF_RECT);
        canvas.save();
        canvas.excludeClip(gui::Rect(border.X, border.Y, width() - border.X, height() - border.Y));
        TRect ring = gui::Rect(2, 2, width() - 2, height() - 2);
        canvas.fillRect(ring, gui::clBtnFace);
        canvas.restore();
    }
    if (!w->ShowCaption())
        return;
    const bool closeButton = w->CloseButton();
    const gui::TColor fillColor = gradient ? (inactive ? gui::clGradientInactiveCaption : gui::clGradientActiveCaption)
                                           : (inactive ? gui::clInactiveCaption : gui::clActiveCaption);
    if (RedrawWhat & twrdCaption) {
        const TRect cap = CaptionRect(true, closeButton);
        canvas.save();
        canvas.intersectClip(cap);
        const gui::TColor from = inactive ? gui::clInactiveCaption : gui::clActiveCaption;
        if (gradient) {
            // Left to right from the caption colour to its gradient partner.
            const int span = std::max(1, cap.Width());
            const QColor a = gui::toQColor(from), b = gui::toQColor(fillColor);
            for (int x = cap.Left; x < cap.Right; ++x) {
                const double t = double(x - cap.Left) / span;
                const QColor c = QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                                  a.blueF() + (b.blueF() - a.blueF()) * t);
                canvas.fillRect(gui::Rect(x, cap.Top, x + 1, cap.Bottom), gui::fromQColor(c));
            }
        } else {
            canvas.fillRect(cap, from);
        }
        QFont font = gui::systemSettings().MenuFont;
        font.setBold(true);
        canvas.setFont(font);
        canvas.setTextColor(inactive ? gui::clInactiveCaptionText : gui::clCaptionText);
        TRect text = cap;
        text.Left += 2;
        canvas.drawText(windowTitle(), text, gui::DT_SINGLELINE | gui::DT_VCENTER | gui::DT_END_ELLIPSIS | gui::DT_NOPREFIX);
        canvas.restore();
        const TRect full = CaptionRect(true, false);
        canvas.fillRect(gui::Rect(full.Left, full.Bottom, full.Right, full.Bottom + 1), gui::clBtnFace);
    }
    if (closeButton) {
        const TRect area = CloseButtonRect(true);
        TRect r = area;
        r.Top += 2;
        r.Bottom -= 2;
        r.Right -= 2;
        if (RedrawWhat & twrdCaption) {
            canvas.save();
            canvas.intersectClip(area);
            canvas.excludeClip(r);
            canvas.fillRect(area, fillColor);
            canvas.restore();
        }
        if (RedrawWhat & twrdCloseButton) {
            TRect b = r;
            canvas.drawEdge(b, FCloseButtonDown ? gui::EDGE_SUNKEN : gui::EDGE_RAISED,
                            gui::BF_RECT | gui::BF_MIDDLE | gui::BF_ADJUST);
            // The cross: two diagonals two pixels thick, as the caption close glyph.
            const int size = std::max(0, std::min(r.Width(), r.Height()) - 6);
            const int ox = r.Left + (r.Width() - size) / 2 + (FCloseButtonDown ? 1 : 0);
            const int oy = r.Top + (r.Height() - size) / 2 + (FCloseButtonDown ? 1 : 0);
            for (int i = 0; i < size; ++i) {
                for (int d = 0; d < 2 && i + d < size; ++d) {
                    canvas.setPixel(ox + i + d, oy + i, gui::clBtnText);
                    canvas.setPixel(ox + size - 1 - i - d, oy + i, gui::clBtnText);
                }
            }
        }
    }
}

void TTBFloatingWindowParent::ShowingChanged()
{
    if (!FShouldShow)
        hide();
    else if (isMinimized())
        // The window manager minimized it with its form (a tool window goes with its owner):
        // shown minimized again it would take the restored form back down with it.
        showNormal();
    else
        show();
}

void TTBFloatingWindowParent::NCMouseEvent(QMouseEvent* event, int hitCode)
{
    event->accept();
    TTBCustomDockableWindow* w = FDockableWindow;
    if (!w)
        return;
    if (w->Dragging()) {
        // A click queued behind the release that ends a drag: after the loop has unwound.
        QCoreApplication::postEvent(this, event->clone());
        return;
    }
    SetLastMessagePos(event->globalPosition().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return;
        if (hitCode >= gui::HTLEFT && hitCode <= gui::HTBOTTOMRIGHT && w->Resizable()) {
            w->BeginSizing(hitCode - 10);
        } else if (hitCode == gui::HT_DOCKABLE_CLOSE) {
            QPointer<TTBFloatingWindowParent> self(this);
            const bool inside = TrackCloseButton(this, CloseButtonRect(true), [self](bool pushed) {
                if (self) {
                    self->FCloseButtonDown = pushed;
                    self->RedrawNC(twrdCloseButton);
                }
            });
            if (inside && self && self->FDockableWindow)
                self->FDockableWindow->CloseWindow();
        } else if (hitCode == gui::HT_DOCKABLE_CAPTION && FClicks.IsDoubleClick(event)) {
            w->DoubleClick();
        } else if (hitCode == gui::HT_DOCKABLE_CAPTION) {
            const QPoint c = w->mapFromGlobal(event->globalPosition().toPoint());
            const QPoint client = w->windowToClient(c);
            w->BeginMoving(client.x(), client.y());
        }
        return;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton && hitCode == gui::HT_DOCKABLE_CAPTION && FClicks.IsDoubleClick(event))
            w->DoubleClick();
        return;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::RightButton && w->OnContextPopup)
            w->OnContextPopup(w, event->globalPosition().toPoint());
        return;
    default:
        return;
    }
}

bool TTBFloatingWindowParent::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Clicks never activate the tool window: it comes to the top and its form stays active.
        raise();
        TTBCustomDockableWindow* w = FDockableWindow;
        if (w && w->FloatingMode() != fmOnTopOfAllForms && w->ActivateParent() && FParentForm
            && QApplication::activeWindow() != this)
            FParentForm->activateWindow();
        break;
    }
    case QEvent::WindowActivate:
        if (FDockableWindow && !FDockableWindow->isVisible()) {
            if (QWidget* next = FindActivationTarget(this))
                next->activateWindow();
        } else if (FParentForm) {
            FParentForm->activateWindow();
        }
        break;
    default:
        break;
    }
    return gui::ComponentOf<gui::Window>::event(event);
}

void TTBFloatingWindowParent::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (FParentForm)
        FParentForm->close();
}

void TTBFloatingWindowParent::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FParentForm)
            FParentForm->activateWindow();
        event->accept();
        return;
    }
    gui::ComponentOf<gui::Window>::keyPressEvent(event);
}

void TTBFloatingWindowParent::moveEvent(QMoveEvent* event)
{
    gui::ComponentOf<gui::Window>::moveEvent(event);
    if (FDockableWindow) {
        FDockableWindow->FFloatingLeft = x();
        FDockableWindow->FFloatingTop = y();
        FDockableWindow->DoMove();
    }
}

} // namespace toolbar

// The docked ring of a dockable window (drag handle, border, close button), its painting and
// hit testing, and the mouse on the window: clicks, double clicks and the drags they start.
#include "toolbar/DockableWindow.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Result.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/Popup.h"
#include "toolbar/View.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace toolbar {

using gui::TPoint;
using gui::TRect;

namespace {

unsigned shiftOf(const QMouseEvent* e)
{
    unsigned s = 0;
    if (e->modifiers() & Qt::ShiftModifier)
        s |= ssShift;
    if (e->modifiers() & Qt::AltModifier)
        s |= ssAlt;
    if (e->modifiers() & Qt::ControlModifier)
        s |= ssCtrl;
    if (e->type() == QEvent::MouseButtonDblClick)
        s |= ssDouble;
    return s;
}

QImage glyph8x8(std::initializer_list<std::uint8_t> rows)
{
    QImage mask(8, 8, QImage::Format_Mono);
    mask.setColor(0, qRgb(0, 0, 0));
    mask.setColor(1, qRgb(255, 255, 255));
    mask.fill(0);
    int y = 0;
    for (std::uint8_t bits : rows) {
        for (int x = 0; x < 8; ++x)
            if (bits & (0x80 >> x))
                mask.setPixel(x, y, 1);
        ++y;
    }
    return mask;
}

} // namespace

// ---- the docked ring --------------------------------------------------------------

TRect TTBCustomDockableWindow::NCCalcSize(const TRect& r) const
{
    if (!FDocked || !FCurrentDock)
        return r;
    TRect c = r;
    gui::InflateRect(c, -2, -2);
    if (FCurrentDock->AllowDrag()) {
        if (FCurrentDock->Vertical())
            c.Top += DragHandleSize();
        else
            c.Left += DragHandleSize();
    }
    if (c.Right < c.Left)
        c.Right = c.Left;
    if (c.Bottom < c.Top)
        c.Bottom = c.Top;
    return c;
}

int TTBCustomDockableWindow::NCHitTest(TPoint p) const
{
    const int hit = gui::Window::NCHitTest(p);
    if (hit == gui::HTCLIENT || hit == gui::HTNOWHERE || !FDocked || !FCurrentDock)
        return hit;
    if (FCloseButtonWhenDocked && FCurrentDock->AllowDrag()
        && gui::PtInRect(GetDockedCloseButtonRect(FCurrentDock->Vertical()), p))
        return gui::HT_DOCKABLE_CLOSE;
    return gui::HT_DOCKABLE_BORDER;
}

void TTBCustomDockableWindow::NCPaint(gui::Canvas& canvas)
{
    DrawNCArea(canvas);
}

void TTBCustomDockableWindow::DrawNCArea(gui::Canvas& canvas)
{
    if (!FDocked || !FCurrentDock)
        return;
    const bool vert = FCurrentDock->Vertical();
    const gui::TColor color = Color();
    TRect r = gui::Rect(0, 0, width(), height());
    if (FBorderStyle == bsSingle)
        canvas.drawEdge(r, gui::BDR_RAISEDINNER, gui::BF_RECT | gui::BF_ADJUST);
    else {
        canvas.frameRect(r, color);
        gui::InflateRect(r, -1, -1);
    }
    const bool dockBackground = FCurrentDock->UsesBackground() && FCurrentDock->BackgroundOnToolbars();
    if (dockBackground) {
        const QPoint origin = pos() + QPoint(FCurrentDock->ClientBounds().Left, FCurrentDock->ClientBounds().Top);
        canvas.save();
        canvas.intersectClip(r);
        FCurrentDock->DrawBackground(canvas, gui::Rect(-origin.x(), -origin.y(), FCurrentDock->width(),
                                                       FCurrentDock->height()));
        canvas.restore();
    } else {
        canvas.frameRect(r, color);
    }
    if (!FCurrentDock->AllowDrag())
        return;
    const int handle = DragHandleSize();
    const TRect client = ClientBounds();
    const TRect handleArea = vert ? gui::Rect(2, 2, width() - 2, 2 + handle) : gui::Rect(2, 2, 2 + handle, height() - 2);
    if (!dockBackground)
        canvas.fillRect(handleArea, color);
    const TRect closeRect = GetDockedCloseButtonRect(vert);
    if (FDragHandleStyle != dhNone) {
        int gripStart;
        if (FCloseButtonWhenDocked)
            gripStart = FDragHandleStyle == dhDouble ? 3 : 5;
        else
            gripStart = FDragHandleStyle == dhDouble ? 2 : 1;
        const int bars = FDragHandleStyle == dhDouble ? 2 : 1;
        const int inset = FDragHandleStyle == dhSingle ? 1 : 0;
        int from = 2 + inset;
        int to = (vert ? client.Right : client.Bottom) + 2 - inset;
        if (FCloseButtonWhenDocked) {
            if (vert)
                to = std::min(to, closeRect.Left - 1);
            else
                from = std::max(from, closeRect.Bottom + 1);
        }
        canvas.save();
        for (int i = 0; i < bars; ++i) {
            const int at = gripStart + 2 + 3 * i;
            TRect bar = vert ? gui::Rect(from, at, to, at + 3) : gui::Rect(at, from, at + 3, to);
            if (gui::IsRectEmpty(bar))
                continue;
            TRect edge = bar;
            canvas.drawEdge(edge, gui::BDR_RAISEDINNER, gui::BF_RECT | gui::BF_MIDDLE);
            const TPoint farEnd = vert ? TPoint{bar.Right - 1, bar.Top} : TPoint{bar.Left, bar.Bottom - 1};
            canvas.setPixel(farEnd.X, farEnd.Y, gui::clBtnHighlight);
            canvas.excludeClip(gui::Rect(farEnd.X, farEnd.Y, farEnd.X + 1, farEnd.Y + 1));
        }
        canvas.restore();
    }
    if (FCloseButtonWhenDocked) {
        TRect b = closeRect;
        TPoint offset{0, 0};
        if (FCloseButtonPushed) {
            canvas.drawEdge(b, gui::BDR_SUNKENOUTER, gui::BF_RECT);
            offset = {1, 1};
        } else if (FCloseButtonHot) {
            canvas.drawEdge(b, gui::BDR_RAISEDINNER, gui::BF_RECT);
        }
        static const QImage cross = glyph8x8({0x00, 0xCC, 0x78, 0x30, 0x78, 0xCC, 0x00, 0x00});
        TRect g = closeRect;
        gui::InflateRect(g, -2, -2);
        canvas.save();
        canvas.intersectClip(g);
        canvas.maskBlit({g.Left + offset.X, g.Top + offset.Y}, cross, gui::clBtnText);
        canvas.restore();
    }
}

void TTBCustomDockableWindow::EraseBackground(gui::Canvas& canvas)
{
    if (FDocked && FCurrentDock && FCurrentDock->UsesBackground() && FCurrentDock->BackgroundOnToolbars()) {
        const QPoint origin =
            pos() + QPoint(ClientBounds().Left + FCurrentDock->ClientBounds().Left, ClientBounds().Top + FCurrentDock->ClientBounds().Top);
        FCurrentDock->DrawBackground(canvas, gui::Rect(-origin.x(), -origin.y(), FCurrentDock->width(), FCurrentDock->height()));
        return;
    }
    gui::ComponentOf<gui::Window>::EraseBackground(canvas);
}

void TTBCustomDockableWindow::SetCloseButtonHot(bool Value)
{
    if (FCloseButtonHot == Value)
        return;
    FCloseButtonHot = Value;
    update();
}

void TTBCustomDockableWindow::SetCloseButtonPushed(bool Value)
{
    if (FCloseButtonPushed == Value)
        return;
    FCloseButtonPushed = Value;
    repaint();
}

// ---- mouse ------------------------------------------------------------------------

void TTBCustomDockableWindow::ClientMouseEvent(QMouseEvent* event, QPoint clientPos)
{
    if (FDragging && event->type() != QEvent::MouseMove) {
        // A click queued behind the release that ends a drag: after the loop has unwound.
        QCoreApplication::postEvent(this, event->clone());
        event->accept();
        return;
    }
    SetLastMessagePos(event->globalPosition().toPoint());
    const unsigned shift = shiftOf(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const bool dbl = event->button() == Qt::LeftButton && FClicks.IsDoubleClick(event);
        if (event->type() == QEvent::MouseButtonDblClick && !dbl)
            break;
        MouseDown(event->button(), dbl ? (shift | ssDouble) : (shift & ~ssDouble), clientPos.x(), clientPos.y());
        break;
    }
    case QEvent::MouseMove:
        SetCloseButtonHot(false);
        unsetCursor();
        MouseMove(shift, clientPos.x(), clientPos.y());
        break;
    case QEvent::MouseButtonRelease:
        MouseUp(event->button(), shift, clientPos.x(), clientPos.y());
        break;
    default:
        break;
    }
    event->accept();
}

void TTBCustomDockableWindow::MouseDown(Qt::MouseButton Button, unsigned Shift, int X, int Y)
{
    if (Button != Qt::LeftButton || !CanDrag() || HitsContent({X, Y}))
        return;
    if (Shift & ssDouble) {
        DoubleClick();
    } else {
        BeginMoving(X, Y);
        MouseUp(Qt::LeftButton, 0, -1, -1);
    }
}

void TTBCustomDockableWindow::MouseMove(unsigned, int, int) {}
void TTBCustomDockableWindow::MouseUp(Qt::MouseButton, unsigned, int, int) {}

void TTBCustomDockableWindow::NCMouseEvent(QMouseEvent* event, int hitCode)
{
    if (FDragging && event->type() != QEvent::MouseMove) {
        QCoreApplication::postEvent(this, event->clone());
        event->accept();
        return;
    }
    SetLastMessagePos(event->globalPosition().toPoint());
    event->accept();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton)
            return;
        if (hitCode == gui::HT_DOCKABLE_BORDER && CanDrag() && FClicks.IsDoubleClick(event)) {
            DoubleClick();
        } else if (hitCode == gui::HT_DOCKABLE_BORDER && CanDrag()) {
            const QPoint p = mapFromGlobal(event->globalPosition().toPoint());
            const QPoint c = windowToClient(p);
            BeginMoving(c.x(), c.y());
        } else if (hitCode == gui::HT_DOCKABLE_CLOSE) {
            const bool vert = FCurrentDock && FCurrentDock->Vertical();
            if (TrackCloseButton(this, GetDockedCloseButtonRect(vert), [this](bool on) { SetCloseButtonPushed(on); }))
                CloseWindow();
        }
        return;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton && hitCode == gui::HT_DOCKABLE_BORDER && CanDrag()
            && FClicks.IsDoubleClick(event))
            DoubleClick();
        return;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::RightButton && OnContextPopup)
            OnContextPopup(this, event->globalPosition().toPoint());
        return;
    case QEvent::MouseMove: {
        SetCloseButtonHot(hitCode == gui::HT_DOCKABLE_CLOSE);
        // The grip shows the size-all cursor near the leading edge.
        bool sizeAll = false;
        if (hitCode == gui::HT_DOCKABLE_BORDER && FDocked && FCurrentDock->AllowDrag() && FDragHandleStyle != dhNone) {
            const QPoint p = event->position().toPoint();
            sizeAll = (FCurrentDock->Vertical() ? p.y() : p.x()) < DragHandleSize() + 2;
        }
        if (sizeAll)
            setCursor(Qt::SizeAllCursor);
        else
            unsetCursor();
        return;
    }
    default:
        return;
    }
}

void TTBCustomDockableWindow::leaveEvent(QEvent* event)
{
    SetCloseButtonHot(false);
    gui::ComponentOf<gui::Window>::leaveEvent(event);
}

} // namespace toolbar

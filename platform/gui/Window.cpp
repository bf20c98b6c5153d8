#include "platform/gui/Window.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"

#include <QMouseEvent>
#include <QPainter>

namespace gui {

Window::Window(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    FClient = Rect(0, 0, width(), height());
}

void Window::FrameChanged()
{
    FClient = NCCalcSize(Rect(0, 0, width(), height()));
    setContentsMargins(FClient.Left, FClient.Top, width() - FClient.Right, height() - FClient.Bottom);
    update();
}

void Window::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FrameChanged();
}

void Window::setChildClientBounds(QWidget* child, const TRect& r)
{
    const QRect target(r.Left + FClient.Left, r.Top + FClient.Top, r.Width(), r.Height());
    if (child->geometry() != target)
        child->setGeometry(target);
}

int Window::NCHitTest(TPoint p) const
{
    if (p.X < 0 || p.Y < 0 || p.X >= width() || p.Y >= height())
        return HTNOWHERE;
    return PtInRect(FClient, p) ? HTCLIENT : HTBORDER;
}

void Window::EraseBackground(Canvas& canvas)
{
    canvas.fillRect(ClientRect(), controlColor(this));
}

void Window::paintParts(Canvas& canvas, unsigned flags)
{
    const bool ring = FClient != Rect(0, 0, width(), height());
    if ((flags & PRF_NONCLIENT) && ring) {
        canvas.save();
        canvas.excludeClip(FClient);
        NCPaint(canvas);
        canvas.restore();
    }
    if (flags & PRF_CLIENT) {
        canvas.save();
        if (flags & PRF_NONCLIENT)
            canvas.offsetWindowOrigin(FClient.Left, FClient.Top);
        canvas.intersectClip(ClientRect());
        if (flags & PRF_ERASEBKGND)
            EraseBackground(canvas);
        PaintClient(canvas);
        canvas.restore();
    }
}

void Window::paintEvent(QPaintEvent*)
{
    paintCanvas(*this, [this](Canvas& canvas) { paintParts(canvas, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND); });
}

void Window::PrintTo(Canvas& canvas, unsigned flags)
{
    if ((flags & PRF_CHECKVISIBLE) && !isVisible())
        return;
    canvas.save();
    paintParts(canvas, flags);
    if ((flags & PRF_CLIENT) && (flags & PRF_CHILDREN)) {
        const TPoint clientOffset = (flags & PRF_NONCLIENT) ? FClient.TopLeft() : TPoint{};
        for (QObject* o : children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (!child || child->isWindow() || child->isHidden())
                continue;
            // Children sit in client coordinates.
            const QPoint at = windowToClient(child->pos()) + QPoint(clientOffset.X, clientOffset.Y);
            canvas.save();
            canvas.offsetWindowOrigin(at.x(), at.y());
            canvas.intersectClip(Rect(0, 0, child->width(), child->height()));
            if (auto* w = dynamic_cast<Window*>(child)) {
                w->PrintTo(canvas, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
            } else {
                QImage shot = Canvas::makeSurface(child->size(), canvas.ratio());
                child->render(&shot, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
                canvas.drawImage(Point(0, 0), shot);
            }
            canvas.restore();
        }
    }
    canvas.restore();
}

void Window::ClientMouseEvent(QMouseEvent* event, QPoint)
{
    event->ignore();
}

void Window::NCMouseEvent(QMouseEvent* event, int)
{
    event->ignore();
}

void Window::dispatchMouse(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int hit = NCHitTest({p.x(), p.y()});
    if (hit == HTCLIENT)
        ClientMouseEvent(event, windowToClient(p));
    else
        NCMouseEvent(event, hit);
}

void Window::mousePressEvent(QMouseEvent* event) { dispatchMouse(event); }
void Window::mouseReleaseEvent(QMouseEvent* event) { dispatchMouse(event); }
void Window::mouseMoveEvent(QMouseEvent* event) { dispatchMouse(event); }
void Window::mouseDoubleClickEvent(QMouseEvent* event) { dispatchMouse(event); }

} // namespace gui

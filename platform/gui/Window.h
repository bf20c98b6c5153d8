#pragma once
// A window with a non-client ring of its own: the subclass says how thick the ring is
// (NCCalcSize), what each point of it is (NCHitTest), and paints it (NCPaint); the client
// area inside gets its background (EraseBackground) and its content (PaintClient), both
// with the canvas origin at the client's top-left. Children live in client coordinates.
// PrintTo paints the window into any canvas the way WM_PRINT asks, hidden windows too.
#include "platform/gui/core/Rect.h"

#include <QWidget>

class QMouseEvent;

namespace gui {

class Canvas;

// Hit-test codes.
constexpr int HTERROR = -2, HTTRANSPARENT = -1, HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTSYSMENU = 3,
              HTGROWBOX = 4, HTMENU = 5, HTHSCROLL = 6, HTVSCROLL = 7, HTMINBUTTON = 8, HTMAXBUTTON = 9,
              HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOM = 15,
              HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18, HTCLOSE = 20;
// The toolbar frame's own codes: the docked grip and border, the close button, the caption.
constexpr int HT_DOCKABLE_BORDER = 2000, HT_DOCKABLE_CLOSE = 2001, HT_DOCKABLE_CAPTION = 2002;

// What PrintTo paints.
constexpr unsigned PRF_CHECKVISIBLE = 0x1, PRF_NONCLIENT = 0x2, PRF_CLIENT = 0x4, PRF_ERASEBKGND = 0x8,
                   PRF_CHILDREN = 0x10, PRF_OWNED = 0x20;

class Window : public QWidget {
public:
    explicit Window(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The client rectangle in window coordinates (inside the ring).
    TRect ClientBounds() const { return FClient; }
    // (0, 0, client width, client height).
    TRect ClientRect() const { return Rect(0, 0, FClient.Width(), FClient.Height()); }
    QPoint clientToWindow(QPoint p) const { return p + QPoint(FClient.Left, FClient.Top); }
    QPoint windowToClient(QPoint p) const { return p - QPoint(FClient.Left, FClient.Top); }
    // The ring changed: asks NCCalcSize again and repaints everything.
    void FrameChanged();
    // Places a child by client coordinates.
    void setChildClientBounds(QWidget* child, const TRect& clientRect);
    // Answers for a window point; the default: HTCLIENT inside the client area, else HTBORDER.
    virtual int NCHitTest(TPoint windowPoint) const;

    // Paints into the canvas at its origin, as WM_PRINT with these PRF_* flags would.
    void PrintTo(Canvas& canvas, unsigned flags);
    // The client background alone (origin at the client's top-left), as a child that shows
    // its parent through asks for it.
    void EraseBackgroundInto(Canvas& canvas) { EraseBackground(canvas); }

protected:
    // From the window rectangle (0, 0, width, height) to the client rectangle.
    virtual TRect NCCalcSize(const TRect& windowRect) const { return windowRect; }
    // Origin at the window's top-left; the client area is clipped out.
    virtual void NCPaint(Canvas&) {}
    // Origin at the client's top-left. The default fills the control colour.
    virtual void EraseBackground(Canvas& canvas);
    virtual void PaintClient(Canvas&) {}

    // Mouse in the client area (client coordinates) and in the ring (hit code).
    virtual void ClientMouseEvent(QMouseEvent* event, QPoint clientPos);
    virtual void NCMouseEvent(QMouseEvent* event, int hitCode);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void dispatchMouse(QMouseEvent* event);
    void paintParts(Canvas& canvas, unsigned flags);

    TRect FClient;
};

} // namespace gui

#include "toolbar/DragLoop.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/ModalLoop.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/core/Helpers.h"
#include "toolbar/DockableWindow.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/View.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>

#include <memory>
#include <optional>

namespace toolbar {

using gui::TPoint;
using gui::TRect;

int RowAt(const std::vector<int>& RowTable, int Offset, bool DraggedFullSize, bool& NewRow)
{
    int sum = 0;
    for (std::size_t row = 0; row < RowTable.size(); ++row) {
        const int size = RowTable[row] & 0xFFFF;
        if (size == 0)
            continue;
        const bool half = DraggedFullSize || (RowTable[row] & RowHasFullSize) != 0;
        const int zone = half ? size / 2 : size / 4;
        if (Offset < sum + zone) {
            NewRow = true;
            return int(row);
        }
        sum += size;
        if (!half && Offset < sum - zone) {
            NewRow = false;
            return int(row);
        }
    }
    NewRow = true;
    return int(RowTable.size());
}

TRect PlaceAtCursor(TPoint Cursor, TPoint Size, TPoint Grab, TPoint GrabSpan)
{
    return gui::Bounds(Cursor.X - gui::MulDiv(Size.X - 1, Grab.X, GrabSpan.X),
                       Cursor.Y - gui::MulDiv(Size.Y - 1, Grab.Y, GrabSpan.Y), Size.X, Size.Y);
}

bool DockZoneAccepts(const TRect& DockScreenRect, bool VerticalDock, TPoint Cursor, TPoint Grab, TPoint GrabSpan,
                     TPoint DockedSize)
{
    TRect r = DockScreenRect;
    gui::InflateRect(r, 3, 3);
    const int ax = gui::MulDiv(25, Grab.X, GrabSpan.X);
    const int ay = gui::MulDiv(25, Grab.Y, GrabSpan.Y);
    if (Cursor.X < r.Left + ax - 25 || Cursor.X >= r.Right + ax)
        return false;
    if (VerticalDock && (Cursor.Y < r.Top || Cursor.Y >= r.Bottom))
        return false;
    if (Cursor.Y < r.Top + ay - 25 || Cursor.Y >= r.Bottom + ay)
        return false;
    TRect common;
    return gui::IntersectRect(common, PlaceAtCursor(Cursor, DockedSize, Grab, GrabSpan), r);
}

namespace {

// The outline of a drag without live moving: a window that lets input through, shaped to
// the frame band and filled with the halftone pattern. Inverting the screen does not show
// under a compositor, a window does.
class OutlineFrame final : public QWidget {
public:
    OutlineFrame()
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("toolbar_drag_outline"));
    }
    void SetFrame(const TRect& r, int thickness)
    {
        if (gui::IsRectEmpty(r)) {
            hide();
            return;
        }
        FRect = r;
        setGeometry(r.toQRect());
        const QRegion outer(0, 0, r.Width(), r.Height());
        const QRegion inner(thickness, thickness, std::max(0, r.Width() - 2 * thickness),
                            std::max(0, r.Height() - 2 * thickness));
        setMask(outer.subtracted(inner));
        if (isHidden())
            show();
        update();
    }
    TRect Frame() const { return isHidden() ? TRect{} : FRect; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        gui::paintCanvas(*this, [this](gui::Canvas& c) {
            c.setBrushOrigin({-FRect.Left, -FRect.Top});
            c.fillPattern(gui::Rect(0, 0, width(), height()), gui::HalftonePattern, gui::clBlack, gui::clWhite);
        });
    }

private:
    TRect FRect;
};

// The pushed cursor shapes of a loop, popped again at its end.
class CursorStack {
public:
    ~CursorStack() { Restore(); }
    void Set(std::optional<Qt::CursorShape> shape)
    {
        if (shape == FShape)
            return;
        Restore();
        if (shape)
            QGuiApplication::setOverrideCursor(QCursor(*shape));
        FShape = shape;
    }
    void Restore()
    {
        if (FShape)
            QGuiApplication::restoreOverrideCursor();
        FShape.reset();
    }

private:
    std::optional<Qt::CursorShape> FShape;
};

struct DragTarget {
    TTBDock* Dock = nullptr;
    TRect ScreenRect;
    TPoint Size;
    std::vector<int> Rows;
};

TRect screenRectOf(const QWidget* w)
{
    const QPoint g = w->mapToGlobal(QPoint(0, 0));
    return gui::Bounds(g.x(), g.y(), w->width(), w->height());
}

bool isKeyEvent(const QEvent* e)
{
    return e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease || e->type() == QEvent::ShortcutOverride;
}

// The pointer and keys while a drag or a sizing loop holds the grab, one handler per event:
// moves to a new place are reported, Ctrl going down or up likewise; the left button's release
// accepts, Esc or another press cancels.
class DragInput final {
public:
    enum State : std::uint8_t { diTracking, diAccepted, diCancelled };

    explicit DragInput(TPoint Start) : LastPoint(Start) {}

    std::function<bool()> Alive;                  // false: the loop leaves at once
    std::function<void(TPoint)> Moved;            // LastPoint is still the point before
    std::function<void(bool Down)> ControlChanged;
    TPoint LastPoint;

    State Run(gui::ModalLoop& loop)
    {
        loop.Exec([this, &loop](QObject*, QEvent* e) { return Handle(loop, e); });
        return FState;
    }

private:
    bool Handle(gui::ModalLoop& loop, QEvent* e)
    {
        if (Alive && !Alive()) {
            loop.Quit();
            return false;
        }
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            KeyChanged(loop, static_cast<QKeyEvent*>(e));
            return true;
        case QEvent::MouseMove:
            MouseMoved(static_cast<QMouseEvent*>(e));
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                Leave(loop, diCancelled);
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                // Clicks queued behind the release go where they belong, not to the grab.
                loop.ReleaseCapture();
                Leave(loop, diAccepted);
            }
            return true;
        default:
            return false;
        }
    }
    void KeyChanged(gui::ModalLoop& loop, const QKeyEvent* ke)
    {
        const bool down = ke->type() == QEvent::KeyPress;
        if (ke->key() == Qt::Key_Control) {
            if (ControlChanged)
                ControlChanged(down);
        } else if (ke->key() == Qt::Key_Escape && down) {
            Leave(loop, diCancelled);
        }
    }
    void MouseMoved(const QMouseEvent* me)
    {
        const QPoint g = me->globalPosition().toPoint();
        SetLastMessagePos(g);
        const TPoint p{g.x(), g.y()};
        if (p == LastPoint)
            return;
        if (Moved)
            Moved(p);
        LastPoint = p;
    }
    void Leave(gui::ModalLoop& loop, State state)
    {
        FState = state;
        loop.Quit();
    }

    State FState = diTracking;
};

} // namespace

bool TrackCloseButton(QWidget* Wnd, const TRect& ButtonRect, const std::function<void(bool Pushed)>& SetPushed)
{
    QPointer<QWidget> wnd(Wnd);
    const auto inside = [&](QPoint global) {
        if (!wnd)
            return false;
        const QPoint p = wnd->mapFromGlobal(global);
        return gui::PtInRect(ButtonRect, {p.x(), p.y()});
    };
    bool pushed = inside(LastMessagePos());
    SetPushed(pushed);
    bool result = false;
    gui::ModalLoop loop;
    if (loop.SetCapture()) {
        loop.Exec([&](QObject*, QEvent* e) {
            if (isKeyEvent(e))
                return true;
            switch (e->type()) {
            case QEvent::MouseMove: {
                const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
                SetLastMessagePos(g);
                if (inside(g) != pushed) {
                    pushed = !pushed;
                    SetPushed(pushed);
                }
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                    loop.Quit();
                return true;
            case QEvent::MouseButtonRelease: {
                auto* me = static_cast<QMouseEvent*>(e);
                if (me->button() == Qt::LeftButton) {
                    result = inside(me->globalPosition().toPoint());
                    loop.ReleaseCapture();
                    loop.Quit();
                }
                return true;
            }
            default:
                return false;
            }
        });
    }
    loop.ReleaseCapture();
    SetPushed(false);
    loop.RethrowStashed();
    return result;
}

// Moving or sizing a dockable window with the pointer grabbed, one object per drag. Moving
// goes from its start (the candidate docks and what the window would measure in each) to
// tracking (each pointer move picks a target and shows the window or its outline there) and
// ends dropped or cancelled; sizing tracks one edge or corner the same way.
class WindowDrag final {
public:
    explicit WindowDrag(TTBCustomDockableWindow& W) : FWindow(W), FSelf(&W) {}

    void Move(int InitX, int InitY);
    void Size(int SizeHandle);

private:
    // Moving.
    void StartMove(int InitX, int InitY);
    std::vector<TTBDock*> CandidateDocks() const;
    void MeasureTargets(const std::vector<TTBDock*>& Candidates);
    const DragTarget* TargetFor(const TTBDock* Dock) const;
    const DragTarget* DockTargetAt(TPoint Cursor) const;
    TRect FloatingRectAt(TPoint& Cursor, const TRect& Work) const;
    void TrackMove();
    void PlaceAtTarget();
    void DockAtTarget();
    void SlideWithin(int Row);
    void Drop(bool Accepted);

    // Sizing.
    void TrackSize(TPoint P);
    void ApplySize();

    TTBCustomDockableWindow& FWindow;
    QPointer<TTBCustomDockableWindow> FSelf;
    gui::ModalLoop FLoop;
    std::unique_ptr<OutlineFrame> FOutline;
    CursorStack FCursor;
    bool FLive = false;
    TPoint FStartPoint;

    // Moving.
    TTBDock* FStartDock = nullptr;
    int FStartRow = 0;
    bool FVertical = false, FSlideCandidate = false, FNoDock = false, FCannotFloat = false, FAllowDock = false;
    std::vector<DragTarget> FTargets;
    TPoint FGrab, FGrabSpan, FFloatBorder, FFloatTL, FFloatBR, FCursorPt;
    TTBDock* FTargetDock = nullptr;
    TRect FDragRect;
    std::optional<DragInput> FInput;

    // Sizing.
    QPointer<TTBFloatingWindowParent> FParent;
    int FMinW = 0, FMinH = 0, FMaxW = 0, FMaxH = 0;
    bool FHorz = false, FLeftEdge = false, FVert = false, FTopEdge = false;
    TRect FStartRect, FNewRect;
};

void WindowDrag::Move(int InitX, int InitY)
{
    TTBCustomDockableWindow& w = FWindow;
    struct Finally {
        QPointer<TTBCustomDockableWindow> w;
        int startRow, startPos;
        ~Finally()
        {
            if (!w)
                return;
            if (!w->FDocked) {
                w->FDockRow = startRow;
                w->FDockPos = startPos;
            }
            w->FDragging = false;
            w->FRowLocked = false;
            w->FLiveDragging = false;
        }
    } finally{FSelf, w.FDockRow, w.FDockPos};

    StartMove(InitX, InitY);
    const std::vector<TTBDock*> candidates = CandidateDocks();
    for (TTBDock* d : candidates)
        CommitDockPositions(d);
    MeasureTargets(candidates);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (!FLive)
        FOutline = std::make_unique<OutlineFrame>();
    FAllowDock = w.FDocked;
    const QPoint start = LastMessagePos();
    FCursorPt = FStartPoint = TPoint{start.x(), start.y()};
    FInput.emplace(FStartPoint);

    bool accepted = false;
    if (FLoop.SetCapture()) {
        FLoop.Guard([this] { TrackMove(); });
        FAllowDock = true;
        FInput->Alive = [this] { return !FSelf.isNull(); };
        FInput->ControlChanged = [this](bool down) {
            if (down != FNoDock) {
                FNoDock = down;
                TrackMove();
            }
        };
        FInput->Moved = [this](TPoint p) {
            FCursorPt = p;
            TrackMove();
        };
        accepted = FInput->Run(FLoop) == DragInput::diAccepted;
    }
    Drop(accepted);
}

// The window's own dock arranged as it stands, and what the drag starts from.
void WindowDrag::StartMove(int InitX, int InitY)
{
    TTBCustomDockableWindow& w = FWindow;
    FStartDock = w.FCurrentDock;
    FStartRow = w.FDockRow;
    w.FDragging = true;
    w.FRowLocked = false;
    if (w.FDocked) {
        w.DragRowCrowded = false;
        w.FCurrentDock->SetCommitPositions(true);
        w.FCurrentDock->ArrangeToolbars();
        FVertical = w.FCurrentDock->Vertical();
        FSlideCandidate = w.DragRowCrowded;
    }
    FLive = w.FSmoothDrag;
    w.FLiveDragging = FLive;

    QWidget* ref = w.FFloating && w.FloatingParent() ? static_cast<QWidget*>(w.FloatingParent()) : &w;
    const QPoint grabAt = ref->mapFromGlobal(w.mapToGlobal(w.clientToWindow(QPoint(InitX, InitY))));
    FGrab = {grabAt.x(), grabAt.y()};
    FGrabSpan = {ref->width() - 1, ref->height() - 1};
    FNoDock = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    FCannotFloat = w.FDockMode != dmCanFloat;
}

// The docks the window may land in: its own first, then the form's, depth first, each
// level's docks by side (top, bottom, left, right) before its other controls.
std::vector<TTBDock*> WindowDrag::CandidateDocks() const
{
    TTBCustomDockableWindow& w = FWindow;
    std::vector<TTBDock*> candidates;
    auto accepts = [&w](TTBDock* d) { return d->CanDockWindow(&w) && w.IsDockableTo(d); };
    auto add = [&](TTBDock* d) {
        if (std::find(candidates.begin(), candidates.end(), d) == candidates.end())
            candidates.push_back(d);
    };
    if (w.FDockMode != dmCannotFloatOrChangeDocks) {
        if (w.FDocked && accepts(w.FCurrentDock))
            add(w.FCurrentDock);
        auto walk = [&](auto& self_, QWidget* ctl) -> void {
            if (ctl == &w || w.isAncestorOf(ctl) || !ctl->isVisible())
                return;
            std::vector<QWidget*> kids;
            for (QObject* o : ctl->children())
                if (auto* k = qobject_cast<QWidget*>(o); k && !k->isWindow())
                    kids.push_back(k);
            for (TTBDockPosition p : {dpTop, dpBottom, dpLeft, dpRight})
                for (QWidget* k : kids)
                    if (auto* d = dynamic_cast<TTBDock*>(k); d && d->Position() == p)
                        self_(self_, d);
            for (QWidget* k : kids)
                if (!dynamic_cast<TTBDock*>(k))
                    self_(self_, k);
            if (auto* d = dynamic_cast<TTBDock*>(ctl); d && accepts(d))
                add(d);
        };
        if (QWidget* form = w.GetToolWindowParentForm())
            walk(walk, form);
    } else if (w.FDocked) {
        add(w.FCurrentDock);
    }
    return candidates;
}

// Floating first, then one target per candidate dock: the window's size there and the
// dock's rows.
void WindowDrag::MeasureTargets(const std::vector<TTBDock*>& Candidates)
{
    TTBCustomDockableWindow& w = FWindow;
    DragTarget floating;
    TPoint size, tl, br;
    w.CalcLayout(false, dtFloating, size, nullptr, true);
    w.GetFloatingNCSize(tl, br);
    floating.Size = {size.X + tl.X + br.X, size.Y + tl.Y + br.Y};
    FTargets.push_back(floating);
    for (TTBDock* d : Candidates) {
        DragTarget t;
        t.Dock = d;
        t.ScreenRect = screenRectOf(d);
        if (d == w.FCurrentDock) {
            t.Size = {w.width(), w.height()};
        } else {
            TPoint nc;
            w.CalcLayout(false, DockTypeOf(d, false), size, d, false);
            w.DockNCSizeFor(d, nc);
            t.Size = {size.X + nc.X, size.Y + nc.Y};
        }
        const int highest = d->HighestRow(true);
        for (int row = 0; row <= highest; ++row) {
            bool full = false;
            const int s = d->RowSize(row, full);
            t.Rows.push_back((s & 0xFFFF) | (full ? RowHasFullSize : 0));
        }
        FTargets.push_back(std::move(t));
    }
    w.GetFloatingBorderSize(FFloatBorder);
    w.GetFloatingNCSize(FFloatTL, FFloatBR);
}

const DragTarget* WindowDrag::TargetFor(const TTBDock* Dock) const
{
    for (const DragTarget& t : FTargets)
        if (t.Dock == Dock && Dock)
            return &t;
    return nullptr;
}

// The last dock whose zone takes the cursor and that does not refuse the window.
const DragTarget* WindowDrag::DockTargetAt(TPoint Cursor) const
{
    TTBCustomDockableWindow& w = FWindow;
    if (w.FRowLocked)
        return TargetFor(w.FCurrentDock);
    if (!FAllowDock || FNoDock)
        return nullptr;
    for (auto it = FTargets.rbegin(); it != FTargets.rend(); ++it) {
        if (!it->Dock)
            continue;
        if (!DockZoneAccepts(it->ScreenRect, it->Dock->Vertical(), Cursor, FGrab, FGrabSpan, it->Size))
            continue;
        bool accept = true;
        if (it->Dock->OnRequestDock)
            it->Dock->OnRequestDock(it->Dock, &w, accept);
        if (accept)
            return &*it;
    }
    return nullptr;
}

// A floating window's place: the cursor kept on the work area, the window kept reachable.
TRect WindowDrag::FloatingRectAt(TPoint& Cursor, const TRect& Work) const
{
    Cursor.X = std::clamp(Cursor.X, Work.Left, std::max(Work.Left, Work.Right - 1));
    Cursor.Y = std::clamp(Cursor.Y, Work.Top, std::max(Work.Top, Work.Bottom - 1));
    TRect r = PlaceAtCursor(Cursor, FTargets.front().Size, FGrab, FGrabSpan);
    TRect w = Work;
    gui::InflateRect(w, -(FFloatBorder.X + 4), -(FFloatBorder.Y + 4));
    if (r.Bottom < w.Top)
        gui::OffsetRect(r, 0, w.Top - r.Bottom);
    if (r.Top > w.Bottom)
        gui::OffsetRect(r, 0, w.Bottom - r.Top);
    if (r.Right < w.Left)
        gui::OffsetRect(r, w.Left - r.Right, 0);
    if (r.Left > w.Right)
        gui::OffsetRect(r, w.Right - r.Left, 0);
    const int minTop = Work.Top - FFloatTL.Y + 4;
    if (r.Top < minTop)
        gui::OffsetRect(r, 0, minTop - r.Top);
    return r;
}

// A pointer move or Ctrl: the target under the cursor, the cursor shape, and the window or
// its outline there.
void WindowDrag::TrackMove()
{
    TTBCustomDockableWindow& w = FWindow;
    TPoint cur = FCursorPt;
    const DragTarget* target = DockTargetAt(cur);
    FTargetDock = target ? target->Dock : nullptr;
    const TRect work = gui::MonitorRectFromPoint(cur, true);
    TRect r = target ? PlaceAtCursor(cur, target->Size, FGrab, FGrabSpan) : FloatingRectAt(cur, work);
    if (FCannotFloat && !target) {
        r = {};
        FCursor.Set(Qt::ForbiddenCursor);
    } else if (w.FRowLocked) {
        FCursor.Set(FVertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    } else {
        FCursor.Set(std::nullopt);
    }
    FDragRect = r;
    if (!FLive)
        FOutline->SetFrame(FDragRect, target ? 1 : FFloatBorder.X);
    else if (!gui::IsRectEmpty(FDragRect))
        PlaceAtTarget();
}

void WindowDrag::PlaceAtTarget()
{
    if (!FSelf)
        return;
    TTBCustomDockableWindow& w = FWindow;
    if (FTargetDock) {
        DockAtTarget();
    } else {
        FSlideCandidate = false;
        if (TTBFloatingWindowParent* fp = w.FFloating ? w.FloatingParent() : nullptr)
            fp->AdjustFloatingPosition(FDragRect);
        w.SetFloatingPosition(FDragRect);
        w.SetFloating(true);
        w.KeepOnScreen(true);
    }
    if (FSelf)
        w.repaint();
}

void WindowDrag::DockAtTarget()
{
    TTBCustomDockableWindow& w = FWindow;
    const DragTarget* t = TargetFor(FTargetDock);
    const TRect dock = screenRectOf(FTargetDock);
    TRect r = FDragRect;
    gui::OffsetRect(r, -dock.Left, -dock.Top);
    int row;
    bool newRow = false;
    if (w.FRowLocked) {
        row = w.FDockRow;
    } else {
        const int offset = FTargetDock->Vertical() ? (r.Left + r.Right) / 2 : (r.Top + r.Bottom) / 2;
        row = RowAt(t ? t->Rows : std::vector<int>{}, offset, w.FFullSize, newRow);
    }
    if (newRow)
        FSlideCandidate = false;
    SlideWithin(row);
    w.FDockRow = row;
    w.FDockPos = FTargetDock->Vertical() ? r.Top : r.Left;
    w.SetParent(FTargetDock);
    if (!w.FLiveDragging)
        FTargetDock->SetCommitPositions(true);
    w.InsertRowBefore = newRow;
    FTargetDock->ArrangeToolbars();
    w.InsertRowBefore = false;
}

// A window dragged along its own crowded row locks to it once it has gone 10 pixels, and
// slides there instead of leaving it.
void WindowDrag::SlideWithin(int Row)
{
    if (!FSlideCandidate)
        return;
    if (FTargetDock != FStartDock || Row != FStartRow) {
        FSlideCandidate = false;
        return;
    }
    const TPoint last = FInput->LastPoint;
    const int along = FVertical ? last.Y - FStartPoint.Y : last.X - FStartPoint.X;
    if (std::abs(along) >= 10) {
        FSlideCandidate = false;
        FWindow.FRowLocked = true;
        FCursor.Set(FVertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    }
}

// The loop has ended: an accepted drop places the window, and a floating parent left
// behind goes.
void WindowDrag::Drop(bool Accepted)
{
    FLoop.ReleaseCapture();
    FOutline.reset();
    FCursor.Restore();
    if (!FSelf)
        return;
    TTBCustomDockableWindow& w = FWindow;
    w.FLiveDragging = false;
    if (FInput->LastPoint != FStartPoint) {
        w.FClicks.Disarm();
        if (TTBFloatingWindowParent* fp = w.FloatingParent())
            fp->FClicks.Disarm();
    }
    FLoop.Guard([&] {
        if (Accepted && !gui::IsRectEmpty(FDragRect))
            PlaceAtTarget();
        if (FSelf && w.FUseLastDock && w.FCurrentDock)
            w.SetLastDock(w.FCurrentDock);
        if (FSelf && w.FOwnedFloatingParent && w.parentWidget() != w.FOwnedFloatingParent) {
            TTBFloatingWindowParent* fp = w.FOwnedFloatingParent;
            w.FOwnedFloatingParent = nullptr;
            fp->FDockableWindow = nullptr;
            fp->hide();
            fp->deleteLater();
        }
    });
    FLoop.RethrowStashed();
}

void WindowDrag::Size(int SizeHandle)
{
    TTBCustomDockableWindow& w = FWindow;
    TTBFloatingWindowParent* fp = w.FFloating ? w.FloatingParent() : nullptr;
    if (!fp)
        return;
    FParent = fp;
    w.GetResizeLimits(FMinW, FMinH, FMaxW, FMaxH);
    const int frameW = fp->width() - w.width(), frameH = fp->height() - w.height();
    FMinW += frameW;
    FMinH += frameH;
    if (FMaxW > 0)
        FMaxW += frameW;
    if (FMaxH > 0)
        FMaxH += frameH;
    FHorz = SizeHandle != 2 && SizeHandle != 5;
    FLeftEdge = SizeHandle == 0 || SizeHandle == 3 || SizeHandle == 6;
    FVert = SizeHandle >= 2 && SizeHandle <= 7;
    FTopEdge = SizeHandle >= 2 && SizeHandle <= 4;

    w.ResizeBegin(SizeHandle);
    struct End {
        QPointer<TTBCustomDockableWindow> w;
        ~End()
        {
            if (w)
                w->ResizeEnd();
        }
    } end{FSelf};

    FLive = w.FSmoothDrag;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (!FLive)
        FOutline = std::make_unique<OutlineFrame>();
    w.GetFloatingBorderSize(FFloatBorder);

    FStartRect = FNewRect = TRect::fromQRect(fp->geometry());
    const QPoint start = LastMessagePos();
    FStartPoint = {start.x(), start.y()};
    bool accepted = false;
    if (FLoop.SetCapture()) {
        if (!FLive)
            FOutline->SetFrame(FNewRect, FFloatBorder.X);
        DragInput input(FStartPoint);
        input.Alive = [this] { return FSelf && FParent; };
        input.Moved = [this](TPoint p) { TrackSize(p); };
        accepted = input.Run(FLoop) == DragInput::diAccepted;
    }
    FLoop.ReleaseCapture();
    FOutline.reset();
    if (accepted && !FLive)
        FLoop.Guard([this] { ApplySize(); });
    FLoop.RethrowStashed();
}

// The edges the handle moves follow the pointer, within the window's limits.
void WindowDrag::TrackSize(TPoint P)
{
    FNewRect = FStartRect;
    const int dx = P.X - FStartPoint.X, dy = P.Y - FStartPoint.Y;
    if (FHorz) {
        if (FLeftEdge)
            FNewRect.Left += dx;
        else
            FNewRect.Right += dx;
        if (FNewRect.Width() < FMinW || (FMaxW > 0 && FNewRect.Width() > FMaxW)) {
            const int w = FNewRect.Width() < FMinW ? FMinW : FMaxW;
            if (FLeftEdge)
                FNewRect.Left = FNewRect.Right - w;
            else
                FNewRect.Right = FNewRect.Left + w;
        }
    }
    if (FVert) {
        if (FTopEdge)
            FNewRect.Top += dy;
        else
            FNewRect.Bottom += dy;
        if (FNewRect.Height() < FMinH || (FMaxH > 0 && FNewRect.Height() > FMaxH)) {
            const int h = FNewRect.Height() < FMinH ? FMinH : FMaxH;
            if (FTopEdge)
                FNewRect.Top = FNewRect.Bottom - h;
            else
                FNewRect.Bottom = FNewRect.Top + h;
        }
    }
    FWindow.ResizeTrack(FNewRect, FStartRect);
    if (FLive)
        ApplySize();
    else
        FOutline->SetFrame(FNewRect, FFloatBorder.X);
}

void WindowDrag::ApplySize()
{
    if (!FSelf || !FParent)
        return;
    TTBCustomDockableWindow& w = FWindow;
    w.BeginLayoutUpdate();
    struct Leave {
        TTBCustomDockableWindow* w;
        ~Leave() { w->EndLayoutUpdate(); }
    } leave{&w};
    w.ResizeTrackAccept();
    FParent->setGeometry(FNewRect.toQRect());
    FParent->FrameChanged();
    const TRect c = FParent->ClientBounds();
    ++w.SetBoundsDepth;
    w.setGeometry(c.toQRect());
    --w.SetBoundsDepth;
    w.FrameChanged();
    w.KeepOnScreen(true);
}

void TTBCustomDockableWindow::BeginMoving(int InitX, int InitY)
{
    WindowDrag(*this).Move(InitX, InitY);
}

void TTBCustomDockableWindow::BeginSizing(int SizeHandle)
{
    WindowDrag(*this).Size(SizeHandle);
}

} // namespace toolbar

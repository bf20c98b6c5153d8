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

void TTBCustomDockableWindow::BeginMoving(int InitX, int InitY)
{
    QPointer<TTBCustomDockableWindow> self(this);
    TTBDock* const startDock = FCurrentDock;
    const int startRow = FDockRow, startPos = FDockPos;
    FDragging = true;
    FRowLocked = false;

    bool vertical = false, slideCandidate = false;
    std::vector<DragTarget> targets;
    std::unique_ptr<OutlineFrame> outline;
    CursorStack cursor;
    gui::ModalLoop loop;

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
    } finally{self, startRow, startPos};

    if (FDocked) {
        DragRowCrowded = false;
        FCurrentDock->SetCommitPositions(true);
        FCurrentDock->ArrangeToolbars();
        vertical = FCurrentDock->Vertical();
        slideCandidate = DragRowCrowded;
    }
    const bool live = FSmoothDrag;
    FLiveDragging = live;

    QWidget* ref = FFloating && FloatingParent() ? static_cast<QWidget*>(FloatingParent()) : this;
    const QPoint grabAt = ref->mapFromGlobal(mapToGlobal(clientToWindow(QPoint(InitX, InitY))));
    const TPoint grab{grabAt.x(), grabAt.y()};
    const TPoint grabSpan{ref->width() - 1, ref->height() - 1};
    bool noDock = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    const bool cannotFloat = FDockMode != dmCanFloat;

    // Candidate docks.
    std::vector<TTBDock*> candidates;
    auto accepts = [this](TTBDock* d) { return d->CanDockWindow(this) && IsDockableTo(d); };
    auto add = [&](TTBDock* d) {
        if (std::find(candidates.begin(), candidates.end(), d) == candidates.end())
            candidates.push_back(d);
    };
    if (FDockMode != dmCannotFloatOrChangeDocks) {
        if (FDocked && accepts(FCurrentDock))
            add(FCurrentDock);
        auto walk = [&](auto& self_, QWidget* ctl) -> void {
            if (ctl == this || isAncestorOf(ctl) || !ctl->isVisible())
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
        if (QWidget* form = GetToolWindowParentForm())
            walk(walk, form);
    } else if (FDocked) {
        add(FCurrentDock);
    }
    for (TTBDock* d : candidates)
        CommitDockPositions(d);

    // Targets: floating first, then one per candidate.
    {
        DragTarget floating;
        TPoint size, tl, br;
        CalcLayout(false, dtFloating, size, nullptr, true);
        GetFloatingNCSize(tl, br);
        floating.Size = {size.X + tl.X + br.X, size.Y + tl.Y + br.Y};
        targets.push_back(floating);
        for (TTBDock* d : candidates) {
            DragTarget t;
            t.Dock = d;
            t.ScreenRect = screenRectOf(d);
            if (d == FCurrentDock) {
                t.Size = {width(), height()};
            } else {
                TPoint nc;
                CalcLayout(false, DockTypeOf(d, false), size, d, false);
                DockNCSizeFor(d, nc);
                t.Size = {size.X + nc.X, size.Y + nc.Y};
            }
            const int highest = d->HighestRow(true);
            for (int row = 0; row <= highest; ++row) {
                bool full = false;
                const int s = d->RowSize(row, full);
                t.Rows.push_back((s & 0xFFFF) | (full ? RowHasFullSize : 0));
            }
            targets.push_back(std::move(t));
        }
    }
    TPoint floatBorder, floatTL, floatBR;
    GetFloatingBorderSize(floatBorder);
    GetFloatingNCSize(floatTL, floatBR);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (!live)
        outline = std::make_unique<OutlineFrame>();

    bool allowDock = FDocked;
    TTBDock* targetDock = nullptr;
    const DragTarget* target = nullptr;
    TRect dragRect;
    bool accepted = false;
    const QPoint start = LastMessagePos();
    TPoint cursorPt{start.x(), start.y()};
    const TPoint startPoint = cursorPt;
    TPoint lastCursorPoint = cursorPt;

    auto targetFor = [&](TTBDock* d) -> const DragTarget* {
        for (const DragTarget& t : targets)
            if (t.Dock == d && d)
                return &t;
        return nullptr;
    };

    auto moveToTarget = [&] {
        if (!self)
            return;
        if (targetDock) {
            const DragTarget* t = targetFor(targetDock);
            const TRect dock = screenRectOf(targetDock);
            TRect r = dragRect;
            gui::OffsetRect(r, -dock.Left, -dock.Top);
            int row;
            bool newRow = false;
            if (FRowLocked) {
                row = FDockRow;
            } else {
                const int offset = targetDock->Vertical() ? (r.Left + r.Right) / 2 : (r.Top + r.Bottom) / 2;
                row = RowAt(t ? t->Rows : std::vector<int>{}, offset, FFullSize, newRow);
            }
            if (newRow)
                slideCandidate = false;
            if (slideCandidate) {
                if (targetDock == startDock && row == startRow) {
                    const int along = vertical ? lastCursorPoint.Y - startPoint.Y : lastCursorPoint.X - startPoint.X;
                    if (std::abs(along) >= 10) {
                        slideCandidate = false;
                        FRowLocked = true;
                        cursor.Set(vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
                    }
                } else {
                    slideCandidate = false;
                }
            }
            FDockRow = row;
            FDockPos = targetDock->Vertical() ? r.Top : r.Left;
            SetParent(targetDock);
            if (!FLiveDragging)
                targetDock->SetCommitPositions(true);
            InsertRowBefore = newRow;
            targetDock->ArrangeToolbars();
            InsertRowBefore = false;
        } else {
            slideCandidate = false;
            if (TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr)
                fp->AdjustFloatingPosition(dragRect);
            SetFloatingPosition(dragRect);
            SetFloating(true);
            KeepOnScreen(true);
        }
        if (self)
            repaint();
    };

    auto update = [&] {
        TPoint cur = cursorPt;
        target = nullptr;
        if (FRowLocked) {
            target = targetFor(FCurrentDock);
        } else if (allowDock && !noDock) {
            for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
                if (!it->Dock)
                    continue;
                if (!DockZoneAccepts(it->ScreenRect, it->Dock->Vertical(), cur, grab, grabSpan, it->Size))
                    continue;
                bool accept = true;
                if (it->Dock->OnRequestDock)
                    it->Dock->OnRequestDock(it->Dock, this, accept);
                if (accept) {
                    target = &*it;
                    break;
                }
            }
        }
        targetDock = target ? target->Dock : nullptr;
        const TRect work = gui::MonitorRectFromPoint(cur, true);
        if (!target) {
            cur.X = std::clamp(cur.X, work.Left, std::max(work.Left, work.Right - 1));
            cur.Y = std::clamp(cur.Y, work.Top, std::max(work.Top, work.Bottom - 1));
        }
        const DragTarget& t = target ? *target : targets.front();
        TRect r = PlaceAtCursor(cur, t.Size, grab, grabSpan);
        if (!target) {
            TRect w = work;
            gui::InflateRect(w, -(floatBorder.X + 4), -(floatBorder.Y + 4));
            if (r.Bottom < w.Top)
                gui::OffsetRect(r, 0, w.Top - r.Bottom);
            if (r.Top > w.Bottom)
                gui::OffsetRect(r, 0, w.Bottom - r.Top);
            if (r.Right < w.Left)
                gui::OffsetRect(r, w.Left - r.Right, 0);
            if (r.Left > w.Right)
                gui::OffsetRect(r, w.Right - r.Left, 0);
            const int minTop = work.Top - floatTL.Y + 4;
            if (r.Top < minTop)
                gui::OffsetRect(r, 0, minTop - r.Top);
        }
        if (cannotFloat && !target) {
            r = {};
            cursor.Set(Qt::ForbiddenCursor);
        } else if (FRowLocked) {
            cursor.Set(vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        } else {
            cursor.Set(std::nullopt);
        }
        dragRect = r;
        if (!live)
            outline->SetFrame(dragRect, target ? 1 : floatBorder.X);
        else if (!gui::IsRectEmpty(dragRect))
            moveToTarget();
    };

    if (loop.SetCapture()) {
        loop.Guard(update);
        allowDock = true;
        loop.Exec([&](QObject*, QEvent* e) {
            if (!self) {
                loop.Quit();
                return false;
            }
            switch (e->type()) {
            case QEvent::ShortcutOverride:
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                auto* ke = static_cast<QKeyEvent*>(e);
                if (ke->key() == Qt::Key_Control) {
                    const bool down = e->type() == QEvent::KeyPress;
                    if (down != noDock) {
                        noDock = down;
                        update();
                    }
                } else if (ke->key() == Qt::Key_Escape && e->type() == QEvent::KeyPress) {
                    loop.Quit();
                }
                return true;
            }
            case QEvent::MouseMove: {
                const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
                SetLastMessagePos(g);
                const TPoint p{g.x(), g.y()};
                if (p != lastCursorPoint) {
                    cursorPt = p;
                    update();
                    lastCursorPoint = p;
                }
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                    loop.Quit();
                return true;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                    accepted = true;
                    // Clicks queued behind the release go where they belong, not to the grab.
                    loop.ReleaseCapture();
                    loop.Quit();
                }
                return true;
            default:
                return false;
            }
        });
    }
    loop.ReleaseCapture();
    outline.reset();
    cursor.Restore();
    if (!self)
        return;
    FLiveDragging = false;
    if (lastCursorPoint != startPoint) {
        FClicks.Disarm();
        if (TTBFloatingWindowParent* fp = FloatingParent())
            fp->FClicks.Disarm();
    }
    loop.Guard([&] {
        if (accepted && !gui::IsRectEmpty(dragRect))
            moveToTarget();
        if (self && FUseLastDock && FCurrentDock)
            SetLastDock(FCurrentDock);
        if (self && FOwnedFloatingParent && parentWidget() != FOwnedFloatingParent) {
            TTBFloatingWindowParent* fp = FOwnedFloatingParent;
            FOwnedFloatingParent = nullptr;
            fp->FDockableWindow = nullptr;
            fp->hide();
            fp->deleteLater();
        }
    });
    loop.RethrowStashed();
}

void TTBCustomDockableWindow::BeginSizing(int SizeHandle)
{
    TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr;
    if (!fp)
        return;
    QPointer<TTBCustomDockableWindow> self(this);
    QPointer<TTBFloatingWindowParent> parent(fp);
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    GetResizeLimits(minW, minH, maxW, maxH);
    const int frameW = fp->width() - width(), frameH = fp->height() - height();
    minW += frameW;
    minH += frameH;
    if (maxW > 0)
        maxW += frameW;
    if (maxH > 0)
        maxH += frameH;
    const bool horz = SizeHandle != 2 && SizeHandle != 5;
    const bool leftEdge = SizeHandle == 0 || SizeHandle == 3 || SizeHandle == 6;
    const bool vert = SizeHandle >= 2 && SizeHandle <= 7;
    const bool topEdge = SizeHandle >= 2 && SizeHandle <= 4;

    ResizeBegin(SizeHandle);
    struct End {
        QPointer<TTBCustomDockableWindow> w;
        ~End()
        {
            if (w)
                w->ResizeEnd();
        }
    } end{self};

    const bool live = FSmoothDrag;
    std::unique_ptr<OutlineFrame> outline;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    if (!live)
        outline = std::make_unique<OutlineFrame>();
    TPoint border;
    GetFloatingBorderSize(border);

    gui::ModalLoop loop;
    const TRect startRect = TRect::fromQRect(fp->geometry());
    TRect newRect = startRect;
    const QPoint start = LastMessagePos();
    const TPoint startPoint{start.x(), start.y()};
    TPoint lastCursorPoint = startPoint;
    bool accepted = false;

    auto apply = [&] {
        if (!self || !parent)
            return;
        BeginLayoutUpdate();
        struct Leave {
            TTBCustomDockableWindow* w;
            ~Leave() { w->EndLayoutUpdate(); }
        } leave{this};
        ResizeTrackAccept();
        parent->setGeometry(newRect.toQRect());
        parent->FrameChanged();
        const TRect c = parent->ClientBounds();
        ++SetBoundsDepth;
        setGeometry(c.toQRect());
        --SetBoundsDepth;
        FrameChanged();
        KeepOnScreen(true);
    };
    auto track = [&](TPoint p) {
        newRect = startRect;
        const int dx = p.X - startPoint.X, dy = p.Y - startPoint.Y;
        if (horz) {
            if (leftEdge)
                newRect.Left += dx;
            else
                newRect.Right += dx;
            if (newRect.Width() < minW || (maxW > 0 && newRect.Width() > maxW)) {
                const int w = newRect.Width() < minW ? minW : maxW;
                if (leftEdge)
                    newRect.Left = newRect.Right - w;
                else
                    newRect.Right = newRect.Left + w;
            }
        }
        if (vert) {
            if (topEdge)
                newRect.Top += dy;
            else
                newRect.Bottom += dy;
            if (newRect.Height() < minH || (maxH > 0 && newRect.Height() > maxH)) {
                const int h = newRect.Height() < minH ? minH : maxH;
                if (topEdge)
                    newRect.Top = newRect.Bottom - h;
                else
                    newRect.Bottom = newRect.Top + h;
            }
        }
        ResizeTrack(newRect, startRect);
        if (live)
            apply();
        else
            outline->SetFrame(newRect, border.X);
    };

    if (loop.SetCapture()) {
        if (!live)
            outline->SetFrame(newRect, border.X);
        loop.Exec([&](QObject*, QEvent* e) {
            if (!self || !parent) {
                loop.Quit();
                return false;
            }
            switch (e->type()) {
            case QEvent::ShortcutOverride:
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                    loop.Quit();
                return true;
            case QEvent::MouseMove: {
                const QPoint g = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
                SetLastMessagePos(g);
                const TPoint p{g.x(), g.y()};
                if (p != lastCursorPoint) {
                    track(p);
                    lastCursorPoint = p;
                }
                return true;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                    loop.Quit();
                return true;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
                    accepted = true;
                    // Clicks queued behind the release go where they belong, not to the grab.
                    loop.ReleaseCapture();
                    loop.Quit();
                }
                return true;
            default:
                return false;
            }
        });
    }
    loop.ReleaseCapture();
    outline.reset();
    if (accepted && !live)
        loop.Guard(apply);
    loop.RethrowStashed();
}

} // namespace toolbar

#include "toolbar/Dock.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/core/Result.h"
#include "toolbar/DockableWindow.h"
#include "toolbar/core/SortAndCaptions.h"

#include <QEvent>
#include <QMoveEvent>

#include <algorithm>

namespace toolbar {

using gui::TPoint;
using gui::TRect;

int DockTypeOf(const TTBDock* Dock, bool Floating)
{
    if (Floating)
        return dtFloating;
    if (!Dock)
        return dtNotDocked;
    return Dock->Vertical() ? dtLeftRight : dtTopBottom;
}

TTBDock::TTBDock(gui::Component* AOwner, QWidget* AParent) : gui::ComponentOf<gui::Window>(AOwner)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetParent(AParent);
}

TTBDock::~TTBDock()
{
    if (FBackground)
        FBackground->UnregisterChanged(this);
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
    // Windows still listed must not point here any more.
    for (TTBCustomDockableWindow* w : std::vector(FDockList)) {
        if (w->FLastDock == this)
            w->FLastDock = nullptr;
        if (w->FCurrentDock == this)
            w->FCurrentDock = nullptr;
    }
}

void TTBDock::SetParent(QWidget* NewParent)
{
    if (NewParent && (dynamic_cast<TTBCustomDockableWindow*>(NewParent) || dynamic_cast<TTBDock*>(NewParent)))
        throw gui::Exception(QStringLiteral("A TTBDock control cannot be placed inside a tool window or another TTBDock"));
    if (NewParent == parentWidget())
        return;
    const bool shown = !isHidden() || !parentWidget();
    setParent(NewParent);
    if (NewParent && shown)
        show();
    WatchParent(NewParent);
    if (NewParent)
        AlignDocks(NewParent);
}

void TTBDock::WatchParent(QWidget* parent)
{
    if (FWatchedParent == parent)
        return;
    if (FWatchedParent)
        FWatchedParent->removeEventFilter(this);
    FWatchedParent = parent;
    if (parent)
        parent->installEventFilter(this);
}

bool TTBDock::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FWatchedParent && event->type() == QEvent::Resize)
        AlignDocks(FWatchedParent);
    return false;
}

TAlign TTBDock::Align() const
{
    switch (FPosition) {
    case dpTop: return alTop;
    case dpBottom: return alBottom;
    case dpLeft: return alLeft;
    case dpRight: return alRight;
    }
    return alNone;
}

bool TTBDock::CanDockWindow(TTBCustomDockableWindow*) const
{
    return FAllowDrag;
}

void TTBDock::DrawBackground(gui::Canvas& Canvas, const TRect& DestRect)
{
    if (FBackground)
        FBackground->Draw(Canvas, DestRect);
}

bool TTBDock::UsesBackground() const
{
    return FBackground && FBackground->UsesBackground();
}

void TTBDock::BeginArrange()
{
    ++FArrangeLock;
}

void TTBDock::EndArrange()
{
    if (--FArrangeLock == 0 && FArrangePending)
        ArrangeToolbars();
}

bool TTBDock::HasVisibleWindows() const
{
    return std::any_of(FDockList.begin(), FDockList.end(), [this](const TTBCustomDockableWindow* w) {
        return w->parentWidget() == this && w->Visible();
    });
}

int TTBDock::RowSize(int Row, bool& HasFullSize) const
{
    HasFullSize = false;
    if (Row < 0)
        return 0;
    int result = 0;
    for (const TTBCustomDockableWindow* w : FDockList) {
        if (w->parentWidget() != this || !w->Visible() || w->EffectiveRow != Row)
            continue;
        HasFullSize = w->FullSize();
        const int s = Vertical() ? w->width() : w->height();
        result = std::max(result, s);
    }
    return result;
}

int TTBDock::RowThicknessOfOthers(int Row, const TTBCustomDockableWindow* Window) const
{
    int result = 0;
    for (const TTBCustomDockableWindow* w : FDockList)
        if (w != Window && w->parentWidget() == this && w->Visible() && w->EffectiveRow == Row)
            result = std::max(result, w->RowThickness);
    return result;
}

int TTBDock::RowAtOffset(int Offset) const
{
    const int highest = HighestRow(true);
    int sum = 0;
    for (int row = 0; row <= highest; ++row) {
        bool full = false;
        sum += RowSize(row, full);
        if (Offset < sum)
            return row;
    }
    return highest + 1;
}

int TTBDock::HighestRow(bool Effective) const
{
    int result = -1;
    for (const TTBCustomDockableWindow* w : FDockList)
        result = std::max(result, Effective ? w->EffectiveRow : w->DockRow());
    return result;
}

void TTBDock::ResizeDock(int NewWidth, int NewHeight)
{
    QRect g = geometry();
    switch (Align()) {
    case alBottom: g.setTop(g.top() + g.height() - NewHeight); break;
    case alRight: g.setLeft(g.left() + g.width() - NewWidth); break;
    case alClient:
    case alCustom: return;
    default: break;
    }
    g.setSize(QSize(NewWidth, NewHeight));
    if (g == geometry())
        return;
    setGeometry(g);
    if (!isVisible())
        FrameChanged();
    if (parentWidget())
        AlignDocks(parentWidget());
}

void TTBDock::InvalidateAllWindows()
{
    update();
    for (TTBCustomDockableWindow* w : FDockList)
        if (w->parentWidget() == this && w->Visible())
            w->update();
}

void TTBDock::BackgroundChanged()
{
    InvalidateAllWindows();
}

void TTBDock::SetAllowDrag(bool Value)
{
    if (FAllowDrag == Value)
        return;
    FAllowDrag = Value;
    for (QObject* o : children())
        if (auto* w = dynamic_cast<TTBCustomDockableWindow*>(o))
            w->RecalcNCArea();
}

void TTBDock::SetBackground(TTBBasicBackground* Value)
{
    if (FBackground == Value)
        return;
    if (FBackground) {
        FBackground->UnregisterChanged(this);
        RemoveFreeNotification(FBackground);
    }
    FBackground = Value;
    if (Value) {
        FreeNotification(Value);
        Value->RegisterChanged(this, [this] { BackgroundChanged(); });
    }
    InvalidateAllWindows();
}

void TTBDock::SetBackgroundOnToolbars(bool Value)
{
    if (FBackgroundOnToolbars == Value)
        return;
    FBackgroundOnToolbars = Value;
    InvalidateAllWindows();
}

void TTBDock::SetBoundLines(TTBDockBoundLines Value)
{
    if (FBoundLines == Value)
        return;
    FBoundLines = Value;
    FBoundLineWidth = int(Value.contains(blLeft)) + int(Value.contains(blRight));
    FBoundLineHeight = int(Value.contains(blTop)) + int(Value.contains(blBottom));
    FrameChanged();
    ArrangeToolbars();
}

void TTBDock::SetFixAlign(bool Value)
{
    if (FFixAlign == Value)
        return;
    FFixAlign = Value;
    ArrangeToolbars();
}

void TTBDock::SetPosition(TTBDockPosition Value)
{
    if (FPosition == Value)
        return;
    const bool hasControls = std::any_of(children().begin(), children().end(),
                                         [](const QObject* o) { return o->isWidgetType(); });
    if (hasControls)
        throw gui::Exception(QStringLiteral("Cannot change Position of a TTBDock if it already contains controls"));
    FPosition = Value;
    if (parentWidget())
        AlignDocks(parentWidget());
    ArrangeToolbars();
}

gui::TColor TTBDock::Color() const
{
    return gui::controlColor(this);
}

void TTBDock::SetColor(gui::TColor Value)
{
    gui::setControlColor(this, Value);
    update();
}

bool TTBDock::ForwardMenuKey(int Msg, std::intptr_t WParam, std::intptr_t LParam)
{
    for (TTBCustomDockableWindow* w : std::vector(FDockList))
        if (w->MenuEvents() && w->Floating() && w->Showing() && w->isEnabled() && w->MenuKeyMessage(Msg, WParam, LParam) != 0)
            return true;
    return false;
}

void TTBDock::Notification(gui::Component* AComponent, gui::TOperation Operation)
{
    gui::ComponentOf<gui::Window>::Notification(AComponent, Operation);
    if (Operation != gui::opRemove)
        return;
    if (AComponent == FBackground)
        FBackground = nullptr;
    if (auto* w = dynamic_cast<TTBCustomDockableWindow*>(AComponent)) {
        FDockList.erase(std::remove(FDockList.begin(), FDockList.end(), w), FDockList.end());
        FVisibleList.erase(std::remove(FVisibleList.begin(), FVisibleList.end(), w), FVisibleList.end());
    }
}

void TTBDock::Loaded()
{
    gui::ComponentOf<gui::Window>::Loaded();
    ArrangeToolbars();
}

bool TTBDock::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        WatchParent(parentWidget());
        break;
    case QEvent::PaletteChange:
        if (FBackground)
            FBackground->SysColorChanged();
        break;
    case QEvent::Resize: {
        const auto* re = static_cast<QResizeEvent*>(event);
        const bool lengthChanged = Vertical() ? re->oldSize().height() != re->size().height()
                                              : re->oldSize().width() != re->size().width();
        const bool r = gui::ComponentOf<gui::Window>::event(event);
        if (lengthChanged)
            ArrangeToolbars();
        return r;
    }
    default:
        break;
    }
    return gui::ComponentOf<gui::Window>::event(event);
}

void TTBDock::moveEvent(QMoveEvent* event)
{
    gui::ComponentOf<gui::Window>::moveEvent(event);
    if (UsesBackground())
        InvalidateAllWindows();
}

TRect TTBDock::NCCalcSize(const TRect& r) const
{
    TRect c = r;
    if (FBoundLines.contains(blTop))
        ++c.Top;
    if (FBoundLines.contains(blBottom))
        --c.Bottom;
    if (FBoundLines.contains(blLeft))
        ++c.Left;
    if (FBoundLines.contains(blRight))
        --c.Right;
    return c;
}

void TTBDock::NCPaint(gui::Canvas& canvas)
{
    const TRect r = gui::Rect(0, 0, width(), height());
    canvas.fillRect(r, Color());
    if (FBoundLines.empty() || !HasVisibleWindows())
        return;
    if (FBoundLines.contains(blTop))
        canvas.fillRect(gui::Rect(0, 0, r.Right, 1), gui::clBtnShadow);
    if (FBoundLines.contains(blLeft))
        canvas.fillRect(gui::Rect(0, 0, 1, r.Bottom), gui::clBtnShadow);
    if (FBoundLines.contains(blBottom))
        canvas.fillRect(gui::Rect(0, r.Bottom - 1, r.Right, r.Bottom), gui::clBtnHighlight);
    if (FBoundLines.contains(blRight))
        canvas.fillRect(gui::Rect(r.Right - 1, 0, r.Right, r.Bottom), gui::clBtnHighlight);
}

void TTBDock::EraseBackground(gui::Canvas& canvas)
{
    if (!UsesBackground()) {
        gui::ComponentOf<gui::Window>::EraseBackground(canvas);
        return;
    }
    // One background image lines up across neighbouring docks: draw it from the parent's origin.
    const QPoint origin = pos() + QPoint(ClientBounds().Left, ClientBounds().Top);
    const TRect client = ClientRect();
    canvas.save();
    canvas.intersectClip(client);
    DrawBackground(canvas, gui::Rect(-origin.x(), -origin.y(), client.Right, client.Bottom));
    canvas.restore();
}

void UpdateVisibleList(TTBDock* Dock, TTBCustomDockableWindow* Window, bool ForceRemove)
{
    if (!Dock)
        return;
    auto& list = Dock->FVisibleList;
    const bool belongs = !ForceRemove && Window->parentWidget() == Dock && Window->Visible();
    const auto it = std::find(list.begin(), list.end(), Window);
    const bool listed = it != list.end();
    if (belongs == listed)
        return;
    if (belongs)
        list.push_back(Window);
    else
        list.erase(it);
    Dock->ArrangeToolbars();
    if (Dock->OnInsertRemoveBar)
        Dock->OnInsertRemoveBar(Dock, belongs, Window);
}

void UpdateDockList(TTBDock* Dock, bool Add, TTBCustomDockableWindow* Window)
{
    if (!Dock)
        return;
    auto& list = Dock->FDockList;
    const auto it = std::find(list.begin(), list.end(), Window);
    if (Add && it == list.end()) {
        list.push_back(Window);
        Dock->FreeNotification(Window);
    } else if (!Add && it != list.end()) {
        list.erase(it);
    }
    UpdateVisibleList(Dock, Window, false);
}

void CommitDockPositions(TTBDock* Dock)
{
    for (TTBCustomDockableWindow* w : Dock->FVisibleList) {
        w->FDockRow = w->EffectiveRow;
        w->FDockPos = w->EffectivePos;
    }
}

namespace {

struct WorkRecord {
    TTBCustomDockableWindow* W;
    int Row, WorkRow, Slack = 0, FullLen = 0, MinLen = 0, Len = 0, Overlap = 0, Pos;
    TTBShrinkMode Shrink;
    bool LayoutChanged = false;
};

int compareRowPos(TTBCustomDockableWindow* a, TTBCustomDockableWindow* b)
{
    if (a->DockRow() != b->DockRow())
        return a->DockRow() < b->DockRow() ? -1 : 1;
    if (a->DockPos() != b->DockPos())
        return a->DockPos() < b->DockPos() ? -1 : 1;
    return 0;
}

// Takes the gaps before the windows of the row, from index Last back, by how far the row up
// to Last reaches past Limit; answers what was taken.
int TakeSlack(std::vector<WorkRecord*>& Row, int Last, int Limit)
{
    int excess = -Limit;
    for (int i = 0; i <= Last; ++i)
        excess += Row[std::size_t(i)]->Slack + Row[std::size_t(i)]->Len;
    int taken = 0;
    for (int i = Last; i >= 0 && excess > 0; --i) {
        WorkRecord& r = *Row[std::size_t(i)];
        const int t = std::min(r.Slack, excess);
        r.Slack -= t;
        excess -= t;
        taken += t;
    }
    return taken;
}

// The dock's windows by row and position; a row-locked slide keeps the window where it was.
std::vector<TTBCustomDockableWindow*> arrangeOrder(std::vector<TTBCustomDockableWindow*> list,
                                                   TTBCustomDockableWindow*& dragged)
{
    const auto dragIt = std::find_if(list.begin(), list.end(), [](auto* w) { return w->Dragging(); });
    dragged = dragIt == list.end() ? nullptr : *dragIt;
    const int dragUnsorted = int(dragIt - list.begin());
    ListSortEx(list, compareRowPos);
    if (dragged && dragged->RowLocked()) {
        list.erase(std::find(list.begin(), list.end(), dragged));
        list.insert(list.begin() + dragUnsorted, dragged);
    }
    return list;
}

// Windows that get a row of their own (one inserted before, then full-size ones) push the
// rest of their row and the rows below down; rows left empty close up. Answers the last row.
int isolateRows(std::vector<WorkRecord>& recs, int maxRow, bool limitToOneRow)
{
    const int n = int(recs.size());
    auto isolate = [&](int i, int row) {
        for (int j = 0; j < n; ++j) {
            if (j == i || recs[std::size_t(j)].WorkRow < row)
                continue;
            ++recs[std::size_t(j)].WorkRow;
            if (recs[std::size_t(j)].Row >= 0)
                ++recs[std::size_t(j)].Row;
        }
        ++maxRow;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int row = 0; row <= maxRow; ++row) {
            for (int i = 0; i < n; ++i) {
                const WorkRecord& r = recs[std::size_t(i)];
                if (r.Row != row)
                    continue;
                const bool wants = pass == 0 ? (r.W->InsertRowBefore && !limitToOneRow) : r.W->FullSize();
                if (!wants)
                    continue;
                const bool shares = std::any_of(recs.begin(), recs.end(),
                                                [&](const WorkRecord& o) { return o.W != r.W && o.WorkRow == row; });
                if (shares)
                    isolate(i, row);
                break;
            }
        }
    }
    for (int row = 0; row <= maxRow;) {
        if (std::any_of(recs.begin(), recs.end(), [row](const WorkRecord& r) { return r.WorkRow == row; })) {
            ++row;
            continue;
        }
        for (WorkRecord& r : recs)
            if (r.WorkRow > row) {
                --r.WorkRow;
                if (r.Row >= 0)
                    --r.Row;
            }
        --maxRow;
    }
    return maxRow;
}

std::vector<WorkRecord*> recordsOfRow(std::vector<WorkRecord>& recs, int row)
{
    std::vector<WorkRecord*> rw;
    for (WorkRecord& r : recs)
        if (r.Row == row)
            rw.push_back(&r);
    return rw;
}

// The row's windows at the positions they ask for, gaps kept as slack unless the row
// overflows; where the dragged window is and what it asked for.
void requestPositions(std::vector<WorkRecord*>& rw, int overflow, const TTBCustomDockableWindow* dragged,
                      int& dragIndex, int& dragRequest)
{
    int end = 0, prevEnd = 0, minSum = 0;
    dragIndex = -1;
    dragRequest = 0;
    for (std::size_t k = 0; k < rw.size(); ++k) {
        WorkRecord& r = *rw[k];
        int request = r.Pos;
        if ((r.W->FullSize() || r.W->Stretch()) && end == 0)
            request = 0;
        if (r.W == dragged) {
            dragIndex = int(k);
            dragRequest = request;
        }
        request = std::max(request, minSum);
        if (end < request) {
            if (overflow > 0) {
                request = end;
            } else {
                r.Slack = request - end;
                end = request;
            }
        }
        if (request < prevEnd)
            r.Overlap = prevEnd - request;
        end += r.Len;
        prevEnd = request + r.Len;
        minSum += r.MinLen;
    }
}

// An overflowing row: chevron windows before the overlaps (up to the dragged one) give up
// length first, then any chevron window from the end (a lone wrapping one too).
void shrinkOverflow(std::vector<WorkRecord*>& rw, int overflow, int dragIndex)
{
    int amount = 0;
    for (std::size_t k = 0; k < rw.size(); ++k) {
        amount = std::min(amount + rw[k]->Overlap, overflow);
        for (int m = int(k) - 1; m >= 0 && amount > 0; --m) {
            WorkRecord& p = *rw[std::size_t(m)];
            if (p.Shrink != tbsmChevron)
                continue;
            const int give = std::min(std::max(0, p.Len - p.MinLen), amount);
            p.Len -= give;
            amount -= give;
            overflow -= give;
        }
        if (int(k) == dragIndex)
            break;
    }
    for (int m = int(rw.size()) - 1; m >= 0 && overflow > 0; --m) {
        WorkRecord& p = *rw[std::size_t(m)];
        if (p.Shrink == tbsmChevron || (p.Shrink == tbsmWrap && rw.size() == 1)) {
            const int give = std::min(std::max(0, p.Len - p.MinLen), overflow);
            p.Len -= give;
            overflow -= give;
        }
    }
}

// Full-size and stretching windows take up the slack; each window's final position.
void finalPositions(std::vector<WorkRecord*>& rw, int avail)
{
    int end = 0;
    for (std::size_t k = 0; k < rw.size(); ++k) {
        WorkRecord& r = *rw[k];
        if (r.W->FullSize() || r.W->Stretch()) {
            r.Len += r.Slack;
            r.Slack = 0;
        }
        end += r.Slack;
        if (r.W->FullSize())
            r.Len = std::max(r.Len, avail);
        if (r.W->Stretch()) {
            if (k + 1 < rw.size()) {
                r.Len += rw[k + 1]->Slack;
                rw[k + 1]->Slack = 0;
            } else {
                r.Len = std::max(r.Len, avail - end);
            }
        }
        r.Pos = end;
        end += r.Len;
    }
}

// Each window of the row at its shrunk length (laid out again where that changed); the
// row's thickness across the dock.
int sizeRow(std::vector<WorkRecord*>& rw, TTBDock* dock, bool vert)
{
    int thickness = 0;
    for (WorkRecord* r : rw) {
        TTBCustomDockableWindow* w = r->W;
        const int newSize = r->Len >= r->FullLen ? 0 : r->Len;
        const bool changed = newSize != w->CurrentSize;
        w->CurrentSize = newSize;
        if (r->Shrink != tbsmNone && changed) {
            TPoint ignored;
            w->CalcLayout(false, DockTypeOf(dock, false), ignored, dock, false);
            r->LayoutChanged = true;
        }
        TPoint size;
        if (r->Shrink == tbsmWrap && newSize != 0 && !changed) {
            const TRect c = w->ClientBounds();
            size = {c.Width(), c.Height()};
        } else {
            w->GetBaseSize(size);
        }
        w->RowThickness = vert ? size.X : size.Y;
        thickness = std::max(thickness, w->RowThickness);
    }
    return thickness != 0 ? thickness + 4 : 0;
}

} // namespace

void TTBDock::ArrangeToolbars()
{
    if (FArrangeLock > 0 || ComponentState().contains(gui::csLoading)) {
        FArrangePending = true;
        return;
    }
    ++FArrangeLock;
    struct Unlock {
        TTBDock* d;
        ~Unlock()
        {
            --d->FArrangeLock;
            d->FArrangePending = false;
            d->FCommitPositions = false;
        }
    } unlock{this};

    const bool vert = Vertical();
    if (!HasVisibleWindows()) {
        const int t = FFixAlign ? 1 : 0;
        if (vert)
            ResizeDock(t, height());
        else
            ResizeDock(width(), t);
        return;
    }
    const int avail = std::max(0, vert ? height() - FBoundLineHeight : width() - FBoundLineWidth);

    auto destroying = [](TTBCustomDockableWindow* w) { return w->ComponentState().contains(gui::csDestroying); };
    std::erase_if(FDockList, destroying);
    std::erase_if(FVisibleList, destroying);
    if (FLimitToOneRow)
        for (TTBCustomDockableWindow* w : FDockList)
            w->FDockRow = 0;

    TTBCustomDockableWindow* dragged = nullptr;
    const std::vector<TTBCustomDockableWindow*> list = arrangeOrder(FDockList, dragged);
    ListSortEx(FVisibleList, compareRowPos);
    int maxRow = 0;
    for (TTBCustomDockableWindow* w : list)
        maxRow = std::max(maxRow, w->DockRow());

    std::vector<WorkRecord> recs;
    recs.reserve(list.size());
    for (TTBCustomDockableWindow* w : list) {
        const bool shown = w->parentWidget() == this && w->Visible();
        recs.push_back(WorkRecord{w, shown ? w->DockRow() : -1, w->DockRow(), 0, 0, 0, 0, 0, w->DockPos(),
                                  w->GetShrinkMode(), false});
    }
    maxRow = isolateRows(recs, maxRow, FLimitToOneRow);

    for (int row = 0; row <= maxRow; ++row) {
        std::vector<WorkRecord*> rw = recordsOfRow(recs, row);
        if (rw.empty())
            continue;

        // Measure, wrapping what does not fit.
        int sum = 0;
        for (std::size_t k = 0; k < rw.size(); ++k) {
            WorkRecord& r = *rw[k];
            TPoint base, nc;
            r.W->GetBaseSize(base);
            r.W->DockNCSizeFor(this, nc);
            r.FullLen = r.Len = (vert ? base.Y + nc.Y : base.X + nc.X);
            int minLen = 0;
            r.W->GetMinimumLength(minLen);
            r.MinLen = std::min(minLen, r.FullLen);
            sum += r.Shrink == tbsmChevron ? r.MinLen : r.FullLen;
            if (sum > avail && k >= 1 && !FLimitToOneRow) {
                for (std::size_t m = k; m < rw.size(); ++m)
                    rw[m]->WorkRow = rw[m]->Row = row + 1;
                for (WorkRecord& o : recs)
                    if (o.WorkRow > row && std::find(rw.begin() + std::ptrdiff_t(k), rw.end(), &o) == rw.end()) {
                        ++o.WorkRow;
                        if (o.Row >= 0)
                            ++o.Row;
                    }
                ++maxRow;
                rw.resize(k);
                break;
            }
        }
        int total = 0;
        for (WorkRecord* r : rw)
            total += r->FullLen;
        int overflow = total - avail;

        int dragIndex = -1, dragRequest = 0;
        requestPositions(rw, overflow, dragged, dragIndex, dragRequest);
        if (overflow < 0 && dragIndex > 0) {
            const int taken = TakeSlack(rw, dragIndex - 1, dragRequest);
            if (std::size_t(dragIndex + 1) < rw.size())
                rw[std::size_t(dragIndex + 1)]->Slack += taken;
        }
        TakeSlack(rw, int(rw.size()) - 1, avail);

        if (overflow > 0) {
            if (dragIndex >= 0 && rw.size() > 1)
                dragged->DragRowCrowded = true;
            shrinkOverflow(rw, overflow, dragIndex);
        }
        finalPositions(rw, avail);
    }

    for (WorkRecord& r : recs) {
        r.W->EffectiveRow = r.WorkRow;
        r.W->EffectivePos = r.Pos;
        if (FCommitPositions) {
            r.W->FDockRow = r.WorkRow;
            r.W->FDockPos = r.Pos;
        }
    }
    if (FCommitPositions)
        FDockList = list;

    int across = 0;
    for (int row = 0; row <= maxRow; ++row) {
        std::vector<WorkRecord*> rw = recordsOfRow(recs, row);
        const int thickness = sizeRow(rw, this, vert);
        for (WorkRecord* r : rw) {
            TTBCustomDockableWindow* w = r->W;
            const TRect b = vert ? gui::Bounds(across, r->Pos, thickness, r->Len)
                                 : gui::Bounds(r->Pos, across, r->Len, thickness);
            ++w->SetBoundsDepth;
            setChildClientBounds(w, b);
            --w->SetBoundsDepth;
            if (r->LayoutChanged) {
                const int keep = w->CurrentSize;
                w->Rearrange();
                w->CurrentSize = keep;
            }
        }
        across += thickness;
    }

    if (vert)
        ResizeDock(across + FBoundLineWidth, height());
    else
        ResizeDock(width(), across + FBoundLineHeight);
}

TRect AlignDocks(QWidget* Form)
{
    auto* asWindow = dynamic_cast<gui::Window*>(Form);
    TRect r = asWindow ? asWindow->ClientBounds() : gui::Rect(0, 0, Form->width(), Form->height());
    static thread_local int depth = 0;
    if (depth > 0)
        return r;
    ++depth;
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    std::vector<TTBDock*> docks[4];
    for (QObject* o : Form->children())
        if (auto* d = dynamic_cast<TTBDock*>(o); d && !d->isHidden())
            docks[d->Position()].push_back(d);
    std::stable_sort(docks[dpTop].begin(), docks[dpTop].end(), [](auto* a, auto* b) { return a->y() < b->y(); });
    std::stable_sort(docks[dpBottom].begin(), docks[dpBottom].end(), [](auto* a, auto* b) { return a->y() > b->y(); });
    std::stable_sort(docks[dpLeft].begin(), docks[dpLeft].end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    std::stable_sort(docks[dpRight].begin(), docks[dpRight].end(), [](auto* a, auto* b) { return a->x() > b->x(); });
    // Hidden docks hear of no resize: they arrange themselves when their length changed.
    auto place = [](TTBDock* d, int x, int y, int w, int h) {
        const QSize before = d->size();
        d->setGeometry(x, y, std::max(0, w), std::max(0, h));
        if (!d->isVisible() && (d->Vertical() ? before.height() != d->height() : before.width() != d->width())) {
            d->FrameChanged();
            d->ArrangeToolbars();
        }
    };
    for (TTBDock* d : docks[dpTop]) {
        place(d, r.Left, r.Top, r.Width(), d->height());
        r.Top += d->height();
    }
    for (TTBDock* d : docks[dpBottom]) {
        place(d, r.Left, r.Bottom - d->height(), r.Width(), d->height());
        r.Bottom -= d->height();
    }
    for (TTBDock* d : docks[dpLeft]) {
        place(d, r.Left, r.Top, d->width(), r.Height());
        r.Left += d->width();
    }
    for (TTBDock* d : docks[dpRight]) {
        place(d, r.Right - d->width(), r.Top, d->width(), r.Height());
        r.Right -= d->width();
    }
    return r;
}

} // namespace toolbar

// Which viewers a view shows, how large each is and where it lies.
#include "platform/gui/Canvas.h"
#include "platform/gui/Window.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <algorithm>
#include <climits>

namespace toolbar {
namespace {

struct Entry {
    gui::TRect Bounds;
    bool Show = false;
    bool OffEdge = false;
    bool LineSep = false;
    bool Clipped = false;
    bool SameWidth = false;
};

bool isSeparator(const TTBItemViewer* v)
{
    return v->Item()->ItemStyle() & tbisIsSeparator;
}

TTBControlItem* controlItem(const TTBItemViewer* v)
{
    return dynamic_cast<TTBControlItem*>(v->Item());
}

} // namespace

// What a layout reads and writes of the view beyond its public face.
struct LayoutAccess {
    static const std::vector<TTBItemViewer*>& Viewers(const TTBView& View) { return View.FViewers; }
    static gui::Window* Window(const TTBView& View) { return View.FWindow; }
    static void SetScrolling(TTBView& View, int Offset, bool Up, bool Down)
    {
        View.FScrollOffset = Offset;
        View.FShowScrollUp = Up;
        View.FShowScrollDown = Down;
    }
};

namespace {

// One layout pass over a view's viewers, phase by phase: which show, how large each is, what
// the chevron cuts off, where each lies in its line, what a tall popup scrolls away; then
// what it decided goes to the viewers.
class ViewerLayout final {
public:
    ViewerLayout(TTBView& View, TTBViewOrientation AOrientation, bool CanMoveControls)
        : V(View), FViewers(LayoutAccess::Viewers(View)), FWindow(LayoutAccess::Window(View)),
          FOrientation(AOrientation), FVertical(AOrientation == tbvoVertical), FCanMove(CanMoveControls),
          n(int(FViewers.size())), e(FViewers.size()), FChevronItem(View.ChevronItem())
    {
    }

    TTBLayoutResult Run(int AChevronOffset, int AChevronSize, int AWrapOffset)
    {
        ChooseVisible();
        const int sum = Measure();
        (FVertical ? FResult.BaseSize.Y : FResult.BaseSize.X) = sum;
        CutForChevron(AChevronOffset, AChevronSize, sum);
        HideTrailingSeparators();
        (FVertical ? FResult.BaseSize.X : FResult.BaseSize.Y) = Widest();
        PlaceLines(AWrapOffset);
        if (FVertical)
            MirrorAcross();
        ScrollTallPopup();
        MoveControls();
        StretchLineSeparators();
        if (FChevronActive)
            PlaceChevron(AChevronSize);
        if (FCanMove)
            ApplyToViewers();
        return FResult;
    }

    gui::TPoint Total() const { return FTotal; }

private:
    TTBItemViewer* viewer(int i) const { return FViewers[std::size_t(i)]; }
    Entry& at(int i) { return e[std::size_t(i)]; }
    int along(int i) const { return FVertical ? e[std::size_t(i)].Bounds.Height() : e[std::size_t(i)].Bounds.Width(); }
    int cross(int i) const { return FVertical ? e[std::size_t(i)].Bounds.Width() : e[std::size_t(i)].Bounds.Height(); }
    bool toolbarSize(int i) const
    {
        return V.IsToolbar() || viewer(i)->Item()->EffectiveOptions().contains(tboToolbarSize);
    }

    void HideTrailingSeparators()
    {
        for (int i = n - 1; i >= 0; --i)
            if (at(i).Show) {
                if (!isSeparator(viewer(i)))
                    break;
                at(i).Show = false;
            }
    }

    // Which viewers show: visible items, controls placed on the window, what a chevron popup
    // takes over from its source, no separator first or twice in a row.
    void ChooseVisible()
    {
        TTBView* source = V.ChevronSourceView();
        bool prevSep = true;
        for (int i = 0; i < n; ++i) {
            TTBItemViewer* v = viewer(i);
            TTBCustomItem* item = v->Item();
            if (FChevronItem && item == FChevronItem)
                continue;
            if (source) {
                if (controlItem(v))
                    continue;
                if (!isSeparator(v)) {
                    const int from = i + source->InternalLeadingCount;
                    if (from >= source->ViewerCount() || !source->Viewers(from)->OffEdge)
                        continue;
                }
            }
            if (TTBControlItem* ci = controlItem(v)) {
                QWidget* control = ci->Control();
                if (control && FWindow && control->parentWidget() == FWindow && !control->isHidden()) {
                    at(i).Show = true;
                    prevSep = false;
                }
                continue;
            }
            if ((item->ItemStyle() & tbisEmbeddedGroup) && !V.Customizing())
                continue;
            Entry& en = at(i);
            en.Show = item->Visible();
            if (en.Show && isSeparator(v) && prevSep)
                en.Show = false;
            if (en.Show)
                prevSep = isSeparator(v);
        }
        HideTrailingSeparators();
    }

    // Each shown viewer's size (the same width for those that share one); the length of all.
    int Measure()
    {
        QImage surface = gui::Canvas::makeSurface(QSize(1, 1), 1);
        gui::Canvas canvas(surface);
        const QFont font = V.ViewFont();
        int sameWidth = 0;
        for (int i = 0; i < n; ++i) {
            Entry& en = at(i);
            if (!en.Show)
                continue;
            int w = 0, h = 0;
            MeasureViewer(canvas, font, i, w, h);
            if (!controlItem(viewer(i)) && viewer(i)->UsesSameWidth()) {
                en.SameWidth = true;
                sameWidth = std::max(sameWidth, w);
            }
            en.Bounds = gui::Rect(0, 0, w, h);
        }
        int sum = 0;
        for (int i = 0; i < n; ++i) {
            Entry& en = at(i);
            if (en.SameWidth)
                en.Bounds.Right = sameWidth;
            if (en.Show)
                sum += along(i);
        }
        return sum;
    }

    void MeasureViewer(gui::Canvas& canvas, const QFont& font, int i, int& w, int& h)
    {
        TTBItemViewer* v = viewer(i);
        if (TTBControlItem* ci = controlItem(v)) {
            w = ci->Control()->width();
            h = ci->Control()->height();
            return;
        }
        QFont f = font;
        if (v->Item()->EffectiveOptions().contains(tboDefault))
            f.setBold(true);
        canvas.setFont(f);
        if (!v->Item()->ViewerNeedsRecreate(v)) {
            v->MeasureSize(canvas, w, h);
        } else if (FCanMove) {
            V.RecreateViewer(v);
            v->MeasureSize(canvas, w, h);
        } else {
            std::unique_ptr<TTBItemViewer> temp(v->Item()->ViewerClassFor(&V)(&V, v->Item(), 0));
            temp->MeasureSize(canvas, w, h);
        }
    }

    // Past the chevron's offset, viewers go off the edge (lowest priority first) until the
    // rest fits; the separators left dangling go with them.
    void CutForChevron(int AChevronOffset, int AChevronSize, int sum)
    {
        FChevronActive = FChevronItem && AChevronOffset > 0 && AChevronOffset < sum;
        if (!FChevronActive)
            return;
        FAvailable = AChevronOffset - AChevronSize;
        int length = sum;
        while (FAvailable < length) {
            int shownNonSeparators = 0, lastShown = -1;
            for (int i = 0; i < n; ++i)
                if (at(i).Show) {
                    lastShown = i;
                    if (!isSeparator(viewer(i)))
                        ++shownNonSeparators;
                }
            if (shownNonSeparators < 2)
                break;
            if (isSeparator(viewer(lastShown))) {
                at(lastShown).Show = false;
                length -= along(lastShown);
            } else {
                const int victim = NextOffEdge();
                if (victim < 0)
                    break;
                at(victim).Show = false;
                at(victim).OffEdge = true;
                length -= along(victim);
                if (!controlItem(viewer(victim)))
                    FHiddenNonControl = true;
            }
            length -= DropDoubledSeparators();
        }
    }

    int NextOffEdge() const
    {
        const std::vector<TTBItemViewer*>& priority = V.PriorityList();
        if (!priority.empty()) {
            for (auto it = priority.rbegin(); it != priority.rend(); ++it) {
                const int i = V.IndexOf(*it);
                if (i >= 0 && e[std::size_t(i)].Show && !isSeparator(*it))
                    return i;
            }
            return -1;
        }
        for (int i = n - 1; i >= 0; --i)
            if (e[std::size_t(i)].Show && !isSeparator(viewer(i)))
                return i;
        return -1;
    }

    // Hides a separator that follows another or stands first; the length hidden.
    int DropDoubledSeparators()
    {
        int dropped = 0;
        bool prev = true;
        for (int i = 0; i < n; ++i) {
            Entry& en = at(i);
            if (!en.Show)
                continue;
            if (isSeparator(viewer(i)) && prev) {
                en.Show = false;
                dropped += along(i);
                continue;
            }
            prev = isSeparator(viewer(i));
        }
        return dropped;
    }

    int Widest() const
    {
        int widest = 0;
        for (int i = 0; i < n; ++i)
            if (e[std::size_t(i)].Show)
                widest = std::max(widest, cross(i));
        return widest;
    }

    // Shown viewers placed one after another, breaking into lines at the wrap offset.
    void PlaceLines(int AWrapOffset)
    {
        FMargins = V.ViewMargins(FOrientation);
        curX = FMargins.Left;
        curY = FMargins.Top;
        wrap = AWrapOffset;
        if (wrap > 0)
            wrap = std::max(1, wrap - FMargins.Right);
        bool prevToolbarSize = V.IsToolbar();
        int lastShown = -1;
        gui::TPoint extent{0, 0};
        for (int i = 0; i < n; ++i) {
            if (!at(i).Show)
                continue;
            const bool ts = toolbarSize(i);
            if (prevToolbarSize && !ts) {
                FinishLine(lastShown, false);
                curX = FMargins.Left;
                curY = FTotal.Y;
            }
            prevToolbarSize = ts;
            PositionEntry(i);
            const Entry& en = at(i);
            if (ts && !FVertical)
                curX += en.Bounds.Width();
            else
                curY += en.Bounds.Height();
            FTotal.X = std::max(FTotal.X, en.Bounds.Right);
            FTotal.Y = std::max(FTotal.Y, en.Bounds.Bottom);
            extent.X = std::max(extent.X, en.Bounds.Right);
            extent.Y = std::max(extent.Y, en.Bounds.Bottom);
            lastShown = i;
        }
        if (n > 0)
            FinishLine(n - 1, true);
        FTotal.X += FMargins.Right;
        FTotal.Y += FMargins.Bottom;
        FResult.ContentExtent = {extent.X + FMargins.Right, extent.Y + FMargins.Bottom};
        FResult.WrappedLines = wrappedLines;
    }

    int GroupLength(int from) const
    {
        int len = 0;
        for (int i = from; i < n; ++i) {
            if (!e[std::size_t(i)].Show)
                continue;
            if (isSeparator(viewer(i)))
                break;
            len += along(i);
        }
        return len;
    }

    void PositionEntry(int i)
    {
        Entry& en = at(i);
        if (lineStart < 0) {
            lineStart = i;
            lineWidth = lineHeight = 0;
        }
        const int pos = FVertical ? curY : curX;
        if (wrap > 0 && pos > 0)
            WrapBefore(i, pos + along(i));
        lineHeight = std::max(lineHeight, en.Bounds.Height());
        lineWidth = std::max(lineWidth, en.Bounds.Width());
        gui::OffsetRect(en.Bounds, std::max(curX, 0), std::max(curY, 0));
        if (en.LineSep) {
            if (FVertical) {
                curY = FMargins.Top;
                curX += 6;
            } else {
                curX = FMargins.Left;
                curY += 6;
            }
            wrapPending = false;
        }
    }

    // A separator where the line must break becomes a line separator; any other viewer
    // past the wrap offset starts a new line.
    void WrapBefore(int i, int end)
    {
        Entry& en = at(i);
        const bool sep = isSeparator(viewer(i));
        if (sep && ((wrapPending && !(viewer(i)->Item()->ItemStyle() & tbisNoLineBreak)) || end + GroupLength(i + 1) > wrap)) {
            anyWrap = true;
            ++wrappedLines;
            if (FVertical) {
                curY = 0;
                curX += lineWidth;
            } else {
                curX = 0;
                curY += lineHeight;
            }
            FinishLine(i - 1, false);
            lineStart = i + 1;
            en.Bounds = FVertical ? gui::Rect(0, 0, 6, 0) : gui::Rect(0, 0, 0, 6);
            en.LineSep = true;
        } else if (end > wrap) {
            anyWrap = true;
            ++wrappedLines;
            if (FVertical) {
                curY = FMargins.Top;
                curX += lineWidth;
            } else {
                curX = FMargins.Left;
                curY += lineHeight;
            }
            wrapPending = true;
            FinishLine(i - 1, false);
            lineStart = i;
        }
    }

    // A finished line: its viewers centred or stretched across it, the right-aligned ones
    // moved to its end.
    void FinishLine(int last, bool final)
    {
        if (lineStart < 0)
            return;
        if (anyWrap && !V.ChevronSourceView())
            (FVertical ? FTotal.Y : FTotal.X) = std::max(FVertical ? FTotal.Y : FTotal.X, wrap);
        int lineW = lineWidth, lineH = lineHeight;
        if (V.IsToolbar() && final && !anyWrap && FOrientation != tbvoFloating) {
            lineW = FTotal.X;
            lineH = FTotal.Y;
        }
        int rightAlign = -1, lastEnd = 0;
        for (int j = lineStart; j <= last && j < n; ++j) {
            Entry& en = at(j);
            if (!en.Show)
                continue;
            TTBItemViewer* v = viewer(j);
            if (rightAlign < 0 && (v->Item()->ItemStyle() & tbisRightAlign))
                rightAlign = j;
            FitAcrossLine(j, lineW, lineH);
            lastEnd = FVertical ? en.Bounds.Bottom : en.Bounds.Right;
        }
        if (rightAlign >= 0) {
            const int room = FVertical ? FTotal.Y : FTotal.X;
            const int gap = (wrap > 0 ? std::min(wrap, room) : room) - lastEnd;
            if (gap > 0)
                for (int j = rightAlign; j <= last && j < n; ++j)
                    if (at(j).Show)
                        gui::OffsetRect(at(j).Bounds, FVertical ? 0 : gap, FVertical ? gap : 0);
        }
        lineStart = -1;
        lineWidth = lineHeight = 0;
    }

    void FitAcrossLine(int j, int lineW, int lineH)
    {
        Entry& en = at(j);
        TTBItemViewer* v = viewer(j);
        if (V.IsToolbar()) {
            if ((v->Item()->ItemStyle() & tbisStretchAcrossLine) || isSeparator(v)) {
                if (FVertical)
                    en.Bounds.Right = en.Bounds.Left + lineW;
                else
                    en.Bounds.Bottom = en.Bounds.Top + lineH;
            } else if (FVertical) {
                gui::OffsetRect(en.Bounds, (lineW - en.Bounds.Width()) / 2, 0);
            } else {
                gui::OffsetRect(en.Bounds, 0, (lineH - en.Bounds.Height()) / 2);
            }
        } else if (!toolbarSize(j)) {
            en.Bounds.Right = en.Bounds.Left + lineW;
        }
    }

    // A vertical bar is laid out left to right, then mirrored.
    void MirrorAcross()
    {
        for (Entry& en : e)
            if (en.Show) {
                const int l = en.Bounds.Left, r = en.Bounds.Right;
                en.Bounds.Left = FTotal.X - r;
                en.Bounds.Right = FTotal.X - l;
            }
    }

    // A popup taller than its room shows a window of it, with scroll arrows where more lies.
    void ScrollTallPopup()
    {
        int scrollOffset = V.ScrollOffset();
        bool up = false, down = false;
        const int maxHeight = V.MaxHeight;
        if (maxHeight > 0 && FTotal.Y > maxHeight) {
            scrollOffset = std::clamp(scrollOffset, 0, FTotal.Y - maxHeight);
            up = scrollOffset > 0;
            down = scrollOffset < FTotal.Y - maxHeight;
            for (Entry& en : e) {
                if (gui::IsRectEmpty(en.Bounds))
                    continue;
                gui::OffsetRect(en.Bounds, 0, -scrollOffset);
                if (en.Show && (en.Bounds.Top < (up ? 19 : 0) || en.Bounds.Bottom > (down ? maxHeight - 19 : maxHeight))) {
                    en.Show = false;
                    en.Clipped = true;
                }
            }
            FTotal.Y = maxHeight;
        } else {
            scrollOffset = 0;
        }
        if (FCanMove)
            LayoutAccess::SetScrolling(V, scrollOffset, up, down);
    }

    // Controls go where their viewers lie; those cut off go out of sight.
    void MoveControls()
    {
        if (!FCanMove || !FWindow)
            return;
        for (int i = 0; i < n; ++i)
            if (TTBControlItem* ci = controlItem(viewer(i)); ci && ci->Control()) {
                const Entry& en = at(i);
                if (en.Show) {
                    FWindow->setChildClientBounds(ci->Control(), en.Bounds);
                } else if (en.OffEdge || en.Clipped) {
                    const gui::TRect client = FWindow->ClientRect();
                    FWindow->setChildClientBounds(ci->Control(), gui::Bounds(client.Right, client.Bottom, ci->Control()->width(),
                                                                             ci->Control()->height()));
                }
            }
    }

    void StretchLineSeparators()
    {
        if (!V.IsToolbar())
            return;
        for (Entry& en : e)
            if (en.Show && en.LineSep) {
                if (FVertical)
                    en.Bounds.Bottom = FTotal.Y;
                else
                    en.Bounds.Right = FTotal.X;
            }
    }

    void PlaceChevron(int AChevronSize)
    {
        if (FCanMove)
            FChevronItem->SetEnabled(FHiddenNonControl);
        Entry& en = at(n - 1);
        const int p = std::max(FAvailable, FVertical ? FTotal.Y : FTotal.X);
        en.Bounds = FVertical ? gui::Rect(0, p, FTotal.X, p + AChevronSize) : gui::Rect(p, 0, p + AChevronSize, FTotal.Y);
        en.Show = true;
    }

    void ApplyToViewers()
    {
        for (int i = 0; i < n; ++i) {
            TTBItemViewer* v = viewer(i);
            const Entry& en = at(i);
            const bool lineSep = v->State & tbvsLineSep;
            if (v->BoundsRect != en.Bounds || v->Show != en.Show || lineSep != en.LineSep)
                FResult.Changed = true;
            v->BoundsRect = en.Bounds;
            v->Show = en.Show;
            v->OffEdge = en.OffEdge;
            v->Clipped = en.Clipped;
            v->State = en.LineSep ? (v->State | tbvsLineSep) : (v->State & ~tbvsLineSep);
        }
    }

    TTBView& V;
    const std::vector<TTBItemViewer*>& FViewers;
    gui::Window* FWindow;
    const TTBViewOrientation FOrientation;
    const bool FVertical;
    const bool FCanMove;
    const int n;
    std::vector<Entry> e;
    TTBCustomItem* const FChevronItem;
    TTBLayoutResult FResult;

    bool FChevronActive = false;
    int FAvailable = 0;
    bool FHiddenNonControl = false;

    // The line being placed.
    gui::TRect FMargins;
    int curX = 0, curY = 0, wrap = 0;
    gui::TPoint FTotal{0, 0};
    int lineStart = -1, lineHeight = 0, lineWidth = 0;
    bool wrapPending = false, anyWrap = false;
    int wrappedLines = 1;
};

} // namespace

TTBLayoutResult TTBView::LayoutViewers(bool CanMoveControls, TTBViewOrientation AOrientation, int AChevronOffset,
                                       int AChevronSize, int AWrapOffset)
{
    const TTBViewOrientation savedOrientation = Orientation;
    Orientation = AOrientation;
    ViewerLayout layout(*this, AOrientation, CanMoveControls);
    TTBLayoutResult result = layout.Run(AChevronOffset, AChevronSize, AWrapOffset);
    Orientation = savedOrientation;
    gui::TPoint total = layout.Total();
    if (result.BaseSize.X == 0 || result.BaseSize.Y == 0) {
        result.BaseSize = {23, 22};
        total.X = std::max(total.X, 23);
        total.Y = std::max(total.Y, 22);
    }
    result.TotalSize = total;
    return result;
}

} // namespace toolbar

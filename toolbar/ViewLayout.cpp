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

TTBLayoutResult TTBView::LayoutViewers(bool CanMoveControls, TTBViewOrientation AOrientation, int AChevronOffset,
                                       int AChevronSize, int AWrapOffset)
{
    const TTBViewOrientation savedOrientation = Orientation;
    Orientation = AOrientation;
    const bool vertical = AOrientation == tbvoVertical;
    const int n = ViewerCount();
    std::vector<Entry> e(static_cast<std::size_t>(n));
    TTBCustomItem* chevronItem = ChevronItem();
    const auto viewer = [&](int i) { return FViewers[std::size_t(i)]; };
    const auto along = [&](int i) { return vertical ? e[std::size_t(i)].Bounds.Height() : e[std::size_t(i)].Bounds.Width(); };
    const auto cross = [&](int i) { return vertical ? e[std::size_t(i)].Bounds.Width() : e[std::size_t(i)].Bounds.Height(); };
    const auto hideTrailingSeparators = [&] {
        for (int i = n - 1; i >= 0; --i)
            if (e[std::size_t(i)].Show) {
                if (!isSeparator(viewer(i)))
                    break;
                e[std::size_t(i)].Show = false;
            }
    };

    // Visibility.
    bool prevSep = true;
    for (int i = 0; i < n; ++i) {
        TTBItemViewer* v = viewer(i);
        TTBCustomItem* item = v->Item();
        if (chevronItem && item == chevronItem)
            continue;
        if (FChevronSourceView) {
            if (controlItem(v))
                continue;
            if (!isSeparator(v)) {
                const int source = i + FChevronSourceView->InternalLeadingCount;
                if (source >= FChevronSourceView->ViewerCount() || !FChevronSourceView->Viewers(source)->OffEdge)
                    continue;
            }
        }
        if (TTBControlItem* ci = controlItem(v)) {
            QWidget* control = ci->Control();
            if (control && FWindow && control->parentWidget() == FWindow && !control->isHidden()) {
                e[std::size_t(i)].Show = true;
                prevSep = false;
            }
            continue;
        }
        if ((item->ItemStyle() & tbisEmbeddedGroup) && !FCustomizing)
            continue;
        Entry& en = e[std::size_t(i)];
        en.Show = item->Visible();
        if (en.Show && isSeparator(v) && prevSep)
            en.Show = false;
        if (en.Show)
            prevSep = isSeparator(v);
    }
    hideTrailingSeparators();

    // Measuring.
    QImage surface = gui::Canvas::makeSurface(QSize(1, 1), 1);
    gui::Canvas canvas(surface);
    const QFont font = ViewFont();
    int sameWidth = 0;
    for (int i = 0; i < n; ++i) {
        Entry& en = e[std::size_t(i)];
        if (!en.Show)
            continue;
        TTBItemViewer* v = viewer(i);
        int w = 0, h = 0;
        if (TTBControlItem* ci = controlItem(v)) {
            w = ci->Control()->width();
            h = ci->Control()->height();
        } else {
            QFont f = font;
            if (v->Item()->EffectiveOptions().contains(tboDefault))
                f.setBold(true);
            canvas.setFont(f);
            if (v->Item()->ViewerNeedsRecreate(v)) {
                if (CanMoveControls) {
                    RecreateViewer(v);
                    v->MeasureSize(canvas, w, h);
                } else {
                    std::unique_ptr<TTBItemViewer> temp(v->Item()->ViewerClassFor(this)(this, v->Item(), 0));
                    temp->MeasureSize(canvas, w, h);
                }
            } else {
                v->MeasureSize(canvas, w, h);
            }
            if (v->UsesSameWidth()) {
                en.SameWidth = true;
                sameWidth = std::max(sameWidth, w);
            }
        }
        en.Bounds = gui::Rect(0, 0, w, h);
    }
    TTBLayoutResult result;
    int sum = 0;
    for (int i = 0; i < n; ++i) {
        Entry& en = e[std::size_t(i)];
        if (en.SameWidth)
            en.Bounds.Right = sameWidth;
        if (en.Show)
            sum += along(i);
    }
    (vertical ? result.BaseSize.Y : result.BaseSize.X) = sum;

    // Chevron.
    const bool chevronActive = chevronItem && AChevronOffset > 0 && AChevronOffset < sum;
    int available = 0;
    bool hiddenNonControl = false;
    if (chevronActive) {
        available = AChevronOffset - AChevronSize;
        int length = sum;
        while (available < length) {
            int shownNonSeparators = 0, lastShown = -1;
            for (int i = 0; i < n; ++i)
                if (e[std::size_t(i)].Show) {
                    lastShown = i;
                    if (!isSeparator(viewer(i)))
                        ++shownNonSeparators;
                }
            if (shownNonSeparators < 2)
                break;
            if (isSeparator(viewer(lastShown))) {
                e[std::size_t(lastShown)].Show = false;
                length -= along(lastShown);
            } else {
                int victim = -1;
                if (!FPriorityList.empty()) {
                    for (auto it = FPriorityList.rbegin(); it != FPriorityList.rend() && victim < 0; ++it) {
                        const int i = IndexOf(*it);
                        if (i >= 0 && e[std::size_t(i)].Show && !isSeparator(*it))
                            victim = i;
                    }
                } else {
                    for (int i = n - 1; i >= 0 && victim < 0; --i)
                        if (e[std::size_t(i)].Show && !isSeparator(viewer(i)))
                            victim = i;
                }
                if (victim < 0)
                    break;
                e[std::size_t(victim)].Show = false;
                e[std::size_t(victim)].OffEdge = true;
                length -= along(victim);
                if (!controlItem(viewer(victim)))
                    hiddenNonControl = true;
            }
            bool prev = true;
            for (int i = 0; i < n; ++i) {
                Entry& en = e[std::size_t(i)];
                if (!en.Show)
                    continue;
                if (isSeparator(viewer(i)) && prev) {
                    en.Show = false;
                    length -= along(i);
                    continue;
                }
                prev = isSeparator(viewer(i));
            }
        }
    }
    hideTrailingSeparators();
    int widest = 0;
    for (int i = 0; i < n; ++i)
        if (e[std::size_t(i)].Show)
            widest = std::max(widest, cross(i));
    (vertical ? result.BaseSize.X : result.BaseSize.Y) = widest;

    // Positioning.
    const gui::TRect margins = ViewMargins(AOrientation);
    int curX = margins.Left, curY = margins.Top;
    int wrap = AWrapOffset;
    if (wrap > 0)
        wrap = std::max(1, wrap - margins.Right);
    gui::TPoint total{0, 0};
    int lineStart = -1, lineHeight = 0, lineWidth = 0;
    bool wrapPending = false, anyWrap = false;
    int wrappedLines = 1;
    const auto toolbarSize = [&](int i) { return FIsToolbar || viewer(i)->Item()->EffectiveOptions().contains(tboToolbarSize); };
    const auto groupLength = [&](int from) {
        int len = 0;
        for (int i = from; i < n; ++i) {
            if (!e[std::size_t(i)].Show)
                continue;
            if (isSeparator(viewer(i)))
                break;
            len += along(i);
        }
        return len;
    };
    const auto finishLine = [&](int last, bool final) {
        if (lineStart < 0)
            return;
        if (anyWrap && !FChevronSourceView)
            (vertical ? total.Y : total.X) = std::max(vertical ? total.Y : total.X, wrap);
        int lineW = lineWidth, lineH = lineHeight;
        if (FIsToolbar && final && !anyWrap && AOrientation != tbvoFloating) {
            lineW = total.X;
            lineH = total.Y;
        }
        int rightAlign = -1, lastEnd = 0;
        for (int j = lineStart; j <= last && j < n; ++j) {
            Entry& en = e[std::size_t(j)];
            if (!en.Show)
                continue;
            TTBItemViewer* v = viewer(j);
            if (rightAlign < 0 && (v->Item()->ItemStyle() & tbisRightAlign))
                rightAlign = j;
            if (FIsToolbar) {
                if ((v->Item()->ItemStyle() & tbisStretchAcrossLine) || isSeparator(v)) {
                    if (vertical)
                        en.Bounds.Right = en.Bounds.Left + lineW;
                    else
                        en.Bounds.Bottom = en.Bounds.Top + lineH;
                } else if (vertical) {
                    gui::OffsetRect(en.Bounds, (lineW - en.Bounds.Width()) / 2, 0);
                } else {
                    gui::OffsetRect(en.Bounds, 0, (lineH - en.Bounds.Height()) / 2);
                }
            } else if (!toolbarSize(j)) {
                en.Bounds.Right = en.Bounds.Left + lineW;
            }
            lastEnd = vertical ? en.Bounds.Bottom : en.Bounds.Right;
        }
        if (rightAlign >= 0) {
            const int room = vertical ? total.Y : total.X;
            const int gap = (wrap > 0 ? std::min(wrap, room) : room) - lastEnd;
            if (gap > 0)
                for (int j = rightAlign; j <= last && j < n; ++j)
                    if (e[std::size_t(j)].Show)
                        gui::OffsetRect(e[std::size_t(j)].Bounds, vertical ? 0 : gap, vertical ? gap : 0);
        }
        lineStart = -1;
        lineWidth = lineHeight = 0;
    };
    const auto positionEntry = [&](int i) {
        Entry& en = e[std::size_t(i)];
        if (lineStart < 0) {
            lineStart = i;
            lineWidth = lineHeight = 0;
        }
        const int pos = vertical ? curY : curX;
        if (wrap > 0 && pos > 0) {
            const int end = pos + along(i);
            const bool sep = isSeparator(viewer(i));
            if (sep
                && ((wrapPending && !(viewer(i)->Item()->ItemStyle() & tbisNoLineBreak))
                    || end + groupLength(i + 1) > wrap)) {
                anyWrap = true;
                ++wrappedLines;
                if (vertical) {
                    curY = 0;
                    curX += lineWidth;
                } else {
                    curX = 0;
                    curY += lineHeight;
                }
                finishLine(i - 1, false);
                lineStart = i + 1;
                en.Bounds = vertical ? gui::Rect(0, 0, 6, 0) : gui::Rect(0, 0, 0, 6);
                en.LineSep = true;
            } else if (end > wrap) {
                anyWrap = true;
                ++wrappedLines;
                if (vertical) {
                    curY = margins.Top;
                    curX += lineWidth;
                } else {
                    curX = margins.Left;
                    curY += lineHeight;
                }
                wrapPending = true;
                finishLine(i - 1, false);
                lineStart = i;
            }
        }
        lineHeight = std::max(lineHeight, en.Bounds.Height());
        lineWidth = std::max(lineWidth, en.Bounds.Width());
        gui::OffsetRect(en.Bounds, std::max(curX, 0), std::max(curY, 0));
        if (en.LineSep) {
            if (vertical) {
                curY = margins.Top;
                curX += 6;
            } else {
                curX = margins.Left;
                curY += 6;
            }
            wrapPending = false;
        }
    };
    bool prevToolbarSize = FIsToolbar;
    int lastShown = -1;
    gui::TPoint extent{0, 0};
    for (int i = 0; i < n; ++i) {
        if (!e[std::size_t(i)].Show)
            continue;
        const bool ts = toolbarSize(i);
        if (prevToolbarSize && !ts) {
            finishLine(lastShown, false);
            curX = margins.Left;
            curY = total.Y;
        }
        prevToolbarSize = ts;
        positionEntry(i);
        const Entry& en = e[std::size_t(i)];
        if (ts && !vertical)
            curX += en.Bounds.Width();
        else
            curY += en.Bounds.Height();
        total.X = std::max(total.X, en.Bounds.Right);
        total.Y = std::max(total.Y, en.Bounds.Bottom);
        extent.X = std::max(extent.X, en.Bounds.Right);
        extent.Y = std::max(extent.Y, en.Bounds.Bottom);
        lastShown = i;
    }
    if (n > 0)
        finishLine(n - 1, true);
    total.X += margins.Right;
    total.Y += margins.Bottom;
    result.ContentExtent = {extent.X + margins.Right, extent.Y + margins.Bottom};
    result.WrappedLines = wrappedLines;

    if (vertical)
        for (Entry& en : e)
            if (en.Show) {
                const int l = en.Bounds.Left, r = en.Bounds.Right;
                en.Bounds.Left = total.X - r;
                en.Bounds.Right = total.X - l;
            }

    // Scrolling of a popup taller than its room.
    int scrollOffset = FScrollOffset;
    bool up = false, down = false;
    if (MaxHeight > 0 && total.Y > MaxHeight) {
        scrollOffset = std::clamp(scrollOffset, 0, total.Y - MaxHeight);
        up = scrollOffset > 0;
        down = scrollOffset < total.Y - MaxHeight;
        for (Entry& en : e) {
            if (gui::IsRectEmpty(en.Bounds))
                continue;
            gui::OffsetRect(en.Bounds, 0, -scrollOffset);
            if (en.Show && (en.Bounds.Top < (up ? 19 : 0) || en.Bounds.Bottom > (down ? MaxHeight - 19 : MaxHeight))) {
                en.Show = false;
                en.Clipped = true;
            }
        }
        total.Y = MaxHeight;
    } else {
        scrollOffset = 0;
    }
    if (CanMoveControls) {
        FScrollOffset = scrollOffset;
        FShowScrollUp = up;
        FShowScrollDown = down;
    }

    if (CanMoveControls && FWindow)
        for (int i = 0; i < n; ++i)
            if (TTBControlItem* ci = controlItem(viewer(i)); ci && ci->Control()) {
                const Entry& en = e[std::size_t(i)];
                if (en.Show) {
                    FWindow->setChildClientBounds(ci->Control(), en.Bounds);
                } else if (en.OffEdge || en.Clipped) {
                    const gui::TRect client = FWindow->ClientRect();
                    FWindow->setChildClientBounds(ci->Control(), gui::Bounds(client.Right, client.Bottom, ci->Control()->width(),
                                                                             ci->Control()->height()));
                }
            }

    if (FIsToolbar)
        for (int i = 0; i < n; ++i) {
            Entry& en = e[std::size_t(i)];
            if (en.Show && en.LineSep) {
                if (vertical)
                    en.Bounds.Bottom = total.Y;
                else
                    en.Bounds.Right = total.X;
            }
        }

    if (chevronActive) {
        if (CanMoveControls)
            chevronItem->SetEnabled(hiddenNonControl);
        Entry& en = e[std::size_t(n - 1)];
        const int p = std::max(available, vertical ? total.Y : total.X);
        en.Bounds = vertical ? gui::Rect(0, p, total.X, p + AChevronSize) : gui::Rect(p, 0, p + AChevronSize, total.Y);
        en.Show = true;
    }

    if (CanMoveControls)
        for (int i = 0; i < n; ++i) {
            TTBItemViewer* v = viewer(i);
            const Entry& en = e[std::size_t(i)];
            const bool lineSep = v->State & tbvsLineSep;
            if (v->BoundsRect != en.Bounds || v->Show != en.Show || lineSep != en.LineSep)
                result.Changed = true;
            v->BoundsRect = en.Bounds;
            v->Show = en.Show;
            v->OffEdge = en.OffEdge;
            v->Clipped = en.Clipped;
            v->State = en.LineSep ? (v->State | tbvsLineSep) : (v->State & ~tbvsLineSep);
        }

    Orientation = savedOrientation;
    if (result.BaseSize.X == 0 || result.BaseSize.Y == 0) {
        result.BaseSize = {23, 22};
        total.X = std::max(total.X, 23);
        total.Y = std::max(total.Y, 22);
    }
    result.TotalSize = total;
    return result;
}

} // namespace toolbar

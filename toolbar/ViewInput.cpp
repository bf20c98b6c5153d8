// How a view answers the pointer, the wheel and the keyboard: hot tracking, scrolling a long
// popup, moving the selection and finding items by their accelerator.
#include "toolbar/View.h"

#include "platform/gui/SystemSettings.h"
#include "platform/gui/Window.h"
#include "platform/gui/core/Keys.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/Popup.h"
#include "toolbar/Viewer.h"

#include <algorithm>
#include <cstdlib>

namespace toolbar {
namespace {

// The height of the scroll arrows' strip at the ends of a popup too long for the screen.
constexpr int ScrollBand = 19;

} // namespace

void TTBView::HandleMouseMove(std::optional<QPoint> screenPoint, bool CanSelect)
{
    ValidatePositions();
    TTBItemViewer* candidate = (State & vsTracking) ? FSelected : nullptr;
    const bool wasIn = State & vsMouseInView;
    QPoint cp;
    if (screenPoint && FWindow && WindowFromPoint(*screenPoint) == FWindow) {
        State |= vsMouseInView;
        if (IsPopup())
            candidate = nullptr;
        cp = FWindow->windowToClient(FWindow->mapFromGlobal(*screenPoint));
        if (CanSelect || FSelected)
            if (TTBItemViewer* v = ViewerFromPoint({cp.x(), cp.y()}))
                candidate = v;
    } else {
        State &= ~vsMouseInView;
    }
    if (FPressActive)
        candidate = FSelected;
    if (IsPopup() && wasIn && !(State & vsMouseInView) && !FPressActive) {
        if (!(FOpenViewer && candidate == FOpenViewer && (candidate->Item()->ItemStyle() & tbisHasSubmenu)))
            candidate = nullptr;
    }
    Select(candidate, true);
    if ((State & vsTracking) && (State & vsMouseInView) && FWindow) {
        const int height = FWindow->ClientRect().Height();
        if (FShowScrollUp && cp.y() < ScrollBand) {
            StopTimer(tiScrollDown);
            if (!TimerRunning(tiScrollUp))
                StartTimer(tiScrollUp, 100);
            return;
        }
        if (FShowScrollDown && cp.y() >= height - ScrollBand) {
            StopTimer(tiScrollUp);
            if (!TimerRunning(tiScrollDown))
                StartTimer(tiScrollDown, 100);
            return;
        }
    }
    StopTimer(tiScrollUp);
    StopTimer(tiScrollDown);
}

void TTBView::ExecuteSelected(bool GivePriority)
{
    TTBItemViewer* sel = FSelected;
    if (sel && sel->Item()->Enabled() && !(sel->Item()->ItemStyle() & tbisCombo)
        && (sel->Item()->ItemStyle() & tbisHasSubmenu) && OpenChildPopup(true))
        return;
    if (sel && (sel->Item()->ItemStyle() & tbisSelectable) && sel->Item()->Enabled())
        sel->TriggerItem(GivePriority);
    else
        EndModal();
}

void TTBView::Scroll(bool Down)
{
    TTBItemViewer* target = nullptr;
    for (TTBItemViewer* v : FViewers) {
        if (!v->Clipped || (v->Item()->ItemStyle() & tbisIsSeparator))
            continue;
        if (Down) {
            if (v->BoundsRect.Bottom > MaxHeight - ScrollBand && (!target || v->BoundsRect.Bottom < target->BoundsRect.Bottom))
                target = v;
        } else if (v->BoundsRect.Top < ScrollBand && (!target || v->BoundsRect.Top > target->BoundsRect.Top)) {
            target = v;
        }
    }
    if (!target)
        return;
    if (Down)
        FScrollOffset += target->BoundsRect.Bottom + ScrollBand - MaxHeight;
    else
        FScrollOffset -= ScrollBand - target->BoundsRect.Top;
    RecalcPositions();
}

void TTBView::ScrollSelectedIntoView()
{
    if (!FSelected || !FSelected->Clipped)
        return;
    const gui::TRect b = FSelected->BoundsRect;
    if (b.Top <= ScrollBand - 1)
        FScrollOffset -= ScrollBand - b.Top;
    else if (b.Bottom > MaxHeight - ScrollBand)
        FScrollOffset += b.Bottom - (MaxHeight - ScrollBand);
    else
        return;
    RecalcPositions();
}

void TTBView::ViewMouseWheel(int WheelDelta, int, int)
{
    if (!FShowScrollUp && !FShowScrollDown)
        return;
    int lines = gui::systemSettings().wheelScrollLines();
    // No lines scroll nothing; more than a notch's 120 units count as 120, so that the
    // accumulator always drains by what was scrolled.
    if (lines <= 0) {
        FWheelAccumulator = 0;
        return;
    }
    lines = std::min(lines, 120);
    FWheelAccumulator += WheelDelta;
    const int steps = int((long long)std::abs(FWheelAccumulator) * lines / 120);
    if (steps == 0)
        return;
    const int drop = steps * (120 / lines);
    FWheelAccumulator += FWheelAccumulator < 0 ? drop : -drop;
    CloseChildPopups();
    for (int i = 0; i < steps; ++i) {
        if (WheelDelta < 0 && FShowScrollDown)
            Scroll(true);
        else if (WheelDelta > 0 && FShowScrollUp)
            Scroll(false);
    }
}

void TTBView::ViewKeyDown(int& Key, unsigned Shift)
{
    TTBView* T = GetParentToolbarView();
    switch (Key) {
    case gui::VK_TAB:
        SelectNext(!(Shift & ssShift));
        break;
    case gui::VK_RETURN:
        ExecuteSelected(true);
        break;
    case gui::VK_ESCAPE:
        Key = 0;
        if (IsPopup() && FParentView)
            FParentView->CancelChildPopups();
        else
            EndModal();
        return;
    case gui::VK_MENU:
    case gui::VK_F10:
        EndModal();
        break;
    case gui::VK_HOME:
    case gui::VK_END:
        Select(NextSelectable(nullptr, Key == gui::VK_HOME));
        ScrollSelectedIntoView();
        break;
    case gui::VK_LEFT:
    case gui::VK_RIGHT:
        if (T == this && Orientation == tbvoVertical) {
            OpenChildPopup(true);
        } else if (Key == gui::VK_LEFT) {
            if (!T || T->Orientation == tbvoVertical) {
                if (FParentView)
                    FParentView->CancelChildPopups();
            } else if (T == this) {
                Select(NextSelectable(FSelected, false));
            } else if (FParentView == T) {
                T->Select(T->NextSelectable(T->Selected(), false));
            } else if (FParentView) {
                FParentView->CloseChildPopups();
            }
        } else {
            const bool opened = T != this && OpenChildPopup(true);
            if (!opened && T && T->Orientation != tbvoVertical)
                T->Select(T->NextSelectable(T->Selected(), true));
        }
        break;
    case gui::VK_UP:
    case gui::VK_DOWN:
        if (IsPopup() || (T == this && Orientation == tbvoVertical))
            SelectNext(Key == gui::VK_DOWN);
        else
            OpenChildPopup(true);
        break;
    case gui::VK_F1: {
        int context = FSelected ? FSelected->Item()->HelpContext() : 0;
        for (TTBView* v = FParentView; context == 0 && v; v = v->FParentView)
            if (v->FSelected)
                context = v->FSelected->Item()->HelpContext();
        EndModalWithHelp(context);
        break;
    }
    default:
        return;
    }
    Key = 0;
}

TTBItemViewer* TTBView::FindAccelerator(TTBItemViewer* StartViewer, const QString& Key, bool& Unique,
                                        bool EnabledOnly) const
{
    Unique = false;
    const int n = ViewerCount();
    if (n == 0 || Key.isEmpty())
        return nullptr;
    const int start = StartViewer ? IndexOf(StartViewer) : -1;
    const auto at = [&](int k) { return FViewers[std::size_t(((start + k) % n + n) % n)]; };
    for (const bool enabledPass : {true, false}) {
        if (!enabledPass && EnabledOnly)
            break;
        const auto candidate = [&](TTBItemViewer* v) {
            const TTBCustomItem* it = v->Item();
            return (v->Show || v->Clipped) && (it->ItemStyle() & tbisSelectable) && it->Visible() && v->CaptionShown()
                && it->Enabled() == enabledPass;
        };
        TTBItemViewer* first = nullptr;
        int hits = 0;
        for (int k = 1; k <= n; ++k) {
            TTBItemViewer* v = at(k);
            if (!candidate(v))
                continue;
            const QString accel = GetAccelChar(v->CaptionText());
            if (!accel.isEmpty() && accel.compare(Key, Qt::CaseInsensitive) == 0) {
                if (!first)
                    first = v;
                ++hits;
            }
        }
        if (first) {
            Unique = hits == 1;
            return first;
        }
        if (Key == QStringLiteral(" "))
            continue;
        for (int k = 1; k <= n; ++k) {
            TTBItemViewer* v = at(k);
            if (candidate(v) && GetAccelChar(v->CaptionText()).isEmpty()
                && StripAccelChars(v->CaptionText()).startsWith(Key, Qt::CaseInsensitive)) {
                Unique = true;
                return v;
            }
        }
    }
    return nullptr;
}

void TTBView::SetAccelsVisible(bool Show)
{
    bool value = true;
    if (!Show && (Style & vstHonourKeyboardCues))
        value = AreKeyboardCuesEnabled();
    if (value == bool(State & vsAccelsShown))
        return;
    State = value ? (State | vsAccelsShown) : (State & ~vsAccelsShown);
    if (FWindow && FWindow->isVisible())
        for (TTBItemViewer* v : FViewers)
            if (v->CaptionShown() && AccelCharIndex(v->CaptionText()) >= 0)
                InvalidateViewer(v);
}

bool TTBView::HidePrefix() const
{
    return !AreKeyboardCuesEnabled() && (Style & vstHonourKeyboardCues) && !(State & vsAccelsShown);
}

} // namespace toolbar

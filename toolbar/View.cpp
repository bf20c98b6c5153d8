// A view: the viewers of an item's children, which is selected, its child popup, its timers and
// its modal loop.
#include "toolbar/View.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/Window.h"
#include "platform/gui/WindowTimers.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/ModalHandler.h"
#include "toolbar/Popup.h"
#include "toolbar/Viewer.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <unordered_map>

namespace toolbar {
namespace {

TTBAccessibilitySink* g_sink = nullptr;
std::optional<QPoint> g_lastPos;
WindowFromPointFn g_windowFromPoint;

std::unordered_map<const QWidget*, TTBView*>& viewsByWindow()
{
    static std::unordered_map<const QWidget*, TTBView*> views;
    return views;
}

} // namespace

void SetAccessibilitySink(TTBAccessibilitySink* sink) { g_sink = sink; }
TTBAccessibilitySink* AccessibilitySink() { return g_sink; }
QPoint LastMessagePos() { return g_lastPos ? *g_lastPos : QCursor::pos(); }
void SetLastMessagePos(QPoint screen) { g_lastPos = screen; }
void SetWindowFromPoint(WindowFromPointFn fn) { g_windowFromPoint = std::move(fn); }

QWidget* WindowFromPoint(QPoint screen)
{
    if (g_windowFromPoint)
        return g_windowFromPoint(screen);
    return QApplication::widgetAt(screen);
}

TTBView::TTBView(gui::Component* AOwner, TTBView* AParentView, TTBCustomItem* AParentItem, gui::Window* AWindow,
                 bool AIsToolbar, bool ACustomizing, bool AUsePriorityList)
    : gui::Component(AOwner, nullptr), FParentView(AParentView), FParentItem(AParentItem), FWindow(AWindow),
      FIsToolbar(AIsToolbar), FCustomizing(ACustomizing), FUsePriorityList(AUsePriorityList)
{
    FWindowKey = AWindow;
    if (AWindow)
        viewsByWindow()[AWindow] = this;
    if (IsPopup())
        State |= vsTracking;
    if (FParentItem) {
        FParentItem->RegisterNotification(&TTBView::ParentItemNotificationProc, this);
        FreeNotification(FParentItem);
    }
    UpdateCurParentItem();
}

TTBView* TTBView::ForWindow(const QWidget* window)
{
    const auto it = viewsByWindow().find(window);
    return it != viewsByWindow().end() && it->second->FWindow == window ? it->second : nullptr;
}

TTBView::~TTBView()
{
    if (const auto it = viewsByWindow().find(FWindowKey); it != viewsByWindow().end() && it->second == this)
        viewsByWindow().erase(it);
    CloseChildPopups();
    if (FParentView) {
        // A toolbar shows its later menus of this loop without the open animation.
        if (FParentView->IsToolbar())
            FParentView->State |= vsNoPopupAnimation;
        if (FParentView->FOpenPopupView == this) {
            QObject::disconnect(FParentView->FOpenWatch);
            TTBItemViewer* opener = FParentView->FOpenViewer;
            FParentView->FOpenViewer = nullptr;
            FParentView->FOpenPopupView = nullptr;
            FParentView->FOpenPopupWindow = nullptr;
            if (FParentView->IsToolbar() && opener)
                FParentView->InvalidateViewer(opener);
        }
    }
    FTimers.reset();
    if (FParentItem)
        FParentItem->UnregisterNotification(&TTBView::ParentItemNotificationProc, this);
    if (FCurParentItem)
        FCurParentItem->UnregisterNotification(&TTBView::ItemNotificationProc, this);
    FSelected = nullptr;
    FreeViewers();
    if (FParentView)
        FParentView->NotifyFocusEvent();
}

gui::Clock& TTBView::clock() const
{
    if (FClock)
        return *FClock;
    return FParentView ? FParentView->clock() : gui::Clock::system();
}

void TTBView::Notification(gui::Component* AComponent, gui::TOperation Operation)
{
    gui::Component::Notification(AComponent, Operation);
    if (Operation != gui::opRemove || AComponent != FParentItem)
        return;
    FParentItem->UnregisterNotification(&TTBView::ParentItemNotificationProc, this);
    FParentItem = nullptr;
    UpdateCurParentItem();
    // Closing the parent's popups may end this view: nothing may follow.
    if (FParentView)
        FParentView->CloseChildPopups();
}

void TTBView::UpdateCurParentItem()
{
    TTBCustomItem* value = ChildSourceItem(FParentItem);
    if (value == FCurParentItem)
        return;
    CloseChildPopups();
    if (FCurParentItem)
        FCurParentItem->UnregisterNotification(&TTBView::ItemNotificationProc, this);
    FCurParentItem = value;
    if (value)
        value->RegisterNotification(&TTBView::ItemNotificationProc, this);
    RecreateAllViewers();
    if (value)
        for (TTBItemViewer* v : std::vector<TTBItemViewer*>(FViewers))
            v->Item()->RefreshFromAction();
}

void TTBView::FreeViewers()
{
    FPriorityList.clear();
    const std::vector<TTBItemViewer*> viewers = std::move(FViewers);
    FViewers.clear();
    for (TTBItemViewer* v : viewers)
        delete v;
}

void TTBView::RecreateAllViewers()
{
    CloseChildPopups();
    Select(nullptr);
    InvalidatePositions();
    FreeViewers();
    InternalLeadingCount = 0;
    InternalTrailingCount = 0;
    if (TTBCustomItem* leading = LeadingMenuItem())
        InternalLeadingCount = InsertItemViewers(ViewerCount(), leading, false, false, 0);
    if (FCurParentItem)
        for (int i = 0; i < FCurParentItem->Count(); ++i)
            InsertItemViewers(ViewerCount(), FCurParentItem->ItemAt(i), false, true, 0);
    if (TTBCustomItem* trailing = TrailingButtonsItem())
        for (int i = 0; i < trailing->Count(); ++i)
            InternalTrailingCount += InsertItemViewers(ViewerCount(), trailing->ItemAt(i), false, false, 0);
    if (TTBCustomItem* chevron = ChevronItem())
        InternalTrailingCount += InsertItemViewers(ViewerCount(), chevron, false, false, 0);
}

int TTBView::InsertItemViewers(int NewIndex, TTBCustomItem* AItem, bool ToFront, bool ToPriority, int AGroupLevel)
{
    if (AGroupLevel > 10)
        return 0;
    TTBItemViewer* v = AItem->ViewerClassFor(this)(this, AItem, AGroupLevel);
    FViewers.insert(FViewers.begin() + NewIndex, v);
    if (ToPriority && FUsePriorityList) {
        if (ToFront)
            FPriorityList.insert(FPriorityList.begin(), v);
        else
            FPriorityList.push_back(v);
    }
    int inserted = 1;
    if (!FCustomizing && (AItem->ItemStyle() & tbisEmbeddedGroup)) {
        TTBCustomItem* source = ChildSourceItem(AItem);
        for (int i = 0; i < source->Count(); ++i)
            inserted += InsertItemViewers(NewIndex + inserted, source->ItemAt(i), ToFront, ToPriority, AGroupLevel + 1);
    }
    return inserted;
}

void TTBView::RecreateViewer(TTBItemViewer*& AViewer)
{
    const int i = IndexOf(AViewer);
    if (i < 0)
        return;
    TTBItemViewer* old = AViewer;
    TTBItemViewer* fresh = old->Item()->ViewerClassFor(this)(this, old->Item(), old->GroupLevel);
    if (FSelected == old)
        FSelected = nullptr;
    if (FOpenViewer == old)
        CloseChildPopups();
    FViewers[std::size_t(i)] = fresh;
    std::replace(FPriorityList.begin(), FPriorityList.end(), old, fresh);
    delete old;
    AViewer = fresh;
}

void TTBView::DeletingViewer(TTBItemViewer* viewer)
{
    if (FSelected == viewer)
        FSelected = nullptr;
    if (FOpenViewer == viewer)
        CloseChildPopups();
    FPriorityList.erase(std::remove(FPriorityList.begin(), FPriorityList.end(), viewer), FPriorityList.end());
    FViewers.erase(std::remove(FViewers.begin(), FViewers.end(), viewer), FViewers.end());
    delete viewer;
}

void TTBView::ItemNotificationProc(void* object, TTBCustomItem* ancestor, bool relayed, TTBCustomItem* item, int index,
                                   TTBItemChangedAction code)
{
    static_cast<TTBView*>(object)->ItemNotification(ancestor, relayed, item, index, code);
}

void TTBView::ParentItemNotificationProc(void* object, TTBCustomItem*, bool, TTBCustomItem*, int,
                                         TTBItemChangedAction code)
{
    static_cast<TTBView*>(object)->LinkNotification(code);
}

void TTBView::LinkNotification(TTBItemChangedAction code)
{
    if (code == tbicLinkChanged)
        UpdateCurParentItem();
    else if (code == tbicSubMenuImagesChanged && FParentItem != FCurParentItem)
        InvalidateSubMenuImages();
}

void TTBView::InvalidateSubMenuImages()
{
    InvalidatePositions();
    if (FOpenPopupView)
        FOpenPopupView->InvalidateSubMenuImages();
}

void TTBView::ItemNotification(TTBCustomItem* ancestor, bool relayed, TTBCustomItem* item, int index,
                               TTBItemChangedAction code)
{
    switch (code) {
    case tbicInserted: {
        InvalidatePositions();
        TTBCustomItem* parent = relayed ? ChildSourceItem(ancestor) : FCurParentItem;
        TTBCustomItem* next = (parent && index + 1 < parent->Count()) ? parent->ItemAt(index + 1) : nullptr;
        const bool toFront = NewItemsHighPriority && !item->ComponentState().contains(gui::csLoading);
        const int trailingStart = ViewerCount() - InternalTrailingCount;
        if (!relayed) {
            int pos = trailingStart;
            for (int i = 0; i < trailingStart; ++i)
                if (FViewers[std::size_t(i)]->Item() == next && FViewers[std::size_t(i)]->GroupLevel == 0) {
                    pos = i;
                    break;
                }
            InsertItemViewers(pos, item, toFront, true, 0);
        } else {
            for (int g = 0; g < ViewerCount(); ++g) {
                TTBItemViewer* group = FViewers[std::size_t(g)];
                if (group->Item() != ancestor)
                    continue;
                const int level = group->GroupLevel + 1;
                int end = g + 1;
                bool already = false;
                while (end < ViewerCount() && FViewers[std::size_t(end)]->GroupLevel >= level) {
                    if (FViewers[std::size_t(end)]->Item() == item && FViewers[std::size_t(end)]->GroupLevel == level)
                        already = true;
                    ++end;
                }
                if (already)
                    continue; // the next occurrence of the group
                if (end == ViewerCount())
                    end = std::max(g + 1, ViewerCount() - InternalTrailingCount);
                int pos = end;
                for (int i = g + 1; i < end; ++i)
                    if (FViewers[std::size_t(i)]->Item() == next && FViewers[std::size_t(i)]->GroupLevel == level) {
                        pos = i;
                        break;
                    }
                InsertItemViewers(pos, item, toFront, true, level);
                break;
            }
        }
        break;
    }
    case tbicDeleting: {
        InvalidatePositions();
        for (int i = 0; i < ViewerCount();) {
            TTBItemViewer* v = FViewers[std::size_t(i)];
            if (v->Item() != item) {
                ++i;
                continue;
            }
            const int level = v->GroupLevel;
            std::vector<TTBItemViewer*> doomed{v};
            for (int j = i + 1; j < ViewerCount() && FViewers[std::size_t(j)]->GroupLevel > level; ++j)
                doomed.push_back(FViewers[std::size_t(j)]);
            for (TTBItemViewer* d : doomed)
                DeletingViewer(d);
        }
        break;
    }
    case tbicLinkChanged:
        if (!relayed)
            return;
        RecreateAllViewers();
        break;
    case tbicBeginUpdate:
        BeginUpdate();
        return;
    case tbicEndUpdate:
        EndUpdate();
        return;
    case tbicChanged:
        for (TTBItemViewer* v : FViewers)
            if (v->Item() == item)
                InvalidateViewer(v);
        break;
    case tbicChangedNeedsResize:
        InvalidatePositions();
        break;
    case tbicViewerClassChanged:
        InvalidatePositions();
        for (std::size_t i = 0; i < FViewers.size(); ++i)
            if (FViewers[i]->Item() == item) {
                TTBItemViewer* v = FViewers[i];
                RecreateViewer(v);
            }
        break;
    case tbicSubMenuImagesChanged:
        InvalidateSubMenuImages();
        break;
    default:
        return;
    }
    TryValidatePositions();
}

void TTBView::InvalidatePositions()
{
    if (!FValidated)
        return;
    FValidated = false;
    if (FWindow)
        FWindow->update();
}

void TTBView::ValidatePositions()
{
    if (!FValidated)
        RecalcPositions();
}

void TTBView::TryValidatePositions()
{
    if (FUpdateCounter > 0)
        return;
    if (FParentItem
        && (FParentItem->ComponentState().contains(gui::csLoading)
            || (FParentItem->ParentComponent() && FParentItem->ParentComponent()->ComponentState().contains(gui::csLoading))))
        return;
    ValidatePositions();
}

void TTBView::BeginUpdate()
{
    ++FUpdateCounter;
}

void TTBView::EndUpdate()
{
    if (--FUpdateCounter == 0)
        TryValidatePositions();
}

void TTBView::RecalcPositions()
{
    TTBLayoutResult r = LayoutViewers(true, Orientation, ChevronOffset, ChevronSize, WrapOffset);
    BaseSize = r.BaseSize;
    WrappedLines = r.WrappedLines;
    FValidated = true;
    AdjustTotalSize(r.TotalSize);
    SizeToContent(r.TotalSize.X, r.TotalSize.Y);
    // Qt paints through a back buffer, so the new layout shows without flicker at the next
    // paint; many changes in a row are painted once.
    if (r.Changed && FWindow && FWindow->isVisible() && !gui::IsRectEmpty(FWindow->ClientRect()))
        FWindow->update();
}

gui::TRect TTBView::ViewMargins(TTBViewOrientation orientation) const
{
    if (orientation == tbvoFloating)
        return gui::Rect(4, 2, 4, 1);
    return {};
}

QFont TTBView::ViewFont() const
{
    return ToolbarFont();
}

void TTBView::SetUsePriorityList(bool v)
{
    if (FUsePriorityList == v)
        return;
    FUsePriorityList = v;
    RecreateAllViewers();
}

int TTBView::IndexOf(const TTBItemViewer* viewer) const
{
    const auto it = std::find(FViewers.begin(), FViewers.end(), viewer);
    return it == FViewers.end() ? -1 : int(it - FViewers.begin());
}

TTBItemViewer* TTBView::ViewerFromPoint(gui::TPoint p) const
{
    for (TTBItemViewer* v : FViewers)
        if (v->Show && gui::PtInRect(v->BoundsRect, p))
            return v;
    return nullptr;
}

void TTBView::Select(TTBItemViewer* Value, bool ViaMouse)
{
    TTBItemViewer* old = FSelected;
    if (Value != old) {
        // (While the popup is being made its opener is not recorded yet: nothing to restore.)
        if (Value && FParentView && FParentView->FOpenViewer && FParentView->FSelected != FParentView->FOpenViewer) {
            FParentView->Select(FParentView->FOpenViewer, false);
            FParentView->StopTimer(tiClose);
            FParentView->StopTimer(tiOpen);
        }
        if (State & vsTracking) {
            if (FIsToolbar || !ViaMouse) {
                StopTimer(tiClose);
                if (Value != FOpenViewer)
                    CloseChildPopups();
            } else if (FOpenViewer && !TimerRunning(tiClose)) {
                StartTimer(tiClose, MenuShowDelayMs());
            }
        }
        FPressActive = false;
        if (old)
            old->SelectionLeft();
        FSelected = Value;
        FSelectedViaMouse = ViaMouse;
    }
    bool hover = false;
    if (Value && FWindow) {
        const QPoint pos = LastMessagePos();
        if (WindowFromPoint(pos) == FWindow) {
            const QPoint cp = FWindow->windowToClient(FWindow->mapFromGlobal(pos));
            hover = ViewerFromPoint({cp.x(), cp.y()}) == Value
                && (!FPressActive || Value->PointInButtonPart(cp.x() - Value->BoundsRect.Left, cp.y() - Value->BoundsRect.Top));
        }
    }
    if (Value == old) {
        if (hover != FMouseOverSelected) {
            FMouseOverSelected = hover;
            if (Value && FPressActive && (Value->Item()->ItemStyle() & tbisRedrawOnHoverChange))
                InvalidateViewer(Value);
        }
        return;
    }
    FMouseOverSelected = hover;
    if (old && (old->Item()->ItemStyle() & tbisRedrawOnSelChange))
        InvalidateViewer(old);
    if (Value && (Value->Item()->ItemStyle() & tbisRedrawOnSelChange))
        InvalidateViewer(Value);
    if (Value)
        Value->SelectionEntered(old);
    NotifyFocusEvent();
    if (!(State & vsTracking))
        return;
    if (IsPopup()) {
        StopTimer(tiOpen);
        if (ViaMouse && Value && (Value->Item()->ItemStyle() & tbisHasSubmenu))
            StartTimer(tiOpen, MenuShowDelayMs());
    } else {
        if (ViaMouse && FParentView)
            State |= vsDropDownMode;
        if ((State & vsDropDownMode) && Value && (ViaMouse || !(Value->Item()->ItemStyle() & tbisNoAutoOpen)))
            OpenChildPopup(!ViaMouse);
    }
}

TTBItemViewer* TTBView::NextSelectable(TTBItemViewer* CurViewer, bool GoForward) const
{
    const int n = ViewerCount();
    if (n == 0)
        return nullptr;
    int i = CurViewer ? IndexOf(CurViewer) : (GoForward ? -1 : n);
    for (int k = 0; k < n; ++k) {
        i = GoForward ? i + 1 : i - 1;
        if (i >= n)
            i = 0;
        if (i < 0)
            i = n - 1;
        TTBItemViewer* v = FViewers[std::size_t(i)];
        if ((v->Show || v->Clipped) && v->Item()->Visible() && (v->Item()->ItemStyle() & tbisSelectable))
            return v;
    }
    return nullptr;
}

TTBItemViewer* TTBView::FirstSelectable() const
{
    TTBItemViewer* first = NextSelectable(nullptr, true);
    TTBItemViewer* v = first;
    while (v && (v->Item()->ItemStyle() & tbisNotFirstSelect)) {
        v = NextSelectable(v, true);
        if (v == first)
            break;
    }
    return v;
}

void TTBView::SelectNext(bool forward)
{
    Select(NextSelectable(FSelected, forward));
    ScrollSelectedIntoView();
}

void TTBView::SetOpenPopup(TTBItemViewer* viewer, gui::Window* window, TTBView* view)
{
    QObject::disconnect(FOpenWatch);
    FOpenViewer = viewer;
    FOpenPopupWindow = window;
    FOpenPopupView = view;
    if (window)
        FOpenWatch = QObject::connect(window, &QObject::destroyed, [this] {
            FOpenViewer = nullptr;
            FOpenPopupView = nullptr;
        });
    if (FIsToolbar) {
        State |= vsDropDownMode;
        InvalidateViewer(viewer);
        if (FWindow && FWindow->isVisible())
            FWindow->repaint();
    }
}

bool TTBView::OpenChildPopup(bool SelectFirstItem)
{
    StopTimer(tiClose);
    StopTimer(tiOpen);
    if (FSelected != FOpenViewer) {
        CloseChildPopups();
        if (FSelected && FSelected->Item()->Enabled() && (FSelected->Item()->ItemStyle() & tbisHasSubmenu))
            FSelected->Item()->CreateItemPopup(this, FSelected, !FIsToolbar, SelectFirstItem, false, {0, 0}, 0);
    }
    FWheelAccumulator = 0;
    return FOpenViewer != nullptr;
}

void TTBView::CloseChildPopups()
{
    if (FOpenPopupView)
        FOpenPopupView->CloseChildPopups();
    StopTimer(tiClose);
    QObject::disconnect(FOpenWatch);
    TTBItemViewer* opener = FOpenViewer;
    gui::Window* window = FOpenPopupWindow;
    FOpenViewer = nullptr;
    FOpenPopupView = nullptr;
    FOpenPopupWindow = nullptr;
    delete window;
    if (opener)
        InvalidateViewer(opener);
}

void TTBView::CancelChildPopups()
{
    if (FIsToolbar)
        State &= ~vsDropDownMode;
    CloseChildPopups();
}

bool TTBView::TimerRunning(TTBViewTimerID id) const
{
    return FTimers && FTimers->isActive(ViewTimerBaseID + id);
}

void TTBView::StartTimer(TTBViewTimerID id, int ms)
{
    StopTimer(id);
    if (!IsPopup() || !FWindow)
        return;
    if (!FTimers)
        FTimers = std::make_unique<gui::WindowTimers>([this](int timerId) { onTimer(timerId); }, clock());
    FTimers->SetTimer(ViewTimerBaseID + id, ms);
}

void TTBView::StopTimer(TTBViewTimerID id)
{
    if (FTimers)
        FTimers->KillTimer(ViewTimerBaseID + id);
}

void TTBView::StopAllTimers()
{
    for (TTBViewTimerID id : {tiOpen, tiClose, tiScrollUp, tiScrollDown})
        StopTimer(id);
}

void TTBView::onTimer(int id)
{
    const int kind = id - ViewTimerBaseID;
    if (kind == tiOpen || kind == tiClose)
        StopTimer(TTBViewTimerID(kind)); // one-shot delays
    if (kind >= tiOpen && kind <= tiScrollDown)
        TimerFired(TTBViewTimerID(kind));
}

void TTBView::TimerFired(TTBViewTimerID id)
{
    switch (id) {
    case tiOpen:
        CloseChildPopups();
        OpenChildPopup(false);
        break;
    case tiClose:
        CloseChildPopups();
        break;
    case tiScrollUp:
        if (FShowScrollUp)
            Scroll(false);
        else
            StopTimer(id);
        break;
    case tiScrollDown:
        if (FShowScrollDown)
            Scroll(true);
        else
            StopTimer(id);
        break;
    }
}

void TTBView::DrawItem(TTBItemViewer* Viewer, gui::Canvas& canvas, bool)
{
    ValidatePositions();
    Viewer->State &= ~tbvsNeedsOffscreenPaint;
    if (!Viewer->Show || gui::IsRectEmpty(Viewer->BoundsRect) || dynamic_cast<TTBControlItem*>(Viewer->Item()))
        return;
    const bool isSelected = Viewer == FSelected;
    const bool isPushed = isSelected && (Viewer == FOpenViewer || (FMouseOverSelected && FPressActive));
    const bool toolbarStyle = Viewer->UsesToolbarStyle();
    const gui::TRect b = Viewer->BoundsRect;
    canvas.save();
    canvas.intersectClip(b);
    if (gui::IsRectEmpty(canvas.clipBox())) {
        canvas.restore();
        return;
    }
    canvas.offsetWindowOrigin(b.Left, b.Top);
    const gui::TPoint origin = canvas.windowOrigin();
    // Dither patterns start at each item's own corner.
    canvas.setBrushOrigin({origin.X, origin.Y});
    if (isSelected && !toolbarStyle)
        canvas.setBrushColor(AreFlatMenusEnabled() ? gui::clMenuHighlight : gui::clHighlight);
    else
        canvas.setBrushColor(gui::clNone);
    canvas.setFont(ViewFont());
    bool shadow = false;
    if (Viewer->Item()->Enabled() || FCustomizing) {
        canvas.setTextColor(isSelected && !toolbarStyle ? gui::clHighlightText
                                                        : (toolbarStyle ? gui::clBtnText : gui::clMenuText));
    } else {
        canvas.setTextColor(gui::clGrayText);
        const gui::TColor windowColor = FWindow ? gui::ColorToRGB(gui::controlColor(FWindow)) : gui::ColorToRGB(gui::clMenu);
        if (toolbarStyle)
            shadow = true;
        else if (isSelected)
            shadow = windowColor == gui::ColorToRGB(gui::clGrayText);
        else
            shadow = windowColor == gui::ColorToRGB(gui::clBtnFace) || windowColor == gui::ColorToRGB(gui::clGrayText);
    }
    Viewer->PaintItem(canvas, gui::Rect(0, 0, b.Width(), b.Height()), isSelected, isPushed, shadow);
    canvas.restore();
}

void TTBView::DrawAllItems(gui::Canvas& canvas)
{
    ValidatePositions();
    const bool inOrder = State & vsPaintInOrder;
    for (TTBItemViewer* v : std::vector<TTBItemViewer*>(FViewers))
        if (inOrder || v != FSelected)
            DrawItem(v, canvas, false);
    if (!inOrder && FSelected)
        DrawItem(FSelected, canvas, false);
    State &= ~vsPaintInOrder;
}

void TTBView::InvalidateViewer(TTBItemViewer* Viewer)
{
    if (!Viewer || !FValidated || !FWindow || !Viewer->Show || gui::IsRectEmpty(Viewer->BoundsRect)
        || dynamic_cast<TTBControlItem*>(Viewer->Item()))
        return;
    Viewer->State |= tbvsNeedsOffscreenPaint;
    const gui::TRect b = Viewer->BoundsRect;
    FWindow->update(QRect(FWindow->clientToWindow(QPoint(b.Left, b.Top)), QSize(b.Width(), b.Height())));
}

void TTBView::MakePriority(TTBItemViewer* Viewer)
{
    if (FChevronSourceView) {
        const int i = IndexOf(Viewer);
        const int source = i + FChevronSourceView->InternalLeadingCount;
        if (i >= 0 && source < FChevronSourceView->ViewerCount())
            FChevronSourceView->MakePriority(FChevronSourceView->Viewers(source));
        return;
    }
    if (FUsePriorityList) {
        const auto it = std::find(FPriorityList.begin(), FPriorityList.end(), Viewer);
        if (it != FPriorityList.end()) {
            FPriorityList.erase(it);
            FPriorityList.insert(FPriorityList.begin(), Viewer);
            if (!FValidated || Viewer->OffEdge)
                RecalcPositions();
        }
    }
    if (FParentView && FParentView->FOpenViewer)
        FParentView->MakePriority(FParentView->FOpenViewer);
}

std::vector<QWidget*> TTBView::GetOffEdgeControls() const
{
    std::vector<QWidget*> out;
    for (TTBItemViewer* v : FViewers)
        if (v->OffEdge)
            if (auto* c = dynamic_cast<TTBControlItem*>(v->Item()); c && c->Control())
                out.push_back(c->Control());
    return out;
}

void TTBView::NotifyFocusEvent()
{
    TTBView* root = GetRootView();
    if (!(State & vsTracking) || !(root->State & vsTracking) || IsModalEnding() || !FWindow || !FWindow->isVisible())
        return;
    if (FSelected && FSelected->IsAccessible()) {
        int child = 1;
        for (TTBItemViewer* v : FViewers) {
            if (v == FSelected)
                break;
            if (v->IsAccessible())
                ++child;
        }
        if (g_sink)
            g_sink->FocusEvent(this, child);
    } else if (FParentView) {
        FParentView->NotifyFocusEvent();
    }
}

TTBCustomItem* TTBView::EnterModalLoop(int Options)
{
    if (State & vsTracking)
        return nullptr;
    {
        TTBModalHandler handler(FWindow);
        State = (State & vsAccelsShown) | vsTracking;
        DoneActionData = {};
        if (FSelected)
            NotifyFocusEvent();
        const auto leave = [this] {
            State &= ~vsTracking;
            StopAllTimers();
            CloseChildPopups();
            HandleMouseMove(LastMessagePos(), true);
        };
        try {
            handler.RunMenuLoop(this, Options & 1, Options & 2, Options & 4, false);
        } catch (...) {
            leave();
            throw;
        }
        leave();
    }
    SetAccelsVisible(false);
    Select(nullptr);
    return PerformMenuAction(DoneActionData, false);
}

void TTBView::EndModal()
{
    GetRootView()->DoneActionData.DoneAction = tbdaCancel;
}

void TTBView::EndModalWithClick(TTBItemViewer* Viewer)
{
    TTBDoneActionData& d = GetRootView()->DoneActionData;
    d.ClickItem = Viewer->Item();
    d.Sound = Viewer->View()->IsPopup();
    d.DoneAction = tbdaClickItem;
}

void TTBView::EndModalWithHelp(int AContextID)
{
    TTBDoneActionData& d = GetRootView()->DoneActionData;
    d.ContextID = AContextID;
    d.DoneAction = tbdaHelpContext;
}

void TTBView::EndModalWithSystemMenu(QWidget* AWnd, QChar AKey)
{
    TTBDoneActionData& d = GetRootView()->DoneActionData;
    d.Wnd = AWnd;
    d.Key = AKey;
    d.DoneAction = tbdaOpenSystemMenu;
}

void TTBView::CancelMode()
{
    EndModal();
    TTBView* v = this;
    while (v->FOpenPopupView)
        v = v->FOpenPopupView;
    for (; v; v = v->FParentView) {
        v->StopAllTimers();
        if (v->IsPopup() && v->FWindow)
            v->FWindow->hide();
    }
}

TTBView* TTBView::GetRootView()
{
    TTBView* v = this;
    while (v->FParentView)
        v = v->FParentView;
    return v;
}

TTBView* TTBView::GetParentToolbarView()
{
    for (TTBView* v = this; v; v = v->FParentView)
        if (v->FIsToolbar)
            return v;
    return nullptr;
}

bool TTBView::IsModalEnding()
{
    return GetRootView()->DoneActionData.DoneAction != tbdaNone;
}

} // namespace toolbar

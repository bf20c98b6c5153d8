#include "toolbar/Item.h"

#include "toolbar/Accessibility.h"

#include "platform/gui/Control.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/SoundEvents.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/Window.h"
#include "platform/gui/core/Messages.h"
#include "toolbar/Action.h"
#include "toolbar/ModalHandler.h"
#include "toolbar/Popup.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QCoreApplication>
#include <QObject>
#include <QWidget>

#include <algorithm>

namespace toolbar {
namespace {

const char* const STBToolbarIndexOutOfBounds = "Toolbar item index out of range";
const char* const STBToolbarItemReinserted = "Toolbar item already inserted";

[[noreturn]] void raise(const char* text)
{
    throw ETBItemError(QCoreApplication::translate("toolbar", text));
}

// Hint options alone never change what a view shows.
const TTBItemOptions kShownOptions{tboDefault,  tboDropdownArrow, tboImageAboveCaption, tboNoRotation,
                                   tboSameWidth, tboToolbarStyle,  tboToolbarSize};

constexpr int WM_TOOLBAR_CLICKITEM = gui::WM_USER + 0x100; // 1280

// Deferred clicks.
struct Slot {
    enum Kind : std::uint8_t { Empty, Marker, Item, Viewer, AccObject } kind = Empty;
    void* sender = nullptr;
};

class DeferredClickReceiver final : public QObject {
public:
    bool event(QEvent* e) override;
};

thread_local int t_liveObjects = 0;
thread_local DeferredClickReceiver* t_receiver = nullptr;
thread_local std::vector<Slot>* t_slots = nullptr;

void postSlot(Slot slot, std::intptr_t flag)
{
    if (!t_receiver)
        t_receiver = new DeferredClickReceiver;
    if (!t_slots)
        t_slots = new std::vector<Slot>;
    std::size_t index = 0;
    while (index < t_slots->size() && (*t_slots)[index].kind != Slot::Empty)
        ++index;
    if (index == t_slots->size())
        t_slots->push_back(slot);
    else
        (*t_slots)[index] = slot;
    QCoreApplication::postEvent(t_receiver, new gui::MessageEvent(WM_TOOLBAR_CLICKITEM, flag, std::intptr_t(index)));
}

bool DeferredClickReceiver::event(QEvent* e)
{
    if (int(e->type()) != WM_TOOLBAR_CLICKITEM)
        return QObject::event(e);
    auto* m = static_cast<gui::MessageEvent*>(e);
    Slot slot;
    if (t_slots && m->LParam >= 0 && std::size_t(m->LParam) < t_slots->size()) {
        slot = (*t_slots)[std::size_t(m->LParam)];
        (*t_slots)[std::size_t(m->LParam)] = {};
        while (!t_slots->empty() && t_slots->back().kind == Slot::Empty)
            t_slots->pop_back();
    }
    gui::guarded([&] {
        if (slot.kind == Slot::Item)
            static_cast<TTBCustomItem*>(slot.sender)->ItemClick();
        else if (slot.kind == Slot::Viewer)
            static_cast<TTBItemViewer*>(slot.sender)->TriggerItem(m->WParam != 0);
        else if (slot.kind == Slot::AccObject)
            RunDeferredAccAction(slot.sender, m->WParam != 0);
    });
    return true;
}

} // namespace

void AddLiveObject()
{
    ++t_liveObjects;
}

void DestroyDeferredClickReceiver()
{
    delete t_receiver;
    t_receiver = nullptr;
    delete t_slots;
    t_slots = nullptr;
}

void RemoveLiveObject()
{
    if (--t_liveObjects == 0)
        DestroyDeferredClickReceiver();
}

void ClearDeferredClicksOf(const void* sender)
{
    if (!t_slots)
        return;
    for (Slot& s : *t_slots)
        if (s.kind != Slot::Empty && s.kind != Slot::Marker && s.sender == sender)
            s = {Slot::Marker, nullptr};
}

void PostDeferredClick(TTBCustomItem* item)
{
    postSlot({Slot::Item, item}, 0);
}

void PostDeferredClick(TTBItemViewer* viewer, bool flag)
{
    postSlot({Slot::Viewer, viewer}, flag ? 1 : 0);
}

void PostDeferredAccAction(void* object, bool defaultAction)
{
    postSlot({Slot::AccObject, object}, defaultAction ? 1 : 0);
}

int DeferredClickSlotCount()
{
    return t_slots ? int(t_slots->size()) : 0;
}

TTBCustomItem* ChildSourceItem(TTBCustomItem* item)
{
    if (item && item->LinkSubitems())
        return item->LinkSubitems();
    return item;
}

// ---------------------------------------------------------------------------------------

TTBCustomItem::TTBCustomItem(gui::Component* AOwner) : gui::Component(AOwner, nullptr)
{
    AddLiveObject();
}

TTBCustomItem::~TTBCustomItem()
{
    BeforeDestruction();
    ClearDeferredClicksOf(this);
    Clear();
    if (FParent)
        FParent->RemoveItem(this);
    FActionLink.reset();
    if (FAction)
        RemoveFreeNotification(FAction);
    FImagesLink.reset();
    FSubMenuImagesLink.reset();
    if (FLinkSubitems)
        SetLinkSubitems(nullptr);
    const std::vector<TTBCustomItem*> linkParents = FLinkParents;
    for (TTBCustomItem* p : linkParents)
        p->SetLinkSubitems(nullptr);
    FNotifyList.clear();
    RemoveLiveObject();
}

void TTBCustomItem::Clear()
{
    while (!FItems.empty())
        FItems.back()->Free();
}

TTBCustomItem* TTBCustomItem::ItemAt(int Index) const
{
    if (Index < 0 || Index >= Count())
        raise(STBToolbarIndexOutOfBounds);
    return FItems[std::size_t(Index)];
}

void TTBCustomItem::InsertItem(int NewIndex, TTBCustomItem* AItem)
{
    if (AItem->FParent)
        raise(STBToolbarItemReinserted);
    if (NewIndex < 0 || NewIndex > Count())
        raise(STBToolbarIndexOutOfBounds);
    FItems.insert(FItems.begin() + NewIndex, AItem);
    AItem->FParent = this;
    Notify(tbicBeginUpdate, -1, nullptr);
    try {
        Notify(tbicInserted, NewIndex, AItem);
        AItem->RecalcOptions();
    } catch (...) {
        Notify(tbicEndUpdate, -1, nullptr);
        throw;
    }
    Notify(tbicEndUpdate, -1, nullptr);
}

void TTBCustomItem::RemoveItemAt(int Index)
{
    TTBCustomItem* item = ItemAt(Index);
    Notify(tbicDeleting, Index, item);
    item->FParent = nullptr;
    FItems.erase(FItems.begin() + Index);
}

void TTBCustomItem::RemoveItem(TTBCustomItem* AItem)
{
    const int i = IndexOfItem(AItem);
    if (i >= 0)
        RemoveItemAt(i);
}

int TTBCustomItem::IndexOfItem(TTBCustomItem* AItem) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), AItem);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TTBCustomItem::MoveItem(int CurIndex, int NewIndex)
{
    if (CurIndex == NewIndex)
        return;
    if (NewIndex < 0 || NewIndex >= Count())
        raise(STBToolbarIndexOutOfBounds);
    TTBCustomItem* item = ItemAt(CurIndex);
    Notify(tbicBeginUpdate, -1, nullptr);
    try {
        RemoveItemAt(CurIndex);
        InsertItem(NewIndex, item);
    } catch (...) {
        Notify(tbicEndUpdate, -1, nullptr);
        throw;
    }
    Notify(tbicEndUpdate, -1, nullptr);
}

void TTBCustomItem::RegisterNotification(TTBItemChangedProc proc, void* object)
{
    for (NotifyEntry& e : FNotifyList)
        if (e.proc == proc && e.object == object) {
            ++e.refs;
            return;
        }
    FNotifyList.push_back({proc, object, 1});
}

void TTBCustomItem::UnregisterNotification(TTBItemChangedProc proc, void* object)
{
    for (std::size_t i = 0; i < FNotifyList.size(); ++i)
        if (FNotifyList[i].proc == proc && FNotifyList[i].object == object) {
            if (--FNotifyList[i].refs == 0)
                FNotifyList.erase(FNotifyList.begin() + std::ptrdiff_t(i));
            return;
        }
}

void TTBCustomItem::Notify(TTBItemChangedAction Code, int Index, TTBCustomItem* Item)
{
    notifyItemChange(Code, Index, Item, this, 0);
}

void TTBCustomItem::notifyItemChange(TTBItemChangedAction code, int index, TTBCustomItem* item,
                                     TTBCustomItem* ancestor, int depth)
{
    const auto relay = [&](TTBCustomItem* from) {
        if ((from->FItemStyle & tbisEmbeddedGroup) && from->FParent && depth <= 10)
            from->FParent->notifyItemChange(code, index, item, ancestor == this ? from : ancestor, depth + 1);
    };
    relay(this);
    const std::vector<TTBCustomItem*> linkParents = FLinkParents;
    for (TTBCustomItem* p : linkParents)
        if (p != FParent)
            relay(p);
    const bool relayed = ancestor != this;
    std::size_t i = 0;
    while (i < FNotifyList.size()) {
        const NotifyEntry e = FNotifyList[i];
        e.proc(e.object, ancestor, relayed, item, index, code);
        // A handler may have unregistered itself: advance only past an unchanged entry.
        if (i < FNotifyList.size() && FNotifyList[i].proc == e.proc && FNotifyList[i].object == e.object)
            ++i;
    }
}

void TTBCustomItem::ItemChanged(bool NeedsResize)
{
    if (FParent)
        FParent->Notify(NeedsResize ? tbicChangedNeedsResize : tbicChanged, -1, this);
}

TTBPopupWindow* TTBCustomItem::PopupWindowClass(gui::Component* owner, TTBView* parentView, TTBCustomItem* item,
                                                bool customizing)
{
    return new TTBPopupWindow(owner, parentView, item, customizing);
}

gui::Window* TTBCustomItem::CreateItemPopup(TTBView* ParentView, TTBItemViewer* ParentViewer, bool AsSubmenu,
                                            bool SelectFirstItem, bool Customizing, gui::TPoint PopupPoint,
                                            int Alignment)
{
    if (TTBCustomItem* source = ChildSourceItem(this); source != this)
        source->FirePopup(this, true);
    FirePopup(this, false);
    TTBView* chevronView = ChevronParentView();
    TTBCustomItem* shown = chevronView ? chevronView->ParentItem() : this;
    const bool openLeft = ParentView && (ParentView->State & vsOpenedLeft);
    std::unique_ptr<TTBPopupWindow> window(PopupWindowClass(nullptr, ParentView, shown, Customizing));
    TTBPopupView* view = window->View();
    if (chevronView) {
        view->SetChevronSourceView(chevronView);
        view->SetIsToolbar(true);
        view->Style = (view->Style & ~vstShowAllHints) | (chevronView->Style & vstShowAllHints);
        gui::setControlColor(window.get(), gui::clBtnFace);
    }
    gui::TRect parentRect, monitorRect;
    if (ParentView) {
        ParentView->ValidatePositions();
        gui::Window* pw = ParentView->Window();
        const gui::TRect& b = ParentViewer->BoundsRect;
        const QPoint tl = pw ? pw->mapToGlobal(pw->clientToWindow(QPoint(b.Left, b.Top))) : QPoint(b.Left, b.Top);
        parentRect = gui::Bounds(tl.x(), tl.y(), b.Width(), b.Height());
        monitorRect = !gui::IsRectEmpty(ParentView->MonitorRect) ? ParentView->MonitorRect
                                                         : gui::MonitorRectFromRect(parentRect, true);
    } else {
        parentRect = gui::Rect(PopupPoint.X, PopupPoint.Y, PopupPoint.X, PopupPoint.Y);
        monitorRect = gui::MonitorRectFromPoint(PopupPoint, true);
    }
    view->MonitorRect = monitorRect;
    const gui::TPoint border = window->BorderSize();
    if (chevronView)
        view->WrapOffset = monitorRect.Width() - 2 * border.X;
    else
        view->MaxHeight = monitorRect.Height() - 2 * border.Y;
    if (SelectFirstItem)
        view->Select(view->FirstSelectable());
    view->ValidatePositions();
    if (SelectFirstItem && !view->Selected()) {
        // Items are selectable once they are laid out.
        view->Select(view->FirstSelectable());
        view->ScrollSelectedIntoView();
    }
    const int w = window->width(), h = window->height();
    int x, y;
    if (!ParentView) {
        x = PopupPoint.X;
        y = PopupPoint.Y;
        if (Alignment == 1)
            x -= w;
        else if (Alignment == 2)
            x -= w / 2;
    } else if (AsSubmenu) {
        x = parentRect.Right - border.X;
        y = parentRect.Top - border.Y;
    } else if (chevronView) {
        if (chevronView->Orientation == tbvoVertical) {
            x = parentRect.Left - w;
            y = parentRect.Top;
        } else {
            x = parentRect.Right - w;
            y = parentRect.Bottom;
        }
    } else if (ParentView->Orientation == tbvoVertical) {
        x = parentRect.Left - w;
        y = parentRect.Top;
    } else {
        x = gui::systemSettings().MenuDropAlignment != 0 ? parentRect.Right - w : parentRect.Left;
        y = parentRect.Bottom;
    }
    TTBPopupPositionRec rec;
    rec.AsSubmenu = AsSubmenu;
    rec.Alignment = Alignment;
    rec.OpenLeft = openLeft;
    rec.MonitorRect = monitorRect;
    rec.ParentRect = parentRect;
    rec.BorderSize = border;
    rec.X = x;
    rec.Y = y;
    rec.Width = w;
    rec.Height = h;
    rec.AnimateDir = 0;
    rec.PlaySound = true;
    PlacePopupWindow(ParentView, rec);
    if (rec.OpenedLeft)
        view->State |= vsOpenedLeft;
    window->AnimateDir = rec.AnimateDir;
    window->setGeometry(rec.X, rec.Y, rec.Width, rec.Height);
    if (ParentView)
        ParentView->SetOpenPopup(ParentViewer, window.get(), view);
    view->State |= vsPaintInOrder;
    static bool firstPopup = true;
    if (rec.PlaySound && gui::IsSoundEventEnabled(QStringLiteral("MenuPopup"))) {
        // The first popup of the process is painted before its sound; later ones sound first.
        if (firstPopup) {
            window->show();
            window->repaint();
            gui::SoundEvents::current().PlaySoundEvent(QStringLiteral("MenuPopup"));
        } else {
            gui::SoundEvents::current().PlaySoundEvent(QStringLiteral("MenuPopup"));
            window->show();
        }
        firstPopup = false;
    } else {
        window->show();
    }
    if (TTBAccessibilitySink* sink = AccessibilitySink())
        sink->PopupStart(window.get());
    if (view->Selected())
        view->NotifyFocusEvent();
    return window.release();
}

TTBCustomItem* TTBCustomItem::PopupAt(int X, int Y, bool TrackRightButton, int Alignment, bool ReturnClickedItemOnly,
                                      bool SelectFirstItem)
{
    TTBDoneActionData done;
    {
        TTBModalHandler handler(nullptr);
        std::unique_ptr<gui::Window> window(
            CreateItemPopup(nullptr, nullptr, false, SelectFirstItem, false, gui::Point(X, Y), Alignment));
        auto* popup = static_cast<TTBPopupWindow*>(window.get());
        TTBPopupView* view = popup->View();
        view->State |= vsIgnoreFirstRelease;
        handler.PopupWindow = popup;
        struct Untrack {
            TTBPopupView* view;
            ~Untrack() { view->State &= ~vsTracking; }
        } untrack{view};
        handler.RunMenuLoop(view, false, false, false, TrackRightButton);
        done = view->DoneActionData;
    }
    return PerformMenuAction(done, ReturnClickedItemOnly);
}

void TTBCustomItem::FirePopup(TTBCustomItem* Sender, bool FromLink)
{
    OnPopup(Sender, FromLink);
    if (!(FItemStyle & tbisCombo))
        ItemClick();
}

void TTBCustomItem::EnabledStateChanged()
{
    ItemChanged(false);
}

TTBItemViewerClass TTBCustomItem::ViewerClassFor(TTBView*) const
{
    return &TTBItemViewer::Create;
}

void TTBCustomItem::PlacePopupWindow(TTBView* ParentView, TTBPopupPositionRec& Placement)
{
    PopupParentInfo info;
    info.HasParentView = ParentView != nullptr;
    info.ParentVertical = ParentView && ParentView->Orientation == tbvoVertical;
    if (ParentView)
        info.CountCoveredViewers = [ParentView](int x, int y, int w, int h) {
            int covered = 0;
            const gui::TRect popup = gui::Bounds(x, y, w, h);
            gui::Window* win = ParentView->Window();
            if (!win)
                return 0;
            for (TTBItemViewer* v : ParentView->ViewerList()) {
                if (!v->Show)
                    continue;
                const QPoint tl = win->mapToGlobal(win->clientToWindow(QPoint(v->BoundsRect.Left, v->BoundsRect.Top)));
                const gui::TRect r = gui::Bounds(tl.x(), tl.y(), v->BoundsRect.Width(), v->BoundsRect.Height());
                gui::TRect common;
                if (gui::IntersectRect(common, r, popup) && common == r)
                    ++covered;
            }
            return covered;
        };
    PlacePopupPosition(Placement, info);
}

void TTBCustomItem::ItemClick()
{
    if (!FEnabled)
        return;
    if (FAutoCheck && (!FActionLink || !FActionLink->IsAutoCheckLinked()))
        SetChecked(!FChecked);
    if (!OnClick.Assigned() || !FAction) {
        if (FActionLink) {
            FAction->Execute();
            return;
        }
        if (!OnClick.Assigned())
            return;
    }
    OnClick(this);
}

void TTBCustomItem::RefreshFromAction()
{
    if (FActionLink)
        FActionLink->Update();
}

QString TTBCustomItem::ShortCutDisplayText() const
{
    const qsizetype tab = FCaption.indexOf(u'\t');
    if (tab >= 0 && tab < FCaption.size() - 1)
        return FCaption.mid(tab + 1);
    if (FShortCut != 0)
        return gui::ShortCutToText(FShortCut);
    return {};
}

namespace {

// Depth first in child order; a link hop counts one level, more than 25 end the path.
TTBCustomItem* findByShortCut(TTBCustomItem* node, gui::TShortCut sc, int linkDepth, TTBCustomItem*& branch,
                              TTBCustomItem* start)
{
    TTBCustomItem* source = node;
    if (node->LinkSubitems()) {
        if (linkDepth >= 25)
            return nullptr;
        ++linkDepth;
        source = node->LinkSubitems();
    }
    for (int i = 0; i < source->Count(); ++i) {
        TTBCustomItem* child = source->ItemAt(i);
        if (child->ShortCut() == sc) {
            if (node == start)
                branch = nullptr;
            return child;
        }
        if (TTBCustomItem* found = findByShortCut(child, sc, linkDepth, branch, start)) {
            if (node == start)
                branch = child;
            return found;
        }
    }
    return nullptr;
}

TTBCustomItem* FindItemByShortCut(TTBCustomItem* start, gui::TShortCut sc, TTBCustomItem*& branch)
{
    branch = nullptr;
    return findByShortCut(start, sc, 0, branch, start);
}

} // namespace

bool TTBCustomItem::ProcessShortCut(gui::TShortCut sc)
{
    if (sc == 0)
        return false;
    TTBCustomItem* branch = nullptr;
    if (!FindItemByShortCut(this, sc, branch))
        return false;
    TTBCustomItem* current = this;
    // Popup handlers may rebuild the children, so every level searches again. A repeated
    // search from the root that finds nothing ends the walk (the item is gone).
    for (;;) {
        if (!current->Enabled())
            return false;
        TTBCustomItem* container = ChildSourceItem(current);
        for (int i = 0; i < container->Count(); ++i)
            container->ItemAt(i)->RefreshFromAction();
        if (!(current->ItemStyle() & tbisEmbeddedGroup)) {
            if (container != current)
                gui::guarded([&] { container->FirePopup(current, true); });
            gui::guarded([&] { current->FirePopup(current, false); });
        }
        TTBCustomItem* found = FindItemByShortCut(current, sc, branch);
        if (!found) {
            if (current == this)
                return false;
            current = this;
            continue;
        }
        if (branch) {
            current = branch;
            continue;
        }
        if (!found->Enabled())
            return false;
        gui::guarded([&] { found->ItemClick(); });
        return true;
    }
}

void TTBCustomItem::RecalcOptions()
{
    TTBItemOptions inherited;
    if (FInheritOptions && FParent)
        inherited = FParent->FEffectiveOptions - TTBItemOptions{tboDefault};
    TTBItemOptions resolved = (inherited - FMaskOptions) + FOptions;
    if (!resolved.contains(tboToolbarStyle))
        resolved -= tboToolbarSize;
    if (resolved == FEffectiveOptions)
        return;
    const TTBItemOptions old = FEffectiveOptions;
    FEffectiveOptions = resolved;
    const TTBItemOptions diff = (old - resolved) + (resolved - old);
    if (!(diff * kShownOptions).empty())
        ItemChanged(true);
    for (TTBCustomItem* child : std::vector<TTBCustomItem*>(FItems))
        if (child->FInheritOptions)
            child->RecalcOptions();
}

void TTBCustomItem::uncheckGroupSiblings()
{
    if (!FChecked || FGroupIndex == 0 || !FParent)
        return;
    for (TTBCustomItem* sibling : std::vector<TTBCustomItem*>(FParent->FItems))
        if (sibling != this && sibling->FGroupIndex == FGroupIndex)
            sibling->SetChecked(false);
}

void TTBCustomItem::SetCaption(const QString& v)
{
    if (FCaption == v)
        return;
    FCaption = v;
    ItemChanged(true);
}

void TTBCustomItem::SetChecked(bool v)
{
    if (FChecked == v)
        return;
    FChecked = v;
    ItemChanged(false);
    uncheckGroupSiblings();
}

void TTBCustomItem::SetDisplayMode(TTBItemDisplayMode v)
{
    if (FDisplayMode == v)
        return;
    FDisplayMode = v;
    ItemChanged(true);
}

void TTBCustomItem::SetEnabled(bool v)
{
    if (FEnabled == v)
        return;
    FEnabled = v;
    EnabledStateChanged();
}

void TTBCustomItem::SetGroupIndex(int v)
{
    if (FGroupIndex == v)
        return;
    FGroupIndex = v;
    uncheckGroupSiblings();
}

void TTBCustomItem::SetImageIndex(int v)
{
    if (FImageIndex == v)
        return;
    const bool resize = (FImageIndex == -1) != (v == -1);
    FImageIndex = v;
    ItemChanged(resize);
}

bool TTBCustomItem::swapImageList(gui::ImageList*& field, std::unique_ptr<gui::ImageChangeLink>& link,
                                  gui::ImageList* value, int& storedWidth, int& storedHeight, bool subMenu)
{
    const int oldW = field ? field->Width() : -1, oldH = field ? field->Height() : -1;
    if (field && link)
        field->UnRegisterChanges(*link);
    field = value;
    if (!value) {
        link.reset();
        storedWidth = storedHeight = -1;
        return true;
    }
    if (!link) {
        link = std::make_unique<gui::ImageChangeLink>();
        link->OnChange = [this, &storedWidth, &storedHeight, subMenu](int w, int h) {
            if (subMenu) {
                storedWidth = w;
                storedHeight = h;
                Notify(tbicSubMenuImagesChanged, -1, nullptr);
            } else {
                const bool resized = w != storedWidth || h != storedHeight;
                storedWidth = w;
                storedHeight = h;
                ItemChanged(resized);
            }
        };
        link->OnSenderDestroyed = [this, subMenu] {
            if (subMenu)
                SetSubMenuImages(nullptr);
            else
                SetImages(nullptr);
        };
    }
    storedWidth = value->Width();
    storedHeight = value->Height();
    value->RegisterChanges(*link);
    return value->Width() != oldW || value->Height() != oldH;
}

void TTBCustomItem::SetImages(gui::ImageList* v)
{
    if (FImages == v)
        return;
    const bool resized = swapImageList(FImages, FImagesLink, v, FImagesWidth, FImagesHeight, false);
    ItemChanged(resized);
}

void TTBCustomItem::SetSubMenuImages(gui::ImageList* v)
{
    if (FSubMenuImages == v)
        return;
    swapImageList(FSubMenuImages, FSubMenuImagesLink, v, FSubMenuImagesWidth, FSubMenuImagesHeight, true);
    Notify(tbicSubMenuImagesChanged, -1, nullptr);
}

void TTBCustomItem::SetInheritOptions(bool v)
{
    if (FInheritOptions == v)
        return;
    FInheritOptions = v;
    RecalcOptions();
}

void TTBCustomItem::SetMaskOptions(TTBItemOptions v)
{
    if (FMaskOptions == v)
        return;
    FMaskOptions = v;
    RecalcOptions();
}

void TTBCustomItem::SetOptions(TTBItemOptions v)
{
    if (!v.contains(tboToolbarStyle))
        v -= tboToolbarSize;
    if (FOptions == v)
        return;
    FOptions = v;
    RecalcOptions();
}

void TTBCustomItem::SetRadioItem(bool v)
{
    if (FRadioItem == v)
        return;
    FRadioItem = v;
    ItemChanged(false);
}

void TTBCustomItem::addLinkParent(TTBCustomItem* item)
{
    if (std::find(FLinkParents.begin(), FLinkParents.end(), item) == FLinkParents.end())
        FLinkParents.push_back(item);
}

void TTBCustomItem::removeLinkParent(TTBCustomItem* item)
{
    FLinkParents.erase(std::remove(FLinkParents.begin(), FLinkParents.end(), item), FLinkParents.end());
}

void TTBCustomItem::SetLinkSubitems(TTBCustomItem* v)
{
    if (v == this)
        v = nullptr;
    if (FLinkSubitems == v)
        return;
    if (FLinkSubitems)
        FLinkSubitems->removeLinkParent(this);
    FLinkSubitems = v;
    if (v)
        v->addLinkParent(this);
    Notify(tbicLinkChanged, -1, nullptr);
}

void TTBCustomItem::SetVisible(bool v)
{
    if (FVisible == v)
        return;
    FVisible = v;
    ItemChanged(true);
}

void TTBCustomItem::SetAction(TTBAction* v)
{
    if (FAction == v)
        return;
    if (FAction)
        RemoveFreeNotification(FAction);
    FActionLink.reset();
    FAction = v;
    if (!v)
        return;
    FreeNotification(v);
    FActionLink = std::make_unique<TTBCustomItemActionLink>(this, v);
    ApplyActionChange(v, ComponentState().contains(gui::csLoading) || v->ComponentState().contains(gui::csLoading));
}

void TTBCustomItem::ApplyActionChange(TTBAction* a, bool checkDefaults)
{
    if (!checkDefaults || !FAutoCheck)
        SetAutoCheck(a->AutoCheck());
    if (!checkDefaults || FCaption.isEmpty())
        SetCaption(a->Caption());
    if (!checkDefaults || !FChecked)
        SetChecked(a->Checked());
    if (!checkDefaults || FEnabled)
        SetEnabled(a->Enabled());
    if (!checkDefaults || FHelpContext == 0)
        SetHelpContext(a->HelpContext());
    if (!checkDefaults || FHint.isEmpty())
        SetHint(a->Hint());
    if (!checkDefaults || FImageIndex == -1)
        SetImageIndex(a->ImageIndex());
    if (!checkDefaults || FShortCut == 0)
        SetShortCut(a->ShortCut());
    if (!checkDefaults || FVisible)
        SetVisible(a->Visible());
    if (FActionLink)
        FActionLink->FLast = {a->AutoCheck(), a->Caption(),  a->Checked(),    a->Enabled(), a->HelpContext(),
                              a->Hint(),      a->ImageIndex(), a->ShortCut(), a->Visible()};
}

void TTBCustomItem::Notification(gui::Component* AComponent, gui::TOperation Operation)
{
    gui::Component::Notification(AComponent, Operation);
    if (Operation != gui::opRemove)
        return;
    if (AComponent == FAction) {
        FActionLink.reset();
        FAction = nullptr;
    }
    if (AComponent == FLinkSubitems)
        SetLinkSubitems(nullptr);
}

// ---------------------------------------------------------------------------------------

TTBCustomItemActionLink::TTBCustomItemActionLink(TTBCustomItem* client, TTBAction* action)
    : FClient(client), FAction(action)
{
    FListener = action->addListener([this](TTBAction* changed) {
        if (changed == FAction)
            Update();
    });
}

TTBCustomItemActionLink::~TTBCustomItemActionLink()
{
    FAction->removeListener(FListener);
}

bool TTBCustomItemActionLink::IsAutoCheckLinked() const { return FClient->AutoCheck() == FLast.autoCheck; }
bool TTBCustomItemActionLink::IsCaptionLinked() const { return FClient->Caption() == FLast.caption; }
bool TTBCustomItemActionLink::IsCheckedLinked() const { return FClient->Checked() == FLast.checked; }
bool TTBCustomItemActionLink::IsEnabledLinked() const { return FClient->Enabled() == FLast.enabled; }
bool TTBCustomItemActionLink::IsHelpContextLinked() const { return FClient->HelpContext() == FLast.helpContext; }
bool TTBCustomItemActionLink::IsHintLinked() const { return FClient->Hint() == FLast.hint; }
bool TTBCustomItemActionLink::IsImageIndexLinked() const { return FClient->ImageIndex() == FLast.imageIndex; }
bool TTBCustomItemActionLink::IsShortCutLinked() const { return FClient->ShortCut() == FLast.shortCut; }
bool TTBCustomItemActionLink::IsVisibleLinked() const { return FClient->Visible() == FLast.visible; }

void TTBCustomItemActionLink::Update()
{
    TTBAction* a = FAction;
    if (IsAutoCheckLinked())
        FClient->SetAutoCheck(a->AutoCheck());
    if (IsCaptionLinked())
        FClient->SetCaption(a->Caption());
    if (IsCheckedLinked())
        FClient->SetChecked(a->Checked());
    if (IsEnabledLinked())
        FClient->SetEnabled(a->Enabled());
    if (IsHelpContextLinked())
        FClient->SetHelpContext(a->HelpContext());
    if (IsHintLinked())
        FClient->SetHint(a->Hint());
    if (IsImageIndexLinked())
        FClient->SetImageIndex(a->ImageIndex());
    if (IsShortCutLinked())
        FClient->SetShortCut(a->ShortCut());
    if (IsVisibleLinked())
        FClient->SetVisible(a->Visible());
    FLast = {a->AutoCheck(), a->Caption(),    a->Checked(),  a->Enabled(), a->HelpContext(),
             a->Hint(),      a->ImageIndex(), a->ShortCut(), a->Visible()};
}

// ---------------------------------------------------------------------------------------

TTBSubmenuItem::TTBSubmenuItem(gui::Component* AOwner) : TTBCustomItem(AOwner)
{
    SetItemStyle(ItemStyle() | tbisHasSubmenu | tbisSubitemsEditable);
}

void TTBSubmenuItem::SetDropdownCombo(bool v)
{
    if (DropdownCombo() == v)
        return;
    SetItemStyle(v ? (ItemStyle() | tbisCombo) : (ItemStyle() & ~tbisCombo));
    ItemChanged(true);
}

TTBSeparatorItem::TTBSeparatorItem(gui::Component* AOwner) : TTBCustomItem(AOwner)
{
    SetItemStyle((ItemStyle() & ~(tbisSelectable | tbisRedrawOnSelChange | tbisRedrawOnHoverChange)) | tbisIsSeparator
                 | tbisNoClick);
}

void TTBSeparatorItem::SetBlank(bool v)
{
    if (FBlank == v)
        return;
    FBlank = v;
    ItemChanged(false);
}

TTBItemViewerClass TTBSeparatorItem::ViewerClassFor(TTBView*) const
{
    return &TTBSeparatorItemViewer::Create;
}

TTBControlItem::TTBControlItem(gui::Component* AOwner) : TTBCustomItem(AOwner)
{
    SetItemStyle((ItemStyle() & ~tbisSelectable) | tbisNoClick);
}

TTBControlItem::TTBControlItem(gui::Component* AOwner, QWidget* AControl) : TTBControlItem(AOwner)
{
    FControl = AControl;
    watch();
}

TTBControlItem::~TTBControlItem()
{
    QObject::disconnect(FWatch);
    if (FControl && !FDontFreeControl) {
        QWidget* control = FControl;
        FControl = nullptr;
        if (gui::Component* c = gui::componentOf(control))
            c->Free();
        else
            delete control;
    }
}

void TTBControlItem::watch()
{
    QObject::disconnect(FWatch);
    if (FControl)
        FWatch = QObject::connect(FControl, &QObject::destroyed, [this] {
            FControl = nullptr;
            ItemChanged(true);
        });
}

void TTBControlItem::SetControl(QWidget* v)
{
    if (FControl == v)
        return;
    FControl = v;
    watch();
    ItemChanged(true);
}

} // namespace toolbar

#include "toolbar/DockableWindow.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/Monitors.h"
#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Result.h"
#include "toolbar/PaintingHelpers.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/Popup.h"
#include "toolbar/View.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace toolbar {

using gui::TPoint;
using gui::TRect;

namespace {

// The thread's floating dockable windows (the hook procedure works on them).
thread_local std::vector<TTBCustomDockableWindow*> t_floating;

constexpr THookProcCodes kHookCodes{hpSendActivate, hpSendActivateApp, hpSendWindowPosChanged, hpPreDestroy};

bool isMinimizedChain(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isMinimized())
            return true;
    return false;
}

} // namespace

int GetSmallCaptionHeight()
{
    return gui::systemSettings().SmallCaptionHeight;
}

TTBCustomDockableWindow::TTBCustomDockableWindow(gui::Component* AOwner) : gui::ComponentOf<gui::Window>(AOwner)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(23, 22);
    AddHookUser(this, &TTBCustomDockableWindow::DockableWindowHook, kHookCodes);
}

TTBCustomDockableWindow::~TTBCustomDockableWindow()
{
    BeforeDestruction();
    std::erase(t_floating, this);
    if (TTBDock* dock = FCurrentDock) {
        FVisible = false;
        std::erase(dock->FDockList, this);
        std::erase(dock->FVisibleList, this);
        if (!dock->ComponentState().contains(gui::csDestroying))
            dock->ArrangeToolbars();
    }
    if (FLastDock && FLastDock != FCurrentDock)
        std::erase(FLastDock->FDockList, this);
    if (TTBFloatingWindowParent* fp = FOwnedFloatingParent) {
        FOwnedFloatingParent = nullptr;
        if (parentWidget() == fp) {
            ++FApplyingVisibility;
            hide();
            QWidget::setParent(nullptr);
            --FApplyingVisibility;
        }
        fp->FDockableWindow = nullptr;
        fp->Free();
    }
    RemoveHookUser(this, &TTBCustomDockableWindow::DockableWindowHook);
}

void TTBCustomDockableWindow::BeforeDestruction()
{
    gui::ComponentOf<gui::Window>::BeforeDestruction();
}

// ---- layout operations -------------------------------------------------------------

int TTBCustomDockableWindow::DragHandleSize() const
{
    if (FCloseButtonWhenDocked)
        return 14;
    switch (FDragHandleStyle) {
    case dhDouble: return 9;
    case dhNone: return 0;
    case dhSingle: return 6;
    }
    return 0;
}

void TTBCustomDockableWindow::DockNCSizeFor(const TTBDock* Dock, TPoint& Size) const
{
    Size = {4, 4};
    if (Dock && Dock->AllowDrag()) {
        if (Dock->Vertical())
            Size.Y += DragHandleSize();
        else
            Size.X += DragHandleSize();
    }
}

void TTBCustomDockableWindow::GetDockedNCSize(TPoint& Size) const
{
    if (FDocked)
        DockNCSizeFor(FCurrentDock, Size);
    else
        Size = {0, 0};
}

bool TTBCustomDockableWindow::IsDockableTo(const TTBDock* Dock) const
{
    return FDockableTo.contains(Dock->Position());
}

bool TTBCustomDockableWindow::HitsContent(TPoint P) const
{
    const QPoint at = clientToWindow(P.toQPoint());
    for (QObject* o : children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (c && !c->isWindow() && c->isVisible() && c->geometry().contains(at) && !ChildIgnoresClicks(c))
            return true;
    }
    return false;
}

TRect TTBCustomDockableWindow::GetDockedCloseButtonRect(bool Vertical) const
{
    const int side = DragHandleSize() - 3;
    if (Vertical)
        return gui::Bounds(ClientBounds().Width() - side + 2, 3, side, side);
    return gui::Bounds(3, 2, side, side);
}

void TTBCustomDockableWindow::GetMinimumLength(int&) {}
void TTBCustomDockableWindow::GetResizeLimits(int&, int&, int&, int&) {}
TTBShrinkMode TTBCustomDockableWindow::GetShrinkMode() const { return tbsmNone; }
void TTBCustomDockableWindow::SizeChanging(int, int) {}

void TTBCustomDockableWindow::GetFloatingBorderSize(TPoint& Size) const
{
    const gui::SystemSettings& s = gui::systemSettings();
    Size = FResizable ? TPoint{s.FrameWidth, s.FrameHeight} : TPoint{s.DlgFrameWidth, s.DlgFrameHeight};
}

bool TTBCustomDockableWindow::ChildIgnoresClicks(QWidget*) const { return false; }

void TTBCustomDockableWindow::DoDockChangingHidden(bool Floating, TTBDock* DockingTo)
{
    if (!ComponentState().contains(gui::csDestroying) && OnDockChangingHidden)
        OnDockChangingHidden(this, Floating, DockingTo);
}

TTBFloatingWindowParentClass TTBCustomDockableWindow::FloatingParentClass() const
{
    return &CreateFloatingWindowParent;
}

void TTBCustomDockableWindow::ResizeBegin(int) {}
void TTBCustomDockableWindow::ResizeEnd() {}
void TTBCustomDockableWindow::ResizeTrack(TRect&, const TRect&) {}
void TTBCustomDockableWindow::ResizeTrackAccept() {}

std::intptr_t TTBCustomDockableWindow::MenuKeyMessage(int, std::intptr_t, std::intptr_t)
{
    return 0;
}

// ---- parents, docking and floating ------------------------------------------------

TTBFloatingWindowParent* TTBCustomDockableWindow::FloatingParent() const
{
    return dynamic_cast<TTBFloatingWindowParent*>(parentWidget());
}

void TTBCustomDockableWindow::SetDockedFields(QWidget* parent)
{
    FCurrentDock = dynamic_cast<TTBDock*>(parent);
    FDocked = FCurrentDock != nullptr;
    FFloating = dynamic_cast<TTBFloatingWindowParent*>(parent) != nullptr;
}

void TTBCustomDockableWindow::UpdateFloatingList()
{
    const bool listed = std::find(t_floating.begin(), t_floating.end(), this) != t_floating.end();
    if (FFloating && !listed) {
        t_floating.push_back(this);
        if (TTBFloatingWindowParent* fp = FloatingParent())
            fp->move(FFloatingLeft, FFloatingTop);
    } else if (!FFloating && listed) {
        std::erase(t_floating, this);
    }
}

QWidget* TTBCustomDockableWindow::GetToolWindowParentForm() const
{
    QWidget* w = parentWidget();
    if (!w)
        return nullptr;
    while (w->parentWidget())
        w = w->parentWidget();
    if (auto* fp = dynamic_cast<TTBFloatingWindowParent*>(w))
        return fp->ParentForm();
    return w;
}

QWidget* TTBCustomDockableWindow::ValidToolWindowParentForm() const
{
    QWidget* form = GetToolWindowParentForm();
    if (!form)
        throw gui::Exception(QStringLiteral("Control '%1' has no parent window").arg(Name()));
    return form;
}

void TTBCustomDockableWindow::SetParent(QWidget* NewParent)
{
    QWidget* const oldParent = parentWidget();
    TTBDock* const oldDock = dynamic_cast<TTBDock*>(oldParent);
    TTBDock* const newDock = dynamic_cast<TTBDock*>(NewParent);
    const bool toFloat = dynamic_cast<TTBFloatingWindowParent*>(NewParent) != nullptr;

    if (NewParent == oldParent) {
        SetDockedFields(NewParent);
        UpdateFloatingList();
        return;
    }
    const bool destroying = ComponentState().contains(gui::csDestroying);
    if (!destroying && NewParent) {
        if (OnDockChanging)
            OnDockChanging(this, toFloat, newDock);
        if (OnRecreating)
            OnRecreating(this);
    }

    ++FHideDepth;
    ++FMoveEventDepth;
    UpdateVisibility();
    if (oldDock)
        oldDock->BeginArrange();
    if (newDock)
        newDock->BeginArrange();
    ++SetBoundsDepth;
    {
        struct Unwind {
            TTBCustomDockableWindow* w;
            TTBDock* oldDock;
            TTBDock* newDock;
            ~Unwind()
            {
                w->EndLayoutUpdate();
                --w->SetBoundsDepth;
                if (newDock)
                    newDock->EndArrange();
                if (oldDock)
                    oldDock->EndArrange();
                --w->FMoveEventDepth;
                --w->FHideDepth;
                w->UpdateVisibility();
            }
        };
        if (NewParent)
            DoDockChangingHidden(toFloat, newDock);
        BeginLayoutUpdate();
        Unwind unwind{this, oldDock, newDock};
        CurrentSize = 0;

        if (oldDock) {
            if (!(FUseLastDock && FLastDock == oldDock))
                std::erase(oldDock->FDockList, this);
            UpdateVisibleList(oldDock, this, true);
        }

        const QPoint keep = pos();
        ++FApplyingVisibility;
        QWidget::setParent(NewParent);
        --FApplyingVisibility;
        if (!NewParent || toFloat)
            move(toFloat ? QPoint(0, 0) : keep);
        SetDockedFields(NewParent);
        RecalcNCArea();
        EffectiveRow = -1;

        if (auto* oldFloat = dynamic_cast<TTBFloatingWindowParent*>(oldParent); oldFloat && !(FDragging && FLiveDragging)) {
            if (oldFloat == FOwnedFloatingParent)
                FOwnedFloatingParent = nullptr;
            oldFloat->FDockableWindow = nullptr;
            oldFloat->hide();
            oldFloat->deleteLater();
        } else if (oldFloat) {
            // Kept for the rest of a live drag, out of sight.
            oldFloat->SetShouldShow(false);
            oldFloat->hide();
        }

        if (newDock) {
            if (!FUseLastDock || (FDragging && FLiveDragging)) {
                UpdateDockList(newDock, true, this);
            } else {
                SetLastDock(newDock);
                UpdateVisibleList(newDock, this, false);
            }
        }
        UpdateFloatingList();
        Rearrange();
    }
    if (NewParent)
        DoMove();
    if (!destroying && NewParent) {
        if (OnRecreated)
            OnRecreated(this);
        if (OnDockChanged)
            OnDockChanged(this);
    }
}

void TTBCustomDockableWindow::SetCurrentDock(TTBDock* Value)
{
    if (ComponentState().contains(gui::csLoading))
        return;
    SetParent(Value ? static_cast<QWidget*>(Value) : ValidToolWindowParentForm());
}

void TTBCustomDockableWindow::SetLastDock(TTBDock* Value)
{
    if (FUseLastDock && FCurrentDock)
        Value = FCurrentDock;
    if (FLastDock == Value)
        return;
    if (FLastDock && FLastDock != parentWidget()) {
        std::erase(FLastDock->FDockList, this);
        UpdateVisibleList(FLastDock, this, false);
    }
    FLastDock = Value;
    if (Value) {
        FUseLastDock = true;
        Value->FreeNotification(this);
        UpdateDockList(Value, true, this);
    }
}

void TTBCustomDockableWindow::SetUseLastDock(bool Value)
{
    if (FUseLastDock == Value)
        return;
    FUseLastDock = Value;
    SetLastDock(Value ? FCurrentDock : nullptr);
}

void TTBCustomDockableWindow::SetDefaultDock(TTBDock* Value)
{
    if (FDefaultDock == Value)
        return;
    FDefaultDock = Value;
    if (Value)
        Value->FreeNotification(this);
}

void TTBCustomDockableWindow::Notification(gui::Component* AComponent, gui::TOperation Operation)
{
    gui::ComponentOf<gui::Window>::Notification(AComponent, Operation);
    if (Operation != gui::opRemove)
        return;
    if (AComponent == FDefaultDock)
        FDefaultDock = nullptr;
    if (AComponent == FLastDock)
        FLastDock = nullptr;
    if (AComponent == FCurrentDock) {
        // The dock goes first: leave it while everything is still whole.
        FCurrentDock = nullptr;
        FDocked = false;
    }
    TTBFloatingWindowParent* owned = FOwnedFloatingParent;
    if (owned && AComponent && AComponent->object() == owned->ParentForm()) {
        if (parentWidget() != owned) {
            FOwnedFloatingParent = nullptr;
            owned->Free();
        } else if (FFloatingMode == fmOnTopOfAllForms) {
            owned->SetParentForm(nullptr);
        } else {
            SetParent(nullptr);
        }
    }
}

void TTBCustomDockableWindow::Loaded()
{
    gui::ComponentOf<gui::Window>::Loaded();
    LoadedHook();
    Rearrange();
}

void TTBCustomDockableWindow::SetFloating(bool Value)
{
    if (!Value) {
        SetParent(ValidToolWindowParentForm());
        return;
    }
    QWidget* form = ValidToolWindowParentForm();
    if (!(FOwnedFloatingParent && FOwnedFloatingParent->ParentForm() == form)) {
        TTBFloatingWindowParent* fp = FloatingParentClass()(this);
        try {
            fp->SetParentForm(form);
            fp->setObjectName(QStringLiteral("NBFloatingWindowParent_%1")
                                  .arg(quintptr(fp), int(sizeof(void*) * 2), 16, QLatin1Char('0')));
            fp->setWindowTitle(Caption());
            fp->SetClientSize(ClientBounds().Width(), ClientBounds().Height());
        } catch (...) {
            fp->Free();
            throw;
        }
        FOwnedFloatingParent = fp;
    }
    if (gui::Component* c = gui::componentOf(form))
        FreeNotification(c);
    SetParent(FOwnedFloatingParent);
    SetBounds(0, 0, width(), height());
}

void TTBCustomDockableWindow::SetFloatingPosition(const TRect& Rect)
{
    FFloatingLeft = Rect.Left;
    FFloatingTop = Rect.Top;
    if (TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr)
        fp->move(Rect.Left, Rect.Top);
}

void TTBCustomDockableWindow::KeepOnScreen(bool OnlyWhenOff)
{
    TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr;
    if (!fp)
        return;
    TRect r = TRect::fromQRect(fp->geometry());
    const TRect work = gui::MonitorRectFromRect(r, true);
    TRect common;
    if (OnlyWhenOff && gui::IntersectRect(common, r, work))
        return;
    if (r.Right > work.Right)
        gui::OffsetRect(r, work.Right - r.Right, 0);
    if (r.Bottom > work.Bottom)
        gui::OffsetRect(r, 0, work.Bottom - r.Bottom);
    if (r.Left < work.Left)
        gui::OffsetRect(r, work.Left - r.Left, 0);
    if (r.Top < work.Top)
        gui::OffsetRect(r, 0, work.Top - r.Top);
    fp->move(r.Left, r.Top);
}

void TTBCustomDockableWindow::DoubleClick()
{
    if (FDocked) {
        if (FDblClickUndock && FDockMode == dmCanFloat) {
            SetFloating(true);
            KeepOnScreen(true);
        }
    } else if (FFloating) {
        if (FLastDock) {
            SetParent(FLastDock);
        } else if (FDefaultDock) {
            FDockRow = 0;
            FDockPos = -8;
            SetParent(FDefaultDock);
        }
    }
}

void TTBCustomDockableWindow::CloseWindow()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    if (!canClose)
        return;
    setVisible(false);
    if (OnClose)
        OnClose(this);
}

bool TTBCustomDockableWindow::CanDrag() const
{
    return (FDocked && FCurrentDock->AllowDrag()) || FFloating;
}

void TTBCustomDockableWindow::GetFloatingNCSize(TPoint& TopLeft, TPoint& BottomRight) const
{
    GetFloatingBorderSize(TopLeft);
    BottomRight = TopLeft;
    if (FShowCaption)
        TopLeft.Y += GetSmallCaptionHeight();
}

void TTBCustomDockableWindow::DoMove()
{
    if (ComponentState().contains(gui::csLoading) || FMoveEventDepth > 0)
        return;
    if (OnMove)
        OnMove(this);
}

// ---- sizing -----------------------------------------------------------------------

void TTBCustomDockableWindow::Rearrange()
{
    if (FLayoutUpdateDepth > 0 || ComponentState().contains(gui::csLoading) || !parentWidget()) {
        FRearrangePending = true;
        return;
    }
    FRearrangePending = false;
    TPoint size;
    CalcLayout(true, DockTypeOf(FCurrentDock, FFloating), size, FCurrentDock, FFloating);
    if (CanResizeToContent())
        ChangeSize(size.X, size.Y);
}

bool TTBCustomDockableWindow::CanResizeToContent() const
{
    return FAutoResize || FDocked || FFloating;
}

void TTBCustomDockableWindow::BeginLayoutUpdate()
{
    ++FLayoutUpdateDepth;
}

void TTBCustomDockableWindow::EndLayoutUpdate()
{
    if (--FLayoutUpdateDepth == 0 && FRearrangePending)
        Rearrange();
}

void TTBCustomDockableWindow::ArrangeDock()
{
    if (FDocked && FCurrentDock)
        FCurrentDock->ArrangeToolbars();
}

void TTBCustomDockableWindow::ChangeSize(int ContentWidth, int ContentHeight)
{
    if (FDocked) {
        ArrangeDock();
        return;
    }
    TPoint nc;
    GetDockedNCSize(nc);
    ++SetBoundsDepth;
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{SetBoundsDepth};
    SetBounds(x(), y(), ContentWidth + nc.X, ContentHeight + nc.Y);
}

void TTBCustomDockableWindow::SetBounds(int L, int T, int W, int H)
{
    TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr;
    if (fp) {
        fp->SetClientSize(W, H);
        L = fp->ClientBounds().Left;
        T = fp->ClientBounds().Top;
    }
    const bool sizeChanged = W != width() || H != height();
    if (sizeChanged && SetBoundsDepth <= 0)
        SizeChanging(W, H);
    setGeometry(L, T, W, H);
    if (!isVisible())
        FrameChanged();
}

// ---- visibility -------------------------------------------------------------------

void TTBCustomDockableWindow::setVisible(bool visible)
{
    if (FApplyingVisibility > 0) {
        gui::ComponentOf<gui::Window>::setVisible(visible);
        return;
    }
    SetVisibleInternal(visible);
}

void TTBCustomDockableWindow::SetVisibleInternal(bool Value)
{
    if (FVisible == Value) {
        UpdateVisibility();
        return;
    }
    FVisible = Value;
    if (FDocked)
        UpdateVisibleList(FCurrentDock, this, false);
    UpdateVisibility();
    if (OnVisibleChanged)
        OnVisibleChanged(this);
}

bool TTBCustomDockableWindow::Showing() const
{
    if (!FVisible || !parentWidget())
        return false;
    return FFloating ? true : parentWidget()->isVisible();
}

bool TTBCustomDockableWindow::ShouldBeVisible() const
{
    if (!FVisible || FHideDepth != 0 || !parentWidget())
        return false;
    if (!FFloating)
        return true;
    if (FFloatingMode == fmOnTopOfParentForm) {
        const TTBFloatingWindowParent* fp = FloatingParent();
        const QWidget* form = fp ? fp->ParentForm() : nullptr;
        if (!form || !form->isVisible() || isMinimizedChain(form))
            return false;
    }
    if (FHideWhenInactive && !ApplicationHasActiveWindow())
        return false;
    return true;
}

void TTBCustomDockableWindow::UpdateVisibility()
{
    const TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr;
    const bool shown = !isHidden() && (!fp || !fp->isHidden());
    // Reparented into a hidden parent, Qt leaves it neither shown nor hidden, and shows it
    // later through setVisible, which lands here as no change: its state is set now.
    if (shown != ShouldBeVisible() || (parentWidget() && !testAttribute(Qt::WA_WState_ExplicitShowHide)))
        ShowingChanged();
    else if (FFloating && shown)
        UpdateCaptionState();
}

void TTBCustomDockableWindow::ShowingChanged()
{
    const bool vis = ShouldBeVisible();
    TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr;
    if (fp) {
        if (vis) {
            QWidget* owner = FFloatingMode == fmOnTopOfAllForms ? nullptr : fp->ParentForm();
            // The window system learns whose tool window it is when it is mapped, so it stays
            // above its form from the first show on: the native window exists before that.
            if (owner && owner->window()->windowHandle()) {
                fp->winId();
                fp->windowHandle()->setTransientParent(owner->window()->windowHandle());
            }
            UpdateCaptionState();
        }
        UpdateTopmost();
        fp->SetShouldShow(vis);
    }
    const bool wasActive = isActiveWindow() && window() == this;
    ++FApplyingVisibility;
    gui::ComponentOf<gui::Window>::setVisible(vis);
    --FApplyingVisibility;
    if (fp)
        fp->ShowingChanged();
    if (!vis && wasActive)
        if (QWidget* next = FindActivationTarget(this))
            next->activateWindow();
}

void TTBCustomDockableWindow::UpdateCaptionState()
{
    TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr;
    if (!fp)
        return;
    QWidget* active = QApplication::activeWindow();
    if (dynamic_cast<TTBPopupWindow*>(active))
        return;
    bool captionActive = false;
    if (active) {
        if (FFloatingMode == fmOnTopOfAllForms || !fp->ParentForm() || active == fp || active == fp->ParentForm())
            captionActive = true;
        else if (auto* otherFloat = dynamic_cast<TTBFloatingWindowParent*>(active))
            captionActive = otherFloat->ParentForm() == fp->ParentForm();
    }
    if (FInactiveCaption == !captionActive)
        return;
    FInactiveCaption = !captionActive;
    fp->RedrawNC(twrdAll);
}

void TTBCustomDockableWindow::UpdateTopmost()
{
    TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr;
    if (!fp)
        return;
    bool topmost;
    if (FFloatingMode == fmOnTopOfAllForms)
        topmost = isEnabled();
    else
        topmost = fp->ParentForm() && fp->ParentForm()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (QWindow* h = fp->windowHandle()) {
        if (h->flags().testFlag(Qt::WindowStaysOnTopHint) != topmost)
            h->setFlag(Qt::WindowStaysOnTopHint, topmost);
    } else if (fp->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
        fp->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    }
}

void TTBCustomDockableWindow::DockableWindowHook(THookProcCode Code, QObject* Wnd, std::intptr_t, std::intptr_t LParam)
{
    switch (Code) {
    case hpSendActivate:
    case hpSendActivateApp:
        for (TTBCustomDockableWindow* w : std::vector(t_floating))
            w->UpdateVisibility();
        break;
    case hpSendWindowPosChanged: {
        if (!(LParam & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)))
            break;
        auto* changed = qobject_cast<QWidget*>(Wnd);
        if (!changed)
            break;
        for (TTBCustomDockableWindow* w : std::vector(t_floating)) {
            if (w->FFloatingMode != fmOnTopOfParentForm)
                continue;
            const TTBFloatingWindowParent* fp = w->FloatingParent();
            QWidget* form = fp ? fp->ParentForm() : nullptr;
            if (form && (form == changed || changed->isAncestorOf(form)))
                w->UpdateVisibility();
        }
        break;
    }
    case hpPreDestroy: {
        // Floating parents whose form goes stay on screen as parentless tool windows.
        for (TTBCustomDockableWindow* w : std::vector(t_floating))
            if (TTBFloatingWindowParent* fp = w->FloatingParent(); fp && fp->ParentForm() == Wnd)
                if (QWindow* h = fp->windowHandle())
                    h->setTransientParent(nullptr);
        break;
    }
    default:
        break;
    }
}

QWidget* FindActivationTarget(const QWidget* Except)
{
    QWidget* firstTopmost = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == Except || !w->isVisible() || !w->isEnabled())
            continue;
        if (w->windowFlags().testFlag(Qt::ToolTip) || w->windowFlags().testFlag(Qt::Popup))
            continue;
        if (!w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return w;
        if (!firstTopmost)
            firstTopmost = w;
    }
    return firstTopmost;
}

// ---- properties -------------------------------------------------------------------

void TTBCustomDockableWindow::SetAutoResize(bool Value)
{
    if (FAutoResize == Value)
        return;
    FAutoResize = Value;
    if (Value)
        Rearrange();
}

void TTBCustomDockableWindow::RecalcNCArea()
{
    FrameChanged();
    if (FDocked)
        ArrangeDock();
}

void TTBCustomDockableWindow::SetBorderStyle(TTBBorderStyle Value)
{
    if (FBorderStyle == Value)
        return;
    FBorderStyle = Value;
    if (FDocked)
        RecalcNCArea();
}

void TTBCustomDockableWindow::SetCloseButton(bool Value)
{
    if (FCloseButton == Value)
        return;
    FCloseButton = Value;
    if (TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr)
        fp->RedrawNC(twrdCaption | twrdCloseButton);
}

void TTBCustomDockableWindow::SetCloseButtonWhenDocked(bool Value)
{
    if (FCloseButtonWhenDocked == Value)
        return;
    FCloseButtonWhenDocked = Value;
    if (FDocked)
        RecalcNCArea();
}

void TTBCustomDockableWindow::SetDragHandleStyle(TTBDragHandleStyle Value)
{
    if (FDragHandleStyle == Value)
        return;
    FDragHandleStyle = Value;
    if (FDocked)
        RecalcNCArea();
}

void TTBCustomDockableWindow::SetDockPos(int Value)
{
    if (FDockPos == Value)
        return;
    FDockPos = Value;
    ArrangeDock();
}

void TTBCustomDockableWindow::SetDockRow(int Value)
{
    if (FDockRow == Value)
        return;
    FDockRow = Value;
    ArrangeDock();
}

void TTBCustomDockableWindow::SetFloatingMode(TTBFloatingMode Value)
{
    if (FFloatingMode == Value)
        return;
    FFloatingMode = Value;
    ShowingChanged();
}

void TTBCustomDockableWindow::SetFullSize(bool Value)
{
    if (FFullSize == Value)
        return;
    FFullSize = Value;
    ArrangeDock();
}

void TTBCustomDockableWindow::SetHideWhenInactive(bool Value)
{
    if (FHideWhenInactive == Value)
        return;
    FHideWhenInactive = Value;
    UpdateVisibility();
}

void TTBCustomDockableWindow::SetResizable(bool Value)
{
    if (FResizable == Value)
        return;
    FResizable = Value;
    if (FFloating && FloatingParent()) {
        // The frame's thickness changes: keep the client size.
        SetBounds(0, 0, width(), height());
    }
}

void TTBCustomDockableWindow::SetShowCaption(bool Value)
{
    if (FShowCaption == Value)
        return;
    FShowCaption = Value;
    if (FFloating && FloatingParent()) {
        SetBounds(0, 0, width(), height());
        Rearrange();
    }
}

void TTBCustomDockableWindow::SetStretch(bool Value)
{
    if (FStretch == Value)
        return;
    FStretch = Value;
    ArrangeDock();
}

void TTBCustomDockableWindow::SetCaption(const QString& Value)
{
    if (windowTitle() == Value)
        return;
    setWindowTitle(Value);
    if (TTBFloatingWindowParent* fp = FFloating ? FloatingParent() : nullptr) {
        fp->setWindowTitle(Value);
        fp->RedrawNC(twrdCaption);
    }
}

gui::TColor TTBCustomDockableWindow::Color() const
{
    return gui::controlColor(this);
}

void TTBCustomDockableWindow::SetColor(gui::TColor Value)
{
    gui::setControlColor(this, Value);
    update();
}

// ---- events -----------------------------------------------------------------------

bool TTBCustomDockableWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        if (FFloatingMode == fmOnTopOfAllForms)
            UpdateTopmost();
        break;
    default:
        break;
    }
    return gui::ComponentOf<gui::Window>::event(event);
}

void TTBCustomDockableWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    gui::ComponentOf<gui::Window>::changeEvent(event);
}

void TTBCustomDockableWindow::moveEvent(QMoveEvent* event)
{
    gui::ComponentOf<gui::Window>::moveEvent(event);
    if (FDocked)
        update();
    DoMove();
}

void TTBCustomDockableWindow::resizeEvent(QResizeEvent* event)
{
    gui::ComponentOf<gui::Window>::resizeEvent(event);
    if (SetBoundsDepth <= 0 && OnResize)
        OnResize(this);
}

} // namespace toolbar

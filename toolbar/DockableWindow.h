#pragma once
// A window that is docked in a TTBDock, floats in a small tool window of its own, or sits
// straight on a form. It keeps its requested place in a dock (DockRow, DockPos), its last
// dock, the rules for when a floating window shows, its docked ring (border, grip, close
// button), and runs the drag and resize loops. Subclasses supply the content: its base
// size and layout for a dock or for floating.
//
// Ownership: the owner (a gui::Component) frees the window; its Qt parent is a dock, a
// form or the floating parent it created. The window frees that floating parent and is
// taken out of it before either goes, so no order of destruction frees anything twice.
//
// Threads: the GUI thread only.
#include "platform/gui/Component.h"
#include "platform/gui/Window.h"
#include "platform/gui/core/Color.h"
#include "toolbar/Dock.h"
#include "toolbar/FloatingWindow.h"
#include "toolbar/Hooks.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>

class QMouseEvent;

namespace toolbar {

class TTBCustomDockableWindow;

enum TTBDockMode : std::uint8_t { dmCanFloat, dmCannotFloat, dmCannotFloatOrChangeDocks };
enum TTBDragHandleStyle : std::uint8_t { dhDouble, dhNone, dhSingle };
enum TTBFloatingMode : std::uint8_t { fmOnTopOfParentForm, fmOnTopOfAllForms };
enum TTBBorderStyle : std::uint8_t { bsNone, bsSingle };
enum TTBShrinkMode : std::uint8_t { tbsmNone, tbsmWrap, tbsmChevron };
enum TTBResizeStyleFlag : std::uint8_t { trsCornerZones, trsClipCursor };
using TTBResizeStyle = gui::Set<TTBResizeStyleFlag>;

using TTBDockChangingEvent = std::function<void(TTBCustomDockableWindow* Sender, bool Floating, TTBDock* DockingTo)>;
using TTBNotifyEvent = std::function<void(TTBCustomDockableWindow* Sender)>;
using TTBCloseQueryEvent = std::function<void(TTBCustomDockableWindow* Sender, bool& CanClose)>;
using TTBFloatingWindowParentClass = TTBFloatingWindowParent* (*)(TTBCustomDockableWindow* Window);

class TTBCustomDockableWindow : public gui::ComponentOf<gui::Window> {
public:
    explicit TTBCustomDockableWindow(gui::Component* AOwner);
    ~TTBCustomDockableWindow() override;

    // Layout operations a subclass supplies or refines.
    virtual void GetDockedNCSize(gui::TPoint& Size) const;
    virtual bool IsDockableTo(const TTBDock* Dock) const;
    // Whether a client point lies on content (a click there is not a drag).
    virtual bool HitsContent(gui::TPoint ClientPoint) const;
    virtual void CalcLayout(bool MoveItems, int DockType, gui::TPoint& Size, TTBDock* Dock, bool Floating) = 0;
    // Paints the docked ring (canvas origin at the window's top-left).
    virtual void DrawNCArea(gui::Canvas& Canvas);
    virtual void GetBaseSize(gui::TPoint& Size) = 0;
    virtual gui::TRect GetDockedCloseButtonRect(bool Vertical) const;
    virtual void GetMinimumLength(int& Len);
    virtual void GetResizeLimits(int& MinWidth, int& MinHeight, int& MaxWidth, int& MaxHeight);
    virtual TTBShrinkMode GetShrinkMode() const;
    virtual void SizeChanging(int NewWidth, int NewHeight);
    virtual void GetFloatingBorderSize(gui::TPoint& Size) const;
    virtual bool ChildIgnoresClicks(QWidget* Control) const;
    virtual void DoDockChangingHidden(bool Floating, TTBDock* DockingTo);
    virtual TTBFloatingWindowParentClass FloatingParentClass() const;
    virtual void LoadedHook() {}
    // Floating resize hooks (SizeHandle 0..7: left, right, top, top-left, top-right,
    // bottom, bottom-left, bottom-right).
    virtual void ResizeBegin(int SizeHandle);
    virtual void ResizeEnd();
    virtual void ResizeTrack(gui::TRect& NewRect, const gui::TRect& StartRect);
    virtual void ResizeTrackAccept();
    // Class-library mouse calls from the client area (X, Y client coordinates; Shift ss* bits).
    virtual void MouseDown(Qt::MouseButton Button, unsigned Shift, int X, int Y);
    virtual void MouseMove(unsigned Shift, int X, int Y);
    virtual void MouseUp(Qt::MouseButton Button, unsigned Shift, int X, int Y);
    // A menu key passed on by the dock while this window floats; non-zero when handled.
    virtual std::intptr_t MenuKeyMessage(int Msg, std::intptr_t WParam, std::intptr_t LParam);

    // The docking primitive: a dock, a floating parent, a form or none.
    void SetParent(QWidget* NewParent);
    void Rearrange();
    void BeginLayoutUpdate();
    void EndLayoutUpdate();
    void ChangeSize(int ContentWidth, int ContentHeight);
    // Bounds of the window; a floating window sizes its floating parent to a client of W x H.
    void SetBounds(int L, int T, int W, int H);
    void UpdateVisibility();
    bool ShouldBeVisible() const;
    void UpdateCaptionState();
    void UpdateTopmost();
    void KeepOnScreen(bool OnlyWhenOff);
    void SetFloating(bool Value);
    void SetFloatingPosition(const gui::TRect& Rect);
    void DoubleClick();
    void CloseWindow();
    bool CanDrag() const;
    void GetFloatingNCSize(gui::TPoint& TopLeft, gui::TPoint& BottomRight) const;
    int NCHitTest(gui::TPoint windowPoint) const override;
    void DoMove();

    // The drag loop from a client point, and the floating frame's resize loop.
    void BeginMoving(int InitX, int InitY);
    void BeginSizing(int SizeHandle);

    // The class library's Visible: what the program asked for. Whether the window shows
    // also depends on ShouldBeVisible (floating windows hide with their form).
    bool Visible() const { return FVisible; }
    void setVisible(bool visible) override;
    bool Showing() const;

    // Properties.
    bool ActivateParent() const { return FActivateParent; }
    void SetActivateParent(bool Value) { FActivateParent = Value; }
    bool AutoResize() const { return FAutoResize; }
    void SetAutoResize(bool Value);
    TTBBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TTBBorderStyle Value);
    bool CloseButton() const { return FCloseButton; }
    void SetCloseButton(bool Value);
    bool CloseButtonWhenDocked() const { return FCloseButtonWhenDocked; }
    void SetCloseButtonWhenDocked(bool Value);
    TTBDock* CurrentDock() const { return FCurrentDock; }
    void SetCurrentDock(TTBDock* Value);
    bool DblClickUndock() const { return FDblClickUndock; }
    void SetDblClickUndock(bool Value) { FDblClickUndock = Value; }
    TTBDock* DefaultDock() const { return FDefaultDock; }
    void SetDefaultDock(TTBDock* Value);
    TTBDockableTo DockableTo() const { return FDockableTo; }
    void SetDockableTo(TTBDockableTo Value) { FDockableTo = Value; }
    TTBDockMode DockMode() const { return FDockMode; }
    void SetDockMode(TTBDockMode Value) { FDockMode = Value; }
    int DockPos() const { return FDockPos; }
    void SetDockPos(int Value);
    int DockRow() const { return FDockRow; }
    void SetDockRow(int Value);
    TTBDragHandleStyle DragHandleStyle() const { return FDragHandleStyle; }
    void SetDragHandleStyle(TTBDragHandleStyle Value);
    TTBFloatingMode FloatingMode() const { return FFloatingMode; }
    void SetFloatingMode(TTBFloatingMode Value);
    bool FullSize() const { return FFullSize; }
    void SetFullSize(bool Value);
    bool HideWhenInactive() const { return FHideWhenInactive; }
    void SetHideWhenInactive(bool Value);
    TTBDock* LastDock() const { return FLastDock; }
    void SetLastDock(TTBDock* Value);
    bool Resizable() const { return FResizable; }
    void SetResizable(bool Value);
    bool ShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool Value);
    bool SmoothDrag() const { return FSmoothDrag; }
    void SetSmoothDrag(bool Value) { FSmoothDrag = Value; }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool UseLastDock() const { return FUseLastDock; }
    void SetUseLastDock(bool Value);
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& Value);
    gui::TColor Color() const;
    void SetColor(gui::TColor Value);
    TTBResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TTBResizeStyle Value) { FResizeStyle = Value; }
    // csMenuEvents: the dock passes menu keys to this window while it floats.
    bool MenuEvents() const { return FMenuEvents; }
    void SetMenuEvents(bool Value) { FMenuEvents = Value; }
    int FloatingLeft() const { return FFloatingLeft; }
    int FloatingTop() const { return FFloatingTop; }

    // State.
    bool Docked() const { return FDocked; }
    bool Floating() const { return FFloating; }
    TTBFloatingWindowParent* FloatingParent() const;
    TTBFloatingWindowParent* OwnedFloatingParent() const { return FOwnedFloatingParent; }
    bool InactiveCaption() const { return FInactiveCaption; }
    bool Dragging() const { return FDragging; }
    bool RowLocked() const { return FRowLocked; }
    bool LiveDragging() const { return FLiveDragging; }
    bool CloseButtonHot() const { return FCloseButtonHot; }
    bool CloseButtonPushed() const { return FCloseButtonPushed; }
    int HideDepth() const { return FHideDepth; }
    int LayoutUpdateDepth() const { return FLayoutUpdateDepth; }

    // Written by the dock's layout and the drag loop.
    int EffectiveRow = -1;
    int EffectivePos = 0;
    int RowThickness = 0;
    int CurrentSize = 0;
    bool InsertRowBefore = false;
    bool DragRowCrowded = false;
    int SetBoundsDepth = 0;

    // Events.
    TTBNotifyEvent OnClose;
    TTBCloseQueryEvent OnCloseQuery;
    TTBNotifyEvent OnDockChanged;
    TTBDockChangingEvent OnDockChanging;
    TTBDockChangingEvent OnDockChangingHidden;
    TTBNotifyEvent OnMove;
    TTBNotifyEvent OnRecreated;
    TTBNotifyEvent OnRecreating;
    TTBNotifyEvent OnResize;
    TTBNotifyEvent OnVisibleChanged;
    // Right click on the ring or the floating frame (screen point); unset: nothing.
    std::function<void(TTBCustomDockableWindow* Sender, QPoint ScreenPos)> OnContextPopup;

    void Notification(gui::Component* AComponent, gui::TOperation Operation) override;
    void Loaded() override;
    void BeforeDestruction() override;

    // The topmost form among the window's parents (for a floating window: its form).
    // Throws gui::Exception "Control '%s' has no parent window" when there is none.
    QWidget* ValidToolWindowParentForm() const;
    // The same, or none instead of the exception.
    QWidget* GetToolWindowParentForm() const;

protected:
    gui::TRect NCCalcSize(const gui::TRect& windowRect) const override;
    void NCPaint(gui::Canvas& canvas) override;
    void EraseBackground(gui::Canvas& canvas) override;
    void ClientMouseEvent(QMouseEvent* event, QPoint clientPos) override;
    void NCMouseEvent(QMouseEvent* event, int hitCode) override;
    bool event(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

    // Performs what a change of showing state asks: shows or hides the window (and a
    // floating parent) as ShouldBeVisible says.
    void ShowingChanged();
    // The docked ring changed size (grip, border, close button).
    void RecalcNCArea();
    bool CanResizeToContent() const;

private:
    friend class TTBDock;
    friend class TTBFloatingWindowParent;
    friend class WindowDrag;
    friend void CommitDockPositions(TTBDock* Dock);

    void SetDockedFields(QWidget* parent);
    void UpdateFloatingList();
    void DockNCSizeFor(const TTBDock* Dock, gui::TPoint& Size) const;
    int DragHandleSize() const;
    void SetCloseButtonHot(bool Value);
    void SetCloseButtonPushed(bool Value);
    void ArrangeDock();
    void SetVisibleInternal(bool Value);

    // The window's own hook procedure shares one registration per thread.
    static void DockableWindowHook(THookProcCode Code, QObject* Wnd, std::intptr_t WParam, std::intptr_t LParam);

    bool FVisible = true;
    int FApplyingVisibility = 0;
    bool FDocked = false;
    bool FFloating = false;
    TTBDock* FCurrentDock = nullptr;
    TTBDock* FDefaultDock = nullptr;
    TTBDock* FLastDock = nullptr;
    QPointer<TTBFloatingWindowParent> FOwnedFloatingParent;
    int FLayoutUpdateDepth = 0;
    bool FRearrangePending = false;
    int FMoveEventDepth = 0;
    int FHideDepth = 0;
    bool FInactiveCaption = false;
    int FFloatingLeft = 0, FFloatingTop = 0;
    bool FDragging = false, FRowLocked = false, FLiveDragging = false;
    bool FCloseButtonPushed = false, FCloseButtonHot = false;
    TTBResizeStyle FResizeStyle{trsCornerZones, trsClipCursor};
    bool FMenuEvents = false;
    TTBDoubleClickTracker FClicks;

    bool FActivateParent = true;
    bool FAutoResize = true;
    TTBBorderStyle FBorderStyle = bsSingle;
    bool FCloseButton = true;
    bool FCloseButtonWhenDocked = false;
    bool FDblClickUndock = true;
    TTBDockableTo FDockableTo{dpTop, dpBottom, dpLeft, dpRight};
    TTBDockMode FDockMode = dmCanFloat;
    int FDockPos = -1;
    int FDockRow = 0;
    TTBDragHandleStyle FDragHandleStyle = dhSingle;
    TTBFloatingMode FFloatingMode = fmOnTopOfParentForm;
    bool FFullSize = false;
    bool FHideWhenInactive = true;
    bool FResizable = true;
    bool FShowCaption = true;
    bool FSmoothDrag = true;
    bool FStretch = false;
    bool FUseLastDock = true;
};

// The small-caption height of floating frames.
int GetSmallCaptionHeight();

// Tracks a pressed close button: pushed while the pointer is inside Rect (coordinates of
// Wnd's window), until the left button goes up; true when released inside.
bool TrackCloseButton(QWidget* Wnd, const gui::TRect& ButtonRect, const std::function<void(bool Pushed)>& SetPushed);

// The visible, enabled top-level window that should take activation next (not Except):
// the first one that is not on top, else the first on top, else none.
QWidget* FindActivationTarget(const QWidget* Except);

} // namespace toolbar

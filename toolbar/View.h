#pragma once
// A view shows the children of one item in one window (a toolbar, a menu bar or a popup):
// one viewer per shown item, rebuilt from the tree's notifications, laid out, selected,
// scrolled, driven by keys, accelerators, the mouse and the wheel while a menu loop runs.
//
// Threads: the GUI thread only. Timers fire on the GUI thread through gui::WindowTimers.
#include "platform/gui/Component.h"
#include "platform/gui/core/Clock.h"
#include "platform/gui/core/Rect.h"
#include "toolbar/Item.h"

#include <QFont>
#include <QWidget>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/Window.h"

namespace gui {
class Canvas;
class WindowTimers;
} // namespace gui

namespace toolbar {

class TTBItemViewer;

// View state bits.
constexpr std::uint8_t vsTracking = 0x01, vsMouseInView = 0x02, vsPaintInOrder = 0x04, vsOpenedLeft = 0x08,
                       vsIgnoreFirstRelease = 0x10, vsAccelsShown = 0x20, vsDropDownMode = 0x40,
                       vsNoPopupAnimation = 0x80;
// View style bits (set by the owner).
constexpr std::uint8_t vstMenuBar = 0x01, vstHonourKeyboardCues = 0x02, vstShowAllHints = 0x04;

enum TTBViewOrientation : std::uint8_t { tbvoHorizontal, tbvoVertical, tbvoFloating };
enum TTBViewTimerID : std::uint8_t { tiOpen, tiClose, tiScrollUp, tiScrollDown };
constexpr int ViewTimerBaseID = 9000;

enum TTBDoneActionKind : std::uint8_t { tbdaNone, tbdaCancel, tbdaClickItem, tbdaOpenSystemMenu, tbdaHelpContext };
struct TTBDoneActionData {
    TTBDoneActionKind DoneAction = tbdaNone;
    TTBCustomItem* ClickItem = nullptr;
    QPointer<QWidget> Wnd;
    int ContextID = 0;
    bool Sound = false;
    QChar Key;
};

// Shift-state bits of key and mouse calls.
constexpr unsigned ssShift = 0x1, ssAlt = 0x2, ssCtrl = 0x4, ssDouble = 0x40;

// Where accessibility events go (the accessibility layer installs itself).
class TTBAccessibilitySink {
public:
    virtual ~TTBAccessibilitySink() = default;
    virtual void FocusEvent(TTBView* view, int childId) = 0;
    virtual void PopupStart(QWidget* window) = 0;
    virtual void PopupEnd(QWidget* window) = 0;
    // Around a menu loop, for the window that holds it (none: a standalone popup).
    virtual void MenuStart(QWidget* window) = 0;
    virtual void MenuEnd(QWidget* window) = 0;
};
void SetAccessibilitySink(TTBAccessibilitySink* sink);
TTBAccessibilitySink* AccessibilitySink();

// The position of the last input event on screen (the loop and the windows keep it).
QPoint LastMessagePos();
void SetLastMessagePos(QPoint screen);
// The widget under a screen point; replaceable for tests.
using WindowFromPointFn = std::function<QWidget*(QPoint screen)>;
void SetWindowFromPoint(WindowFromPointFn fn);
QWidget* WindowFromPoint(QPoint screen);

struct TTBLayoutResult {
    gui::TPoint BaseSize;
    gui::TPoint TotalSize;
    int WrappedLines = 1;
    bool Changed = false;
    // How far the shown entries reach, margins included, before lines stretch to the wrap length.
    gui::TPoint ContentExtent;
};

class TTBView : public gui::Component {
public:
    TTBView(gui::Component* AOwner, TTBView* AParentView, TTBCustomItem* AParentItem, gui::Window* AWindow,
            bool AIsToolbar, bool ACustomizing, bool AUsePriorityList);
    ~TTBView() override;
    // The view a window shows (none: not a view's window).
    static TTBView* ForWindow(const QWidget* window);

    // Overridable operations.
    virtual void SizeToContent(int, int) {}
    virtual void RecalcPositions();
    virtual TTBCustomItem* ChevronItem() const { return nullptr; }
    virtual gui::TRect ViewMargins(TTBViewOrientation orientation) const;
    virtual TTBCustomItem* TrailingButtonsItem() const { return nullptr; }
    virtual TTBCustomItem* LeadingMenuItem() const { return nullptr; }
    virtual void ViewKeyDown(int& Key, unsigned Shift);
    virtual void ViewMouseWheel(int WheelDelta, int X, int Y);
    virtual QFont ViewFont() const;
    virtual void InvalidatePositions();
    // The size a layout hands to SizeToContent, before it goes (a toolbar grows it to its row).
    virtual void AdjustTotalSize(gui::TPoint&) {}

    // Fields.
    int BackgroundColor = 0x20000000;
    gui::TPoint BaseSize;
    int ChevronOffset = 0;
    int ChevronSize = 0;
    TTBDoneActionData DoneActionData;
    int InternalLeadingCount = 0;
    int InternalTrailingCount = 0;
    int MaxHeight = 0;
    gui::TRect MonitorRect;
    bool NewItemsHighPriority = true;
    TTBViewOrientation Orientation = tbvoHorizontal;
    int WrapOffset = 0;
    std::uint8_t State = 0;
    std::uint8_t Style = 0;
    int WrappedLines = 1;

    bool IsPopup() const { return !FIsToolbar; }
    bool IsToolbar() const { return FIsToolbar; }
    void SetIsToolbar(bool v) { FIsToolbar = v; }
    bool Customizing() const { return FCustomizing; }
    TTBCustomItem* ParentItem() const { return FParentItem; }
    TTBCustomItem* ItemsContainer() const { return FCurParentItem; }
    TTBView* ParentView() const { return FParentView; }
    gui::Window* Window() const { return FWindow; }
    TTBView* ChevronSourceView() const { return FChevronSourceView; }
    void SetChevronSourceView(TTBView* v) { FChevronSourceView = v; }
    int ViewerCount() const { return int(FViewers.size()); }
    TTBItemViewer* Viewers(int i) const { return FViewers.at(std::size_t(i)); }
    const std::vector<TTBItemViewer*>& ViewerList() const { return FViewers; }
    const std::vector<TTBItemViewer*>& PriorityList() const { return FPriorityList; }
    TTBItemViewer* Selected() const { return FSelected; }
    bool MouseOverSelected() const { return FMouseOverSelected; }
    bool SelectedViaMouse() const { return FSelectedViaMouse; }
    bool PressActive() const { return FPressActive; }
    TTBItemViewer* OpenViewer() const { return FOpenViewer; }
    TTBView* OpenPopupView() const { return FOpenPopupView; }
    gui::Window* OpenPopupWindow() const { return FOpenPopupWindow; }
    int ScrollOffset() const { return FScrollOffset; }
    bool ShowScrollUp() const { return FShowScrollUp; }
    bool ShowScrollDown() const { return FShowScrollDown; }
    int WheelAccumulator() const { return FWheelAccumulator; }
    bool PositionsValid() const { return FValidated; }
    bool UsePriorityList() const { return FUsePriorityList; }
    void SetUsePriorityList(bool v);
    bool TimerRunning(TTBViewTimerID id) const;

    // The clock the view's timers run on (the parent view's, else the process clock).
    gui::Clock& clock() const;
    void SetClock(gui::Clock& clock) { FClock = &clock; }

    void RecreateAllViewers();
    int InsertItemViewers(int NewIndex, TTBCustomItem* AItem, bool ToFront, bool ToPriority, int AGroupLevel);
    void RecreateViewer(TTBItemViewer*& AViewer);
    void ValidatePositions();
    void TryValidatePositions();
    void BeginUpdate();
    void EndUpdate();
    void Select(TTBItemViewer* Value, bool ViaMouse = false);
    void SelectNext(bool forward);
    TTBItemViewer* FirstSelectable() const;
    TTBItemViewer* NextSelectable(TTBItemViewer* CurViewer, bool GoForward) const;
    TTBItemViewer* ViewerFromPoint(gui::TPoint clientPoint) const;
    int IndexOf(const TTBItemViewer* viewer) const;
    bool OpenChildPopup(bool SelectFirstItem);
    void CloseChildPopups();
    void CancelChildPopups();
    void StartTimer(TTBViewTimerID id, int ms);
    void StopTimer(TTBViewTimerID id);
    void StopAllTimers();
    void TimerFired(TTBViewTimerID id);
    void HandleMouseMove(std::optional<QPoint> screenPoint, bool CanSelect);
    void ExecuteSelected(bool GivePriority);
    void Scroll(bool Down);
    void ScrollSelectedIntoView();
    TTBItemViewer* FindAccelerator(TTBItemViewer* StartViewer, const QString& Key, bool& Unique, bool EnabledOnly) const;
    void SetAccelsVisible(bool Show);
    bool HidePrefix() const;
    void DrawItem(TTBItemViewer* Viewer, gui::Canvas& canvas, bool Offscreen);
    void DrawAllItems(gui::Canvas& canvas);
    void InvalidateViewer(TTBItemViewer* Viewer);
    void MakePriority(TTBItemViewer* Viewer);
    std::vector<QWidget*> GetOffEdgeControls() const;
    void NotifyFocusEvent();
    // The toolbar loop (options: 1 started by a press on the selection, 2 carry out the
    // selection at once, 4 without raising its priority); the clicked item, if any.
    TTBCustomItem* EnterModalLoop(int Options);
    void EndModal();
    void EndModalWithClick(TTBItemViewer* Viewer);
    void EndModalWithHelp(int AContextID);
    void EndModalWithSystemMenu(QWidget* AWnd, QChar AKey);
    void CancelMode();
    TTBView* GetRootView();
    TTBView* GetParentToolbarView();
    bool IsModalEnding();
    // The press (a toolbar button held down) and the menu-loop flags the viewers set.
    void SetPressActive(bool v) { FPressActive = v; }
    void SetMouseOverSelected(bool v) { FMouseOverSelected = v; }
    // Records the popup an item opened from this view.
    void SetOpenPopup(TTBItemViewer* viewer, gui::Window* window, TTBView* view);
    // Runs the layout; canMoveControls writes the result to the viewers.
    TTBLayoutResult LayoutViewers(bool CanMoveControls, TTBViewOrientation AOrientation, int AChevronOffset,
                                  int AChevronSize, int AWrapOffset);

    void Notification(gui::Component* AComponent, gui::TOperation Operation) override;

private:
    static void ItemNotificationProc(void* object, TTBCustomItem* ancestor, bool relayed, TTBCustomItem* item,
                                     int index, TTBItemChangedAction code);
    static void ParentItemNotificationProc(void* object, TTBCustomItem* ancestor, bool relayed, TTBCustomItem* item,
                                           int index, TTBItemChangedAction code);
    void ItemNotification(TTBCustomItem* ancestor, bool relayed, TTBCustomItem* item, int index,
                          TTBItemChangedAction code);
    void LinkNotification(TTBItemChangedAction code);
    void UpdateCurParentItem();
    void DeletingViewer(TTBItemViewer* viewer);
    void FreeViewers();
    void InvalidateSubMenuImages();
    void onTimer(int id);

    TTBView* FParentView;
    TTBCustomItem* FParentItem;
    TTBCustomItem* FCurParentItem = nullptr;
    QPointer<gui::Window> FWindow;
    const QWidget* FWindowKey = nullptr;
    bool FIsToolbar;
    bool FCustomizing;
    bool FUsePriorityList;
    std::vector<TTBItemViewer*> FViewers;
    std::vector<TTBItemViewer*> FPriorityList;
    TTBItemViewer* FSelected = nullptr;
    bool FSelectedViaMouse = false;
    bool FMouseOverSelected = false;
    bool FPressActive = false;
    TTBItemViewer* FOpenViewer = nullptr;
    TTBView* FOpenPopupView = nullptr;
    QPointer<gui::Window> FOpenPopupWindow;
    QMetaObject::Connection FOpenWatch;
    TTBView* FChevronSourceView = nullptr;
    int FScrollOffset = 0;
    bool FShowScrollUp = false;
    bool FShowScrollDown = false;
    int FWheelAccumulator = 0;
    bool FValidated = false;
    int FUpdateCounter = 0;
    gui::Clock* FClock = nullptr;
    std::unique_ptr<gui::WindowTimers> FTimers;
    friend struct LayoutAccess;
};

// The toolbar font (the settings' menu font), kept by initialize() and re-read when the
// application font changes.
QFont ToolbarFont();
void RefreshToolbarFont();

} // namespace toolbar

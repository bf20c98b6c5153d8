#pragma once
// The toolbar: a dockable window showing a tree of items through a toolbar view. It gives
// the dock and the drag loop its layouts (base size, minimum length, shrink mode, the layout
// for a dock or for floating), shrinks by a chevron or by wrapping, hosts controls as control
// items, can be its form's menu bar (Alt and accelerator keys, the keyboard menu), and runs
// its items' shortcuts for its form.
//
// initialize() and shutdown() start and end the menu and toolbar code, for a program's main:
// the toolbar font and its refresh, the accessibility objects, the deferred-click receiver,
// the thread hooks and the keyboard-menu keys.
//
// Threads: the GUI thread only.
#include "toolbar/AppKeys.h"
#include "toolbar/DockableWindow.h"
#include "toolbar/ToolbarView.h"
#include "toolbar/core/FloatingSizes.h"

#include <functional>
#include <memory>
#include <vector>

namespace toolbar {

void initialize();
void shutdown();

enum TTBChevronPriorityForNewItems : std::uint8_t { tbcpHighest, tbcpLowest };

class TTBCustomToolbar;

// What a toolbar makes its root, chevron and view with (a themed toolbar brings its own).
struct TTBToolbarClasses {
    std::function<std::unique_ptr<TTBRootItem>(TTBCustomToolbar*)> RootItem;
    std::function<std::unique_ptr<TTBChevronItem>(TTBCustomToolbar*)> ChevronItem;
    std::function<std::unique_ptr<TTBToolbarView>(TTBCustomToolbar*, TTBCustomItem* root)> View;
};

class TTBCustomToolbar : public TTBCustomDockableWindow,
                         public IToolbarViewHost,
                         public IMenuEventsTarget,
                         public IShortCutToolbar {
public:
    explicit TTBCustomToolbar(gui::Component* AOwner, const TTBToolbarClasses& classes = {});
    ~TTBCustomToolbar() override;

    TTBRootItem* Items() const { return FRootItem.get(); }
    TTBToolbarView* View() const { return FView.get(); }
    TTBChevronItem* ToolbarChevron() const { return FChevron.get(); }
    // A control item hosting the control, owned by the toolbar's owner, at Index.
    TTBControlItem* CreateControlItem(int Index, QWidget* Control);

    // Layouts for the dock, the drag loop and floating.
    void CalcLayout(bool MoveItems, int DockType, gui::TPoint& Size, TTBDock* Dock, bool Floating) override;
    void GetBaseSize(gui::TPoint& Size) override;
    void GetMinimumLength(int& Len) override;
    TTBShrinkMode GetShrinkMode() const override { return FShrinkMode; }
    bool HitsContent(gui::TPoint ClientPoint) const override;
    // Widest first, the narrowest size of each line count of the floating layout.
    virtual void GetFloatingSizes(std::vector<TTBFloatingSize>& List);
    void UpdateViewProperties();
    int WrapOffsetFor(const TTBDock* Dock) const;
    int ChevronOffsetFor(const TTBDock* Dock) const;

    void ResizeBegin(int SizeHandle) override;
    void ResizeTrack(gui::TRect& NewRect, const gui::TRect& StartRect) override;
    void ResizeTrackAccept() override;
    void ResizeEnd() override;

    void MouseDown(Qt::MouseButton Button, unsigned Shift, int X, int Y) override;
    void MouseMove(unsigned Shift, int X, int Y) override;
    std::intptr_t MenuKeyMessage(int Msg, std::intptr_t WParam, std::intptr_t LParam) override;
    void Loaded() override;

    // Opens the menu bar or a toolbar item by keyboard: Key 0 selects the first item; true
    // when a menu loop ran.
    bool KeyboardOpen(QChar Key, bool RequirePrefix);
    void BeginUpdate() { FView->BeginUpdate(); }
    void EndUpdate() { FView->EndUpdate(); }

    // Properties.
    QString ChevronHint() const { return FChevron->Hint(); }
    void SetChevronHint(const QString& Value);
    bool ChevronMoveItems() const { return FChevronMoveItems; }
    void SetChevronMoveItems(bool Value) { FChevronMoveItems = Value; }
    TTBChevronPriorityForNewItems ChevronPriorityForNewItems() const;
    void SetChevronPriorityForNewItems(TTBChevronPriorityForNewItems Value);
    gui::ImageList* Images() const { return FRootItem->SubMenuImages(); }
    void SetImages(gui::ImageList* Value) { FRootItem->SetSubMenuImages(Value); }
    TTBCustomItem* LinkSubitems() const { return FRootItem->LinkSubitems(); }
    void SetLinkSubitems(TTBCustomItem* Value) { FRootItem->SetLinkSubitems(Value); }
    bool MenuBar() const { return FMenuBar; }
    void SetMenuBar(bool Value);
    TTBItemOptions Options() const { return FRootItem->Options(); }
    void SetOptions(TTBItemOptions Value) { FRootItem->SetOptions(Value); }
    bool ProcessShortCuts() const { return FProcessShortCuts; }
    void SetProcessShortCuts(bool Value);
    TTBShrinkMode ShrinkMode() const { return FShrinkMode; }
    void SetShrinkMode(TTBShrinkMode Value);
    bool SystemFont() const { return FSystemFont; }
    void SetSystemFont(bool Value);
    bool UpdateActions() const { return FUpdateActions; }
    void SetUpdateActions(bool Value) { FUpdateActions = Value; }
    int FloatRightX() const { return FFloatRightX; }
    void SetFloatRightX(int Value);
    // The hint of the item under the mouse.
    QString Hint() const { return FHint; }

    // Asked first for every shortcut key.
    std::function<void(TTBCustomToolbar* Sender, gui::TShortCut ShortCut, bool& Handled)> OnShortCut;

    gui::TPoint BaseSize;
    int WrappedLines = 1;
    int PositionsDepth = 0;
    bool InMouseDown = false;

    // The view's host.
    TTBView* ToolbarView() const override { return FView.get(); }
    TTBCustomItem* ToolbarChevronItem() const override { return FChevron.get(); }
    void ViewSizeToContent(gui::TPoint baseSize, int width, int height) override;
    QFont ToolbarViewFont() const override;
    void BeginViewPositions() override;
    void EndViewPositions() override;
    void AdjustViewTotal(gui::TPoint& total) override;
    void ViewPositionsInvalidated() override;

    // The keyboard menu and shortcuts.
    bool MenuEvents() const override { return TTBCustomDockableWindow::MenuEvents(); }
    bool KeyMenu(QChar key) override;
    QWidget* ShortCutForm() const override { return GetToolWindowParentForm(); }
    bool TryShortCut(gui::TShortCut shortCut) override;

protected:
    void PaintClient(gui::Canvas& canvas) override;
    bool event(QEvent* event) override;
    // A child control shown, hidden or resized: the items are laid out anew.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // A child control no control item hosts yet gets one at the end.
    void HostChildControl(QWidget* Control);
    void UpdateAppHook();
    void AlignControls();
    bool HitsItem(gui::TPoint ClientPoint) const;

    std::unique_ptr<TTBRootItem> FRootItem;
    std::unique_ptr<TTBChevronItem> FChevron;
    std::unique_ptr<TTBToolbarView> FView;
    std::unique_ptr<TTBFloatResize> FFloatResize;
    gui::TPoint FContentSize;
    gui::TPoint FWrappedSize;
    int FCalcLayoutDepth = 0;
    int FFloatRightX = 0;
    bool FChevronMoveItems = true;
    bool FMenuBar = false;
    bool FProcessShortCuts = false;
    bool FHasAppHook = false;
    TTBShrinkMode FShrinkMode = tbsmChevron;
    bool FSystemFont = true;
    bool FUpdateActions = true;
    QString FHint;
};

} // namespace toolbar

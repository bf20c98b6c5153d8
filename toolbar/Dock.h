#pragma once
// A dock is a strip along one edge of a form that holds dockable windows in rows. It
// arranges them (over-full rows shrink their windows or wrap), sizes itself to the
// thickness of its rows, paints optional one-pixel bound lines in its ring and an optional
// background, and passes menu keys on to menu bars that belong to it but float.
//
// Threads: the GUI thread only.
#include "platform/gui/Component.h"
#include "platform/gui/Window.h"
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Helpers.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace gui {
class Canvas;
}

namespace toolbar {

class TTBCustomDockableWindow;
class TTBDock;

enum TTBDockPosition : std::uint8_t { dpTop, dpBottom, dpLeft, dpRight };
using TTBDockableTo = gui::Set<TTBDockPosition>;
enum TTBDockBoundLine : std::uint8_t { blTop, blBottom, blLeft, blRight };
using TTBDockBoundLines = gui::Set<TTBDockBoundLine>;
// Where an aligned control sits in its parent.
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

// What a window's layout is computed for: 0 on no dock, 1 floating, 2 a horizontal dock,
// 3 a vertical one (0 and 2 lay out horizontally, 3 vertically, 1 as floating).
constexpr int dtNotDocked = 0, dtFloating = 1, dtTopBottom = 2, dtLeftRight = 3;
int DockTypeOf(const TTBDock* Dock, bool Floating);

// Menu keys a dock passes on to its floating menu bars.
constexpr int WM_SYSCOMMAND = 0x0112, SC_KEYMENU = 0xF100;
constexpr int CM_DIALOGKEY = 0xB000 + 6, CM_DIALOGCHAR = 0xB000 + 7;

// A dock background. Nothing here paints one; themed docks bring their own.
class TTBBasicBackground : public gui::ObjectComponent {
public:
    explicit TTBBasicBackground(gui::Component* AOwner) : gui::ObjectComponent(AOwner) {}
    virtual void Draw(gui::Canvas& Canvas, const gui::TRect& DestRect) = 0;
    virtual void RegisterChanged(const void* Owner, std::function<void()> Proc) = 0;
    virtual void SysColorChanged() = 0;
    virtual void UnregisterChanged(const void* Owner) = 0;
    virtual bool UsesBackground() const = 0;
};

class TTBDock : public gui::ComponentOf<gui::Window> {
public:
    TTBDock(gui::Component* AOwner, QWidget* AParent);
    ~TTBDock() override;

    // Whether a dragged window may come here (AllowDrag).
    virtual bool CanDockWindow(TTBCustomDockableWindow* Window) const;
    virtual void DrawBackground(gui::Canvas& Canvas, const gui::TRect& DestRect);
    virtual bool UsesBackground() const;
    // Lays out the rows and sizes the dock to them.
    virtual void ArrangeToolbars();

    void BeginArrange();
    void EndArrange();
    bool HasVisibleWindows() const;
    // Largest across-size of the row's visible windows; HasFullSize: the last one's FullSize.
    int RowSize(int Row, bool& HasFullSize) const;
    int RowThicknessOfOthers(int Row, const TTBCustomDockableWindow* Window) const;
    int RowAtOffset(int Offset) const;
    int HighestRow(bool Effective) const;
    // New size with the aligned edge kept.
    void ResizeDock(int NewWidth, int NewHeight);
    void InvalidateAllWindows();
    int VisibleWindowCount() const { return int(FVisibleList.size()); }
    TTBCustomDockableWindow* VisibleWindowAt(int Index) const { return FVisibleList.at(std::size_t(Index)); }
    // Every window that belongs here, docked or floating with this as LastDock, in layout order.
    const std::vector<TTBCustomDockableWindow*>& DockList() const { return FDockList; }
    bool Vertical() const { return FPosition == dpLeft || FPosition == dpRight; }
    // Bound lines on the left plus right side, and on the top plus bottom side (0..2 each).
    int BoundLineWidth() const { return FBoundLineWidth; }
    int BoundLineHeight() const { return FBoundLineHeight; }
    TAlign Align() const;
    // The next arrange writes rows and positions back into the windows.
    void SetCommitPositions(bool Value) { FCommitPositions = Value; }

    // Passes WM_SYSCOMMAND, CM_DIALOGKEY and CM_DIALOGCHAR to the floating menu bars of the
    // dock, in layout order, until one answers non-zero; true then.
    bool ForwardMenuKey(int Msg, std::intptr_t WParam, std::intptr_t LParam);

    bool AllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool Value);
    TTBBasicBackground* Background() const { return FBackground; }
    void SetBackground(TTBBasicBackground* Value);
    bool BackgroundOnToolbars() const { return FBackgroundOnToolbars; }
    void SetBackgroundOnToolbars(bool Value);
    TTBDockBoundLines BoundLines() const { return FBoundLines; }
    void SetBoundLines(TTBDockBoundLines Value);
    bool FixAlign() const { return FFixAlign; }
    void SetFixAlign(bool Value);
    bool LimitToOneRow() const { return FLimitToOneRow; }
    void SetLimitToOneRow(bool Value) { FLimitToOneRow = Value; }
    TTBDockPosition Position() const { return FPosition; }
    // Throws gui::Exception once the dock holds controls.
    void SetPosition(TTBDockPosition Value);
    gui::TColor Color() const;
    void SetColor(gui::TColor Value);
    // Sets the Qt parent; a dockable window or another dock refuses (gui::Exception).
    void SetParent(QWidget* NewParent);

    std::function<void(TTBDock* Sender, bool Inserting, TTBCustomDockableWindow* Bar)> OnInsertRemoveBar;
    std::function<void(TTBDock* Sender, TTBCustomDockableWindow* Bar, bool& Accept)> OnRequestDock;

    void Notification(gui::Component* AComponent, gui::TOperation Operation) override;
    void Loaded() override;

protected:
    gui::TRect NCCalcSize(const gui::TRect& windowRect) const override;
    void NCPaint(gui::Canvas& canvas) override;
    void EraseBackground(gui::Canvas& canvas) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    friend class TTBCustomDockableWindow;
    friend void UpdateDockList(TTBDock* Dock, bool Add, TTBCustomDockableWindow* Window);
    friend void UpdateVisibleList(TTBDock* Dock, TTBCustomDockableWindow* Window, bool ForceRemove);
    friend void CommitDockPositions(TTBDock* Dock);

    void BackgroundChanged();
    void WatchParent(QWidget* parent);

    std::vector<TTBCustomDockableWindow*> FDockList;
    std::vector<TTBCustomDockableWindow*> FVisibleList;
    int FArrangeLock = 0;
    bool FArrangePending = false;
    bool FCommitPositions = false;
    int FBoundLineWidth = 0, FBoundLineHeight = 0;
    bool FAllowDrag = true;
    TTBBasicBackground* FBackground = nullptr;
    bool FBackgroundOnToolbars = true;
    TTBDockBoundLines FBoundLines;
    bool FFixAlign = false;
    bool FLimitToOneRow = false;
    TTBDockPosition FPosition = dpTop;
    QWidget* FWatchedParent = nullptr;
};

void UpdateDockList(TTBDock* Dock, bool Add, TTBCustomDockableWindow* Window);
void UpdateVisibleList(TTBDock* Dock, TTBCustomDockableWindow* Window, bool ForceRemove);
void CommitDockPositions(TTBDock* Dock);

// Places the docks among a form's children as alignment does (top ones from the top in
// their order, then bottom, left, right) and answers what is left for the client.
gui::TRect AlignDocks(QWidget* Form);

} // namespace toolbar

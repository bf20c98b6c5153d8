#pragma once
// The small tool window that holds one floating dockable window. It never takes the
// focus: it paints its own frame, small caption and close button, answers hit tests for
// them and for its sizing edges, hands caption and edge drags to the window's loops, and
// keeps its form looking active. Closing it closes the form.
//
// Threads: the GUI thread only.
#include "platform/gui/Component.h"
#include "platform/gui/Window.h"

#include <QPoint>
#include <QPointer>

class QMouseEvent;

namespace toolbar {

class TTBCustomDockableWindow;

// Tells a second left press, soon enough and near enough to the first, as a double click,
// also when a drag loop took the first release and the toolkit then reports a plain press.
// A double-click event that follows such a press is not a second one.
class TTBDoubleClickTracker {
public:
    bool IsDoubleClick(const QMouseEvent* event);
    // A drag between the presses: the next press starts afresh.
    void Disarm() { FArmed = false; }

private:
    quint64 FTime = 0;
    QPoint FPos;
    bool FArmed = false;
    bool FSwallowNext = false;
};


// DrawNCArea parts.
constexpr unsigned twrdBorder = 0x1, twrdCaption = 0x2, twrdCloseButton = 0x4, twrdAll = 0x7;

class TTBFloatingWindowParent : public gui::ComponentOf<gui::Window> {
public:
    TTBFloatingWindowParent(gui::Component* AOwner, TTBCustomDockableWindow* Window, QWidget* ParentForm);
    ~TTBFloatingWindowParent() override;

    // Paints the chosen parts of the frame (canvas origin at the window's top-left).
    virtual void DrawNCArea(gui::Canvas& Canvas, unsigned RedrawWhat);
    // Asked before the drag loop moves the window to NewRect (screen coordinates); may change
    // where it goes. The toolkit cannot veto a move, so the loop asks first.
    virtual void AdjustFloatingPosition(gui::TRect& NewRect) { (void)NewRect; }

    gui::TRect CaptionRect(bool InWindowCoords, bool ExcludeCloseButton) const;
    gui::TRect CloseButtonRect(bool InWindowCoords) const;
    int NCHitTest(gui::TPoint windowPoint) const override;

    TTBCustomDockableWindow* DockableWindow() const { return FDockableWindow; }
    QWidget* ParentForm() const { return FParentForm; }
    void SetParentForm(QWidget* Form);
    bool CloseButtonDown() const { return FCloseButtonDown; }
    bool ShouldShow() const { return FShouldShow; }
    void SetShouldShow(bool Value) { FShouldShow = Value; }
    // Shows or hides as ShouldShow says, never activating.
    void ShowingChanged();
    // Repaints parts of the frame.
    void RedrawNC(unsigned RedrawWhat);
    // Sizes the window so its client area is W x H.
    void SetClientSize(int W, int H);
    // The frame's thickness changed (ShowCaption, Resizable).
    void FrameChanged() { gui::Window::FrameChanged(); }

protected:
    gui::TRect NCCalcSize(const gui::TRect& windowRect) const override;
    void NCPaint(gui::Canvas& canvas) override;
    void NCMouseEvent(QMouseEvent* event, int hitCode) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TTBCustomDockableWindow;
    friend class WindowDrag;
    void Detach();

    TTBCustomDockableWindow* FDockableWindow = nullptr;
    QPointer<QWidget> FParentForm;
    TTBDoubleClickTracker FClicks;
    bool FCloseButtonDown = false;
    bool FShouldShow = false;
    unsigned FRedrawWhat = twrdAll;
};

TTBFloatingWindowParent* CreateFloatingWindowParent(TTBCustomDockableWindow* Window);

} // namespace toolbar

#include "toolbar/ModalHandler.h"

#include "platform/gui/Control.h"
#include "platform/gui/Window.h"
#include "platform/gui/core/Keys.h"
#include "toolbar/Animation.h"
#include "toolbar/Popup.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"

#include <QApplication>
#include <QHelpEvent>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace toolbar {
namespace {

std::function<void()> g_beep;

void beep() { MenuBeep(); }

std::vector<TTBView*> openChain(TTBView* root)
{
    std::vector<TTBView*> chain;
    for (TTBView* v = root; v; v = v->OpenPopupView())
        chain.push_back(v);
    return chain;
}

TTBView* deepest(TTBView* root) { return openChain(root).back(); }

// A popup window whose view descends from the loop's root view.
bool isLoopPopup(QWidget* w, TTBView* root)
{
    auto* popup = w ? dynamic_cast<TTBPopupWindow*>(w->window()) : nullptr;
    if (!popup)
        return false;
    for (TTBView* v = popup->View(); v; v = v->ParentView())
        if (v == root)
            return true;
    return false;
}

QWidget* activeForm()
{
    QWidget* w = QApplication::activeWindow();
    return IsPopupWindow(w) ? nullptr : w;
}

void updateAllSelections(TTBView* root, QPoint screen, bool canSelect)
{
    const std::vector<TTBView*> chain = openChain(root);
    for (TTBView* v : chain)
        if (v->PressActive()) {
            v->HandleMouseMove(screen, canSelect);
            return;
        }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->HandleMouseMove(screen, canSelect);
}

struct Target {
    TTBView* view = nullptr;
    TTBItemViewer* viewer = nullptr;
};

Target findTarget(TTBView* root)
{
    const std::vector<TTBView*> chain = openChain(root);
    for (TTBView* v : chain)
        if (v->PressActive())
            return {v, v->Selected()};
    for (TTBView* v : chain) {
        if (v->Selected() && v->MouseOverSelected())
            return {v, v->Selected()};
        if (v->State & vsMouseInView)
            return {v, nullptr};
    }
    return {};
}

unsigned shiftState(Qt::KeyboardModifiers m)
{
    unsigned s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    return s;
}

} // namespace

void SetMenuBeep(std::function<void()> beepFn) { g_beep = std::move(beepFn); }

void MenuBeep()
{
    if (g_beep)
        g_beep();
    else
        QApplication::beep();
}

TTBModalHandler::TTBModalHandler(QWidget* existingWindow) : FWnd(existingWindow)
{
    SetLastMessagePos(QCursor::pos());
    // Text being composed is committed: the loop takes the keys from here on.
    if (QInputMethod* im = QGuiApplication::inputMethod())
        im->commit();
    FLoop.SetCapture();
    // The arrow while tracking, whatever the widget under the pointer asks for.
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    if (TTBAccessibilitySink* sink = AccessibilitySink())
        sink->MenuStart(FWnd);
}

TTBModalHandler::~TTBModalHandler()
{
    FLoop.ReleaseCapture();
    QGuiApplication::restoreOverrideCursor();
    if (TTBAccessibilitySink* sink = AccessibilitySink())
        sink->MenuEnd(FWnd);
}

void TTBModalHandler::setHint(const QString& hint)
{
    if (hint == FHint)
        return;
    FHint = hint;
    gui::setApplicationHint(hint);
}

namespace {

// One run of the menu loop: its state, and one handler per event the grab brings.
class MenuLoop final {
public:
    MenuLoop(gui::ModalLoop& Loop, TTBView* Root, bool TrackRightButton, std::function<void(const QString&)> SetHint)
        : FLoop(Loop), FRoot(Root), FTrackRight(TrackRightButton), FSetHint(std::move(SetHint))
    {
        // Tool tips of the selection under the pointer, as the application would show them
        // after the pointer rests: the window of the deepest view answers the request.
        FHintTimer.setSingleShot(true);
        QObject::connect(&FHintTimer, &QTimer::timeout, [this] {
            if (!FHintWindow)
                return;
            QHelpEvent request(QEvent::ToolTip, FHintWindow->mapFromGlobal(FHintAt), FHintAt);
            QCoreApplication::sendEvent(FHintWindow, &request);
        });
    }

    void Run(bool startWithPress, bool startWithExecute, bool noPriority)
    {
        bool leave = false;
        FLoop.Guard([&] {
            if (startWithPress) {
                if (TTBItemViewer* sel = FRoot->Selected()) {
                    const QPoint p = sel->ScreenToClient(LastMessagePos());
                    sel->HandleMouseDown(false, p.x(), p.y(), FDownOnMenu);
                }
                leave = FRoot->IsModalEnding();
                FDownOnMenu = false;
            } else if (startWithExecute) {
                FRoot->ExecuteSelected(!noPriority);
                leave = FRoot->IsModalEnding();
            }
        });
        FStartActive = activeForm();
        if (!leave && StillTracking())
            FLoop.Exec([this](QObject*, QEvent* e) { return Handle(e); });
    }

    void CancelHint()
    {
        FHintTimer.stop();
        QToolTip::hideText();
    }

private:
    bool Handle(QEvent* e)
    {
        switch (e->type()) {
        case QEvent::ContextMenu:
        case QEvent::WhatsThis:
        case QEvent::QueryWhatsThis:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::KeyRelease:
            CancelHint();
            return true;
        case QEvent::KeyPress:
            CancelHint();
            HandleKey(static_cast<QKeyEvent*>(e));
            break;
        case QEvent::MouseMove:
            HandleMove(static_cast<QMouseEvent*>(e));
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            CancelHint();
            HandlePress(static_cast<QMouseEvent*>(e));
            break;
        case QEvent::MouseButtonRelease:
            HandleRelease(static_cast<QMouseEvent*>(e));
            break;
        case QEvent::Wheel:
            HandleWheel(static_cast<QWheelEvent*>(e));
            break;
        default:
            if (!StillTracking())
                FLoop.Quit();
            return false;
        }
        AfterEach();
        return true;
    }

    bool TrackedButtonDown() const
    {
        const Qt::MouseButtons b = QGuiApplication::mouseButtons();
        return (b & Qt::LeftButton) || (FTrackRight && (b & Qt::RightButton));
    }

    bool StillTracking() const
    {
        return FLoop.HasCapture() && activeForm() == FStartActive && !FRoot->IsModalEnding();
    }

    void AfterEach()
    {
        if (!StillTracking())
            FLoop.Quit();
        else
            FLoop.Guard([this] { UpdateHint(); });
    }

    void HandleChar(const QString& text)
    {
        if (text.isEmpty() || text.at(0) < QChar(' ') || TrackedButtonDown())
            return;
        TTBView* v = deepest(FRoot);
        bool unique = false;
        if (TTBItemViewer* hit = v->FindAccelerator(v->Selected(), text, unique, false)) {
            v->Select(hit, false);
            v->ScrollSelectedIntoView();
            if (unique)
                v->ExecuteSelected(true);
        } else if ((text == QLatin1String(" ") || text == QLatin1String("-")) && v == FRoot && FRoot->IsToolbar()
                   && activeForm()) {
            FRoot->EndModalWithSystemMenu(activeForm(), text.at(0));
        } else {
            beep();
        }
    }

    void HandleKey(QKeyEvent* ke)
    {
        // Alt alone leaves the menu bar as it entered it.
        int key = ke->key() == Qt::Key_Alt ? gui::VK_MENU : gui::vkFromQtKey(ke->key());
        if (TrackedButtonDown() && key != gui::VK_F1)
            return;
        const unsigned shift = shiftState(ke->modifiers());
        TTBView* v = deepest(FRoot);
        if (TTBItemViewer* sel = v->Selected())
            sel->HandleKeyDown(key, shift);
        if (key)
            v->ViewKeyDown(key, shift);
        if (FRoot->IsModalEnding())
            return;
        if (key)
            HandleChar(ke->text());
    }

    // A press outside the loop's windows, or on the bar where no clickable item is, ends
    // the loop and goes on to what lies there.
    bool PressLeaves(QPoint gp, Qt::MouseButton button)
    {
        QWidget* under = WindowFromPoint(gp);
        if (isLoopPopup(under, FRoot))
            return false;
        if (FRoot->IsPopup() || under != FRoot->Window())
            return true;
        gui::Window* rw = FRoot->Window();
        const QPoint wp = rw->mapFromGlobal(gp);
        if (!gui::PtInRect(rw->ClientBounds(), gui::TPoint::fromQPoint(wp)))
            return true;
        if (button != Qt::LeftButton)
            return false;
        updateAllSelections(FRoot, gp, true);
        TTBItemViewer* s = FRoot->Selected();
        return !s || !FRoot->MouseOverSelected() || (s->Item()->ItemStyle() & tbisNoClick);
    }

    void HandlePress(QMouseEvent* me)
    {
        const QPoint gp = me->globalPosition().toPoint();
        const Qt::MouseButton button = me->button();
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return;
        if (PressLeaves(gp, button)) {
            FLoop.LeaveWithPress(*me);
            return;
        }
        if (button == Qt::RightButton && !FTrackRight)
            return;
        FDownOnMenu = false;
        FRoot->State &= ~vsIgnoreFirstRelease;
        updateAllSelections(FRoot, gp, true);
        const Target t = findTarget(FRoot);
        if (t.viewer) {
            const QPoint p = t.viewer->ScreenToClient(gp);
            t.viewer->HandleMouseDown(me->type() == QEvent::MouseButtonDblClick, p.x(), p.y(), FDownOnMenu);
        }
        FLastMousePos = gp;
        SetLastMessagePos(gp);
    }

    void HandleRelease(QMouseEvent* me)
    {
        if (me->button() != Qt::LeftButton && !(FTrackRight && me->button() == Qt::RightButton))
            return;
        const QPoint gp = me->globalPosition().toPoint();
        updateAllSelections(FRoot, gp, false);
        const Target t = findTarget(FRoot);
        if (t.viewer) {
            const QPoint p = t.viewer->ScreenToClient(gp);
            t.viewer->HandleMouseUp(p.x(), p.y(), FDownOnMenu);
        } else if (!t.view || (t.view == FRoot && FRoot->IsToolbar())) {
            if (FRoot->State & vsIgnoreFirstRelease)
                FRoot->State &= ~vsIgnoreFirstRelease;
            else
                FRoot->EndModal();
        }
    }

    void RefreshHint(QPoint gp)
    {
        updateAllSelections(FRoot, gp, true);
        const std::vector<TTBView*> chain = openChain(FRoot);
        TTBView* v = chain.back();
        TTBItemViewer* sel = v->Selected();
        const bool pressed = std::any_of(chain.begin(), chain.end(), [](TTBView* c) { return c->PressActive(); });
        if (!sel || pressed || !v->Window() ||
            !((v->Style & vstShowAllHints) || sel->Item()->EffectiveOptions().contains(tboShowHint))) {
            CancelHint();
            return;
        }
        v->Window()->repaint();
        FHintWindow = v->Window();
        FHintAt = gp;
        FHintTimer.start(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    }

    void HandleMove(QMouseEvent* me)
    {
        const QPoint gp = me->globalPosition().toPoint();
        SetLastMessagePos(gp);
        NotePointerPos(gp);
        if (!FLastMousePos || *FLastMousePos != gp) {
            FLastMousePos = gp;
            FLoop.Guard([&] { RefreshHint(gp); });
        }
        const Target t = findTarget(FRoot);
        if (t.viewer) {
            const QPoint p = t.viewer->ScreenToClient(gp);
            t.viewer->HandleMouseMove(p.x(), p.y());
        }
    }

    void HandleWheel(QWheelEvent* we)
    {
        const QPoint gp = we->globalPosition().toPoint();
        const int delta = we->angleDelta().y();
        if (delta == 0)
            return;
        const Target t = findTarget(FRoot);
        bool handled = false;
        if (t.viewer) {
            const QPoint p = t.viewer->ScreenToClient(gp);
            t.viewer->HandleMouseWheel(delta, p.x(), p.y(), handled);
        }
        if (!handled && t.view && t.view->Window()) {
            gui::Window* w = t.view->Window();
            const QPoint cp = w->windowToClient(w->mapFromGlobal(gp));
            t.view->ViewMouseWheel(delta, cp.x(), cp.y());
        }
    }

    // The status line shows the long hint of the selection of the deepest view that has one.
    void UpdateHint()
    {
        QString hint;
        const std::vector<TTBView*> chain = openChain(FRoot);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (TTBItemViewer* sel = (*it)->Selected()) {
                hint = gui::GetLongHint(sel->Item()->Hint());
                break;
            }
        FSetHint(hint);
    }

    gui::ModalLoop& FLoop;
    TTBView* const FRoot;
    const bool FTrackRight;
    std::function<void(const QString&)> FSetHint;
    bool FDownOnMenu = false;
    std::optional<QPoint> FLastMousePos;
    QWidget* FStartActive = nullptr;
    QTimer FHintTimer;
    QPointer<gui::Window> FHintWindow;
    QPoint FHintAt;
};

} // namespace

void TTBModalHandler::RunMenuLoop(TTBView* root, bool startWithPress, bool startWithExecute, bool noPriority,
                                  bool trackRightButton)
{
    root->DoneActionData = {};
    root->ValidatePositions();
    FLoop.OnCaptureLost = [root] { root->EndModal(); };
    MenuLoop loop(FLoop, root, trackRightButton, [this](const QString& hint) { setHint(hint); });
    loop.Run(startWithPress, startWithExecute, noPriority);

    // Leaving, also after an exception in a view.
    loop.CancelHint();
    root->SetPressActive(false);
    setHint(QString());
    FLoop.OnCaptureLost = nullptr;
    FLoop.ReleaseCapture();
    FLoop.ReplayPress();
    FLoop.RethrowStashed();
}

} // namespace toolbar

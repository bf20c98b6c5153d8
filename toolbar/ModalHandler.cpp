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

void TTBModalHandler::RunMenuLoop(TTBView* root, bool startWithPress, bool startWithExecute, bool noPriority,
                                  bool trackRightButton)
{
    bool downOnMenu = false;
    std::optional<QPoint> lastMousePos;
    root->DoneActionData = {};
    root->ValidatePositions();
    FLoop.OnCaptureLost = [root] { root->EndModal(); };

    const auto trackedButtonDown = [trackRightButton] {
        const Qt::MouseButtons b = QGuiApplication::mouseButtons();
        return (b & Qt::LeftButton) || (trackRightButton && (b & Qt::RightButton));
    };

    bool leave = false;
    FLoop.Guard([&] {
        if (startWithPress) {
            if (TTBItemViewer* sel = root->Selected()) {
                const QPoint p = sel->ScreenToClient(LastMessagePos());
                sel->HandleMouseDown(false, p.x(), p.y(), downOnMenu);
            }
            leave = root->IsModalEnding();
            downOnMenu = false;
        } else if (startWithExecute) {
            root->ExecuteSelected(!noPriority);
            leave = root->IsModalEnding();
        }
    });
    QWidget* const startActive = activeForm();
    const auto stillTracking = [&] {
        return FLoop.HasCapture() && activeForm() == startActive && !root->IsModalEnding();
    };

    const auto handleChar = [&](const QString& text) {
        if (text.isEmpty() || text.at(0) < QChar(' ') || trackedButtonDown())
            return;
        TTBView* v = deepest(root);
        bool unique = false;
        if (TTBItemViewer* hit = v->FindAccelerator(v->Selected(), text, unique, false)) {
            v->Select(hit, false);
            v->ScrollSelectedIntoView();
            if (unique)
                v->ExecuteSelected(true);
        } else if ((text == QLatin1String(" ") || text == QLatin1String("-")) && v == root && root->IsToolbar()
                   && activeForm()) {
            root->EndModalWithSystemMenu(activeForm(), text.at(0));
        } else {
            beep();
        }
    };

    const auto handleKey = [&](QKeyEvent* ke) {
        // Alt alone leaves the menu bar as it entered it.
        int key = ke->key() == Qt::Key_Alt ? gui::VK_MENU : gui::vkFromQtKey(ke->key());
        if (trackedButtonDown() && key != gui::VK_F1)
            return;
        const unsigned shift = shiftState(ke->modifiers());
        TTBView* v = deepest(root);
        if (TTBItemViewer* sel = v->Selected())
            sel->HandleKeyDown(key, shift);
        if (key)
            v->ViewKeyDown(key, shift);
        if (root->IsModalEnding())
            return;
        if (key)
            handleChar(ke->text());
    };

    const auto handlePress = [&](QMouseEvent* me) {
        const QPoint gp = me->globalPosition().toPoint();
        const Qt::MouseButton button = me->button();
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return;
        QWidget* under = WindowFromPoint(gp);
        if (!isLoopPopup(under, root)) {
            bool out = root->IsPopup() || under != root->Window();
            if (!out) {
                gui::Window* rw = root->Window();
                const QPoint wp = rw->mapFromGlobal(gp);
                if (!gui::PtInRect(rw->ClientBounds(), gui::TPoint::fromQPoint(wp))) {
                    out = true;
                } else if (button == Qt::LeftButton) {
                    updateAllSelections(root, gp, true);
                    TTBItemViewer* s = root->Selected();
                    out = !s || !root->MouseOverSelected() || (s->Item()->ItemStyle() & tbisNoClick);
                }
            }
            if (out) {
                FLoop.LeaveWithPress(*me);
                return;
            }
        }
        if (button == Qt::RightButton && !trackRightButton)
            return;
        downOnMenu = false;
        root->State &= ~vsIgnoreFirstRelease;
        updateAllSelections(root, gp, true);
        const Target t = findTarget(root);
        if (t.viewer) {
            const QPoint p = t.viewer->ScreenToClient(gp);
            t.viewer->HandleMouseDown(me->type() == QEvent::MouseButtonDblClick, p.x(), p.y(), downOnMenu);
        }
        lastMousePos = gp;
        SetLastMessagePos(gp);
    };

    const auto handleRelease = [&](QMouseEvent* me) {
        if (me->button() != Qt::LeftButton && !(trackRightButton && me->button() == Qt::RightButton))
            return;
        const QPoint gp = me->globalPosition().toPoint();
        updateAllSelections(root, gp, false);
        const Target t = findTarget(root);
        if (t.viewer) {
            const QPoint p = t.viewer->ScreenToClient(gp);
            t.viewer->HandleMouseUp(p.x(), p.y(), downOnMenu);
        } else if (!t.view || (t.view == root && root->IsToolbar())) {
            if (root->State & vsIgnoreFirstRelease)
                root->State &= ~vsIgnoreFirstRelease;
            else
                root->EndModal();
        }
    };

    // Tool tips of the selection under the pointer, as the application would show them after
    // the pointer rests: the window of the deepest view answers the request.
    QTimer hintTimer;
    hintTimer.setSingleShot(true);
    QPointer<gui::Window> hintWindow;
    QPoint hintAt;
    QObject::connect(&hintTimer, &QTimer::timeout, [&] {
        if (!hintWindow)
            return;
        QHelpEvent request(QEvent::ToolTip, hintWindow->mapFromGlobal(hintAt), hintAt);
        QCoreApplication::sendEvent(hintWindow, &request);
    });
    const auto cancelHint = [&] {
        hintTimer.stop();
        QToolTip::hideText();
    };
    const auto refreshHint = [&](QPoint gp) {
        updateAllSelections(root, gp, true);
        const std::vector<TTBView*> chain = openChain(root);
        TTBView* v = chain.back();
        TTBItemViewer* sel = v->Selected();
        const bool pressed = std::any_of(chain.begin(), chain.end(), [](TTBView* c) { return c->PressActive(); });
        if (!sel || pressed || !v->Window() ||
            !((v->Style & vstShowAllHints) || sel->Item()->EffectiveOptions().contains(tboShowHint))) {
            cancelHint();
            return;
        }
        v->Window()->repaint();
        hintWindow = v->Window();
        hintAt = gp;
        hintTimer.start(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    };

    const auto handleMove = [&](QMouseEvent* me) {
        const QPoint gp = me->globalPosition().toPoint();
        SetLastMessagePos(gp);
        NotePointerPos(gp);
        if (!lastMousePos || *lastMousePos != gp) {
            lastMousePos = gp;
            FLoop.Guard([&] { refreshHint(gp); });
        }
        const Target t = findTarget(root);
        if (t.viewer) {
            const QPoint p = t.viewer->ScreenToClient(gp);
            t.viewer->HandleMouseMove(p.x(), p.y());
        }
    };

    const auto handleWheel = [&](QWheelEvent* we) {
        const QPoint gp = we->globalPosition().toPoint();
        const int delta = we->angleDelta().y();
        if (delta == 0)
            return;
        const Target t = findTarget(root);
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
    };

    // The status line shows the long hint of the selection of the deepest view that has one.
    const auto updateHint = [&] {
        QString hint;
        const std::vector<TTBView*> chain = openChain(root);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (TTBItemViewer* sel = (*it)->Selected()) {
                hint = gui::GetLongHint(sel->Item()->Hint());
                break;
            }
        setHint(hint);
    };

    const auto afterEach = [&] {
        if (!stillTracking())
            FLoop.Quit();
        else
            FLoop.Guard(updateHint);
    };

    if (!leave && stillTracking()) {
        FLoop.Exec([&](QObject*, QEvent* e) {
            switch (e->type()) {
            case QEvent::ContextMenu:
            case QEvent::WhatsThis:
            case QEvent::QueryWhatsThis:
            case QEvent::Shortcut:
            case QEvent::ShortcutOverride:
                return true;
            case QEvent::KeyRelease:
                cancelHint();
                return true;
            case QEvent::KeyPress:
                cancelHint();
                handleKey(static_cast<QKeyEvent*>(e));
                break;
            case QEvent::MouseMove:
                handleMove(static_cast<QMouseEvent*>(e));
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                cancelHint();
                handlePress(static_cast<QMouseEvent*>(e));
                break;
            case QEvent::MouseButtonRelease:
                handleRelease(static_cast<QMouseEvent*>(e));
                break;
            case QEvent::Wheel:
                handleWheel(static_cast<QWheelEvent*>(e));
                break;
            default:
                if (!stillTracking())
                    FLoop.Quit();
                return false;
            }
            afterEach();
            return true;
        });
    }

    // Leaving, also after an exception in a view.
    cancelHint();
    root->SetPressActive(false);
    setHint(QString());
    FLoop.OnCaptureLost = nullptr;
    FLoop.ReleaseCapture();
    FLoop.ReplayPress();
    FLoop.RethrowStashed();
}

} // namespace toolbar

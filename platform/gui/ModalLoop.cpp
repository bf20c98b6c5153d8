#include "platform/gui/ModalLoop.h"

#include "platform/gui/Platform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace gui {
namespace {

QPointer<QWidget> g_anchor;

bool isPress(const QEvent* e)
{
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
}

int g_running = 0;

// Keys still down when a loop ended, with the hook that drops their repeats and releases.
struct HeldKeys {
    std::vector<int> keys;
    AppHooks::Handle hook;
};
HeldKeys& heldAfterLoops()
{
    static HeldKeys held;
    return held;
}

void dropHeldKeys(const std::vector<int>& keys)
{
    HeldKeys& held = heldAfterLoops();
    for (int k : keys)
        if (std::find(held.keys.begin(), held.keys.end(), k) == held.keys.end())
            held.keys.push_back(k);
    if (held.keys.empty() || held.hook)
        return;
    held.hook = AppHooks::instance().addHook([](QObject*, QEvent* event) {
        const QEvent::Type t = event->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride)
            return false;
        const auto* ke = static_cast<const QKeyEvent*>(event);
        HeldKeys& h = heldAfterLoops();
        const auto it = std::find(h.keys.begin(), h.keys.end(), ke->key());
        if (it == h.keys.end())
            return false;
        // Pressed anew: its release went somewhere we could not see, and this press is the user's.
        const bool fresh = t != QEvent::KeyRelease && !ke->isAutoRepeat();
        if (fresh || (t == QEvent::KeyRelease && !ke->isAutoRepeat())) {
            h.keys.erase(it);
            // The hook goes once the event is through (not from inside the filter that runs it).
            if (h.keys.empty())
                QTimer::singleShot(0, qApp, [] {
                    if (heldAfterLoops().keys.empty())
                        heldAfterLoops().hook.reset();
                });
        }
        return !fresh;
    });
}

} // namespace

QWidget* ModalLoop::anchor()
{
    if (!g_anchor) {
        auto* w = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                                           | Qt::X11BypassWindowManagerHint);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        w->setObjectName(QStringLiteral("gui_capture_anchor"));
        w->setGeometry(-10, -10, 1, 1);
        w->show();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, w, &QObject::deleteLater);
        g_anchor = w;
    }
    return g_anchor;
}

ModalLoop::ModalLoop() = default;

ModalLoop::~ModalLoop()
{
    FRouter.reset();
    ReleaseCapture();
}

bool ModalLoop::SetCapture()
{
    QWidget* a = anchor();
    FCapture = true;
    FLost = false;
    a->grabMouse();
    bool ok = QWidget::mouseGrabber() == a;
    if (ok && Platform::hasPointerGrab() && a->windowHandle())
        ok = a->windowHandle()->setMouseGrabEnabled(true);
    if (!ok)
        lose();
    return ok;
}

void ModalLoop::ReleaseCapture()
{
    if (!FCapture)
        return;
    FCapture = false;
    if (g_anchor && QWidget::mouseGrabber() == g_anchor)
        g_anchor->releaseMouse();
}

void ModalLoop::lose()
{
    if (FLost)
        return;
    FLost = true;
    if (OnCaptureLost)
        Guard(OnCaptureLost);
    Quit();
}

bool ModalLoop::watch(QObject* receiver, QEvent* event)
{
    if (FCapture && !FLost) {
        switch (event->type()) {
        case QEvent::WindowBlocked:
            lose();
            break;
        case QEvent::ApplicationStateChange:
            if (QGuiApplication::applicationState() != Qt::ApplicationActive)
                lose();
            break;
        default:
            if (QWidget::mouseGrabber() != g_anchor)
                lose();
            break;
        }
    }
    (void)receiver;
    return false;
}

int ModalLoop::RunningCount() { return g_running; }

void ModalLoop::Exec(Router router)
{
    if (FQuit)
        return;
    FRouter = AppHooks::instance().pushRouter([this, router = std::move(router)](QObject* receiver, QEvent* event) {
        watch(receiver, event);
        noteKey(event);
        if (FQuit) {
            // Input that arrives after the decision to leave still belongs to the loop.
            return event->spontaneous() && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
                                            || event->type() == QEvent::ShortcutOverride);
        }
        bool consumed = false;
        Guard([&] { consumed = router(receiver, event); });
        return consumed;
    });
    FRunning = true;
    ++g_running;
    FLoop.exec();
    --g_running;
    FRunning = false;
    FRouter.reset();
    dropHeldKeys(std::exchange(FHeldKeys, {}));
}

void ModalLoop::noteKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return;
    const auto* ke = static_cast<const QKeyEvent*>(event);
    if (ke->isAutoRepeat() || ke->key() == 0)
        return;
    const auto it = std::find(FHeldKeys.begin(), FHeldKeys.end(), ke->key());
    if (event->type() == QEvent::KeyPress && it == FHeldKeys.end())
        FHeldKeys.push_back(ke->key());
    else if (event->type() == QEvent::KeyRelease && it != FHeldKeys.end())
        FHeldKeys.erase(it);
}

void ModalLoop::Quit()
{
    FQuit = true;
    if (FRunning)
        FLoop.exit();
}

void ModalLoop::Stash(std::exception_ptr e)
{
    if (!FStashed)
        FStashed = std::move(e);
    Quit();
}

void ModalLoop::RethrowStashed()
{
    if (FStashed)
        std::rethrow_exception(std::exchange(FStashed, nullptr));
}

void ModalLoop::LeaveWithPress(const QMouseEvent& press)
{
    if (isPress(&press))
        FPress = Press{press.globalPosition().toPoint(), press.button(), press.buttons(), press.modifiers(),
                       press.type() == QEvent::MouseButtonDblClick};
    Quit();
}

void ModalLoop::ReplayPress()
{
    if (!FPress)
        return;
    const Press p = *std::exchange(FPress, std::nullopt);
    QWidget* target = QApplication::widgetAt(p.global);
    if (!target)
        return;
    const QPoint local = target->mapFromGlobal(p.global);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, QPointF(local), QPointF(p.global),
                                                        p.button, p.buttons, p.modifiers));
}

} // namespace gui

#include "platform/gui/ModalLoop.h"

#include "platform/gui/Platform.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace gui {
namespace {

QPointer<QWidget> g_anchor;

bool isPress(const QEvent* e)
{
    return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
}

int g_running = 0;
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

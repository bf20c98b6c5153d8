#include "platform/gui/Platform.h"

#include "platform/gui/x11/X11.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace gui::Platform {

bool isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool isXWayland()
{
    return isX11() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

bool hasGlobalPositions()
{
    return isX11() && !isXWayland();
}

bool hasPointerGrab()
{
    return isX11();
}

bool canGrabScreen()
{
    return isX11() && !isXWayland();
}

bool compositorActive()
{
    return isX11() && x11::compositorActive();
}

bool hasGlobalKeyGrabs()
{
    return isX11() && !isXWayland();
}

void activateForUser(QWidget* window)
{
    window->activateWindow();
    if (isX11() && window->isVisible())
        x11::activateWindow(window->winId());
}

bool shownNormally(QWidget* window)
{
    return isX11() && window->isVisible() && x11::windowManagerState(window->winId()) == 1;
}

bool startSystemMove(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    return handle && handle->startSystemMove();
}

void endSystemMove(QWidget* window)
{
    // A release that reached us came before the window manager took the pointer: it would
    // wait for another one, and the window would follow the pointer until the next click.
    if (isX11() && window->windowHandle())
        x11::cancelMoveResize(window->windowHandle()->winId());
}

void setWindowOpacity(QWidget* window, double level)
{
    window->setWindowOpacity(level);
    if (!isX11() || !window->windowHandle())
        return;
    x11::sendWindowOpacity(window->windowHandle()->winId(), window->windowOpacity() >= 1.0);
}

} // namespace gui::Platform

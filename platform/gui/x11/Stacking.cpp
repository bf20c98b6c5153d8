#include "platform/gui/x11/X11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace gui::x11 {

bool stackBelow(std::uintptr_t window, std::uintptr_t sibling)
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = app ? app->connection() : nullptr;
    if (!c || !window || !sibling)
        return false;
    const std::uint32_t values[] = {std::uint32_t(sibling), XCB_STACK_MODE_BELOW};
    const xcb_void_cookie_t cookie = xcb_configure_window_checked(
        c, xcb_window_t(window), XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    xcb_generic_error_t* error = xcb_request_check(c, cookie);
    const bool ok = !error;
    std::free(error);
    return ok;
}

} // namespace gui::x11

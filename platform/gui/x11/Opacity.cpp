#include "platform/gui/x11/X11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace gui::x11 {

void sendWindowOpacity(std::uintptr_t window, bool opaque)
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = app ? app->connection() : nullptr;
    if (!c)
        return;
    if (opaque && window) {
        static const char name[] = "_NET_WM_WINDOW_OPACITY";
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
        if (reply) {
            xcb_delete_property(c, xcb_window_t(window), reply->atom);
            std::free(reply);
        }
    }
    xcb_flush(c);
}

} // namespace gui::x11

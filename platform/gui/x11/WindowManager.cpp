#include "platform/gui/x11/X11.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace gui::x11 {
namespace {

xcb_connection_t* connection()
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name)
{
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.constData()), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

// A property of a window as bytes (at most 64 KB); empty when it has none of that type.
QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, 16384), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

} // namespace

QString windowManagerName()
{
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    if (!screens.rem)
        return {};
    // The manager's check window names it; a stale check window (the manager gone) does not
    // point at itself.
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const QByteArray fromRoot = property(c, screens.data->root, check, XCB_ATOM_WINDOW);
    if (fromRoot.size() < 4)
        return {};
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, fromRoot.constData(), sizeof window);
    if (property(c, window, check, XCB_ATOM_WINDOW) != fromRoot)
        return {};
    return QString::fromUtf8(property(c, window, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING")));
}

void setWindowTypes(std::uintptr_t window, const QList<QByteArray>& types)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    std::vector<xcb_atom_t> atoms;
    for (const QByteArray& type : types)
        atoms.push_back(atom(c, "_NET_WM_WINDOW_TYPE_" + type));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, xcb_window_t(window), atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, std::uint32_t(atoms.size()), atoms.data());
    xcb_flush(c);
}

} // namespace gui::x11

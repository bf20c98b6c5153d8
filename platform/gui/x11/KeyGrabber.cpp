#include "platform/gui/x11/X11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <map>
#include <vector>

Q_LOGGING_CATEGORY(lcX11, "mureld.gui.x11")

namespace gui::x11 {
namespace {

constexpr std::uint32_t kNumLockSym = 0xff7f;
constexpr std::uint32_t kScrollLockSym = 0xff14;

xcb_connection_t* connection()
{
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return app ? app->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c)
{
    const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool compositorActive()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    static const char name[] = "_NET_WM_CM_S0";
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
    if (!reply)
        return false;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    auto* owner = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom), nullptr);
    const bool active = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return active;
}

bool activateWindow(std::uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return false;
    static const char name[] = "_NET_ACTIVE_WINDOW";
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
    if (!reply)
        return false;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(window);
    e.type = reply->atom;
    std::free(reply);
    // Source 2: the request comes from the user's own action (as a task bar's click does),
    // which window managers obey even against their focus-stealing rules.
    e.data.data32[0] = 2;
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    return true;
}

void cancelMoveResize(std::uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    static const char name[] = "_NET_WM_MOVERESIZE";
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
    if (!reply)
        return;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(window);
    e.type = reply->atom;
    std::free(reply);
    constexpr std::uint32_t kCancel = 11;
    e.data.data32[2] = kCancel;
    e.data.data32[3] = 1;  // the left button
    e.data.data32[4] = 1;  // asked by an application
    xcb_send_event(c, 0, rootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

int windowManagerState(std::uintptr_t window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return -1;
    static const char name[] = "WM_STATE";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof(name) - 1, name), nullptr);
    if (!atom)
        return -1;
    const xcb_atom_t wmState = atom->atom;
    std::free(atom);
    if (wmState == XCB_ATOM_NONE)
        return -1;
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(window), wmState, wmState, 0, 2), nullptr);
    if (!reply)
        return -1;
    int state = -1;
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        state = int(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
    std::free(reply);
    return state;
}

struct KeyGrabber::Private final : QAbstractNativeEventFilter {
    struct Grab {
        std::uint32_t keysym = 0;
        unsigned modifiers = 0;
        std::vector<xcb_keycode_t> keycodes;
    };

    KeyGrabber* q = nullptr;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_key_symbols_t* symbols = nullptr;
    std::map<int, Grab> grabs;
    std::uint16_t numLockMask = 0;
    std::uint16_t scrollLockMask = 0;
    // Auto-repeat shows as a release and a press with the same time stamp.
    xcb_keycode_t lastReleaseCode = 0;
    xcb_timestamp_t lastReleaseTime = 0;
    std::map<xcb_keycode_t, bool> down;

    ~Private() override
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
    }

    static std::uint16_t xMods(unsigned modifiers)
    {
        std::uint16_t m = 0;
        if (modifiers & 1)
            m |= XCB_MOD_MASK_1;
        if (modifiers & 2)
            m |= XCB_MOD_MASK_CONTROL;
        if (modifiers & 4)
            m |= XCB_MOD_MASK_SHIFT;
        return m;
    }

    void readLockMasks()
    {
        numLockMask = scrollLockMask = 0;
        auto* reply = xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
        if (!reply)
            return;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perMod = reply->keycodes_per_modifier;
        for (int mod = 0; mod < 8; ++mod) {
            for (int i = 0; i < perMod; ++i) {
                const xcb_keycode_t code = codes[mod * perMod + i];
                if (code == 0)
                    continue;
                for (int col = 0; col < 4; ++col) {
                    const xcb_keysym_t sym = xcb_key_symbols_get_keysym(symbols, code, col);
                    if (sym == kNumLockSym)
                        numLockMask = static_cast<std::uint16_t>(1u << mod);
                    if (sym == kScrollLockSym)
                        scrollLockMask = static_cast<std::uint16_t>(1u << mod);
                }
            }
        }
        std::free(reply);
    }

    std::vector<std::uint16_t> lockVariants() const
    {
        std::vector<std::uint16_t> v{0};
        for (std::uint16_t lock : {std::uint16_t(XCB_MOD_MASK_LOCK), numLockMask, scrollLockMask}) {
            if (!lock)
                continue;
            const size_t n = v.size();
            for (size_t i = 0; i < n; ++i)
                v.push_back(static_cast<std::uint16_t>(v[i] | lock));
        }
        return v;
    }

    std::uint16_t ignoredMask() const
    {
        return static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask | scrollLockMask);
    }

    void ungrabCodes(const Grab& g)
    {
        for (xcb_keycode_t code : g.keycodes)
            for (std::uint16_t lock : lockVariants())
                xcb_ungrab_key(c, code, root, static_cast<std::uint16_t>(xMods(g.modifiers) | lock));
        xcb_flush(c);
    }

    bool grabCodes(Grab& g)
    {
        g.keycodes.clear();
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, g.keysym);
        if (!codes)
            return false;
        for (xcb_keycode_t* p = codes; *p != XCB_NO_SYMBOL; ++p)
            g.keycodes.push_back(*p);
        std::free(codes);
        if (g.keycodes.empty())
            return false;
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t code : g.keycodes)
            for (std::uint16_t lock : lockVariants())
                cookies.push_back(xcb_grab_key_checked(c, 0, root, static_cast<std::uint16_t>(xMods(g.modifiers) | lock),
                                                       code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        bool ok = true;
        for (const xcb_void_cookie_t& cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
                ok = false;  // BadAccess: another client holds it
                std::free(error);
            }
        }
        if (!ok)
            ungrabCodes(g);
        return ok;
    }

    void regrabAll()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
        symbols = xcb_key_symbols_alloc(c);
        readLockMasks();
        for (auto& [id, g] : grabs)
            if (!grabCodes(g))
                qCWarning(lcX11) << "hot key" << id << "lost after a keyboard mapping change";
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || grabs.empty())
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        const std::uint8_t kind = event->response_type & 0x7f;
        if (kind == XCB_MAPPING_NOTIFY) {
            auto* mapping = reinterpret_cast<xcb_mapping_notify_event_t*>(event);
            if (mapping->request != XCB_MAPPING_POINTER) {
                for (auto& [id, g] : grabs)
                    ungrabCodes(g);
                regrabAll();
            }
            return false;
        }
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (kind == XCB_KEY_RELEASE) {
            // The modifiers are often let go before the key: a release is known by its key alone.
            const auto pressed = down.find(key->detail);
            if (pressed == down.end() || !pressed->second)
                return false;
            pressed->second = false;
            lastReleaseCode = key->detail;
            lastReleaseTime = key->time;
            return true;
        }
        const std::uint16_t state = key->state & ~ignoredMask()
                                    & (XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
        for (const auto& [id, g] : grabs) {
            if (xMods(g.modifiers) != state)
                continue;
            if (std::find(g.keycodes.begin(), g.keycodes.end(), key->detail) == g.keycodes.end())
                continue;
            const bool repeat = down[key->detail]
                                || (lastReleaseCode == key->detail && lastReleaseTime == key->time);
            down[key->detail] = true;
            if (!repeat) {
                const int fired = id;
                QMetaObject::invokeMethod(q, [q = q, fired] { emit q->activated(fired); }, Qt::QueuedConnection);
            }
            return true;
        }
        return false;
    }
};

KeyGrabber::KeyGrabber(QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->c = connection();
    if (!d->c)
        return;
    d->root = rootWindow(d->c);
    d->symbols = xcb_key_symbols_alloc(d->c);
    d->readLockMasks();
    QCoreApplication::instance()->installNativeEventFilter(d.get());
}

KeyGrabber::~KeyGrabber()
{
    if (!d->c)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(d.get());
    for (auto& [id, g] : d->grabs)
        d->ungrabCodes(g);
}

bool KeyGrabber::grab(int id, std::uint32_t keysym, unsigned modifiers)
{
    ungrab(id);
    if (!d->c || keysym == 0)
        return false;
    Private::Grab g;
    g.keysym = keysym;
    g.modifiers = modifiers & 7;
    if (!d->grabCodes(g))
        return false;
    d->grabs[id] = g;
    return true;
}

void KeyGrabber::ungrab(int id)
{
    const auto it = d->grabs.find(id);
    if (it == d->grabs.end())
        return;
    d->ungrabCodes(it->second);
    d->grabs.erase(it);
}

} // namespace gui::x11

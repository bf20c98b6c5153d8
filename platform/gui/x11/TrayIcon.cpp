#include "platform/gui/x11/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QStyleHints>
#include <QtEndian>

#include <xcb/present.h>
#include <xcb/xcb.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

Q_LOGGING_CATEGORY(lcTray, "mureld.gui.x11.tray")

namespace gui::x11 {
namespace {

constexpr std::uint32_t kDockRequest = 0;   // SYSTEM_TRAY_REQUEST_DOCK
constexpr std::uint32_t kXEmbedMapped = 1;  // XEMBED_MAPPED
constexpr qint64 kHoverMs = 700;            // the pointer rests this long before the tip shows
constexpr int kMaxSide = 256;
// The server is handed this much of an animation at once, and more this long before it ends.
constexpr qint64 kBatchMs = 30000;
constexpr qint64 kRefillMs = 3000;
constexpr int kCalibrationWaitMs = 1000;

qint64 nowMs()
{
    return QDeadlineTimer::current().deadline();
}

template <typename Reply>
struct Freed {
    Reply* p;
    explicit Freed(Reply* r) : p(r) {}
    ~Freed() { std::free(p); }
    Freed(const Freed&) = delete;
    Freed& operator=(const Freed&) = delete;
    Reply* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

} // namespace

struct TrayIcon::Private {
    TrayIcon* q = nullptr;
    QByteArray display;
    QByteArray name;
    int doubleClickMs = 400;
    int wakeFd = -1;

    // Shared with the thread, under the lock.
    std::mutex lock;
    bool quit = false;
    bool wantVisible = false;
    std::vector<QImage> newFrames;
    int newInterval = 0;
    qint64 newStart = 0;
    quint64 framesGeneration = 0;
    QSize iconSize{24, 24};
    QSize renderedSize;
    QRect shownGeometry;
    bool isDocked = false;

    std::thread thread;

    // The thread's own.
    xcb_connection_t* c = nullptr;
    const xcb_setup_t* setup = nullptr;
    xcb_screen_t* screen = nullptr;
    xcb_atom_t trayAtom = XCB_ATOM_NONE, opcodeAtom = XCB_ATOM_NONE, visualAtom = XCB_ATOM_NONE,
               xembedInfoAtom = XCB_ATOM_NONE, managerAtom = XCB_ATOM_NONE, netWmNameAtom = XCB_ATOM_NONE,
               utf8Atom = XCB_ATOM_NONE;
    xcb_window_t manager = XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    // The icon's picture, a child of the docked window: a new one drops what was queued on the old.
    xcb_window_t canvas = XCB_WINDOW_NONE;
    xcb_visualid_t visual = XCB_NONE;
    std::uint8_t depth = 0;
    bool argb = false;
    xcb_colormap_t colormap = XCB_NONE;
    xcb_gcontext_t gc = XCB_NONE;
    std::vector<QImage> images;
    std::vector<xcb_pixmap_t> pixmaps;
    // Present: the server shows queued frames at their time, so no frame wakes this thread.
    std::uint8_t presentOpcode = 0;
    double mscPerUs = 0;        // the display's refresh rate
    quint64 firstMsc = 0;       // the first sample, for the rate over a long span
    qint64 firstUs = 0;
    quint64 baseMsc = 0;        // the latest sample: this counter at our clock's baseUs
    qint64 baseUs = 0;
    qint64 nextSlot = 0;        // the first frame slot not yet queued
    qint64 refillDue = -1;
    bool scheduled = false;
    std::uint32_t serial = 0;
    std::vector<xcb_generic_event_t*> deferred;  // met while waiting for the frame counter
    int interval = 0;
    qint64 start = 0;
    quint64 seenGeneration = 0;
    int shownFrame = -1;
    bool mapped = false;
    QSize windowSize{24, 24};
    bool visible = false;
    // Pointer.
    qint64 hoverDue = -1;
    bool tipShown = false;
    QPoint pointer;
    xcb_timestamp_t lastLeftPress = 0;
    QPoint lastLeftAt;
    bool lastLeftValid = false;

    void wake() const
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof(one));
    }

    template <typename F>
    void post(F&& f)
    {
        QMetaObject::invokeMethod(q, std::forward<F>(f), Qt::QueuedConnection);
    }

    void run();
    void waitForQuit();
    bool connect();
    void takeCommands();
    void handle(xcb_generic_event_t* event);
    void findManager();
    void showWindow();
    void destroyWindow();
    void rebuild();
    void makeCanvas();
    void makePixmaps();
    void freePixmaps();
    void startFrames();
    bool calibrate();
    void queueFrames(qint64 now);
    void draw(int frame);
    void updateGeometry();
    void setDocked(bool docked);
    int frameAt(qint64 now) const;
    qint64 nextDue(qint64 now) const;
    void leave();
};

bool TrayIcon::usable()
{
    static const bool ours = [] {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        // A watcher takes StatusNotifier items and the toolkit then uses it rather than XEmbed.
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface())
            return true;
        return !bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
    }();
    return ours;
}

TrayIcon::TrayIcon(const QString& name, QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->display = qgetenv("DISPLAY");
    d->name = name.toUtf8();
    d->doubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    d->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    d->thread = std::thread([p = d.get()] { p->run(); });
}

TrayIcon::~TrayIcon()
{
    {
        std::lock_guard guard(d->lock);
        d->quit = true;
    }
    d->wake();
    d->thread.join();
    ::close(d->wakeFd);
}

void TrayIcon::setIcon(const QIcon& icon)
{
    FIcons = {icon};
    FInterval = 0;
    FStart = 0;
    render();
}

void TrayIcon::setFrames(const QList<QIcon>& frames, int intervalMs, qint64 startMs)
{
    FIcons = frames;
    FInterval = std::max(intervalMs, 1);
    FStart = startMs;
    render();
}

void TrayIcon::setVisible(bool visible)
{
    FVisible = visible;
    {
        std::lock_guard guard(d->lock);
        d->wantVisible = visible;
    }
    d->wake();
}

QRect TrayIcon::geometry() const
{
    std::lock_guard guard(d->lock);
    return d->isDocked ? d->shownGeometry : QRect();
}

bool TrayIcon::docked() const
{
    std::lock_guard guard(d->lock);
    return d->isDocked;
}

void TrayIcon::sizeChanged()
{
    QSize size;
    {
        std::lock_guard guard(d->lock);
        size = d->iconSize;
        if (size == d->renderedSize)
            return;
    }
    render();
}

void TrayIcon::render()
{
    QSize size;
    {
        std::lock_guard guard(d->lock);
        size = d->iconSize;
    }
    // Icons render here, once per size; the thread only uploads and steps through them.
    std::vector<QImage> frames;
    const int side = std::min(size.width(), size.height());
    for (const QIcon& icon : FIcons) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (!icon.isNull() && side > 0) {
            const QPixmap pm = icon.pixmap(QSize(side, side), 1.0);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QSize shown = pm.size().scaled(QSize(side, side), Qt::KeepAspectRatio);
            painter.drawPixmap(QRect(QPoint((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2), shown), pm);
        }
        frames.push_back(std::move(image));
    }
    {
        std::lock_guard guard(d->lock);
        d->newFrames = std::move(frames);
        d->newInterval = FIcons.size() > 1 ? FInterval : 0;
        d->newStart = FStart;
        d->renderedSize = size;
        ++d->framesGeneration;
    }
    d->wake();
}

// ---- the thread ----

bool TrayIcon::Private::connect()
{
    int screenNumber = 0;
    c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        qCWarning(lcTray) << "no connection to the X server";
        return false;
    }
    setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return false;
    screen = it.data;
    const QByteArray trayName = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber);
    const QByteArray names[] = {trayName, "_NET_SYSTEM_TRAY_OPCODE", "_NET_SYSTEM_TRAY_VISUAL", "_XEMBED_INFO",
                                "MANAGER", "_NET_WM_NAME", "UTF8_STRING"};
    xcb_atom_t* atoms[] = {&trayAtom, &opcodeAtom, &visualAtom, &xembedInfoAtom, &managerAtom, &netWmNameAtom, &utf8Atom};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(names[i].size()), names[i].constData());
    for (std::size_t i = 0; i < std::size(names); ++i) {
        Freed reply(xcb_intern_atom_reply(c, cookies[i], nullptr));
        if (reply)
            *atoms[i] = reply->atom;
    }
    if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_present_id); ext && ext->present) {
        Freed version(xcb_present_query_version_reply(c, xcb_present_query_version(c, 1, 0), nullptr));
        if (version)
            presentOpcode = ext->major_opcode;
    }
    // A new tray announces itself on the root window.
    const std::uint32_t rootMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    return true;
}

void TrayIcon::Private::run()
{
    pthread_setname_np(pthread_self(), "mureld-tray");
    if (!connect()) {
        if (c)
            xcb_disconnect(c);
        c = nullptr;
        waitForQuit();
        return;
    }
    findManager();
    // Only a readable socket is read: a frame's wake-up costs no read that finds nothing.
    bool readable = true;
    for (;;) {
        takeCommands();
        {
            std::lock_guard guard(lock);
            if (quit)
                break;
        }
        for (std::vector<xcb_generic_event_t*> events = std::exchange(deferred, {}); xcb_generic_event_t* event : events) {
            handle(event);
            std::free(event);
        }
        while (xcb_generic_event_t* event = readable ? xcb_poll_for_event(c) : xcb_poll_for_queued_event(c)) {
            handle(event);
            std::free(event);
        }
        if (xcb_connection_has_error(c)) {
            qCWarning(lcTray) << "the X connection broke";
            break;
        }
        const qint64 now = nowMs();
        if (scheduled && refillDue >= 0 && now >= refillDue)
            queueFrames(now);
        if (!scheduled && mapped && !pixmaps.empty()) {
            const int frame = frameAt(now);
            if (frame != shownFrame)
                draw(frame);
        }
        if (hoverDue >= 0 && now >= hoverDue) {
            hoverDue = -1;
            tipShown = true;
            post([q = q, at = pointer] { emit q->hovered(at); });
        }
        xcb_flush(c);
        qint64 due = scheduled ? refillDue : nextDue(now);
        if (hoverDue >= 0)
            due = due < 0 ? hoverDue : std::min(due, hoverDue);
        const int timeout = !deferred.empty() ? 0 : due < 0 ? -1 : int(std::clamp<qint64>(due - nowMs(), 0, 60000));
        pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        ::poll(fds, 2, timeout);
        readable = fds[0].revents != 0;
        if (fds[1].revents & POLLIN) {
            std::uint64_t n;
            [[maybe_unused]] const auto r = ::read(wakeFd, &n, sizeof(n));
        }
    }
    for (xcb_generic_event_t* event : deferred)
        std::free(event);
    deferred.clear();
    destroyWindow();
    if (colormap != XCB_NONE)
        xcb_free_colormap(c, colormap);
    xcb_flush(c);
    xcb_disconnect(c);
    c = nullptr;
    waitForQuit();
}

void TrayIcon::Private::waitForQuit()
{
    // Without a connection the thread only waits to be let go.
    for (;;) {
        {
            std::lock_guard guard(lock);
            if (quit)
                return;
        }
        pollfd fd{wakeFd, POLLIN, 0};
        ::poll(&fd, 1, -1);
        std::uint64_t n;
        [[maybe_unused]] const auto r = ::read(wakeFd, &n, sizeof(n));
    }
}

int TrayIcon::Private::frameAt(qint64 now) const
{
    const int n = int(pixmaps.size());
    if (n <= 1 || interval <= 0 || now <= start)
        return 0;
    return int(((now - start) / interval) % n);
}

qint64 TrayIcon::Private::nextDue(qint64 now) const
{
    if (!mapped || pixmaps.size() <= 1 || interval <= 0)
        return -1;
    if (now < start)
        return start;
    return start + ((now - start) / interval + 1) * interval;
}

void TrayIcon::Private::takeCommands()
{
    bool want;
    bool newImages = false;
    {
        std::lock_guard guard(lock);
        want = wantVisible;
        if (framesGeneration != seenGeneration) {
            seenGeneration = framesGeneration;
            images = std::move(newFrames);
            newFrames.clear();
            interval = newInterval;
            start = newStart;
            newImages = true;
        }
    }
    if (newImages && window != XCB_WINDOW_NONE)
        rebuild();
    if (want != visible) {
        visible = want;
        if (visible)
            showWindow();
        else
            destroyWindow();
    }
}

void TrayIcon::Private::findManager()
{
    Freed owner(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, trayAtom), nullptr));
    manager = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    if (manager == XCB_WINDOW_NONE)
        return;
    // Its end tells that the icon lost its place.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, manager, XCB_CW_EVENT_MASK, &mask);
}

void TrayIcon::Private::showWindow()
{
    if (manager == XCB_WINDOW_NONE || window != XCB_WINDOW_NONE)
        return;
    // A tray that offers a visual with alpha takes icons drawn on transparency; else the icon
    // draws over its parent's background.
    visual = screen->root_visual;
    argb = false;
    {
        Freed reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, manager, visualAtom, XCB_ATOM_VISUALID, 0, 1), nullptr));
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.p) >= 4) {
            const xcb_visualid_t offered = *static_cast<const xcb_visualid_t*>(xcb_get_property_value(reply.p));
            for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
                if (d.data->depth != 32)
                    continue;
                for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                    if (v.data->visual_id == offered)
                        argb = true;
            }
            if (argb)
                visual = offered;
        }
    }
    depth = argb ? 32 : screen->root_depth;
    window = xcb_generate_id(c);
    const std::uint32_t events = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW
                                 | XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_POINTER_MOTION
                                 | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    {
        std::lock_guard guard(lock);
        windowSize = iconSize;
    }
    if (argb) {
        if (colormap == XCB_NONE) {
            colormap = xcb_generate_id(c);
            xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
        }
        const std::uint32_t values[] = {0, 0, events, colormap};
        xcb_create_window(c, depth, window, screen->root, 0, 0, std::uint16_t(windowSize.width()),
                          std::uint16_t(windowSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values);
    } else {
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
        xcb_create_window(c, depth, window, screen->root, 0, 0, std::uint16_t(windowSize.width()),
                          std::uint16_t(windowSize.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                          XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    }
    const std::uint32_t info[] = {0, kXEmbedMapped};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, xembedInfoAtom, xembedInfoAtom, 32, 2, info);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, std::uint32_t(name.size()),
                        name.constData());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, netWmNameAtom, utf8Atom, 8, std::uint32_t(name.size()),
                        name.constData());
    // Trays lay icons out by their minimum size (1x1 without one).
    std::uint32_t hints[18] = {};
    hints[0] = 1 << 4 | 1 << 8;  // PMinSize | PBaseSize
    hints[5] = hints[15] = std::uint32_t(windowSize.width());
    hints[6] = hints[16] = std::uint32_t(windowSize.height());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    gc = xcb_generate_id(c);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    makeCanvas();

    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = manager;
    e.type = opcodeAtom;
    e.data.data32[0] = XCB_CURRENT_TIME;
    e.data.data32[1] = kDockRequest;
    e.data.data32[2] = window;
    xcb_send_event(c, 0, manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

void TrayIcon::Private::destroyWindow()
{
    freePixmaps();
    if (window == XCB_WINDOW_NONE)
        return;
    // The tray sees the window go and gives its place up; what was queued on it goes too.
    xcb_destroy_window(c, window);
    xcb_free_gc(c, gc);
    window = canvas = XCB_WINDOW_NONE;
    gc = XCB_NONE;
    mapped = false;
    scheduled = false;
    setDocked(false);
    leave();
    xcb_flush(c);
}

void TrayIcon::Private::rebuild()
{
    makeCanvas();  // drops the frames queued with the old pictures
    makePixmaps();
    startFrames();
}

void TrayIcon::Private::makeCanvas()
{
    if (canvas != XCB_WINDOW_NONE)
        xcb_destroy_window(c, canvas);
    scheduled = false;
    canvas = xcb_generate_id(c);
    if (argb) {
        const std::uint32_t values[] = {0, 0, colormap};
        xcb_create_window(c, depth, canvas, window, 0, 0, std::uint16_t(windowSize.width()), std::uint16_t(windowSize.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP,
                          values);
    } else {
        const std::uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE};
        xcb_create_window(c, depth, canvas, window, 0, 0, std::uint16_t(windowSize.width()), std::uint16_t(windowSize.height()),
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual, XCB_CW_BACK_PIXMAP, values);
    }
    xcb_map_window(c, canvas);
}

void TrayIcon::Private::freePixmaps()
{
    for (xcb_pixmap_t p : pixmaps)
        xcb_free_pixmap(c, p);
    pixmaps.clear();
    shownFrame = -1;
}

void TrayIcon::Private::makePixmaps()
{
    freePixmaps();
    if (!mapped || images.empty())
        return;
    const bool swap = setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST;
    int bitsPerPixel = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            bitsPerPixel = f.data->bits_per_pixel;
    if (bitsPerPixel != 32) {
        qCWarning(lcTray) << "no 32-bit pixels for depth" << depth;
        return;
    }
    const int w = std::min(windowSize.width(), kMaxSide), h = std::min(windowSize.height(), kMaxSide);
    if (w <= 0 || h <= 0)
        return;
    // Without alpha in the window, frames are drawn over what the tray shows behind the icon
    // (the canvas's parent-relative background, as it is now).
    QImage behind;
    if (!argb) {
        xcb_clear_area(c, 0, canvas, 0, 0, 0, 0);
        Freed shot(xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, canvas, 0, 0, std::uint16_t(w), std::uint16_t(h), ~0u), nullptr));
        behind = QImage(w, h, QImage::Format_RGB32);
        behind.fill(Qt::lightGray);
        if (shot && xcb_get_image_data_length(shot.p) >= w * h * 4) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(shot.p));
            for (int y = 0; y < h; ++y) {
                auto* line = reinterpret_cast<std::uint32_t*>(behind.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t p = data[std::size_t(y) * w + x];
                    line[x] = 0xff000000u | ((swap ? qbswap(p) : p) & 0xffffffu);
                }
            }
        }
    }
    for (const QImage& source : images) {
        QImage image;
        if (argb) {
            image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
            image = behind;
            QPainter painter(&image);
            painter.drawImage(QPoint((w - source.width()) / 2, (h - source.height()) / 2), source);
        }
        std::vector<std::uint32_t> pixels(std::size_t(w) * h, 0);
        for (int y = 0; y < std::min(h, image.height()); ++y) {
            const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < std::min(w, image.width()); ++x)
                pixels[std::size_t(y) * w + x] = swap ? qbswap(line[x]) : line[x];
        }
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_create_pixmap(c, depth, pixmap, window, std::uint16_t(w), std::uint16_t(h));
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(w), std::uint16_t(h), 0, 0, 0, depth,
                      std::uint32_t(pixels.size() * 4), reinterpret_cast<const std::uint8_t*>(pixels.data()));
        pixmaps.push_back(pixmap);
    }
}

void TrayIcon::Private::startFrames()
{
    scheduled = false;
    refillDue = -1;
    if (!mapped || pixmaps.empty())
        return;
    const qint64 now = nowMs();
    draw(frameAt(now));
    if (pixmaps.size() < 2 || interval <= 0 || !presentOpcode || !calibrate())
        return;  // a still icon, or frames stepped here
    scheduled = true;
    nextSlot = now <= start ? 1 : (now - start) / interval + 1;
    queueFrames(now);
}

bool TrayIcon::Private::calibrate()
{
    // The display's frame counter now, and (the first time) a few frames later: the rate
    // turns our clock's times into counts the server waits for.
    const std::uint32_t eid = xcb_generate_id(c);
    xcb_present_select_input(c, eid, canvas, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    bool ending = false;
    auto sample = [&](std::uint32_t id, quint64 target, quint64& msc, quint64& ust, qint64& ours) {
        xcb_present_notify_msc(c, canvas, id, target, 0, 0);
        xcb_flush(c);
        const qint64 until = nowMs() + kCalibrationWaitMs;
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                auto* ge = reinterpret_cast<xcb_present_complete_notify_event_t*>(event);
                if ((event->response_type & 0x7f) == XCB_GE_GENERIC && ge->extension == presentOpcode
                    && ge->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && ge->serial == id) {
                    msc = ge->msc;
                    ust = ge->ust;
                    ours = nowMs() * 1000;
                    std::free(event);
                    return true;
                }
                deferred.push_back(event);
            }
            const qint64 left = until - nowMs();
            if (left <= 0 || xcb_connection_has_error(c))
                return false;
            // The icon's end does not wait for the display.
            pollfd fds[2] = {{xcb_get_file_descriptor(c), POLLIN, 0}, {wakeFd, POLLIN, 0}};
            ::poll(fds, 2, int(left));
            if (fds[1].revents & POLLIN) {
                std::uint64_t n;
                [[maybe_unused]] const auto r = ::read(wakeFd, &n, sizeof(n));  // the loop takes the commands after
                std::lock_guard guard(lock);
                if (quit) {
                    ending = true;
                    return false;
                }
            }
        }
    };
    quint64 msc = 0, ust = 0;
    qint64 ours = 0;
    bool ok = sample(1, 0, msc, ust, ours);
    if (ok && mscPerUs <= 0) {
        quint64 msc2 = 0, ust2 = 0;
        qint64 ours2 = 0;
        ok = sample(2, msc + 6, msc2, ust2, ours2) && ust2 > ust && msc2 > msc;
        if (ok) {
            mscPerUs = double(msc2 - msc) / double(ust2 - ust);
            firstMsc = msc;
            firstUs = qint64(ust);
            msc = msc2;
            ust = ust2;
            ours = ours2;
        }
    } else if (ok && qint64(ust) - firstUs > 5000000 && msc > firstMsc) {
        mscPerUs = double(msc - firstMsc) / double(qint64(ust) - firstUs);
    }
    if (canvas != XCB_WINDOW_NONE)
        xcb_present_select_input(c, eid, canvas, 0);
    if (!ok || mscPerUs <= 0) {
        if (!ending)
            qCInfo(lcTray) << "the display's frame counter does not answer: frames are stepped here";
        return false;
    }
    baseMsc = msc;
    baseUs = ours;
    return true;
}

void TrayIcon::Private::queueFrames(qint64 now)
{
    if (!calibrate()) {
        scheduled = false;
        return;
    }
    const qint64 until = now + kBatchMs;
    quint64 last = baseMsc;
    const int n = int(pixmaps.size());
    for (; start + nextSlot * interval <= until; ++nextSlot) {
        const qint64 atUs = (start + nextSlot * interval) * 1000;
        const double ahead = double(atUs - baseUs) * mscPerUs;
        const quint64 target = baseMsc + quint64(std::max(0.0, ahead + 0.5));
        if (target <= last)
            continue;
        last = target;
        xcb_present_pixmap(c, canvas, pixmaps[std::size_t(nextSlot % n)], ++serial, XCB_NONE, XCB_NONE, 0, 0, XCB_NONE,
                           XCB_NONE, XCB_NONE, XCB_PRESENT_OPTION_COPY, target, 0, 0, 0, nullptr);
    }
    refillDue = std::max(now + 1, start + nextSlot * interval - kRefillMs);
    xcb_flush(c);
}

void TrayIcon::Private::draw(int frame)
{
    if (canvas == XCB_WINDOW_NONE || frame < 0 || frame >= int(pixmaps.size()))
        return;
    shownFrame = frame;
    // The frame is the canvas's background: the server paints it, no reply is awaited.
    xcb_change_window_attributes(c, canvas, XCB_CW_BACK_PIXMAP, &pixmaps[std::size_t(frame)]);
    xcb_clear_area(c, 0, canvas, 0, 0, 0, 0);
}

void TrayIcon::Private::updateGeometry()
{
    if (window == XCB_WINDOW_NONE)
        return;
    Freed at(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, screen->root, 0, 0), nullptr));
    if (!at)
        return;
    std::lock_guard guard(lock);
    shownGeometry = QRect(at->dst_x, at->dst_y, windowSize.width(), windowSize.height());
}

void TrayIcon::Private::setDocked(bool docked)
{
    std::lock_guard guard(lock);
    isDocked = docked;
}

void TrayIcon::Private::leave()
{
    hoverDue = -1;
    if (tipShown) {
        tipShown = false;
        post([q = q] { emit q->left(); });
    }
}

void TrayIcon::Private::handle(xcb_generic_event_t* event)
{
    switch (event->response_type & 0x7f) {
    case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (e->window == screen->root && e->type == managerAtom && e->data.data32[1] == trayAtom) {
            // A (new) tray: dock again.
            destroyWindow();
            findManager();
            if (visible)
                showWindow();
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        auto* e = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
        if (e->window == manager && manager != XCB_WINDOW_NONE) {
            // Its save-set would leave our window on the root: take it away until a tray comes.
            manager = XCB_WINDOW_NONE;
            destroyWindow();
        }
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
        if (e->window == window && e->parent == screen->root) {
            setDocked(false);
            if (mapped)
                xcb_unmap_window(c, window);
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (e->window == window) {
            mapped = true;
            setDocked(true);
            updateGeometry();
            rebuild();
        }
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        auto* e = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
        if (e->window == window) {
            mapped = false;
            setDocked(false);
            leave();
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (e->window != window)
            break;
        const QSize size(e->width, e->height);
        if (size != windowSize) {
            windowSize = size;
            if (canvas != XCB_WINDOW_NONE) {
                const std::uint32_t extent[] = {std::uint32_t(size.width()), std::uint32_t(size.height())};
                xcb_configure_window(c, canvas, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, extent);
            }
            if (mapped)
                rebuild();
            {
                std::lock_guard guard(lock);
                iconSize = size;
            }
            // The frames are made again for the size the tray gives.
            post([q = q] { q->sizeChanged(); });
        }
        updateGeometry();
        break;
    }
    case XCB_BUTTON_PRESS: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        if (e->event != window)
            break;
        leave();
        const QPoint at(e->root_x, e->root_y);
        if (e->detail == 1) {
            const bool twice = lastLeftValid && e->time - lastLeftPress <= xcb_timestamp_t(doubleClickMs)
                               && (at - lastLeftAt).manhattanLength() <= 8;
            lastLeftValid = !twice;
            lastLeftPress = e->time;
            lastLeftAt = at;
            post([q = q, twice] { emit q->pressed(Qt::LeftButton, twice); });
        } else if (e->detail == 2) {
            post([q = q] { emit q->pressed(Qt::MiddleButton, false); });
        } else if (e->detail == 3) {
            // The menu pops up at once and needs the pointer: leave it our implicit grab.
            xcb_ungrab_pointer(c, e->time);
            post([q = q] {
                emit q->pressed(Qt::RightButton, false);
                emit q->released(Qt::RightButton);
            });
        }
        break;
    }
    case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_release_event_t*>(event);
        if (e->event != window)
            break;
        if (e->detail == 1)
            post([q = q] { emit q->released(Qt::LeftButton); });
        else if (e->detail == 2)
            post([q = q] { emit q->released(Qt::MiddleButton); });
        break;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_MOTION_NOTIFY: {
        // Both carry the pointer at the same offsets.
        auto* e = reinterpret_cast<xcb_motion_notify_event_t*>(event);
        if (e->event != window)
            break;
        pointer = QPoint(e->root_x, e->root_y);
        if (!tipShown)
            hoverDue = nowMs() + kHoverMs;
        break;
    }
    case XCB_LEAVE_NOTIFY: {
        auto* e = reinterpret_cast<xcb_leave_notify_event_t*>(event);
        // Into the canvas (a new one made under the pointer) is no leave.
        if (e->event == window && e->detail != XCB_NOTIFY_DETAIL_INFERIOR)
            leave();
        break;
    }
    default:
        break;
    }
}

} // namespace gui::x11

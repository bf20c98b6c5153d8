#include "platform/gui/TimedFrames.h"

#include "platform/gui/Platform.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/present.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

Q_LOGGING_CATEGORY(lcFrames, "mureld.gui.x11.frames")

namespace gui {
namespace {

qint64 nowUs()
{
    return QDeadlineTimer::current().deadlineNSecs() / 1000;
}

// The counter is read twice this many refreshes apart before the first frame is queued.
constexpr quint64 kCalibrationSpan = 6;
// The counter is followed from its last reading for as long as the rate was measured over,
// within these bounds, before it is read again.
constexpr qint64 kRebaseMinUs = 1'000'000;
constexpr qint64 kRebaseMaxUs = 10'000'000;
// How far an answer's time may lie before our question or after our reading of it, by our
// clock, before the server's clock is taken for another.
constexpr qint64 kClockSlackUs = 10'000'000;

} // namespace

struct TimedFrames::Private {
    QPointer<QWidget> widget;
    // Callers on two threads take turns.
    std::mutex lock;
    // The widget as Ready() last found it, for the calls of another thread.
    QPoint offset;
    QSize size;
    // A connection of our own: the server's answers queue on it until the next frame reads
    // them, and nobody is woken for them.
    xcb_connection_t* c = nullptr;
    bool failed = false;
    std::uint8_t presentOpcode = 0;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::uint8_t depth = 0;
    xcb_gcontext_t gc = XCB_NONE;
    std::uint32_t eid = 0;
    // Whether the server tells us when frames are shown: only while the counter is read, as
    // every answer costs both sides a message.
    bool listening = false;
    qint64 listenedAt = 0;
    std::uint32_t serial = 0;
    std::uint32_t asked = 0;  // the serial of the counter reading we wait for
    // The refresh counter against the server's microseconds (the steady clock's).
    quint64 firstMsc = 0, baseMsc = 0;
    qint64 firstUst = 0, baseUst = 0;
    double mscPerUs = 0;
    quint64 lastTarget = 0;
    qint64 lastDue = -1;
    int queued = 0;
    int handOvers = 0;
    QRect covered;
    bool pending = false;
    std::vector<std::uint32_t> pixels;
    struct Kept {
        qint64 key;
        xcb_pixmap_t pixmap;
        QSize size;
    };
    std::vector<Kept> kept;
    std::uint32_t gcColour = 0;

    ~Private()
    {
        if (c)
            xcb_disconnect(c);
    }
    void fail(const char* why)
    {
        if (!failed)
            qCInfo(lcFrames) << "frames are painted as they come:" << why;
        failed = true;
    }
    bool open();
    bool poll();
    void listen(bool on);
    void readAnswers();
    // As Ready() last found, without asking the server again.
    bool ready() const { return c && !failed && mscPerUs > 0; }
    void ask(quint64 msc);
    void sample(quint64 msc, qint64 ust);
    // Shows the frame's pixmap (drawn at part, widget coordinates) at atMs; frees our name.
    void present(xcb_pixmap_t pixmap, const QRect& part, qint64 atMs);
    std::uint32_t pixel(QRgb colour) const { return depth == 32 ? colour : colour & 0xFFFFFFu; }
};

bool TimedFrames::Private::open()
{
    if (c)
        return true;
    if (!widget || !Platform::isX11())
        return fail("no X11"), false;
    QWidget* top = widget->window();
    if (!top->windowHandle() || !top->internalWinId())
        return false;  // not yet on the screen: asked again at the next frame
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return fail("no connection"), false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return fail("pixel byte order"), false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_present_id);
    if (!ext || !ext->present)
        return fail("no Present extension"), false;
    presentOpcode = ext->major_opcode;
    window = xcb_window_t(top->internalWinId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return fail("window unknown"), false;
    depth = geometry->depth;
    std::free(geometry);
    if (depth != 24 && depth != 32)
        return fail("window depth"), false;
    gc = xcb_generate_id(c);
    // Copies between our pixmaps need no word back from the server.
    const std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    listen(true);
    return true;
}

void TimedFrames::Private::listen(bool on)
{
    if (on == listening)
        return;
    listening = on;
    if (!on) {
        xcb_present_select_input(c, eid, window, 0);  // gives the selection and its name up
        xcb_flush(c);
        return;
    }
    listenedAt = nowUs();
    eid = xcb_generate_id(c);
    xcb_present_select_input(c, eid, window, XCB_PRESENT_EVENT_MASK_COMPLETE_NOTIFY);
    ask(0);
}

void TimedFrames::Private::ask(quint64 msc)
{
    asked = ++serial;
    xcb_present_notify_msc(c, window, asked, msc, 0, 0);
    xcb_flush(c);
}

void TimedFrames::Private::sample(quint64 msc, qint64 ust)
{
    if (ust <= 0) {  // the window went off the screen: asked again later
        listen(false);
        return;
    }
    // The answer may be read long after it came (the window was hidden meanwhile), so its
    // time is judged against when we asked, not when we read it.
    if (ust < listenedAt - kClockSlackUs || ust > nowUs() + kClockSlackUs) {
        fail("the server's clock is not ours");
        return;
    }
    if (firstUst == 0) {
        firstMsc = msc;
        firstUst = ust;
        ask(msc + kCalibrationSpan);
        return;
    }
    if (ust <= firstUst || msc <= firstMsc)
        return;
    // The rate over the longest span seen, the base from the latest answer.
    mscPerUs = double(msc - firstMsc) / double(ust - firstUst);
    baseMsc = msc;
    baseUst = ust;
    listen(false);
}

void TimedFrames::Private::readAnswers()
{
    // One read of the socket takes what the server sent since the last frames; every further
    // look at an empty socket would cost a system call of its own.
    for (xcb_generic_event_t* event = xcb_poll_for_event(c); event; event = xcb_poll_for_queued_event(c)) {
        auto* ge = reinterpret_cast<xcb_present_complete_notify_event_t*>(event);
        // Only the answer to our last question: the frames' own completions, and answers
        // left over from an earlier reading, are not news of the counter.
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC && ge->extension == presentOpcode
            && ge->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && ge->kind == XCB_PRESENT_COMPLETE_KIND_NOTIFY_MSC
            && ge->serial == asked && listening)
            sample(ge->msc, qint64(ge->ust));
        std::free(event);
    }
    if (xcb_connection_has_error(c))
        fail("connection lost");
}

TimedFrames::TimedFrames(QWidget* widget) : d(std::make_unique<Private>())
{
    d->widget = widget;
}

TimedFrames::~TimedFrames() = default;

bool TimedFrames::Ready()
{
    std::lock_guard guard(d->lock);
    // The window's own ratio: the widget's asks the screens first, which costs more than a frame.
    const QWindow* handle = d->widget ? d->widget->window()->windowHandle() : nullptr;
    if (d->failed || !handle || handle->devicePixelRatio() != 1.0 || !d->open())
        return false;
    // A window made anew (shown again after it was destroyed) is not the one we draw into.
    if (xcb_window_t(d->widget->window()->internalWinId()) != d->window)
        d->fail("the window changed");
    d->offset = d->widget->mapTo(d->widget->window(), QPoint(0, 0));
    d->size = d->widget->size();
    return d->poll();
}

bool TimedFrames::Poll()
{
    std::lock_guard guard(d->lock);
    return d->c && d->poll();
}

bool TimedFrames::Private::poll()
{
    if (failed)
        return false;
    if (listening)
        readAnswers();
    else if (nowUs() - baseUst > std::clamp(baseUst - firstUst, kRebaseMinUs, kRebaseMaxUs))
        listen(true);
    return ready();
}

void TimedFrames::Queue(const QImage& image, const QRect& part, qint64 atMs, QPoint origin)
{
    std::lock_guard guard(d->lock);
    const QRect shown = (part & image.rect()).translated(origin) & QRect(QPoint(0, 0), d->size);
    const QRect r = shown.translated(-origin);
    if (r.isEmpty() || !d->ready())
        return;
    const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    d->pixels.resize(std::size_t(r.width()) * std::size_t(r.height()));
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(d->pixels.data() + std::size_t(y) * std::size_t(r.width()),
                    reinterpret_cast<const QRgb*>(source.constScanLine(r.y() + y)) + r.x(), std::size_t(r.width()) * 4);
    const xcb_pixmap_t pixmap = xcb_generate_id(d->c);
    xcb_create_pixmap(d->c, d->depth, pixmap, d->window, std::uint16_t(r.width()), std::uint16_t(r.height()));
    xcb_put_image(d->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, d->gc, std::uint16_t(r.width()), std::uint16_t(r.height()), 0,
                  0, 0, d->depth, std::uint32_t(d->pixels.size() * 4),
                  reinterpret_cast<const std::uint8_t*>(d->pixels.data()));
    d->present(pixmap, shown, atMs);
}

void TimedFrames::Private::present(xcb_pixmap_t pixmap, const QRect& part, qint64 atMs)
{
    const QPoint at = offset + part.topLeft();
    const qint64 ahead = atMs * 1000 - baseUst;
    quint64 target = baseMsc + quint64(std::max<qint64>(0, std::llround(double(ahead) * mscPerUs)));
    target = std::max(target, lastTarget + 1);  // never two frames at one refresh
    lastTarget = target;
    lastDue = atMs;
    ++queued;
    covered |= part;
    pending = true;
    xcb_present_pixmap(c, window, pixmap, ++serial, XCB_NONE, XCB_NONE, std::int16_t(at.x()), std::int16_t(at.y()),
                       XCB_NONE, XCB_NONE, XCB_NONE, XCB_PRESENT_OPTION_COPY, target, 0, 0, 0, nullptr);
    // The server holds the picture until it is shown, so our name for it goes at once.
    xcb_free_pixmap(c, pixmap);
}

int TimedFrames::Keep(const QImage& image)
{
    std::lock_guard guard(d->lock);
    if (!d->ready() || image.isNull() || image.width() > 0x7fff || image.height() > 0x7fff)
        return -1;
    for (std::size_t i = 0; i < d->kept.size(); ++i)
        if (d->kept[i].key == image.cacheKey())
            return int(i);
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    const xcb_pixmap_t pixmap = xcb_generate_id(d->c);
    xcb_create_pixmap(d->c, d->depth, pixmap, d->window, std::uint16_t(source.width()), std::uint16_t(source.height()));
    // A row at a time: any size stays within the largest request the server takes.
    for (int y = 0; y < source.height(); ++y)
        xcb_put_image(d->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, d->gc, std::uint16_t(source.width()), 1, 0, std::int16_t(y), 0,
                      d->depth, std::uint32_t(source.width() * 4), source.constScanLine(y));
    d->kept.push_back({image.cacheKey(), pixmap, source.size()});
    d->pending = true;
    return int(d->kept.size() - 1);
}

void TimedFrames::QueueComposed(const QRect& part, const std::vector<Piece>& pieces, qint64 atMs)
{
    std::lock_guard guard(d->lock);
    const QRect r = part & QRect(QPoint(0, 0), d->size);
    if (r.isEmpty() || !d->ready())
        return;
    const xcb_pixmap_t pixmap = xcb_generate_id(d->c);
    xcb_create_pixmap(d->c, d->depth, pixmap, d->window, std::uint16_t(r.width()), std::uint16_t(r.height()));
    for (const Piece& p : pieces) {
        if (p.picture < 0) {
            const std::uint32_t colour = d->pixel(p.colour);
            if (colour != d->gcColour) {
                d->gcColour = colour;
                xcb_change_gc(d->c, d->gc, XCB_GC_FOREGROUND, &colour);
            }
            const QRect f = p.from.translated(-r.topLeft());
            const xcb_rectangle_t rect{std::int16_t(f.x()), std::int16_t(f.y()), std::uint16_t(f.width()), std::uint16_t(f.height())};
            xcb_poly_fill_rectangle(d->c, pixmap, d->gc, 1, &rect);
            continue;
        }
        if (std::size_t(p.picture) >= d->kept.size())
            continue;
        const QRect from = p.from & QRect(QPoint(0, 0), d->kept[std::size_t(p.picture)].size);
        const QPoint to = p.to + (from.topLeft() - p.from.topLeft()) - r.topLeft();
        xcb_copy_area(d->c, d->kept[std::size_t(p.picture)].pixmap, pixmap, d->gc, std::int16_t(from.x()), std::int16_t(from.y()),
                      std::int16_t(to.x()), std::int16_t(to.y()), std::uint16_t(from.width()), std::uint16_t(from.height()));
    }
    d->present(pixmap, r, atMs);
}

void TimedFrames::Flush()
{
    std::lock_guard guard(d->lock);
    if (!d->c || !d->pending)
        return;
    d->pending = false;
    ++d->handOvers;
    xcb_flush(d->c);
}

qint64 TimedFrames::LastDue() const
{
    std::lock_guard guard(d->lock);
    return d->lastDue;
}

int TimedFrames::Queued() const
{
    std::lock_guard guard(d->lock);
    return d->queued;
}

QRect TimedFrames::Covered() const
{
    std::lock_guard guard(d->lock);
    return d->covered;
}

int TimedFrames::HandOvers() const
{
    std::lock_guard guard(d->lock);
    return d->handOvers;
}

} // namespace gui

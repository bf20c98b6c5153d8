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

} // namespace

struct TimedFrames::Private {
    QPointer<QWidget> widget;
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
    void listen(bool on);
    void readAnswers();
    // As Ready() last found, without asking the server again.
    bool ready() const { return c && !failed && mscPerUs > 0; }
    void sample(quint64 msc, qint64 ust);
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
    xcb_create_gc(c, gc, window, 0, nullptr);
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
    xcb_present_notify_msc(c, window, ++serial, 0, 0, 0);
    xcb_flush(c);
}

void TimedFrames::Private::sample(quint64 msc, qint64 ust)
{
    if (ust <= 0)  // a frame queued for a window that went off the screen completes without a time
        return;
    if (std::llabs(ust - nowUs()) > 10'000'000) {
        fail("the server's clock is not ours");
        return;
    }
    if (ust < listenedAt)  // left over from the last reading
        return;
    if (firstUst == 0) {
        firstMsc = msc;
        firstUst = ust;
        xcb_present_notify_msc(c, window, ++serial, msc + kCalibrationSpan, 0, 0);
        xcb_flush(c);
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
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC && ge->extension == presentOpcode
            && ge->event_type == XCB_PRESENT_EVENT_COMPLETE_NOTIFY && ge->mode != XCB_PRESENT_COMPLETE_MODE_SKIP)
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
    // The window's own ratio: the widget's asks the screens first, which costs more than a frame.
    const QWindow* handle = d->widget ? d->widget->window()->windowHandle() : nullptr;
    if (d->failed || !handle || handle->devicePixelRatio() != 1.0 || !d->open())
        return false;
    if (d->listening)
        d->readAnswers();
    else if (nowUs() - d->baseUst > std::clamp(d->baseUst - d->firstUst, kRebaseMinUs, kRebaseMaxUs))
        d->listen(true);
    // A window made anew (shown again after it was destroyed) is not the one we draw into.
    if (!d->failed && xcb_window_t(d->widget->window()->internalWinId()) != d->window)
        d->fail("the window changed");
    return d->ready();
}

void TimedFrames::Queue(const QImage& image, const QRect& part, qint64 atMs)
{
    const QRect r = part & image.rect();
    if (r.isEmpty() || !d->ready())
        return;
    const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                              ? image
                              : image.convertToFormat(QImage::Format_RGB32);
    d->pixels.resize(std::size_t(r.width()) * std::size_t(r.height()));
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(d->pixels.data() + std::size_t(y) * std::size_t(r.width()),
                    reinterpret_cast<const QRgb*>(source.constScanLine(r.y() + y)) + r.x(), std::size_t(r.width()) * 4);
    const QPoint at = d->widget->mapTo(d->widget->window(), r.topLeft());
    const qint64 ahead = atMs * 1000 - d->baseUst;
    quint64 target = d->baseMsc + quint64(std::max<qint64>(0, std::llround(double(ahead) * d->mscPerUs)));
    target = std::max(target, d->lastTarget + 1);  // never two frames at one refresh
    d->lastTarget = target;
    d->lastDue = atMs;
    ++d->queued;
    d->covered |= r;
    d->pending = true;
    // The server holds the picture until it is shown, so our name for it goes at once.
    const xcb_pixmap_t pixmap = xcb_generate_id(d->c);
    xcb_create_pixmap(d->c, d->depth, pixmap, d->window, std::uint16_t(r.width()), std::uint16_t(r.height()));
    xcb_put_image(d->c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, d->gc, std::uint16_t(r.width()), std::uint16_t(r.height()), 0,
                  0, 0, d->depth, std::uint32_t(d->pixels.size() * 4),
                  reinterpret_cast<const std::uint8_t*>(d->pixels.data()));
    xcb_present_pixmap(d->c, d->window, pixmap, ++d->serial, XCB_NONE, XCB_NONE, std::int16_t(at.x()), std::int16_t(at.y()),
                       XCB_NONE, XCB_NONE, XCB_NONE, XCB_PRESENT_OPTION_COPY, target, 0, 0, 0, nullptr);
    xcb_free_pixmap(d->c, pixmap);
}

void TimedFrames::Flush()
{
    if (!d->c || !d->pending)
        return;
    d->pending = false;
    ++d->handOvers;
    xcb_flush(d->c);
}

qint64 TimedFrames::LastDue() const
{
    return d->lastDue;
}

int TimedFrames::Queued() const
{
    return d->queued;
}

QRect TimedFrames::Covered() const
{
    return d->covered;
}

int TimedFrames::HandOvers() const
{
    return d->handOvers;
}

} // namespace gui

#include "toolbar/Animation.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Platform.h"
#include "platform/gui/core/Clock.h"
#include "platform/gui/core/Helpers.h"
#include "platform/gui/core/Messages.h"
#include "toolbar/Popup.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegion>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace toolbar {
namespace {

using namespace std::chrono_literals;

std::atomic<std::uint64_t> g_pointer{0};
std::function<bool()> g_fadeAvailable;
bool g_workerAvailable = true;

std::uint64_t packPoint(QPoint p)
{
    return (std::uint64_t(std::uint32_t(p.x())) << 32) | std::uint32_t(p.y());
}

QPoint unpackPoint(std::uint64_t v)
{
    return {int(std::int32_t(v >> 32)), int(std::int32_t(v & 0xFFFFFFFFu))};
}

// What the GUI thread and the worker share. The worker reads the timing fields, which do not
// change while it runs, and writes only the atomics.
struct Record {
    long long Sequence = 0;
    QPointer<TTBPopupWindow> Window;
    int Duration = 0;
    bool Blend = false;
    std::atomic<int> Level{0};
    QImage Image;
    QRect ClientRect;  // screen coordinates
    int Width = 0, Height = 0;
    int Direction = 0;
    QPoint LastCursor;  // the worker's once it runs
    std::atomic<bool> StopRequested{false};
    std::atomic<bool> Finished{false};
    std::atomic<bool> StepPending{false};
    gui::Clock* Clock = nullptr;
    // The worker's own waiter, there while it runs, to wake it for a stop.
    std::mutex WaiterLock;
    gui::Waiter* Waiter = nullptr;
};

long long g_sequence = 0;
std::unique_ptr<Record> g_record;
std::thread g_worker;

void post(Record& r, int message)
{
    // A window that still exists while the worker runs: Finish joins before it goes.
    if (TTBPopupWindow* w = r.Window.data())
        QCoreApplication::postEvent(w, new gui::MessageEvent(message, 0, std::intptr_t(r.Sequence)),
                                    Qt::HighEventPriority);
}

void worker(Record& r) noexcept
{
    gui::Clock& clock = *r.Clock;
    gui::Waiter waiter(clock);
    {
        std::lock_guard lock(r.WaiterLock);
        r.Waiter = &waiter;
    }
    const auto ms = [&] { return std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsed()).count(); };
    const long long start = ms();
    long long last = start;
    const int initial = r.Level.load();
    QPoint lastCursor = r.LastCursor;
    while (!r.StopRequested.load()) {
        const long long elapsed = last - start;
        if (elapsed < 0 || elapsed >= r.Duration)
            break;
        const long long target = elapsed * 255 / r.Duration + initial;
        if (target < 0 || target >= 255)
            break;
        const QPoint cursor = unpackPoint(g_pointer.load());
        if (cursor != lastCursor) {
            if (r.ClientRect.contains(cursor))
                break;  // the user reached the menu
            lastCursor = cursor;
        }
        if (target > r.Level.load()) {
            r.Level.store(int(target));
            if (!r.StepPending.exchange(true))
                post(r, WM_ANIM_STEP);
        }
        while (!r.StopRequested.load() && ms() - last < 10)
            waiter.waitFor(5ms);
        last = ms();
    }
    {
        std::lock_guard lock(r.WaiterLock);
        r.Waiter = nullptr;
    }
    r.Finished.store(true);
    post(r, WM_ANIM_STEP);
}

void showWindow(TTBPopupWindow* w)
{
    w->QWidget::setVisible(true);
}

void drawStep(Record& r)
{
    TTBPopupWindow* w = r.Window;
    if (!w)
        return;
    const int level = r.Level.load();
    if (r.Blend) {
        gui::Platform::setWindowOpacity(w, level / 255.0);
        return;
    }
    int dx = 0, dy = 0;
    if (r.Direction & tbpaDown)
        dy = gui::MulDiv(r.Height, level, 255) - r.Height;
    else if (r.Direction & tbpaUp)
        dy = r.Height - gui::MulDiv(r.Height, level, 255);
    if (r.Direction & tbpaRight)
        dx = gui::MulDiv(r.Width, level, 255) - r.Width;
    else if (r.Direction & tbpaLeft)
        dx = r.Width - gui::MulDiv(r.Width, level, 255);
    w->SetAnimationFrame(&r.Image, QPoint(dx, dy));
    w->setMask(QRegion(dx, dy, r.Width, r.Height));
    w->update();
}

} // namespace

void NotePointerPos(QPoint screen) { g_pointer.store(packPoint(screen)); }
void SetFadeAvailable(std::function<bool()> available) { g_fadeAvailable = std::move(available); }
void SetAnimationWorkerAvailable(bool available) { g_workerAvailable = available; }

bool PopupAnimationRunning(const TTBPopupWindow* window)
{
    return g_record && (!window || g_record->Window == window);
}

void StartPopupAnimation(TTBPopupWindow* window, bool blend, int direction)
{
    FinishPopupAnimation(nullptr);
    auto r = std::make_unique<Record>();
    r->Sequence = ++g_sequence;
    r->Window = window;
    r->Blend = blend && (g_fadeAvailable ? g_fadeAvailable() : gui::Platform::compositorActive());
    r->Direction = direction;
    r->LastCursor = unpackPoint(g_pointer.load());
    r->Width = window->width();
    r->Height = window->height();
    const gui::TRect c = window->ClientBounds();
    r->ClientRect = QRect(window->mapToGlobal(QPoint(c.Left, c.Top)), QSize(c.Width(), c.Height()));
    r->Clock = window->View() ? &window->View()->clock() : &gui::Clock::system();
    // The window's picture, taken while it is still hidden.
    r->Image = gui::Canvas::makeSurface(window->size(), std::max(1, qRound(window->devicePixelRatioF())));
    {
        gui::Canvas canvas(r->Image);
        window->PrintTo(canvas, gui::PRF_NONCLIENT | gui::PRF_CLIENT | gui::PRF_ERASEBKGND | gui::PRF_CHILDREN);
    }
    if (r->Blend) {
        r->Duration = 175;
        r->Level = 40;
        gui::Platform::setWindowOpacity(window, 40 / 255.0);
    } else {
        r->Duration = 150;
        r->Level = 0;
        window->SetAnimationFrame(&r->Image, QPoint(-r->Width, -r->Height));
        window->setMask(QRegion(-1, -1, 1, 1));  // nothing of the window shows yet
    }
    g_record = std::move(r);
    showWindow(window);
    if (!g_workerAvailable) {
        FinishPopupAnimation(window);
        return;
    }
    Record* rec = g_record.get();
    try {
        g_worker = std::thread([rec] { worker(*rec); });
    } catch (const std::system_error&) {
        FinishPopupAnimation(window);
    }
}

void FinishPopupAnimation(TTBPopupWindow* window)
{
    if (!g_record || (window && g_record->Window != window))
        return;
    g_record->StopRequested.store(true);
    if (g_worker.joinable()) {
        {
            std::lock_guard lock(g_record->WaiterLock);
            if (g_record->Waiter)
                g_record->Waiter->wake();
        }
        g_worker.join();
    }
    std::unique_ptr<Record> r = std::move(g_record);
    if (TTBPopupWindow* w = r->Window) {
        if (r->Blend)
            gui::Platform::setWindowOpacity(w, 1.0);
        else
            w->clearMask();
        w->SetAnimationFrame(nullptr, {});
        w->update();
        QCoreApplication::postEvent(w, new gui::MessageEvent(WM_ANIM_DONE), Qt::HighEventPriority);
    }
}

void StepPopupAnimation(TTBPopupWindow* window, long long sequence)
{
    if (!g_record || g_record->Sequence != sequence || g_record->Window != window)
        return;
    if (g_record->Finished.load()) {
        FinishPopupAnimation(window);
        return;
    }
    drawStep(*g_record);
    g_record->StepPending.store(false);
}

} // namespace toolbar

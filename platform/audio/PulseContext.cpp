// The connection to the sound server: its main loop thread, connecting, losing and reconnecting.
#include "platform/audio/PulseBackendPrivate.h"

#include "platform/audio/Log.h"

namespace audio {

using namespace pulse;

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(5);
constexpr auto kStreamTimeout = std::chrono::seconds(3);

} // namespace

namespace pulse {

void signalLoop(pa_stream*, void* loop) noexcept
{
    static_cast<Loop*>(loop)->signal();
}

bool waitReady(Loop* loop, pa_stream* s)
{
    const auto until = std::chrono::steady_clock::now() + kStreamTimeout;
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state) || std::chrono::steady_clock::now() > until)
            return false;
        loop->wait();
    }
}

} // namespace pulse

PulseBackend::Private::~Private()
{
    if (!loop)
        return;
    loop->stop();
    if (reconnectTimer) {
        pa_mainloop_api* api = loop->api();
        api->time_free(reconnectTimer);
    }
    dropContext();
}

void PulseBackend::Private::contextState(pa_context* c, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (c != d->context)
        return;
    switch (pa_context_get_state(c)) {
    case PA_CONTEXT_READY:
        d->reconnectDelayMs = 500;
        d->readyAt = d->generation.load();
        pa_context_set_subscribe_callback(c, &Private::subscribed, d);
        dropOperation(pa_context_subscribe(
            c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_CARD | PA_SUBSCRIPTION_MASK_SERVER |
                                   PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT),
            nullptr, nullptr));
        d->ready = true;
        d->refresh();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        ++d->failures;
        d->contextLost();
        break;
    default:
        break;
    }
    d->loop->signal();
}

void PulseBackend::Private::contextLost()
{
    const bool wasReady = ready.exchange(false);
    {
        std::lock_guard guard(handlesLock);
        for (auto& [h, c] : captures) {
            c->lost = true;
            c->wake();
        }
    }
    // Without a server there are no devices: nothing may offer what a restarted server lacks.
    {
        std::lock_guard guard(snapLock);
        snapshot = ServerSnapshot{};
    }
    volumes.clear();
    if (wasReady)
        postDevicesChanged();
    if (wasReady)
        qCInfo(lcAudio) << "lost the sound server:" << pa_strerror(pa_context_errno(context));
    scheduleReconnect();
}

void PulseBackend::Private::scheduleReconnect()
{
    if (reconnectTimer)
        return;
    pa_mainloop_api* api = loop->api();
    reconnectTimer = api->time_new(api, nullptr, &Private::reconnectDue, this);
    timeval tv;
    pa_gettimeofday(&tv);
    pa_timeval_add(&tv, pa_usec_t(reconnectDelayMs) * PA_USEC_PER_MSEC);
    api->time_restart(reconnectTimer, &tv);
    reconnectDelayMs = std::min(reconnectDelayMs * 2, 10000);
}

void PulseBackend::Private::reconnectDue(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    api->time_free(e);
    d->reconnectTimer = nullptr;
    d->connectContext();
}

// Streams stood down and the context's callbacks cut before it goes.
void PulseBackend::Private::dropContext()
{
    standBy({});
    holdOutputLatency(false);
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
}

void PulseBackend::Private::connectContext()
{
    dropContext();
    // The old context's queries are gone without an answer: a refresh they left open would
    // hold every later one back.
    outstanding = 0;
    refreshAgain = false;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "mureld");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "mureld");
    context = pa_context_new_with_proplist(loop->api(), "mureld", props);
    pa_proplist_free(props);
    pa_context_set_state_callback(context, &Private::contextState, this);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        ++failures;
        scheduleReconnect();
    }
}

bool PulseBackend::Private::ensureConnected()
{
    // Ready, and the snapshot is of this connection, not of one lost before.
    const auto current = [this] { return ready && generation > readyAt; };
    if (current())
        return true;
    std::uint64_t failed = 0;
    if (!loop) {
        loop = std::make_unique<Loop>();
        {
            LoopLock lock(loop.get());
            connectContext();
        }
        if (!loop->start("mureld-pulse")) {
            setLastError(QStringLiteral("cannot start the sound server thread"));
            return false;
        }
    } else {
        // Lost earlier: an open tries again now rather than after the back-off, which may
        // have grown to seconds while the server restarted, and waits for that try.
        LoopLock lock(loop.get());
        failed = failures;
        if (!ready && reconnectTimer) {
            pa_mainloop_api* api = loop->api();
            api->time_free(reconnectTimer);
            reconnectTimer = nullptr;
            connectContext();
        }
    }
    // Only an open while not connected waits; otherwise the snapshot is kept current.
    const auto until = std::chrono::steady_clock::now() + kConnectTimeout;
    while (!current()) {
        if (failures > failed && !ready) {
            setLastError(QStringLiteral("no sound server"));
            return false;
        }
        if (std::chrono::steady_clock::now() > until) {
            setLastError(QStringLiteral("the sound server does not answer"));
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace audio

// The backend's channels: handles for captures and playback streams, and what both answer.
#include "platform/audio/PulseBackendPrivate.h"

#include "platform/audio/Log.h"

namespace audio {

using namespace pulse;

namespace {

constexpr int kMinimumLibraryMajor = 14;

} // namespace

std::shared_ptr<PulseCapture> PulseBackend::Private::capture(DWORD handle)
{
    std::lock_guard guard(handlesLock);
    const auto it = captures.find(handle);
    return it == captures.end() ? nullptr : it->second;
}

std::shared_ptr<PulseStream> PulseBackend::Private::stream(DWORD handle)
{
    std::lock_guard guard(handlesLock);
    const auto it = streams.find(handle);
    return it == streams.end() ? nullptr : it->second;
}

PulseBackend::PulseBackend() : d(std::make_unique<Private>()) {}

PulseBackend::~PulseBackend()
{
    std::vector<DWORD> handles;
    {
        std::lock_guard guard(d->handlesLock);
        for (const auto& [h, c] : d->captures)
            handles.push_back(h);
        for (const auto& [h, s] : d->streams)
            handles.push_back(h);
    }
    for (DWORD h : handles) {
        stop(h);
        streamFree(h);
    }
}

DWORD PulseBackend::version()
{
    const QByteArray v(pa_get_library_version());
    return v.split('.').value(0).toInt() >= kMinimumLibraryMajor ? kBassVersion : 0;
}

namespace {

std::int64_t playedFrames(PulseStream& s)
{
    if (s.ended)
        return s.lengthFrames - s.baseFrame;
    if (!s.stream)
        return 0;
    pa_usec_t usec = 0;
    if (pa_stream_get_time(s.stream, &usec) < 0)
        return 0;
    const auto frames = std::int64_t(__int128(usec) * s.rate / PA_USEC_PER_SEC);
    return std::clamp<std::int64_t>(frames, 0, s.written);
}

} // namespace

bool PulseBackend::play(DWORD handle, bool restart)
{
    if (const auto c = d->capture(handle)) {
        LoopLock lock(d->loop.get());
        if (!c->stream || c->finished)
            return false;
        dropOperation(pa_stream_cork(c->stream, 0, nullptr, nullptr));
        return true;
    }
    const auto s = d->stream(handle);
    if (!s) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    if (restart || s->ended) {
        if (!setPosition(handle, 0))
            return false;
    }
    s->paused = false;
    if (!s->stream)
        return d->startPlayback(*s);
    LoopLock lock(d->loop.get());
    dropOperation(pa_stream_cork(s->stream, 0, nullptr, nullptr));
    return true;
}

bool PulseBackend::pause(DWORD handle)
{
    if (const auto c = d->capture(handle)) {
        LoopLock lock(d->loop.get());
        if (!c->stream || c->finished)
            return false;
        dropOperation(pa_stream_cork(c->stream, 1, nullptr, nullptr));
        c->wake();  // what came before the pause reaches the file now
        return true;
    }
    const auto s = d->stream(handle);
    if (!s) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    // Only a playing stream can be paused: callers tell "pause" from "resume" by this answer.
    if (s->paused || !s->stream) {
        setLastError(QStringLiteral("not playing"));
        return false;
    }
    d->holdStream(*s);
    return true;
}

bool PulseBackend::stop(DWORD handle)
{
    if (const auto c = d->capture(handle)) {
        if (d->loop && d->loop->inThread()) {
            qCWarning(lcAudio) << "a capture cannot be stopped from its own record procedure";
            return false;
        }
        d->endCapture(*c);
        std::lock_guard guard(d->handlesLock);
        d->captures.erase(handle);
        return true;
    }
    if (const auto s = d->stream(handle)) {
        d->holdStream(*s);
        return true;
    }
    setLastError(QStringLiteral("unknown channel"));
    return false;
}

QWORD PulseBackend::length(DWORD handle)
{
    if (const auto s = d->stream(handle))
        return s->lengthFrames * s->channels * 2;
    if (const auto c = d->capture(handle))
        return c->frames * QWORD(c->channels * 2);
    setLastError(QStringLiteral("unknown channel"));
    return -1;
}

QWORD PulseBackend::position(DWORD handle)
{
    if (const auto s = d->stream(handle)) {
        std::int64_t frame;
        if (d->loop) {
            LoopLock lock(d->loop.get());
            frame = s->baseFrame + playedFrames(*s);
        } else {
            frame = s->baseFrame;
        }
        return std::min<std::int64_t>(frame, s->lengthFrames) * s->channels * 2;
    }
    if (const auto c = d->capture(handle))
        return c->frames * QWORD(c->channels * 2);
    setLastError(QStringLiteral("unknown channel"));
    return -1;
}

bool PulseBackend::channelFormat(DWORD handle, DWORD& rate, DWORD& channels)
{
    if (const auto s = d->stream(handle)) {
        rate = s->rate;
        channels = s->channels;
        return true;
    }
    if (const auto c = d->capture(handle)) {
        rate = c->rate;
        channels = c->channels;
        return true;
    }
    return false;
}

} // namespace audio

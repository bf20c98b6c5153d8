// Volumes, balance and muting of the server's devices and of our own streams.
#include "platform/audio/PulseBackendPrivate.h"

#include <cmath>

namespace audio {

using namespace pulse;

namespace pulse {

DWORD percentOf(const pa_cvolume& v)
{
    if (v.channels == 0)
        return 100;
    return DWORD(std::lround(double(pa_cvolume_avg(&v)) * 100.0 / PA_VOLUME_NORM));
}

pa_cvolume volumeOf(DWORD percent, std::uint8_t channels)
{
    pa_cvolume v;
    pa_cvolume_set(&v, std::max<std::uint8_t>(channels, 1), pa_volume_t(std::llround(double(PA_VOLUME_NORM) * percent / 100.0)));
    return v;
}

ServerLevel levelOf(const pa_cvolume& v, const pa_channel_map& map, int muted)
{
    ServerLevel level;
    level.volume = v.channels == 0 ? 1.0 : double(pa_cvolume_max(&v)) / PA_VOLUME_NORM;
    level.balance = pa_cvolume_get_balance(&v, &map);
    level.muted = muted != 0;
    return level;
}


} // namespace pulse

namespace {

// The volume a setting asks for, from what the server holds now.
pa_cvolume applyLevel(pa_cvolume v, const pa_channel_map& map, const MixerSetting& setting)
{
    if (setting.volume) {
        const double balance = pa_cvolume_get_balance(&v, &map);
        pa_cvolume_set(&v, v.channels, pa_volume_t(std::llround(std::clamp(*setting.volume, 0.0, 10.0) * PA_VOLUME_NORM)));
        pa_cvolume_set_balance(&v, &map, balance);
    }
    if (setting.balance)
        pa_cvolume_set_balance(&v, &map, std::clamp(*setting.balance, -1.0, 1.0));
    return v;
}

} // namespace

DWORD PulseBackend::outputVolume()
{
    return d->outputVolume;
}

bool PulseBackend::setOutputVolume(DWORD volume)
{
    d->outputVolume = std::min<DWORD>(volume, 100);
    if (!d->loop)
        return true;
    LoopLock lock(d->loop.get());
    std::lock_guard guard(d->handlesLock);
    for (const auto& [h, s] : d->streams)
        if (s->stream && pa_stream_get_state(s->stream) == PA_STREAM_READY) {
            const pa_cvolume v = d->streamVolume(*s, std::uint8_t(s->channels));
            dropOperation(pa_context_set_sink_input_volume(d->context, pa_stream_get_index(s->stream), &v, nullptr,
                                                           nullptr));
        }
    return true;
}

pa_cvolume PulseBackend::Private::streamVolume(PulseStream& s, std::uint8_t channels) const
{
    pa_cvolume v = volumeOf(outputVolume, channels);
    if (!s.level)
        return v;
    pa_channel_map map;
    pa_channel_map_init_auto(&map, channels, PA_CHANNEL_MAP_DEFAULT);
    return applyLevel(v, map, *s.level);
}

bool PulseBackend::setStreamLevel(HSTREAM handle, const MixerSetting& setting)
{
    const auto s = d->stream(handle);
    if (!s) {
        setLastError(QStringLiteral("unknown channel"));
        return false;
    }
    MixerSetting kept = s->level.value_or(MixerSetting{});
    if (setting.volume)
        kept.volume = setting.volume;
    if (setting.balance)
        kept.balance = setting.balance;
    if (setting.muted)
        kept.muted = setting.muted;
    s->level = kept;
    if (!d->loop)
        return true;
    LoopLock lock(d->loop.get());
    if (s->stream && pa_stream_get_state(s->stream) == PA_STREAM_READY) {
        const std::uint32_t index = pa_stream_get_index(s->stream);
        const pa_cvolume v = d->streamVolume(*s, std::uint8_t(s->channels));
        dropOperation(pa_context_set_sink_input_volume(d->context, index, &v, nullptr, nullptr));
        if (kept.muted)
            dropOperation(pa_context_set_sink_input_mute(d->context, index, *kept.muted, nullptr, nullptr));
    }
    return true;
}

bool PulseBackend::setMixer(MixerTarget target, const QByteArray& key, const MixerSetting& setting)
{
    if (!d->ensureConnected() || !d->ready)
        return false;
    LoopLock lock(d->loop.get());
    const auto known = d->volumes.find({target, key});
    if (known == d->volumes.end()) {
        setLastError(QStringLiteral("no such device or stream on the server"));
        return false;
    }
    pa_cvolume v = applyLevel(known->second.first, known->second.second, setting);
    known->second.first = v;
    const ServerLevel level = levelOf(v, known->second.second, 0);
    const QByteArray name = key;
    bool ok = false;
    const std::uint32_t index = key.toUInt(&ok);
    std::lock_guard guard(d->snapLock);
    auto update = [&](ServerLevel& l) {
        l.volume = level.volume;
        l.balance = level.balance;
        if (setting.muted)
            l.muted = *setting.muted;
    };
    switch (target) {
    case MixerTarget::Sink:
        if (setting.volume || setting.balance)
            dropOperation(pa_context_set_sink_volume_by_name(d->context, name.constData(), &v, nullptr, nullptr));
        if (setting.muted)
            dropOperation(pa_context_set_sink_mute_by_name(d->context, name.constData(), *setting.muted, nullptr, nullptr));
        if (!setting.port.isEmpty())
            dropOperation(pa_context_set_sink_port_by_name(d->context, name.constData(), setting.port.constData(), nullptr, nullptr));
        for (ServerSink& s : d->snapshot.sinks)
            if (s.name == key) {
                update(s.level);
                if (!setting.port.isEmpty())
                    s.activePort = setting.port;
            }
        break;
    case MixerTarget::Source:
        if (setting.volume || setting.balance)
            dropOperation(pa_context_set_source_volume_by_name(d->context, name.constData(), &v, nullptr, nullptr));
        if (setting.muted)
            dropOperation(pa_context_set_source_mute_by_name(d->context, name.constData(), *setting.muted, nullptr, nullptr));
        if (!setting.port.isEmpty())
            dropOperation(pa_context_set_source_port_by_name(d->context, name.constData(), setting.port.constData(), nullptr, nullptr));
        for (ServerSource& s : d->snapshot.sources)
            if (s.name == key) {
                update(s.level);
                s.volume = percentOf(v);
                if (!setting.port.isEmpty())
                    s.activePort = setting.port;
            }
        break;
    case MixerTarget::SinkInput:
        if (!ok)
            return false;
        if (setting.volume || setting.balance)
            dropOperation(pa_context_set_sink_input_volume(d->context, index, &v, nullptr, nullptr));
        if (setting.muted)
            dropOperation(pa_context_set_sink_input_mute(d->context, index, *setting.muted, nullptr, nullptr));
        for (ServerSinkInput& s : d->snapshot.sinkInputs)
            if (s.index == index)
                update(s.level);
        break;
    }
    return true;
}

} // namespace audio

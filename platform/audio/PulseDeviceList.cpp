// The server's devices, inputs and ports as a snapshot kept current, and the input recorded from.
#include "platform/audio/PulseBackendPrivate.h"

namespace audio {

using namespace pulse;

namespace {

InputType typeOfPort(const pa_source_port_info* port)
{
    switch (port->type) {
    case PA_DEVICE_PORT_TYPE_MIC:
    case PA_DEVICE_PORT_TYPE_HEADSET:
    case PA_DEVICE_PORT_TYPE_HANDSET:
    case PA_DEVICE_PORT_TYPE_HANDSFREE:
        return itMicrophone;
    case PA_DEVICE_PORT_TYPE_LINE:
        return itLine;
    case PA_DEVICE_PORT_TYPE_SPDIF:
    case PA_DEVICE_PORT_TYPE_HDMI:
        return itDigital;
    case PA_DEVICE_PORT_TYPE_AUX:
        return itAux;
    case PA_DEVICE_PORT_TYPE_PHONE:
        return itPhone;
    case PA_DEVICE_PORT_TYPE_ANALOG:
        return itAnalog;
    default:
        return itUndefined;
    }
}

} // namespace

void PulseBackend::Private::subscribed(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* self) noexcept
{
    static_cast<Private*>(self)->refresh();
}

void PulseBackend::Private::refresh()
{
    if (outstanding > 0) {
        refreshAgain = true;
        return;
    }
    pending = ServerSnapshot{};
    pendingVolumes.clear();
    outstanding = 5;
    dropOperation(pa_context_get_server_info(context, &Private::serverInfo, this));
    dropOperation(pa_context_get_card_info_list(context, &Private::cardInfo, this));
    dropOperation(pa_context_get_source_info_list(context, &Private::sourceInfo, this));
    dropOperation(pa_context_get_sink_info_list(context, &Private::sinkInfo, this));
    dropOperation(pa_context_get_sink_input_info_list(context, &Private::sinkInputInfo, this));
}

void PulseBackend::Private::finishRefreshPart()
{
    if (--outstanding > 0)
        return;
    {
        std::lock_guard guard(snapLock);
        snapshot = std::move(pending);
    }
    volumes = std::move(pendingVolumes);
    ++generation;
    if (recordOpen && !targetSource.isEmpty())
        standBy(targetSource);  // again after the server came back
    if (outputOpen)
        holdOutputLatency(true);
    postDevicesChanged();
    loop->signal();
    if (refreshAgain) {
        refreshAgain = false;
        refresh();
    }
}

void PulseBackend::Private::serverInfo(pa_context*, const pa_server_info* info, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (info) {
        d->pending.server = QString::fromUtf8(info->server_name) + QLatin1Char(' ') + QString::fromUtf8(info->server_version);
        d->pending.defaultSource = info->default_source_name;
        d->pending.defaultSink = info->default_sink_name;
    }
    d->finishRefreshPart();
}

void PulseBackend::Private::cardInfo(pa_context*, const pa_card_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    const char* description = pa_proplist_gets(info->proplist, PA_PROP_DEVICE_DESCRIPTION);
    d->pending.cards.push_back({info->index, info->name, QString::fromUtf8(description ? description : info->name)});
}

void PulseBackend::Private::sourceInfo(pa_context*, const pa_source_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    ServerSource s;
    d->readDevice(s, *info, MixerTarget::Source);
    s.monitor = info->monitor_of_sink != PA_INVALID_INDEX;
    for (std::uint32_t i = 0; i < info->n_ports; ++i)
        s.ports.push_back({info->ports[i]->name, QString::fromUtf8(info->ports[i]->description),
                           typeOfPort(info->ports[i])});
    s.volume = percentOf(info->volume);
    s.latencyMs = DWORD((info->configured_latency ? info->configured_latency : info->latency) / PA_USEC_PER_MSEC);
    s.driver = QString::fromUtf8(info->driver ? info->driver : "");
    s.sampleFormat = QStringLiteral("%1 %2 Hz").arg(QString::fromUtf8(pa_sample_format_to_string(info->sample_spec.format)))
                         .arg(info->sample_spec.rate);
    d->pending.sources.push_back(std::move(s));
}

void PulseBackend::Private::sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    ServerSink s;
    d->readDevice(s, *info, MixerTarget::Sink);
    for (std::uint32_t i = 0; i < info->n_ports; ++i)
        s.ports.push_back({info->ports[i]->name, QString::fromUtf8(info->ports[i]->description), itSpeaker});
    if (info->monitor_source_name)
        s.monitorSource = info->monitor_source_name;
    d->pending.sinks.push_back(std::move(s));
}

void PulseBackend::Private::sinkInputInfo(pa_context* c, const pa_sink_input_info* info, int eol, void* self) noexcept
{
    auto* d = static_cast<Private*>(self);
    if (eol) {
        d->finishRefreshPart();
        return;
    }
    if (!info)
        return;
    ServerSinkInput in;
    in.index = info->index;
    const char* program = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
    in.name = QString::fromUtf8(program ? program : "");
    if (info->name && *info->name)
        in.name = in.name.isEmpty() ? QString::fromUtf8(info->name) : in.name + QStringLiteral(": ") + QString::fromUtf8(info->name);
    in.sink = info->sink;
    in.level = levelOf(info->volume, info->channel_map, info->mute);
    if (info->client == pa_context_get_index(c)) {
        std::lock_guard guard(d->handlesLock);
        for (const auto& [h, s] : d->streams)
            if (s->stream && pa_stream_get_state(s->stream) == PA_STREAM_READY && pa_stream_get_index(s->stream) == info->index)
                in.ownStream = h;
    }
    d->pendingVolumes[{MixerTarget::SinkInput, QByteArray::number(info->index)}] = {info->volume, info->channel_map};
    d->pending.sinkInputs.push_back(std::move(in));
}

const DeviceEntry* PulseBackend::Private::device(const std::vector<DeviceEntry>& devices) const
{
    if (!recordOpen)
        return nullptr;
    for (const DeviceEntry& d : devices)
        if (d.key == recordDeviceKey)
            return &d;
    return nullptr;
}

void PulseBackend::Private::chooseTarget(const std::vector<DeviceEntry>& devices, const ServerSnapshot& snap)
{
    const DeviceEntry* d = device(devices);
    if (!d || d->inputs.empty())
        return;
    for (const InputEntry& in : d->inputs)
        if (in.source == targetSource && in.port == targetPort && targetChosen)
            return;
    // The default source with its active port, else the device's first input.
    auto activePortOf = [&](const QByteArray& source) {
        for (const ServerSource& s : snap.sources)
            if (s.name == source)
                return s.activePort;
        return QByteArray();
    };
    const InputEntry* pick = &d->inputs.front();
    for (const InputEntry& in : d->inputs)
        if (in.source == snap.defaultSource && (in.port.isEmpty() || in.port == activePortOf(in.source))) {
            pick = &in;
            break;
        }
    LoopLock lock(loop.get());
    targetSource = pick->source;
    targetPort = pick->port;
    targetChosen = true;
}

std::optional<InputEntry> PulseBackend::Private::input(int index, int* activeIndex)
{
    // After a loss this reconnects at once, so the inputs are those of the server as it is now.
    ensureConnected();
    const ServerSnapshot snap = currentServerSnapshot();
    const auto devices = devicesOf(snap);
    chooseTarget(devices, snap);
    const DeviceEntry* d = device(devices);
    if (!d)
        return std::nullopt;
    int active = -1;
    for (std::size_t i = 0; i < d->inputs.size(); ++i)
        if (d->inputs[i].source == targetSource && d->inputs[i].port == targetPort)
            active = int(i);
    if (activeIndex)
        *activeIndex = active;
    if (index == kMasterInput)
        index = active;
    if (index < 0 || index >= int(d->inputs.size()))
        return std::nullopt;
    return d->inputs[std::size_t(index)];
}

bool PulseBackend::info(BassInfo& info)
{
    const ServerSnapshot snap = d->currentServerSnapshot();
    const auto devices = devicesOf(snap);
    const DeviceEntry* dev = d->device(devices);
    if (!dev) {
        setLastError(QStringLiteral("no recording device open"));
        return false;
    }
    info = BassInfo{};
    info.flags = kInfoContinuousRate;
    info.minrate = 1;
    info.maxrate = PA_RATE_MAX;
    info.speakers = 2;
    info.server = snap.server;
    for (const ServerSource& s : snap.sources)
        if (s.name == dev->inputs.front().source) {
            info.minbuf = s.latencyMs;
            info.speakers = s.channels;
            info.driver = s.driver;
            info.sampleFormat = s.sampleFormat;
        }
    return true;
}

std::optional<ServerSnapshot> PulseBackend::serverSnapshot()
{
    if (!d->ensureConnected())
        return std::nullopt;
    return d->currentServerSnapshot();
}

bool PulseBackend::recordInit(int device)
{
    if (device < 0 || !d->ensureConnected())
        return false;
    const auto devices = devicesOf(d->currentServerSnapshot());
    if (device >= int(devices.size())) {
        setLastError(QStringLiteral("no such recording device"));
        return false;
    }
    const bool sameDevice = d->recordDeviceKey == devices[std::size_t(device)].key;
    d->recordDeviceKey = devices[std::size_t(device)].key;
    {
        LoopLock lock(d->loop.get());
        d->recordOpen = true;
    }
    if (!sameDevice)
        d->targetChosen = false;
    d->input(kMasterInput);  // settles the target
    LoopLock lock(d->loop.get());
    d->standBy(d->targetSource);
    return true;
}

bool PulseBackend::recordFree()
{
    if (!d->recordOpen)
        return false;
    LoopLock lock(d->loop.get());
    d->recordOpen = false;
    d->standBy({});
    return true;
}

std::optional<QString> PulseBackend::deviceDescription(int device)
{
    if (!d->ensureConnected())
        return std::nullopt;
    const auto devices = devicesOf(d->currentServerSnapshot());
    if (device < 0 || device >= int(devices.size()))
        return std::nullopt;
    return devices[std::size_t(device)].description;
}

std::optional<QString> PulseBackend::inputName(int input)
{
    if (input < 0)
        return std::nullopt;
    const auto in = d->input(input);
    if (!in)
        return std::nullopt;
    return in->name;
}

DWORD PulseBackend::getInput(int input)
{
    int active = -1;
    const auto in = d->input(input, &active);
    if (!in)
        return kError;
    DWORD volume = 100;
    for (const ServerSource& s : d->currentServerSnapshot().sources)
        if (s.name == in->source)
            volume = s.volume;
    const bool on = in->source == d->targetSource && in->port == d->targetPort;
    return std::min<DWORD>(volume, kInputVolumeMask) | (DWORD(in->type) << kInputTypeShift) | (on ? 0 : kInputOff);
}

bool PulseBackend::setInput(int input, DWORD setting)
{
    const auto in = d->input(input);
    if (!in || !d->ready)
        return false;
    LoopLock lock(d->loop.get());
    std::lock_guard guard(d->snapLock);
    ServerSource* source = nullptr;
    for (ServerSource& s : d->snapshot.sources)
        if (s.name == in->source)
            source = &s;
    if (setting & kInputOn) {
        d->targetSource = in->source;
        d->targetPort = in->port;
        d->targetChosen = true;
        d->standBy(in->source);
        if (!in->port.isEmpty() && source && source->activePort != in->port) {
            dropOperation(pa_context_set_source_port_by_name(d->context, in->source.constData(), in->port.constData(),
                                                             nullptr, nullptr));
            source->activePort = in->port;
        }
        // A running recording follows the input that is switched on, as a mixer input would.
        std::lock_guard handles(d->handlesLock);
        for (const auto& [h, c] : d->captures) {
            if (c->stream && !c->finished && pa_stream_get_state(c->stream) == PA_STREAM_READY) {
                c->device = in->source;  // a move we asked for
                dropOperation(pa_context_move_source_output_by_name(d->context, pa_stream_get_index(c->stream),
                                                                    in->source.constData(), nullptr, nullptr));
            }
        }
    }
    if (setting & kInputVolume) {
        const DWORD percent = std::min<DWORD>(setting & kInputVolumeMask, 100);
        const pa_cvolume v = volumeOf(percent, source ? source->channels : 2);
        dropOperation(pa_context_set_source_volume_by_name(d->context, in->source.constData(), &v, nullptr, nullptr));
        // What the server will report once it has applied it.
        if (source)
            source->volume = percent;
    }
    return true;
}

} // namespace audio

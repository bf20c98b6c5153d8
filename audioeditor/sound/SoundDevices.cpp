#include "audioeditor/sound/SoundDevices.h"

#include "platform/gui/core/Result.h"

#include <algorithm>
#include <cmath>

namespace audioeditor {

namespace {

constexpr int kFullVolume = 65535;

[[noreturn]] void fail(const QString& text)
{
    throw gui::Exception(text);
}

const audio::ServerSource* sourceNamed(const audio::ServerSnapshot& snap, const QByteArray& name)
{
    for (const audio::ServerSource& s : snap.sources)
        if (s.name == name)
            return &s;
    return nullptr;
}

const audio::ServerSink* sinkNamed(const audio::ServerSnapshot& snap, const QByteArray& name)
{
    for (const audio::ServerSink& s : snap.sinks)
        if (s.name == name)
            return &s;
    return nullptr;
}

} // namespace

// --- device ------------------------------------------------------------------------------
SoundDevice::SoundDevice(bool output, PlaybackLevel& playback, std::function<void()> playbackChanged)
    : FOutput(output), FPlayback(playback), FPlaybackChanged(std::move(playbackChanged))
{
}

audio::ServerSnapshot SoundDevice::snapshot() const
{
    auto snap = audio::backend().serverSnapshot();
    if (!snap)
        fail(QStringLiteral("The sound server is not available: %1").arg(audio::lastErrorText()));
    return *snap;
}

std::vector<std::pair<QByteArray, QString>> SoundDevice::devices(const audio::ServerSnapshot& snap) const
{
    std::vector<std::pair<QByteArray, QString>> list;
    if (FOutput)
        for (const audio::ServerSink& s : snap.sinks)
            list.emplace_back(s.name, s.description);
    else
        for (const audio::ServerSource& s : snap.sources)
            list.emplace_back(s.name, s.description);
    return list;
}

QByteArray SoundDevice::serverName() const
{
    const auto snap = audio::backend().serverSnapshot();
    if (!snap)
        return FChosen;
    const bool chosenExists = FOutput ? sinkNamed(*snap, FChosen) != nullptr : sourceNamed(*snap, FChosen) != nullptr;
    if (!FChosen.isEmpty() && chosenExists)
        return FChosen;
    return FOutput ? snap->defaultSink : snap->defaultSource;
}

int SoundDevice::serverChannels() const
{
    const auto snap = audio::backend().serverSnapshot();
    if (!snap)
        return 2;
    const QByteArray name = serverName();
    if (FOutput) {
        const audio::ServerSink* sink = sinkNamed(*snap, name);
        return sink && sink->channels > 0 ? sink->channels : 2;
    }
    const audio::ServerSource* source = sourceNamed(*snap, name);
    return source && source->channels > 0 ? source->channels : 2;
}

int SoundDevice::HighestDevice() const
{
    return int(devices(snapshot()).size()) - 1;
}

int SoundDevice::CurrentDevice() const
{
    const auto list = devices(snapshot());
    const QByteArray name = serverName();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].first == name)
            return int(i);
    return 0;
}

void SoundDevice::SelectDevice(int device)
{
    const auto list = devices(snapshot());
    if (device < 0 || device >= int(list.size()))
        fail(QStringLiteral("There is no sound device %1.").arg(device));
    FChosen = list[std::size_t(device)].first;
    FLine.FBuilt = false;
    FLine.FLine = 0;
}

QString SoundDevice::DeviceName() const
{
    const auto list = devices(snapshot());
    const QByteArray name = serverName();
    for (const auto& [key, description] : list)
        if (key == name)
            return description;
    fail(QStringLiteral("No sound device is selected."));
}

void SoundDevice::SetBufferSize(int ms)
{
    if (ms < 10 || ms > 2000)
        fail(QStringLiteral("The buffer size must be between 10 and 2000 ms."));
    FBufferMs = ms;
}

void SoundDevice::SetBufferTick(int ms)
{
    if (ms < 10 || ms > 1000)
        fail(QStringLiteral("The buffer tick must be between 10 and 1000 ms."));
    FTickMs = ms;
}

void SoundDevice::SetBufferCount(int count)
{
    if (count < 1 || count > 16)
        fail(QStringLiteral("The buffer count must be between 1 and 16."));
    FBufferCount = count;
}

// --- lines -------------------------------------------------------------------------------
int SoundDeviceLine::HighestLine() const
{
    const audio::ServerSnapshot snap = FDevice.snapshot();
    const QByteArray name = FDevice.serverName();
    FLines.clear();
    if (FDevice.output()) {
        const audio::ServerSink* sink = sinkNamed(snap, name);
        if (!sink)
            fail(QStringLiteral("No sound device is selected."));
        FLines.push_back({Kind::Device, sink->name, sink->description});
        FLines.push_back({Kind::OwnPlayback, {}, QStringLiteral("Wave")});
        for (const audio::ServerSinkInput& in : snap.sinkInputs)
            if (in.sink == sink->index && in.ownStream == 0)
                FLines.push_back({Kind::Stream, QByteArray::number(in.index), in.name});
    } else {
        const audio::ServerSource* source = sourceNamed(snap, name);
        if (!source)
            fail(QStringLiteral("No sound device is selected."));
        // The device list names the source; its lines are its master and each of its inputs once.
        FLines.push_back({Kind::Device, source->name, QStringLiteral("Master")});
        for (const audio::ServerPort& p : source->ports)
            FLines.push_back({Kind::Port, p.name, p.description});
        if (source->ports.empty())
            FLines.push_back({Kind::SourceItself, source->name, source->description});
    }
    FBuilt = true;
    return int(FLines.size()) - 1;
}

void SoundDeviceLine::SelectLine(int line)
{
    if (!FBuilt)
        HighestLine();
    if (line < 0 || line >= int(FLines.size()))
        fail(QStringLiteral("There is no line %1 on this device.").arg(line));
    FLine = line;
}

const SoundDeviceLine::Entry* SoundDeviceLine::current() const
{
    if (!FBuilt)
        HighestLine();
    return FLine < int(FLines.size()) ? &FLines[std::size_t(FLine)] : nullptr;
}

QString SoundDeviceLine::LineName() const
{
    const Entry* e = current();
    return e ? e->name : QString();
}

QString SoundDeviceLine::ControlName(int) const
{
    fail(QStringLiteral("This line has no further controls."));
}

QVariant SoundDeviceLine::ControlValue(int) const
{
    fail(QStringLiteral("This line has no further controls."));
}

void SoundDeviceLine::SetControlValue(int, const QVariant&)
{
    fail(QStringLiteral("This line has no further controls."));
}

std::optional<audio::ServerLevel> SoundDeviceLine::level() const
{
    const Entry* e = current();
    if (!e)
        return std::nullopt;
    if (e->kind == Kind::OwnPlayback)
        return audio::ServerLevel{FDevice.FPlayback.volume, FDevice.FPlayback.balance, FDevice.FPlayback.muted};
    const auto snap = audio::backend().serverSnapshot();
    if (!snap)
        return std::nullopt;
    switch (e->kind) {
    case Kind::Device:
        if (FDevice.output()) {
            if (const audio::ServerSink* s = sinkNamed(*snap, e->key))
                return s->level;
            return std::nullopt;
        }
        [[fallthrough]];
    case Kind::Port:
    case Kind::SourceItself: {
        const audio::ServerSource* s = sourceNamed(*snap, e->kind == Kind::Port ? FLines.front().key : e->key);
        return s ? std::optional(s->level) : std::nullopt;
    }
    case Kind::Stream:
        for (const audio::ServerSinkInput& in : snap->sinkInputs)
            if (QByteArray::number(in.index) == e->key)
                return in.level;
        return std::nullopt;
    case Kind::OwnPlayback:
        break;
    }
    return std::nullopt;
}

void SoundDeviceLine::setLevel(const audio::MixerSetting& setting)
{
    const Entry* e = current();
    if (!e)
        return;
    switch (e->kind) {
    case Kind::OwnPlayback: {
        PlaybackLevel& p = FDevice.FPlayback;
        if (setting.volume)
            p.volume = *setting.volume;
        if (setting.balance)
            p.balance = *setting.balance;
        if (setting.muted)
            p.muted = *setting.muted;
        if (FDevice.FPlaybackChanged)
            FDevice.FPlaybackChanged();
        return;
    }
    case Kind::Device:
        audio::backend().setMixer(FDevice.output() ? audio::MixerTarget::Sink : audio::MixerTarget::Source, e->key, setting);
        return;
    case Kind::Port:
    case Kind::SourceItself:
        audio::backend().setMixer(audio::MixerTarget::Source, FLines.front().key, setting);
        return;
    case Kind::Stream:
        // A stream that went away keeps its line until the lines are read again, and does nothing.
        audio::backend().setMixer(audio::MixerTarget::SinkInput, e->key, setting);
        return;
    }
}

int SoundDeviceLine::Volume() const
{
    const auto l = level();
    return l ? int(std::lround(std::clamp(l->volume, 0.0, 1.0) * kFullVolume)) : 0;
}

void SoundDeviceLine::SetVolume(int value)
{
    audio::MixerSetting s;
    s.volume = double(std::clamp(value, 0, kFullVolume)) / kFullVolume;
    setLevel(s);
}

int SoundDeviceLine::Balance() const
{
    const auto l = level();
    return l ? int(std::lround((std::clamp(l->balance, -1.0, 1.0) + 1.0) * 50.0)) : 50;
}

void SoundDeviceLine::SetBalance(int value)
{
    audio::MixerSetting s;
    s.balance = (double(std::clamp(value, 0, 100)) - 50.0) / 50.0;
    setLevel(s);
}

int SoundDeviceLine::Switch() const
{
    const Entry* e = current();
    if (!e)
        return 0;
    if (e->kind == Kind::Port) {
        const auto snap = audio::backend().serverSnapshot();
        const audio::ServerSource* s = snap ? sourceNamed(*snap, FLines.front().key) : nullptr;
        return s && s->activePort == e->key ? 1 : 0;
    }
    // A source without ports is its own one input, always the selected one.
    if (e->kind == Kind::SourceItself)
        return 1;
    const auto l = level();
    return l && !l->muted ? 1 : 0;
}

void SoundDeviceLine::SetSwitch(int value)
{
    const Entry* e = current();
    if (!e)
        return;
    audio::MixerSetting s;
    if (e->kind == Kind::SourceItself)
        return;
    if (e->kind == Kind::Port) {
        // Ports are exclusive: switching one on switches the others off; none can be switched off alone.
        if (value == 0)
            return;
        s.port = e->key;
    } else {
        s.muted = value == 0;
    }
    setLevel(s);
}

} // namespace audioeditor

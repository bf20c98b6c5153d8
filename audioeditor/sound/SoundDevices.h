#pragma once
// The sound server's devices as the device dialog sees them. Output devices are sinks, input
// devices sources, both by server name. Output lines: 0 the sink, 1 our own playback, 2.. the
// other programs' streams on it. Input lines: 0 the source's master ("Master"), 1.. its ports
// (the source itself when it has none, its one input). Volume 0..65535 is proportional to the
// server's percent (65535 = 100 %), balance 0..100; the switch is "not muted", for a port
// "active"; a source's one input is always active. The numbering holds until the
// highest line is read again; a line that went away does nothing. The default is never changed.
#include "platform/audio/Backend.h"
#include "audioeditor/IAudioEditor2.h"

#include <functional>

namespace audioeditor {

// How loud our own playback is; kept across streams.
struct PlaybackLevel {
    double volume = 1.0;
    double balance = 0.0;
    bool muted = false;
};

class SoundDevice;

class SoundDeviceLine final : public IAudioEditor2DeviceLine {
public:
    explicit SoundDeviceLine(SoundDevice& device) : FDevice(device) {}
    int HighestLine() const override;
    void SelectLine(int line) override;
    QString LineName() const override;
    QString ControlName(int control) const override;
    int HighestControl() const override { return -1; }
    int Balance() const override;
    void SetBalance(int value) override;
    int Volume() const override;
    void SetVolume(int value) override;
    QVariant ControlValue(int control) const override;
    void SetControlValue(int control, const QVariant& value) override;
    int Switch() const override;
    void SetSwitch(int value) override;

private:
    friend class SoundDevice;
    enum class Kind { Device, OwnPlayback, Stream, Port, SourceItself };
    struct Entry {
        Kind kind = Kind::Device;
        QByteArray key;  // sink or source name, stream index, port name
        QString name;
    };
    const Entry* current() const;
    std::optional<audio::ServerLevel> level() const;
    void setLevel(const audio::MixerSetting& setting);

    SoundDevice& FDevice;
    mutable std::vector<Entry> FLines;
    mutable bool FBuilt = false;
    int FLine = 0;
};

class SoundDevice final : public IAudioEditor2Device {
public:
    SoundDevice(bool output, PlaybackLevel& playback, std::function<void()> playbackChanged);
    int HighestDevice() const override;
    int CurrentDevice() const override;
    void SelectDevice(int device) override;
    QString DeviceName() const override;
    IAudioEditor2DeviceLine& Line() override { return FLine; }
    int BufferSize() const override { return FBufferMs; }
    void SetBufferSize(int ms) override;
    int BufferTick() const override { return FTickMs; }
    void SetBufferTick(int ms) override;
    int BufferCount() const override { return FBufferCount; }
    void SetBufferCount(int count) override;

    // The sink or source our streams use: the chosen one while it exists, else the default.
    QByteArray serverName() const;
    // Its channel count (2 when the server does not say).
    int serverChannels() const;
    bool output() const { return FOutput; }

private:
    friend class SoundDeviceLine;
    audio::ServerSnapshot snapshot() const;
    std::vector<std::pair<QByteArray, QString>> devices(const audio::ServerSnapshot& snap) const;

    bool FOutput;
    PlaybackLevel& FPlayback;
    std::function<void()> FPlaybackChanged;
    QByteArray FChosen;
    SoundDeviceLine FLine{*this};
    int FBufferMs = 100;
    int FTickMs = 50;
    int FBufferCount = 3;
};

} // namespace audioeditor

#pragma once
#include "platform/audio/Bass.h"
#include "platform/audio/DeviceList.h"
#include "platform/audio/FrameSource.h"

#include <QObject>

#include <functional>
#include <memory>

namespace audio {

// Where a stream plays or records from, and how much it buffers.
struct StreamOptions {
    QByteArray device;            // a sink or source by its server name; empty: the server's default
    std::uint32_t bufferMs = 0;   // what the server holds for us; 0: the layer's choice
};

// What a mixer call changes; what is left empty stays.
struct MixerSetting {
    std::optional<double> volume;   // 1.0 = the server's 100 %
    std::optional<double> balance;  // -1 .. +1
    std::optional<bool> muted;
    QByteArray port;                // a port to make active; empty: none
};

enum class MixerTarget { Sink, Source, SinkInput };

// One implementation per sound system. Every member answers as the call of the
// same meaning in Bass.h does; handles are unique across capture channels and streams.
class Backend {
public:
    virtual ~Backend() = default;

    virtual DWORD version() = 0;
    virtual bool outputInit(int device) = 0;
    virtual bool outputStart() = 0;
    virtual bool outputStop() = 0;
    virtual bool outputFree() = 0;
    virtual bool info(BassInfo& info) = 0;
    virtual DWORD outputVolume() = 0;
    virtual bool setOutputVolume(DWORD volume) = 0;

    virtual bool recordInit(int device) = 0;
    virtual bool recordFree() = 0;
    virtual std::optional<QString> deviceDescription(int device) = 0;
    virtual std::optional<QString> inputName(int input) = 0;
    virtual DWORD getInput(int input) = 0;
    virtual bool setInput(int input, DWORD setting) = 0;
    virtual HRECORD recordStart(DWORD freq, DWORD chans, RECORDPROC proc, void* user) = 0;
    // How much audio a running capture gathers before it is handed over: short while a display
    // follows the signal, long while nothing does (fewer wake-ups). A stop still delivers
    // everything captured up to the stop, whatever the length. periods: the record procedure
    // gets the audio a period (50 ms) at a time, as a gate that judges each period's level
    // needs; otherwise it gets all that woke the capture in one call (one write, not six).
    virtual bool setCaptureBuffer(HRECORD handle, std::uint32_t ms, bool periods) = 0;

    // Calls heard on the audio thread each time a running capture has handed audio over (what
    // spectraAhead() reads has come), until set again; empty: no more calls. Returns after a
    // call under way has returned; a stop ends the calls too. False where there are none.
    virtual bool listenCapture(HRECORD handle, std::function<void()> heard)
    {
        (void)handle;
        (void)heard;
        return false;
    }

    virtual DWORD level(DWORD handle) = 0;
    virtual bool fft(DWORD handle, float* magnitudes) = 0;
    // What fft() answers now (out[0]) and, for a display that reads every stepMs, at its next
    // reads (out[k], k reads later), as far as their audio has come already. Returns how many
    // were filled; 0 where fft() fails. Channels that cannot tell give out[0] alone.
    virtual int spectraAhead(DWORD handle, std::uint32_t stepMs, float (*out)[kFftBins], int most)
    {
        (void)stepMs;
        return most > 0 && fft(handle, out[0]) ? 1 : 0;
    }
    virtual bool play(DWORD handle, bool restart) = 0;
    virtual bool pause(DWORD handle) = 0;
    // On a capture channel: returns after the last call of its procedure has returned.
    virtual bool stop(DWORD handle) = 0;
    virtual QWORD length(DWORD handle) = 0;
    virtual QWORD position(DWORD handle) = 0;
    virtual bool setPosition(DWORD handle, QWORD pos) = 0;
    // Sample rate and channel count of a channel (16-bit samples); false for an unknown handle.
    virtual bool channelFormat(DWORD handle, DWORD& rate, DWORD& channels) = 0;

    // A stream over a sound file, played to the default sink (streamCreate with no options).
    HSTREAM streamCreateFile(const QString& file);
    virtual bool streamFree(HSTREAM handle) = 0;

    // The editor's side: a stream over any source, to a chosen sink; it starts with play().
    virtual HSTREAM streamCreate(std::unique_ptr<FrameSource> source, const StreamOptions& options) = 0;
    // Volume, balance and mute of one of our streams, kept for its whole life.
    virtual bool setStreamLevel(HSTREAM handle, const MixerSetting& setting) = 0;
    // Capture from a chosen source, without a recording device opened first.
    virtual HRECORD recordStartFrom(const StreamOptions& options, DWORD freq, DWORD chans, RECORDPROC proc,
                                    void* user) = 0;
    // The server's sinks, sources and streams as last reported; nullopt without a server.
    virtual std::optional<ServerSnapshot> serverSnapshot() = 0;
    // Sends a change to a sink or source (key: its name) or a stream (key: its index in
    // decimal) without waiting; the snapshot shows it at once. The default is never changed.
    virtual bool setMixer(MixerTarget target, const QByteArray& key, const MixerSetting& setting) = 0;
};

// The backend every call goes through. Created on first use: PulseAudio, or the
// fake when MURELD_AUDIO=fake; freed, with its channels, as the application object's end
// begins. Use and replace it from the GUI thread only.
Backend& backend();
// Installs a backend (tests); the previous one is freed first, with its channels.
void setBackend(std::unique_ptr<Backend> next);
std::unique_ptr<Backend> createDefaultBackend();

// Reports from the sound system, delivered on the GUI thread.
class AudioEvents final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // The capture ended without a stop: the server went away or the stream failed.
    void captureLost(audio::HRECORD handle, const QString& reason);
    // The capture thread fell behind and audio was dropped (reported once per capture).
    void captureOverflow(audio::HRECORD handle, qint64 droppedFrames);
    // Devices, inputs or volumes changed on the server.
    void devicesChanged();
};

// The one instance, created on first use on the GUI thread.
AudioEvents& events();
// Hands a report to the GUI thread from any thread (never waits).
void postCaptureLost(HRECORD handle, const QString& reason);
void postCaptureOverflow(HRECORD handle, qint64 droppedFrames);
void postDevicesChanged();

void setLastError(const QString& text);

} // namespace audio

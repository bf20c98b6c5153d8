#include "platform/audio/Bass.h"

#include "platform/audio/Backend.h"
#include "platform/audio/FrameSource.h"
#include "platform/audio/Log.h"
#include "platform/audio/av/WmaEncoder.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <cstring>

namespace audio {

Q_LOGGING_CATEGORY(lcAudio, "mureld.audio", QtWarningMsg)

namespace {

thread_local QString tLastError;

std::unique_ptr<Backend>& currentBackend()
{
    static std::unique_ptr<Backend> instance;
    return instance;
}

QPointer<AudioEvents>& eventsInstance()
{
    static QPointer<AudioEvents> instance;
    return instance;
}

// The backend's threads report to the events object, which goes with the application: the
// backend goes first, as the application's end begins. Left to the static destructors, its
// threads would run on past the events object and post to it once it is gone.
void releaseBackend()
{
    currentBackend().reset();
}

template <typename F>
void postToEvents(F&& emitter)
{
    AudioEvents* target = eventsInstance().data();
    if (!target)
        return;
    QMetaObject::invokeMethod(target, std::forward<F>(emitter), Qt::QueuedConnection);
}

} // namespace

void setLastError(const QString& text)
{
    tLastError = text;
    if (!text.isEmpty())
        qCDebug(lcAudio) << text;
}

HSTREAM Backend::streamCreateFile(const QString& file)
{
    QString error;
    auto source = openFileSource(file, &error);
    if (!source) {
        setLastError(error);
        return 0;
    }
    return streamCreate(std::move(source), {});
}

QString lastErrorText()
{
    return tLastError;
}

AudioEvents& events()
{
    QPointer<AudioEvents>& instance = eventsInstance();
    if (!instance) {
        // Parented to the application so it goes with it; reports are queued to its thread.
        instance = new AudioEvents(QCoreApplication::instance());
        if (QCoreApplication::instance()) {
            instance->moveToThread(QCoreApplication::instance()->thread());
            qAddPostRoutine(releaseBackend);
        }
    }
    return *instance;
}

void postCaptureLost(HRECORD handle, const QString& reason)
{
    postToEvents([handle, reason] { emit events().captureLost(handle, reason); });
}

void postCaptureOverflow(HRECORD handle, qint64 droppedFrames)
{
    postToEvents([handle, droppedFrames] { emit events().captureOverflow(handle, droppedFrames); });
}

void postDevicesChanged()
{
    postToEvents([] { emit events().devicesChanged(); });
}

Backend& backend()
{
    std::unique_ptr<Backend>& instance = currentBackend();
    if (!instance) {
        events();
        instance = createDefaultBackend();
    }
    return *instance;
}

void setBackend(std::unique_ptr<Backend> next)
{
    events();
    std::unique_ptr<Backend>& instance = currentBackend();
    instance.reset();
    instance = std::move(next);
}

DWORD BASS_GetVersion() { return backend().version(); }

BOOL BASS_Init(int device, DWORD /*freq*/, DWORD /*flags*/, void* /*window*/, const void* /*dsguid*/)
{
    return backend().outputInit(device);
}

BOOL BASS_Start() { return backend().outputStart(); }
BOOL BASS_Stop() { return backend().outputStop(); }
BOOL BASS_Free() { return backend().outputFree(); }

BOOL BASS_GetInfo(BassInfo* info)
{
    if (!info)
        return kFalse;
    return backend().info(*info);
}

DWORD BASS_GetVolume() { return backend().outputVolume(); }

BOOL BASS_SetVolume(DWORD volume)
{
    if (volume > 100) {
        setLastError(QStringLiteral("volume out of range"));
        return kFalse;
    }
    return backend().setOutputVolume(volume);
}

BOOL BASS_RecordInit(int device) { return backend().recordInit(device); }
BOOL BASS_RecordFree() { return backend().recordFree(); }
std::optional<QString> BASS_RecordGetDeviceDescription(int device) { return backend().deviceDescription(device); }
std::optional<QString> BASS_RecordGetInputName(int input) { return backend().inputName(input); }
DWORD BASS_RecordGetInput(int input) { return backend().getInput(input); }
BOOL BASS_RecordSetInput(int input, DWORD setting) { return backend().setInput(input, setting); }

HRECORD BASS_RecordStart(DWORD freq, DWORD chans, DWORD /*flags*/, RECORDPROC proc, void* user)
{
    if (!proc) {
        setLastError(QStringLiteral("no record procedure"));
        return 0;
    }
    return backend().recordStart(freq, chans, std::move(proc), user);
}

DWORD BASS_ChannelGetLevel(DWORD handle) { return backend().level(handle); }

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    if (length != kDataFft512 || !buffer) {
        setLastError(QStringLiteral("only the 512-point FFT is offered"));
        return kError;
    }
    if (!backend().fft(handle, static_cast<float*>(buffer)))
        return kError;
    return kFftBins * sizeof(float);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) { return backend().play(handle, restart != 0); }
BOOL BASS_ChannelPause(DWORD handle) { return backend().pause(handle); }
BOOL BASS_ChannelStop(DWORD handle) { return backend().stop(handle); }
QWORD BASS_ChannelGetLength(DWORD handle) { return backend().length(handle); }
QWORD BASS_ChannelGetPosition(DWORD handle) { return backend().position(handle); }

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos)
{
    return backend().setPosition(handle, std::max<QWORD>(pos, 0));
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    DWORD rate = 0;
    DWORD channels = 0;
    if (!backend().channelFormat(handle, rate, channels) || pos < 0)
        return -1.0;
    return double(pos) / (rate * channels * 2);
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos)
{
    DWORD rate = 0;
    DWORD channels = 0;
    if (!backend().channelFormat(handle, rate, channels))
        return -1;
    // Whole frames: a position between two frames would split a sample.
    const QWORD frame = QWORD(std::max(pos, 0.0) * rate + 1e-6);
    return frame * channels * 2;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const QString& file, QWORD /*offset*/, QWORD /*length*/, DWORD /*flags*/)
{
    if (mem) {
        setLastError(QStringLiteral("streams from memory are not offered"));
        return 0;
    }
    return backend().streamCreateFile(file);
}

HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const QString& file, QWORD offset, QWORD length, DWORD flags)
{
    return BASS_StreamCreateFile(mem, file, offset, length, flags);
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    if (handle == 0)
        return kTrue;
    return backend().streamFree(handle);
}

std::vector<DWORD> BASS_WMA_EncodeGetRates(DWORD freq, DWORD chans, DWORD flags)
{
    return av::WmaEncoder::rates(freq, chans, (flags & kWmaRatesVbr) != 0);
}

HWMENCODE BASS_WMA_EncodeOpenFile(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const QString& file)
{
    return av::wmaEncoders().open(freq, chans, flags, bitrate, file);
}

BOOL BASS_WMA_EncodeSetTag(HWMENCODE handle, const QString& tag, const QString& text)
{
    return av::wmaEncoders().setTag(handle, tag, text);
}

BOOL BASS_WMA_EncodeWrite(HWMENCODE handle, const void* buffer, DWORD length)
{
    return av::wmaEncoders().write(handle, buffer, length);
}

BOOL BASS_WMA_EncodeClose(HWMENCODE handle)
{
    return av::wmaEncoders().close(handle);
}

bool wmaRuntimeAvailable()
{
    return av::WmaEncoder::runtimeAvailable();
}

} // namespace audio

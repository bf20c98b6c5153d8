#include "platform/audio/PulseBackend.h"

#include <pulse/pulseaudio.h>

#include <QByteArray>

namespace audio {

namespace {

constexpr int kMinimumLibraryMajor = 14;

} // namespace

struct PulseBackend::Private {};

PulseBackend::PulseBackend() : d(std::make_unique<Private>()) {}
PulseBackend::~PulseBackend() = default;

DWORD PulseBackend::version()
{
    const QByteArray v(pa_get_library_version());
    return v.split('.').value(0).toInt() >= kMinimumLibraryMajor ? kBassVersion : 0;
}

static bool notYet()
{
    setLastError(QStringLiteral("not available"));
    return false;
}

bool PulseBackend::outputInit(int) { return notYet(); }
bool PulseBackend::outputStart() { return notYet(); }
bool PulseBackend::outputStop() { return notYet(); }
bool PulseBackend::outputFree() { return notYet(); }
bool PulseBackend::info(BassInfo&) { return notYet(); }
DWORD PulseBackend::outputVolume() { return 100; }
bool PulseBackend::setOutputVolume(DWORD) { return notYet(); }
bool PulseBackend::recordInit(int) { return notYet(); }
bool PulseBackend::recordFree() { return notYet(); }
std::optional<QString> PulseBackend::deviceDescription(int) { return std::nullopt; }
std::optional<QString> PulseBackend::inputName(int) { return std::nullopt; }
DWORD PulseBackend::getInput(int) { return kError; }
bool PulseBackend::setInput(int, DWORD) { return notYet(); }
HRECORD PulseBackend::recordStart(DWORD, DWORD, RECORDPROC, void*) { return 0; }
DWORD PulseBackend::level(DWORD) { return kError; }
bool PulseBackend::fft(DWORD, float*) { return notYet(); }
bool PulseBackend::play(DWORD, bool) { return notYet(); }
bool PulseBackend::pause(DWORD) { return notYet(); }
bool PulseBackend::stop(DWORD) { return notYet(); }
QWORD PulseBackend::length(DWORD) { return -1; }
QWORD PulseBackend::position(DWORD) { return -1; }
bool PulseBackend::setPosition(DWORD, QWORD) { return notYet(); }
bool PulseBackend::channelFormat(DWORD, DWORD&, DWORD&) { return notYet(); }
HSTREAM PulseBackend::streamCreateFile(const QString&) { return 0; }
bool PulseBackend::streamFree(HSTREAM) { return notYet(); }

} // namespace audio

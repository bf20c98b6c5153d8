#pragma once
#include "tests/support/Xvfb.h"

#include <QString>
#include <QStringList>

namespace testsupport {

// A private, headless PipeWire for one test binary: its own runtime folder, a session bus of
// its own (dbus-daemon), pipewire, wireplumber and pipewire-pulse. PULSE_SERVER points at
// its pulse server while it runs.
class PipeWireDaemon {
public:
    // Empty when it runs, else why it could not start (a missing program, a daemon that ended).
    QString start();
    void stop();
    bool running() const;
    QString server() const { return FServer; }  // "unix:/..."

    QString pactl(const QStringList& args, bool* ok = nullptr) const;
    int loadModule(const QString& name, const QString& arguments);
    void unloadModule(int index);

private:
    ChildProcess FBus, FPipeWire, FWirePlumber, FPulse;
    QString FDir, FServer;
};

// The process-wide PipeWire of a pipewire test binary, started on first use.
PipeWireDaemon& sharedPipeWire();

} // namespace testsupport

#pragma once
#include "tests/support/Xvfb.h"

#include <QString>

namespace testsupport {

// A private PulseAudio daemon for one test binary: own runtime folder and socket,
// no shared memory, never exits on idle. PULSE_SERVER points at it while it runs.
class PulseDaemon {
public:
    bool start();
    void stop();
    bool running() const { return FProcess.running(); }
    QString server() const { return FServer; }  // "unix:/..."

    // pactl against this daemon; returns stdout, or an empty string and false in ok on failure.
    QString pactl(const QStringList& args, bool* ok = nullptr) const;
    // Loads a module and returns its index (or -1).
    int loadModule(const QString& name, const QString& arguments);
    void unloadModule(int index);
    // A null sink (its monitor is a source) and a null source, named as given.
    int addNullSink(const QString& name) { return loadModule(QStringLiteral("module-null-sink"), QStringLiteral("sink_name=") + name); }
    int addNullSource(const QString& name) { return loadModule(QStringLiteral("module-null-source"), QStringLiteral("source_name=") + name); }

private:
    ChildProcess FProcess;
    QString FServer;
    QString FDir;
};

// The process-wide daemon of a pulse test binary, started on first use.
PulseDaemon& sharedPulse();
void stopSharedPulse();

} // namespace testsupport

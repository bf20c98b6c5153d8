#pragma once
#include <QString>
#include <sys/types.h>

namespace testsupport {

// A child process that dies with the test process and is killed at the end.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { stop(); }
    // Starts argv[0] (looked up on PATH) with the given arguments; keepFd stays open in the child.
    bool start(const QStringList& argv, int keepFd = -1, const QString& logFile = {});
    void stop();
    bool running() const;
    pid_t pid() const { return FPid; }

private:
    pid_t FPid = -1;
};

// An X server of the test's own. Xvfb chooses a free display itself (-displayfd),
// so parallel tests never collide.
class XvfbServer {
public:
    bool start(int width = 1280, int height = 1024);
    void stop() { FProcess.stop(); }
    QString display() const { return FDisplay; }  // ":N"
    bool running() const { return FProcess.running(); }

private:
    ChildProcess FProcess;
    QString FDisplay;
};

// The process-wide server of an x11 test binary (started by the test main before the QApplication).
XvfbServer* sharedXvfb();

} // namespace testsupport

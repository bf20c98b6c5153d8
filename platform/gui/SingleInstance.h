#pragma once
// One running copy per user: a lock file named after the program's mutex. A second copy
// finds the lock taken and ends at once with status 0, after handing its request (if any)
// to the running copy over a local socket beside the lock.
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace gui {

// Where the lock lives: $XDG_RUNTIME_DIR; without it /run/user/<uid> when that exists,
// else /tmp/<program>-<uid>/ (created, private). A copy started by the scheduler finds the same.
QString lockFolder(const QString& program);

class SingleInstance final {
public:
    // name: the mutex name ("Recorder", "TARNIX"); program: "mureld", "tarnix".
    SingleInstance(const QString& name, const QString& program);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process holds the lock (taken now or before). A lock left by a
    // copy that died is taken over.
    bool tryLock();
    QString lockPath() const { return FPath; }
    QString channelPath() const;

    // The holder's side: requests of later copies reach handler on this thread; it returns
    // true when it accepted the request. False when the channel could not be opened.
    using Handler = std::function<bool(const QString& request)>;
    bool listen(Handler handler);
    // A later copy's side: hands one request to the holder; true once it accepted. Waits
    // while the holder is still starting, up to timeoutMs.
    bool handOver(const QString& request, int timeoutMs = 10000) const;

private:
    QString FPath;
    std::unique_ptr<QLockFile> FLock;
    bool FHeld = false;
    std::unique_ptr<QLocalServer> FServer;
    Handler FHandler;
};

} // namespace gui

#pragma once
// One running copy per user: a lock file named after the program's mutex. A second copy
// finds the lock taken and ends at once with status 0.
#include <QString>

#include <memory>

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

private:
    QString FPath;
    std::unique_ptr<QLockFile> FLock;
    bool FHeld = false;
};

} // namespace gui

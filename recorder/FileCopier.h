#pragma once
// Copies files into a folder on a worker thread of its own, overwriting without asking, and
// reports progress and every failure on the GUI thread. Copying a file onto itself is skipped.
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace recorder {

struct TCopyFailure {
    QString file;
    QString reason;
};

class TFileCopier final : public QObject {
public:
    explicit TFileCopier(QObject* parent = nullptr);
    // Cancels a running copy and waits for the worker.
    ~TFileCopier() override;

    // Starts copying; false when a copy is still running.
    bool Start(const QStringList& files, const QString& folder);
    void Cancel() { FCancel = true; }
    bool Running() const { return FRunning; }

    // GUI thread: bytes copied of the total, and the file being copied.
    std::function<void(std::int64_t done, std::int64_t total, const QString& file)> OnProgress;
    // GUI thread, once per Start: what failed (empty when all went well); cancelled copies
    // leave no partial file behind.
    std::function<void(const QList<TCopyFailure>& failures, bool cancelled)> OnFinished;

private:
    void Run(QStringList files, QString folder);
    void Post(std::function<void()> f);

    std::thread FWorker;
    std::atomic<bool> FCancel{false};
    bool FRunning = false;
};

} // namespace recorder

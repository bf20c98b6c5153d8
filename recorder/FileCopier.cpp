#include "recorder/FileCopier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSaveFile>

namespace recorder {

TFileCopier::TFileCopier(QObject* parent) : QObject(parent) {}

TFileCopier::~TFileCopier()
{
    FCancel = true;
    if (FWorker.joinable())
        FWorker.join();
}

bool TFileCopier::Start(const QStringList& files, const QString& folder)
{
    if (FRunning)
        return false;
    if (FWorker.joinable())
        FWorker.join();
    FCancel = false;
    FRunning = true;
    FWorker = std::thread([this, files, folder] { Run(files, folder); });
    return true;
}

void TFileCopier::Post(std::function<void()> f)
{
    // Dropped by Qt when the copier is gone before the GUI thread gets to it.
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void TFileCopier::Run(QStringList files, QString folder)
{
    QList<TCopyFailure> failures;
    std::int64_t total = 0;
    for (const QString& f : files)
        total += QFileInfo(f).size();
    std::int64_t done = 0;
    const QString target = QDir(folder).absolutePath();

    for (const QString& source : files) {
        if (FCancel)
            break;
        const QFileInfo in(source);
        const QString destination = target + QLatin1Char('/') + in.fileName();
        Post([this, done, total, source] {
            if (OnProgress)
                OnProgress(done, total, source);
        });
        auto fail = [&](const QString& reason) { failures.append({source, reason}); };
        if (!in.isFile()) {
            fail(tr("The file does not exist."));
            continue;
        }
        if (QFileInfo(destination).exists() && QFileInfo(destination).canonicalFilePath() == in.canonicalFilePath())
            continue;
        QFile input(source);
        if (!input.open(QIODevice::ReadOnly)) {
            fail(input.errorString());
            continue;
        }
        // Written beside the target and renamed over it: an old copy stays whole until the new one is.
        QSaveFile output(destination);
        if (!output.open(QIODevice::WriteOnly)) {
            fail(output.errorString());
            continue;
        }
        QByteArray buffer;
        bool ok = true;
        while (!FCancel) {
            buffer = input.read(1 << 20);
            if (buffer.isEmpty()) {
                if (input.error() != QFileDevice::NoError) {
                    fail(input.errorString());
                    ok = false;
                }
                break;
            }
            if (output.write(buffer) != buffer.size()) {
                fail(output.errorString());
                ok = false;
                break;
            }
            done += buffer.size();
            Post([this, done, total, source] {
                if (OnProgress)
                    OnProgress(done, total, source);
            });
        }
        if (!ok || FCancel) {
            output.cancelWriting();
            continue;
        }
        if (!output.commit())
            fail(output.errorString());
    }
    const bool cancelled = FCancel;
    Post([this, failures, cancelled] {
        FRunning = false;
        if (OnFinished)
            OnFinished(failures, cancelled);
    });
}

} // namespace recorder

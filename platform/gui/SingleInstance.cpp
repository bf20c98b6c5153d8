#include "platform/gui/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <unistd.h>

namespace gui {

QString lockFolder(const QString& program)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QFile::decodeName(runtime);
    const QString userRun = QStringLiteral("/run/user/%1").arg(::getuid());
    if (QFileInfo(userRun).isDir())
        return userRun;
    return QStringLiteral("/tmp/%1-%2").arg(program).arg(::getuid());
}

SingleInstance::SingleInstance(const QString& name, const QString& program)
    : FPath(lockFolder(program) + u'/' + name + QStringLiteral(".lock"))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryLock()
{
    if (FHeld)
        return true;
    const QString folder = QFileInfo(FPath).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    FLock = std::make_unique<QLockFile>(FPath);
    // Never stale by age: the first copy may run for days. A dead holder is still detected.
    FLock->setStaleLockTime(0);
    FHeld = FLock->tryLock(0);
    return FHeld;
}

} // namespace gui

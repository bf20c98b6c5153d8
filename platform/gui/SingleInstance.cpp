#include "platform/gui/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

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

SingleInstance::~SingleInstance()
{
    if (FServer)
        FServer->close();  // removes the socket file
}

QString SingleInstance::channelPath() const
{
    QString p = FPath;
    p.chop(int(QStringLiteral(".lock").size()));
    return p + QStringLiteral(".sock");
}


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

namespace {
constexpr char kAccepted[] = "ok\n";
constexpr char kRefused[] = "no\n";
} // namespace

bool SingleInstance::listen(Handler handler)
{
    if (!FHeld)
        return false;
    FHandler = std::move(handler);
    if (FServer)
        return true;
    FServer = std::make_unique<QLocalServer>();
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock: a socket file left there belongs to a copy that died.
    QLocalServer::removeServer(channelPath());
    if (!FServer->listen(channelPath())) {
        FServer.reset();
        return false;
    }
    QObject::connect(FServer.get(), &QLocalServer::newConnection, FServer.get(), [this] {
        while (QLocalSocket* socket = FServer->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QString request = QString::fromUtf8(socket->readLine()).trimmed();
                const bool accepted = FHandler && FHandler(request);
                socket->write(accepted ? kAccepted : kRefused);
                socket->flush();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::handOver(const QString& request, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(channelPath());
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(request.toUtf8() + '\n');
            if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return false;
            while (!socket.canReadLine()) {
                if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                    return false;
            }
            return socket.readLine() == kAccepted;
        }
        // The holder may not listen yet (still starting): try again until the time is up.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

} // namespace gui

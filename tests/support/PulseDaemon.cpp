#include "tests/support/PulseDaemon.h"

#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdlib>

namespace testsupport {

bool PulseDaemon::start()
{
    if (running())
        return true;
    static int counter = 0;
    FDir = sandbox().root + QStringLiteral("/pa") + QString::number(++counter);
    QDir().mkpath(FDir);
    const QString socket = FDir + QStringLiteral("/native");
    const QString script = FDir + QStringLiteral("/default.pa");
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("load-module module-native-protocol-unix socket=" + socket.toLocal8Bit() + " auth-anonymous=1\n");
        f.write("load-module module-null-sink sink_name=testsink\n");
        f.write("set-default-sink testsink\n");
    }
    const QStringList argv{QStringLiteral("pulseaudio"), QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                           QStringLiteral("--disable-shm=yes"), QStringLiteral("--exit-idle-time=-1"),
                           QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-target=stderr"),
                           QStringLiteral("-F"), script};
    // The daemon keeps its own runtime and state folders inside ours.
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", FDir.toLocal8Bit());
    const bool ok = FProcess.start(argv, -1, FDir + QStringLiteral("/pulse.log"));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    if (!ok)
        return false;
    FServer = QStringLiteral("unix:") + socket;
    qputenv("PULSE_SERVER", FServer.toLocal8Bit());
    for (int i = 0; i < 200; ++i) {
        bool up = false;
        pactl({QStringLiteral("info")}, &up);
        if (up)
            return true;
        if (!FProcess.running())
            break;
        QThread::msleep(25);
    }
    stop();
    return false;
}

void PulseDaemon::stop()
{
    FProcess.stop();
}

QString PulseDaemon::pactl(const QStringList& args, bool* ok) const
{
    const ProcessResult r = runProcess(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + FServer} + args, 10000);
    if (ok)
        *ok = r.ok();
    return r.ok() ? QString::fromUtf8(r.out) : QString();
}

int PulseDaemon::loadModule(const QString& name, const QString& arguments)
{
    bool ok = false;
    const QString out = pactl({QStringLiteral("load-module"), name, arguments}, &ok);
    return ok ? out.trimmed().toInt() : -1;
}

void PulseDaemon::unloadModule(int index)
{
    if (index >= 0)
        pactl({QStringLiteral("unload-module"), QString::number(index)});
}

namespace {
PulseDaemon& sharedInstance()
{
    static PulseDaemon daemon;
    return daemon;
}
} // namespace

void stopSharedPulse()
{
    sharedInstance().stop();
}

PulseDaemon& sharedPulse()
{
    PulseDaemon& daemon = sharedInstance();
    if (!daemon.running() && !daemon.start())
        std::fprintf(stderr, "could not start a private pulseaudio (package pulseaudio)\n");
    return daemon;
}

} // namespace testsupport

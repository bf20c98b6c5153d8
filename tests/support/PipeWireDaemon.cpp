#include "tests/support/PipeWireDaemon.h"

#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStandardPaths>
#include <QThread>

#include <functional>

namespace testsupport {

namespace {

// Environment variables for the daemons started while it lives.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    void set(const char* name, const QByteArray& value)
    {
        FOld.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        for (auto it = FOld.crbegin(); it != FOld.crend(); ++it) {
            if (it->wasSet)
                qputenv(it->name, it->value);
            else
                qunsetenv(it->name);
        }
    }

private:
    struct Old {
        const char* name;
        QByteArray value;
        bool wasSet;
    };
    QList<Old> FOld;
};

// Waits (up to 10 s) until ready() or the process ended.
bool waitFor(const ChildProcess& process, const std::function<bool()>& ready)
{
    for (int i = 0; i < 400; ++i) {
        if (ready())
            return true;
        if (!process.running())
            return false;
        QThread::msleep(25);
    }
    return false;
}

} // namespace

QString PipeWireDaemon::start()
{
    if (running())
        return {};
    for (const char* program : {"dbus-daemon", "pipewire", "wireplumber", "pipewire-pulse", "pactl"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/install-deps.sh installs pipewire, pipewire-pulse and "
                                  "wireplumber)")
                .arg(QLatin1String(program));
    static int counter = 0;
    FDir = sandbox().root + QStringLiteral("/pw") + QString::number(++counter);
    QDir().mkpath(FDir);
    QFile::setPermissions(FDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString busPath = FDir + QStringLiteral("/bus");
    const QString log = FDir + QStringLiteral("/%1.log");
    ScopedEnv env;
    env.set("XDG_RUNTIME_DIR", QFile::encodeName(FDir));
    env.set("DBUS_SESSION_BUS_ADDRESS", QByteArray("unix:path=") + QFile::encodeName(busPath));
    if (!FBus.start({QStringLiteral("dbus-daemon"), QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--address=unix:path=") + busPath},
                    -1, log.arg(QStringLiteral("dbus"))) ||
        !waitFor(FBus, [&] { return QFileInfo::exists(busPath); })) {
        stop();
        return QStringLiteral("dbus-daemon did not start (") + log.arg(QStringLiteral("dbus")) + QLatin1Char(')');
    }
    if (!FPipeWire.start({QStringLiteral("pipewire")}, -1, log.arg(QStringLiteral("pipewire"))) ||
        !waitFor(FPipeWire, [&] { return QFileInfo::exists(FDir + QStringLiteral("/pipewire-0")); })) {
        stop();
        return QStringLiteral("pipewire did not start (") + log.arg(QStringLiteral("pipewire")) + QLatin1Char(')');
    }
    const QString socket = FDir + QStringLiteral("/pulse/native");
    if (!FWirePlumber.start({QStringLiteral("wireplumber")}, -1, log.arg(QStringLiteral("wireplumber"))) ||
        !FPulse.start({QStringLiteral("pipewire-pulse")}, -1, log.arg(QStringLiteral("pipewire-pulse"))) ||
        !waitFor(FPulse, [&] { return QFileInfo::exists(socket); })) {
        stop();
        return QStringLiteral("wireplumber or pipewire-pulse did not start (logs in ") + FDir + QLatin1Char(')');
    }
    FServer = QStringLiteral("unix:") + socket;
    bool up = false;
    waitFor(FPulse, [&] {
        pactl({QStringLiteral("info")}, &up);
        return up;
    });
    if (!up || !FWirePlumber.running()) {
        stop();
        return QStringLiteral("pipewire-pulse does not answer (logs in ") + FDir + QLatin1Char(')');
    }
    qputenv("PULSE_SERVER", FServer.toLocal8Bit());
    return {};
}

void PipeWireDaemon::stop()
{
    FPulse.stop();
    FWirePlumber.stop();
    FPipeWire.stop();
    FBus.stop();
}

bool PipeWireDaemon::running() const
{
    return FBus.running() && FPipeWire.running() && FWirePlumber.running() && FPulse.running();
}

QString PipeWireDaemon::pactl(const QStringList& args, bool* ok) const
{
    const ProcessResult r = runProcess(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=") + FServer} + args, 10000);
    if (ok)
        *ok = r.ok();
    return r.ok() ? QString::fromUtf8(r.out) : QString();
}

int PipeWireDaemon::loadModule(const QString& name, const QString& arguments)
{
    bool ok = false;
    const QString out = pactl({QStringLiteral("load-module"), name, arguments}, &ok);
    return ok ? out.trimmed().toInt() : -1;
}

void PipeWireDaemon::unloadModule(int index)
{
    if (index >= 0)
        pactl({QStringLiteral("unload-module"), QString::number(index)});
}

PipeWireDaemon& sharedPipeWire()
{
    static PipeWireDaemon daemon;
    return daemon;
}

} // namespace testsupport

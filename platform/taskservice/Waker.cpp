#include "platform/taskservice/Waker.h"

#include "platform/gui/core/FileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>

namespace taskservice {
namespace {

QString configHome()
{
    QString c = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (c.isEmpty() || !QDir::isAbsolutePath(c))
        c = QDir::homePath() + QStringLiteral("/.config");
    return c;
}

QString runtimeFolder()
{
    QString r = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (r.isEmpty() || !QFileInfo(r).isDir())
        r = QDir::tempPath();
    return r;
}

// A word for /bin/sh, which cron hands the command to; '%' is cron's own newline.
QString shellWord(const QString& s)
{
    QString quoted = s;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    quoted = u'\'' + quoted + u'\'';
    quoted.replace(u'%', QStringLiteral("\\%"));
    return quoted;
}

// An argument of a desktop entry's Exec key.
QString execWord(const QString& s)
{
    QString escaped = s;
    for (const char* c : {"\\", "\"", "`", "$"})
        escaped.replace(QLatin1String(c), u'\\' + QLatin1String(c));
    escaped.replace(u'%', QStringLiteral("%%"));
    return u'"' + escaped + u'"';
}

bool taggedLine(const QString& line) { return line.contains(QLatin1String(CronWaker::Tag)); }

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString textOf(const QStringList& lines) { return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n'; }

class CrontabLock {
public:
    CrontabLock() : FLock(runtimeFolder() + QStringLiteral("/mureld-crontab.lock"))
    {
        FLock.setStaleLockTime(30000);
        FLocked = FLock.tryLock(10000);
    }
    bool locked() const { return FLocked; }

private:
    QLockFile FLock;
    bool FLocked = false;
};

} // namespace

QString CronWaker::notRunningText()
{
    return QStringLiteral("Cron is not running: timed tasks will not start on time.");
}

CronWaker::CronWaker(QString program) : FProgram(std::move(program)) {}

QString CronWaker::defaultProgram()
{
    const QString env = qEnvironmentVariable("MURELD_SCHED");
    if (!env.isEmpty())
        return env;
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/mureld-sched");
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("mureld-sched"));
    return onPath.isEmpty() ? beside : onPath;
}

QString CronWaker::autostartFile() { return configHome() + QStringLiteral("/autostart/mureld-scheduler.desktop"); }

QString CronWaker::cronLine() const
{
    return QStringLiteral("* * * * * ") + shellWord(FProgram) + QStringLiteral(" tick ") + QLatin1String(Tag);
}

QString CronWaker::withOurLine(const QString& crontab, const QString& line)
{
    QStringList lines = linesOf(crontab);
    lines.removeIf(taggedLine);
    lines << line;
    return textOf(lines);
}

QString CronWaker::withoutOurLine(const QString& crontab)
{
    QStringList lines = linesOf(crontab);
    lines.removeIf(taggedLine);
    return textOf(lines);
}

gui::Result<QString> CronWaker::readCrontab() const
{
    QProcess p;
    p.start(QStringLiteral("crontab"), {QStringLiteral("-l")});
    if (!p.waitForStarted(10000))
        return gui::fail(QStringLiteral("The crontab program cannot be started."));
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return gui::fail(QStringLiteral("The crontab program does not answer."));
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return out;
    const QByteArray err = p.readAllStandardError();
    if (err.contains("no crontab"))
        return QString();
    return gui::fail(QStringLiteral("crontab -l failed: %1").arg(QString::fromLocal8Bit(err).trimmed()));
}

gui::Result<void> CronWaker::writeCrontab(const QString& text) const
{
    QProcess p;
    p.start(QStringLiteral("crontab"), {QStringLiteral("-")});
    if (!p.waitForStarted(10000))
        return gui::fail(QStringLiteral("The crontab program cannot be started."));
    p.write(text.toLocal8Bit());
    p.closeWriteChannel();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return gui::fail(QStringLiteral("The crontab program does not answer."));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return gui::fail(QStringLiteral("crontab - failed: %1")
                             .arg(QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
    return {};
}

gui::Result<void> CronWaker::writeAutostart() const
{
    const QString file = autostartFile();
    const QByteArray entry = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Recording Task Scheduler\n"
                                            "Comment=Starts scheduled recordings at log-on and after a restart\n"
                                            "Exec=%1 login\n"
                                            "NoDisplay=true\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(execWord(FProgram))
                                 .toUtf8();
    QFile current(file);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == entry)
        return {};
    if (!QDir().mkpath(QFileInfo(file).path()))
        return gui::fail(QStringLiteral("Cannot create %1.").arg(QFileInfo(file).path()));
    return gui::writeFileAtomically(file, entry);
}

gui::Result<void> CronWaker::install()
{
    const gui::Result<void> autostart = writeAutostart();
    CrontabLock lock;
    if (!lock.locked())
        return gui::fail(QStringLiteral("The crontab is locked by another program."));
    const gui::Result<QString> current = readCrontab();
    if (!current)
        return gui::fail(current.error());
    const QString wanted = withOurLine(current.value(), cronLine());
    if (wanted != current.value())
        if (gui::Result<void> written = writeCrontab(wanted); !written)
            return written;
    return autostart;
}

gui::Result<void> CronWaker::remove()
{
    QFile::remove(autostartFile());
    CrontabLock lock;
    if (!lock.locked())
        return gui::fail(QStringLiteral("The crontab is locked by another program."));
    const gui::Result<QString> current = readCrontab();
    if (!current)
        return gui::fail(current.error());
    const QString wanted = withoutOurLine(current.value());
    if (wanted == current.value())
        return {};
    return writeCrontab(wanted);
}

bool CronWaker::isAlive() const
{
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile comm(proc.filePath(entry) + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll().trimmed();
        if (name == "cron" || name == "crond" || name == "cronie" || name == "busybox-crond")
            return true;
    }
    return false;
}

QString CronWaker::healthText() const { return isAlive() ? QString() : notRunningText(); }

} // namespace taskservice

#include "platform/taskservice/Runner.h"

#include "platform/shell/core/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace taskservice {

int niceValue(std::uint32_t priorityClass)
{
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS:
        return 19;
    case HIGH_PRIORITY_CLASS:
        return -5;
    case REALTIME_PRIORITY_CLASS:
        return -10;
    default:
        return 0;
    }
}

qint64 processStartTicks(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.read(4096);
    // The command name may hold blanks and parentheses: fields start after the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is the state (field 3), fields[19] the start time (field 22).
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X")
        return 0;
    return fields[19].toLongLong();
}

bool isRunning(const RunState& state)
{
    return state.pid > 0 && processStartTicks(state.pid) == state.pidStartTicks && state.pidStartTicks != 0;
}

StartResult startTask(const TaskRecord& record, const QString& outputFile)
{
    StartResult result;
    if (record.applicationName.isEmpty()) {
        result.error = QStringLiteral("The task names no program.");
        return result;
    }
    QString folder = record.workingDirectory;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    qint64 pid = 0;
    QString program = record.applicationName;
    QStringList args = QProcess::splitCommand(record.parameters);
    // nice(1) sets the priority before the program runs (it execs in place, so the pid stays);
    // a refused raise leaves the program at normal priority.
    const int nice = niceValue(record.priority);
    const bool wrapped = nice != 0 && !shell::findProgram(QStringLiteral("nice")).isEmpty();
    if (wrapped) {
        args = QStringList{QStringLiteral("-n"), QString::number(nice), program} + args;
        program = QStringLiteral("nice");
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(folder);
    process.setStandardInputFile(QProcess::nullDevice());
    if (!outputFile.isEmpty()) {
        constexpr qint64 Limit = 1 << 20;
        if (QFileInfo(outputFile).size() > Limit) {
            QFile::remove(outputFile + QStringLiteral(".old"));
            QFile::rename(outputFile, outputFile + QStringLiteral(".old"));
        }
        process.setStandardOutputFile(outputFile, QIODevice::Append);
        process.setStandardErrorFile(outputFile, QIODevice::Append);
    }
    if (!process.startDetached(&pid) || pid <= 0) {
        result.error = QStringLiteral("Could not start %1.").arg(record.applicationName);
        return result;
    }
    if (nice != 0 && !wrapped)
        ::setpriority(PRIO_PROCESS, id_t(pid), nice);
    result.pid = pid;
    result.startTicks = processStartTicks(pid);
    return result;
}

bool terminateRun(const RunState& state)
{
    if (!isRunning(state))
        return false;
    return ::kill(pid_t(state.pid), SIGTERM) == 0;
}

bool onBatteries(const QString& powerSupplyFolder)
{
    const QDir dir(powerSupplyFolder);
    bool discharging = false;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        auto read = [&](const char* file) {
            QFile f(dir.filePath(name) + u'/' + QLatin1String(file));
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
        };
        const QByteArray type = read("type");
        if ((type == "Mains" || type == "USB") && read("online") == "1")
            return false;
        if (type == "Battery" && read("status") == "Discharging")
            discharging = true;
    }
    return discharging;
}

} // namespace taskservice

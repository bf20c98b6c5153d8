#include "platform/shell/core/Process.h"

#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace shell {

bool startDetached(const QString& program, const QStringList& args, const QString& folder, qint64* pid)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    // The child must not inherit our stdin; its output goes where ours goes.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

void startForUser(const QString& program, const QStringList& args, std::function<void(const QString& reason)> failed)
{
    auto* process = new QProcess;  // no parent: deleting it would end the program it runs
    process->setProgram(program);
    process->setArguments(args);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    auto report = std::make_shared<std::function<void(const QString&)>>(std::move(failed));
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        if (*report)
            (*report)(QStringLiteral("%1 could not be started: %2").arg(process->program(), process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        if ((status != QProcess::NormalExit || code != 0) && *report) {
            const QList<QByteArray> lines = process->readAllStandardError().trimmed().split('\n');
            const QString said = QString::fromLocal8Bit(lines.isEmpty() ? QByteArray() : lines.last()).trimmed();
            (*report)(!said.isEmpty() ? said
                      : status != QProcess::NormalExit
                          ? QStringLiteral("%1 crashed").arg(process->program())
                          : QStringLiteral("%1 ended with status %2").arg(process->program()).arg(code));
        }
        process->deleteLater();
    });
    process->start();
}

QString findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

} // namespace shell

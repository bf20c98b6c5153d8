#include "platform/shell/core/Process.h"

#include <QProcess>
#include <QStandardPaths>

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

QString findProgram(const QString& name)
{
    return QStandardPaths::findExecutable(name);
}

} // namespace shell

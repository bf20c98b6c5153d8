#include "platform/shell/core/DataPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace shell {

QString dataPath(const QString& program)
{
    const QByteArray variable = program.toUpper().toLatin1() + "_DATA_DIR";
    const QString fromEnvironment = qEnvironmentVariable(variable.constData());
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + program);
        if (QFileInfo(installed).isDir())
            return installed;
    }
    const QString sourceTree = QStringLiteral(MURELD_SOURCE_ASSETS);
    if (QFileInfo(sourceTree).isDir())
        return sourceTree;
    return QString();
}

QString helpFile(const QString& program)
{
    const QString root = dataPath(program);
    if (root.isEmpty())
        return QString();
    return root + QStringLiteral("/help/") + program + QStringLiteral("/index.html");
}

} // namespace shell

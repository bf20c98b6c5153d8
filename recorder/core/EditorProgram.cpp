#include "recorder/core/EditorProgram.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace recorder {

QString EditorProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tarnix");
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("tarnix");
}

} // namespace recorder

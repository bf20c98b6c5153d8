#include "editor/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace editor {

namespace {
constexpr QChar Separator = u'/';

QString drivePart(const QString& path)
{
    return path.startsWith(Separator) ? QString(Separator) : QString();
}
} // namespace

QString SetTrailingBackslash(const QString& path, bool add)
{
    if (path.isEmpty())
        return path;
    const bool ends = path.endsWith(Separator);
    if (add)
        return ends ? path : path + Separator;
    if (!ends || path == QString(Separator))
        return path;
    return path.chopped(1);
}

QString PathPrefixUpTo(int n, const QString& path)
{
    if (n < 0)
        return QString();
    qsizetype end = 0;
    for (int level = 0; level <= n; ++level) {
        const qsizetype at = path.indexOf(Separator, end);
        if (at < 0)
            return QString();
        end = at + 1;
    }
    return path.left(end);
}

QString GetSpecialFolderPath(int folderId)
{
    if (folderId != CSIDL_PERSONAL)
        return QString();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString GetMyDocumentsPath()
{
    return GetSpecialFolderPath(CSIDL_PERSONAL);
}

bool ForceFolders(const QString& path)
{
    const QString full = SetTrailingBackslash(path, true);
    const QString drive = SetTrailingBackslash(drivePart(full), true);
    if (drive.isEmpty())
        return false;
    const QString rest = full.mid(drive.size());
    for (int n = 0;; ++n) {
        const QString prefix = PathPrefixUpTo(n, rest);
        if (prefix.isEmpty())
            return true;
        const QString folder = drive + prefix;
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            return false;
    }
}

} // namespace editor

#include "editor/RecentList.h"

namespace editor {

namespace {

bool storable(const QString& path)
{
    return !path.isEmpty() && !path.contains(u'\n') && !path.endsWith(u'\r');
}

} // namespace

QStringList ParseRecentList(const QByteArray& bytes, int count)
{
    QList<QByteArray> lines = bytes.left(kRecentListReadLimit).split('\n');
    if (bytes.size() > kRecentListReadLimit)
        lines.removeLast();  // cut short by the limit
    QStringList paths;
    for (QByteArray line : lines) {
        if (paths.size() >= count)
            break;
        while (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            paths << QString::fromUtf8(line);
    }
    return paths;
}

QByteArray FormatRecentList(const QStringList& paths)
{
    QByteArray bytes;
    for (const QString& path : paths)
        if (storable(path))
            bytes += path.toUtf8() + '\n';
    return bytes;
}

} // namespace editor

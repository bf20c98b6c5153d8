#include "recorder/core/RuleName.h"

#include "platform/gui/core/Result.h"

#include <QDir>
#include <QFileInfo>

namespace recorder {

namespace {
QString two(int v)
{
    return QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}
} // namespace

QString FilePart(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString ExtensionOf(const QString& path)
{
    const QString file = FilePart(path);
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : file.mid(dot);
}

QString NameForFormat(const QString& name, int format)
{
    const QString ext = lists::item(lists::formatExtensions(), format);
    if (ext.isEmpty() || ExtensionOf(name).compare(ext, Qt::CaseInsensitive) == 0)
        return name;
    return name + ext;
}

bool EnsureFolder(const QString& folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    if (QFileInfo(f).isDir())
        return true;
    return QDir().mkpath(f) && QFileInfo(f).isDir();
}

QString BuildRuleName(const TRecorderSettings& settings, int fileCounter, const QDateTime& now, bool createFolders)
{
    const TOptionSettings& o = settings.option;
    QString P = o.prefix ? o.prefixstring : QString();
    QString folder;  // "dd/" or "hh/" for the sub-folder patterns
    QString T;
    if (o.timeon) {
        const QDate d = now.date();
        const QTime t = now.time();
        const QString hh = two(t.hour()), nn = two(t.minute()), ss = two(t.second());
        const QString dd = two(d.day()), mm = two(d.month()), yy = two(d.year());
        const QString dash = QStringLiteral("-");
        switch (o.time) {
        case 0: T = hh + dash + nn + dash + ss; break;
        case 1: T = dd + dash + hh + dash + nn + dash + ss; break;
        case 2: T = mm + dash + dd + dash + hh + dash + nn + dash + ss; break;
        case 3: T = yy + dash + mm + dash + dd + dash + hh + dash + nn + dash + ss; break;
        case 4:
            folder = dd;
            T = hh + dash + nn + dash + ss;
            break;
        case 5:
            folder = hh;
            T = nn + dash + ss;
            break;
        default: break;
        }
        if (!folder.isEmpty() && createFolders && !EnsureFolder(OutputFolder(o) + folder))
            throw gui::Exception(QStringLiteral("Cannot create ") + OutputFolder(o) + folder);
    }
    const QString U = o.number ? QStringLiteral("%1").arg(fileCounter, 2, 10, QLatin1Char('0')) : QString();
    if (!P.isEmpty() && (!T.isEmpty() || !U.isEmpty()))
        P += QLatin1Char('-');
    if (!T.isEmpty() && !U.isEmpty())
        T += QLatin1Char('-');
    const QString N = P + T + U;
    if (N.isEmpty())
        return {};
    // The sub-folder goes first, so a prefixed name still lands in the folder just made.
    const QString prefixFolder = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    return prefixFolder + N + lists::item(lists::formatExtensions(), settings.fresh.format);
}

} // namespace recorder

#include "platform/taskservice/TaskStore.h"

#include "platform/gui/core/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace taskservice {
namespace {

const QString JobExt = QStringLiteral(".job");
const QString StateExt = QStringLiteral(".state");

// Writers of the same folder (the recorder, mureld-sched) take turns.
class FolderLock {
public:
    explicit FolderLock(const QString& folder) : FLock(folder + QStringLiteral("/.lock"))
    {
        FLock.setStaleLockTime(30000);
        FLocked = FLock.tryLock(10000);
    }
    bool locked() const { return FLocked; }

private:
    QLockFile FLock;
    bool FLocked = false;
};

QString baseOf(const QString& fileName)
{
    return fileName.endsWith(JobExt, Qt::CaseInsensitive) ? fileName.left(fileName.size() - JobExt.size())
                                                           : fileName;
}

} // namespace

TaskStore::TaskStore(QString folder) : FFolder(std::move(folder)) {}

QString TaskStore::defaultFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/mureld/tasks");
}

gui::Result<void> TaskStore::ensureUsable() const
{
    if (!QDir().mkpath(FFolder))
        return gui::fail(QStringLiteral("Cannot create the task folder %1.").arg(FFolder));
    const QFileInfo info(FFolder);
    if (!info.isDir() || !info.isWritable())
        return gui::fail(QStringLiteral("The task folder %1 cannot be written.").arg(FFolder));
    return {};
}

QString TaskStore::checkName(const QString& name)
{
    const QString base = baseOf(name);
    if (base.isEmpty())
        return QStringLiteral("A task name cannot be empty.");
    if (name.contains(u'/') || name.contains(QChar(0)))
        return QStringLiteral("A task name cannot contain \"/\".");
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        return QStringLiteral("\"%1\" is not a valid task name.").arg(base);
    return {};
}

QStringList TaskStore::names() const
{
    return QDir(FFolder).entryList({QStringLiteral("*.job")}, QDir::Files | QDir::Hidden, QDir::Name);
}

std::optional<QString> TaskStore::resolve(const QString& name) const
{
    if (!checkName(name).isEmpty())
        return std::nullopt;
    QString wanted = name;
    if (!wanted.endsWith(JobExt, Qt::CaseInsensitive))
        wanted += JobExt;
    if (QFileInfo(pathOf(wanted)).isFile())
        return wanted;
    for (const QString& n : names())
        if (n.compare(wanted, Qt::CaseInsensitive) == 0)
            return n;
    return std::nullopt;
}

gui::Result<TaskRecord> TaskStore::load(const QString& name) const
{
    const std::optional<QString> file = resolve(name);
    if (!file)
        return gui::fail(QStringLiteral("The system cannot find the file specified."));
    QFile f(pathOf(*file));
    if (!f.open(QIODevice::ReadOnly))
        return gui::fail(QStringLiteral("Access is denied."));
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(4 << 20), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return gui::fail(QStringLiteral("The task file %1 is damaged.").arg(*file));
    std::optional<TaskRecord> r = taskFromJson(doc.object());
    if (!r)
        return gui::fail(QStringLiteral("The task file %1 has an unknown version.").arg(*file));
    return *r;
}

gui::Result<void> TaskStore::save(const QString& name, const TaskRecord& record) const
{
    if (const QString bad = checkName(name); !bad.isEmpty())
        return gui::fail(bad);
    if (record.data.size() > MaxWorkItemData)
        return gui::fail(QStringLiteral("The data block is larger than %1 bytes.").arg(MaxWorkItemData));
    if (auto usable = ensureUsable(); !usable)
        return usable;
    FolderLock lock(FFolder);
    if (!lock.locked())
        return gui::fail(QStringLiteral("The task folder is locked by another program."));
    QString file = resolve(name).value_or(name);
    if (!file.endsWith(JobExt, Qt::CaseInsensitive))
        file += JobExt;
    const QByteArray bytes = QJsonDocument(toJson(record)).toJson(QJsonDocument::Indented);
    return gui::writeFileAtomically(pathOf(file), bytes);
}

gui::Result<void> TaskStore::remove(const QString& name) const
{
    const std::optional<QString> file = resolve(name);
    if (!file)
        return gui::fail(QStringLiteral("The system cannot find the file specified."));
    FolderLock lock(FFolder);
    if (!lock.locked())
        return gui::fail(QStringLiteral("The task folder is locked by another program."));
    if (!QFile::remove(pathOf(*file)))
        return gui::fail(QStringLiteral("Access is denied."));
    QFile::remove(statePath(*file));
    return {};
}

QString TaskStore::statePath(const QString& fileName) const
{
    return pathOf(baseOf(fileName) + StateExt);
}

namespace {

// A whole number in [0, max] (exactly representable in a double), else 0: a double outside
// the range of the integer it becomes has no value there.
qint64 wholeNumber(const QJsonValue& value, std::int64_t max)
{
    const double d = value.toDouble();
    if (!(d >= 0 && d <= double(max)) || d != std::floor(d))
        return 0;
    return qint64(d);
}

} // namespace

RunState TaskStore::loadState(const QString& name) const
{
    RunState s;
    const std::optional<QString> file = resolve(name);
    if (!file)
        return s;
    QFile f(statePath(*file));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QJsonObject o = QJsonDocument::fromJson(f.read(1 << 20)).object();
    s.lastRun = QDateTime::fromString(o[QStringLiteral("lastRun")].toString(), Qt::ISODateWithMs);
    s.pid = wholeNumber(o[QStringLiteral("pid")], std::numeric_limits<std::int32_t>::max());
    s.pidStartTicks = wholeNumber(o[QStringLiteral("pidStartTicks")], std::int64_t(1) << 53);
    s.killAt = QDateTime::fromString(o[QStringLiteral("killAt")].toString(), Qt::ISODateWithMs);
    s.terminated = o[QStringLiteral("terminated")].toBool();
    s.lastError = o[QStringLiteral("lastError")].toString();
    return s;
}

gui::Result<void> TaskStore::saveState(const QString& name, const RunState& s) const
{
    const std::optional<QString> file = resolve(name);
    if (!file)
        return gui::fail(QStringLiteral("The system cannot find the file specified."));
    QJsonObject o;
    if (s.lastRun.isValid())
        o[QStringLiteral("lastRun")] = s.lastRun.toUTC().toString(Qt::ISODateWithMs);
    o[QStringLiteral("pid")] = double(s.pid);
    o[QStringLiteral("pidStartTicks")] = double(s.pidStartTicks);
    if (s.killAt.isValid())
        o[QStringLiteral("killAt")] = s.killAt.toUTC().toString(Qt::ISODateWithMs);
    o[QStringLiteral("terminated")] = s.terminated;
    if (!s.lastError.isEmpty())
        o[QStringLiteral("lastError")] = s.lastError;
    return gui::writeFileAtomically(statePath(*file), QJsonDocument(o).toJson(QJsonDocument::Indented));
}

} // namespace taskservice

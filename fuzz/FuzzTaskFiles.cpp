// The scheduler's files as another program or a damaged disk may leave them: a task's .job and
// .state, and the heartbeat's session.json, last-tick and boot-id. The first byte picks the file,
// the rest is its content. A task that loads saves and loads back the same; so does a run state.
#include "platform/taskservice/Heartbeat.h"
#include "platform/taskservice/Schedule.h"
#include "platform/taskservice/TaskStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

void put(const QString& path, const std::uint8_t* data, std::size_t size)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && size > 0)
        f.write(reinterpret_cast<const char*>(data), qint64(size));
}

struct Folders {
    QTemporaryDir root{QDir::temp().filePath(QStringLiteral("mureld-fuzz-tasks-XXXXXX"))};
    QString tasks = root.filePath(QStringLiteral("tasks"));
    QString state = root.filePath(QStringLiteral("state"));
    Folders()
    {
        QDir().mkpath(tasks);
        QDir().mkpath(state);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Folders folders;
    const taskservice::TaskStore store(folders.tasks);
    QDir(folders.tasks).removeRecursively();
    QDir(folders.state).removeRecursively();
    QDir().mkpath(folders.tasks);
    QDir().mkpath(folders.state);
    const int which = size > 0 ? data[0] % 4 : 0;
    if (size > 0) {
        ++data;
        --size;
    }
    switch (which) {
    case 0: {
        put(store.pathOf(QStringLiteral("t.job")), data, size);
        const gui::Result<taskservice::TaskRecord> r = store.load(QStringLiteral("t"));
        if (!r)
            break;
        // Its triggers are evaluated as the task list and the heartbeat do.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
        (void)taskservice::nextRunOfTask(r.value(), now, QTimeZone::utc());
        for (const taskservice::TaskTrigger& t : r.value().triggers) {
            (void)taskservice::triggerText(t);
            (void)taskservice::runsBetween(t, now.addDays(-400), now, QTimeZone::utc(), 64);
        }
        if (!store.save(QStringLiteral("again"), r.value()))
            break; // a data block too large to save is refused, not cut
        const gui::Result<taskservice::TaskRecord> back = store.load(QStringLiteral("again"));
        if (!back || !(back.value() == r.value()))
            __builtin_trap();
        break;
    }
    case 1: {
        put(store.pathOf(QStringLiteral("t.job")), reinterpret_cast<const std::uint8_t*>("{}"), 2);
        put(store.pathOf(QStringLiteral("t.state")), data, size);
        const taskservice::RunState s = store.loadState(QStringLiteral("t"));
        if (!store.saveState(QStringLiteral("t"), s))
            __builtin_trap();
        if (!(store.loadState(QStringLiteral("t")) == s))
            __builtin_trap();
        break;
    }
    default: {
        // An empty task folder: the heartbeat reads its own files and starts nothing.
        taskservice::HeartbeatOptions options{taskservice::TaskStore(folders.tasks)};
        options.stateFolder = folders.state;
        options.bootIdFile = QDir(folders.state).filePath(QStringLiteral("boot source"));
        options.powerSupplyFolder = folders.state;
        const char* names[] = {"session.json", "last-tick", "boot-id"};
        put(QDir(folders.state).filePath(QString::fromLatin1(names[which - 2 + (size > 0 && data[0] & 1)])), data, size);
        taskservice::Heartbeat heartbeat(options);
        (void)heartbeat.loadSession();
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
        heartbeat.tick(now);
        heartbeat.login(now, QProcessEnvironment());
        break;
    }
    }
    return 0;
}

#include "platform/taskservice/Heartbeat.h"

#include "platform/gui/core/FileIO.h"
#include "platform/taskservice/Runner.h"
#include "platform/taskservice/Schedule.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace taskservice {

Q_LOGGING_CATEGORY(lcSched, "mureld.sched", QtWarningMsg)

namespace {

QByteArray readSmall(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096).trimmed() : QByteArray();
}

// Puts the session's variables into our environment while a program starts, and back afterwards.
class SessionEnvironment {
public:
    explicit SessionEnvironment(const QMap<QString, QString>& vars)
    {
        for (const QString& name : Heartbeat::sessionVariables()) {
            const QByteArray key = name.toLatin1();
            FSaved.append({key, qEnvironmentVariableIsSet(key.constData()), qgetenv(key.constData())});
            if (vars.contains(name))
                qputenv(key.constData(), vars.value(name).toLocal8Bit());
            else
                qunsetenv(key.constData());
        }
    }
    ~SessionEnvironment()
    {
        for (const Saved& s : FSaved) {
            if (s.wasSet)
                qputenv(s.key.constData(), s.value);
            else
                qunsetenv(s.key.constData());
        }
    }

private:
    struct Saved {
        QByteArray key;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> FSaved;
};

bool hasEventTriggers(const TaskRecord& r)
{
    for (const TaskTrigger& t : r.triggers)
        if (t.type >= TASK_EVENT_TRIGGER_ON_IDLE && validateTrigger(t).isEmpty())
            return true;
    return false;
}

} // namespace

QString HeartbeatOptions::defaultStateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/mureld");
}

Heartbeat::Heartbeat(HeartbeatOptions options) : FOptions(std::move(options)) {}

const QStringList& Heartbeat::sessionVariables()
{
    // PULSE_SERVER: a session may name its sound server; the recorder finds no other then.
    static const QStringList vars = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                     QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                                     QStringLiteral("XAUTHORITY"), QStringLiteral("PULSE_SERVER")};
    return vars;
}

namespace {
QString sessionFileIn(const QString& stateFolder) { return stateFolder + QStringLiteral("/session.json"); }
} // namespace

bool rememberSession(const QProcessEnvironment& session, const QString& stateFolder)
{
    if (session.value(QStringLiteral("DISPLAY")).isEmpty() && session.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        return false;
    QJsonObject snapshot;
    for (const QString& name : Heartbeat::sessionVariables())
        if (session.contains(name))
            snapshot.insert(name, session.value(name));
    const QByteArray text = QJsonDocument(snapshot).toJson(QJsonDocument::Indented);
    const QString file = sessionFileIn(stateFolder);
    QFile current(file);
    if (current.open(QIODevice::ReadOnly) && current.read(65536) == text)
        return true;
    QDir().mkpath(stateFolder);
    if (const gui::Result<void> saved = gui::writeFileAtomically(file, text); !saved) {
        qCWarning(lcSched).noquote() << saved.error();
        return false;
    }
    return true;
}

QString Heartbeat::sessionFile() const { return sessionFileIn(FOptions.stateFolder); }
QString Heartbeat::tickFile() const { return FOptions.stateFolder + QStringLiteral("/last-tick"); }
QString Heartbeat::bootFile() const { return FOptions.stateFolder + QStringLiteral("/boot-id"); }

std::optional<QMap<QString, QString>> Heartbeat::loadSession() const
{
    QFile f(sessionFile());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(f.read(65536)).object();
    QMap<QString, QString> vars;
    for (const QString& name : sessionVariables())
        if (o.contains(name))
            vars.insert(name, o.value(name).toString());
    // A session whose runtime folder is gone has ended.
    const QString runtime = vars.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (vars.isEmpty() || (!runtime.isEmpty() && !QDir(runtime).exists()))
        return std::nullopt;
    return vars;
}

bool Heartbeat::startRun(const QString& name, const TaskRecord& record, RunState& state, const QDateTime& now,
                         const std::optional<QDateTime>& killAt)
{
    if (isRunning(state))
        return false; // one run at a time
    state.lastRun = now;
    state.terminated = false;
    state.pid = 0;
    state.pidStartTicks = 0;
    state.killAt = QDateTime();
    if ((record.flags & TASK_FLAG_DONT_START_IF_ON_BATTERIES) && onBatteries(FOptions.powerSupplyFolder)) {
        state.lastError = QStringLiteral("Not started: the computer runs on batteries.");
    } else if (const auto session = loadSession(); !session) {
        state.lastError = QStringLiteral("Could not start: no desktop session.");
    } else {
        const SessionEnvironment env(*session);
        // Not cron's pipe: cron would wait for the whole run and mail what the program says.
        const StartResult started = startTask(record, FOptions.stateFolder + QStringLiteral("/runs.log"));
        state.pid = started.pid;
        state.pidStartTicks = started.startTicks;
        state.lastError = started.error;
        if (killAt)
            state.killAt = *killAt;
    }
    if (!state.lastError.isEmpty())
        qCWarning(lcSched).noquote() << name << state.lastError;
    if (const gui::Result<void> saved = FOptions.store.saveState(name, state); !saved)
        qCWarning(lcSched).noquote() << name << saved.error();
    return state.pid > 0;
}

void Heartbeat::endExpiredRun(const QString& name, const TaskRecord& record, RunState& state, const QDateTime& now)
{
    if (!isRunning(state))
        return;
    const bool timeUp = state.killAt.isValid() && now >= state.killAt;
    const bool battery =
        (record.flags & TASK_FLAG_KILL_IF_GOING_ON_BATTERIES) && onBatteries(FOptions.powerSupplyFolder);
    if (!timeUp && !battery)
        return;
    if (terminateRun(state)) {
        state.terminated = true;
        state.pid = 0;
        state.pidStartTicks = 0;
        state.killAt = QDateTime();
        (void)FOptions.store.saveState(name, state);
    }
}

QStringList Heartbeat::tick(const QDateTime& now)
{
    QStringList started;
    QDir().mkpath(FOptions.stateFolder);
    QDateTime after = QDateTime::fromString(QString::fromLatin1(readSmall(tickFile())), Qt::ISODateWithMs);
    const QDateTime earliest = now.addSecs(-FOptions.graceSeconds);
    if (!after.isValid() || after > now)
        after = now.addSecs(-60);
    if (after < earliest)
        after = earliest;
    (void)gui::writeFileAtomically(tickFile(), now.toUTC().toString(Qt::ISODateWithMs).toLatin1());

    for (const QString& name : FOptions.store.names()) {
        const gui::Result<TaskRecord> loaded = FOptions.store.load(name);
        if (!loaded) {
            qCWarning(lcSched).noquote() << loaded.error();
            continue;
        }
        const TaskRecord& record = loaded.value();
        RunState state = FOptions.store.loadState(name);
        endExpiredRun(name, record, state, now);
        if (record.flags & TASK_FLAG_DISABLED)
            continue;
        std::optional<QDateTime> due;
        const TaskTrigger* dueTrigger = nullptr;
        for (const TaskTrigger& t : record.triggers) {
            const QDateTime from = state.lastRun.isValid() && state.lastRun > after ? state.lastRun : after;
            const std::vector<QDateTime> runs = runsBetween(t, from, now, FOptions.zone, 1);
            if (!runs.empty() && (!due || runs.front() < *due)) {
                due = runs.front();
                dueTrigger = &t;
            }
        }
        if (due) {
            std::optional<QDateTime> killAt;
            if (dueTrigger->flags & TASK_TRIGGER_FLAG_KILL_AT_DURATION_END)
                killAt = durationEnd(*dueTrigger, *due, FOptions.zone);
            if (startRun(name, record, state, now, killAt))
                started << name;
        }
        if ((record.flags & TASK_FLAG_DELETE_WHEN_DONE) && !isRunning(state) && !hasEventTriggers(record)
            && state.lastRun.isValid() && !nextRunOfTask(record, now, FOptions.zone))
            (void)FOptions.store.remove(name);
    }
    return started;
}

QStringList Heartbeat::login(const QDateTime& now, const QProcessEnvironment& session)
{
    QStringList started;
    QDir().mkpath(FOptions.stateFolder);
    rememberSession(session, FOptions.stateFolder);

    const QByteArray bootId = readSmall(FOptions.bootIdFile);
    const bool firstSinceBoot = !bootId.isEmpty() && readSmall(bootFile()) != bootId;
    if (firstSinceBoot)
        (void)gui::writeFileAtomically(bootFile(), bootId);

    const QDate today = now.toTimeZone(FOptions.zone).date();
    for (const QString& name : FOptions.store.names()) {
        const gui::Result<TaskRecord> loaded = FOptions.store.load(name);
        if (!loaded || (loaded.value().flags & TASK_FLAG_DISABLED))
            continue;
        bool fire = false;
        for (const TaskTrigger& t : loaded.value().triggers) {
            if (!validateTrigger(t).isEmpty() || (t.flags & TASK_TRIGGER_FLAG_DISABLED) || !withinDates(t, today))
                continue;
            if (t.type == TASK_EVENT_TRIGGER_AT_LOGON || (t.type == TASK_EVENT_TRIGGER_AT_SYSTEMSTART && firstSinceBoot))
                fire = true;
        }
        RunState state = FOptions.store.loadState(name);
        if (fire && startRun(name, loaded.value(), state, now, std::nullopt))
            started << name;
    }
    return started;
}

} // namespace taskservice

#pragma once
// What mureld-sched does: every minute (from cron) start the tasks that fell
// due since the last tick and end runs whose time is up; at log-on (from the
// autostart entry) record the desktop session's environment and fire the
// log-on triggers, and the system-start triggers once per boot. The recorder, the
// task list and a saved task record the session too, so a task made in the
// current session starts without a new log-on.
#include "platform/taskservice/TaskStore.h"

#include <QDateTime>
#include <QMap>
#include <QProcessEnvironment>
#include <QTimeZone>

#include <optional>

namespace taskservice {

struct HeartbeatOptions {
    TaskStore store;
    QTimeZone zone = QTimeZone::systemTimeZone();
    QString stateFolder = defaultStateFolder();
    QString powerSupplyFolder = QStringLiteral("/sys/class/power_supply");
    QString bootIdFile = QStringLiteral("/proc/sys/kernel/random/boot_id");
    // Runs missed by more than this (a late or skipped tick) are not caught up.
    int graceSeconds = 120;

    static QString defaultStateFolder(); // $XDG_STATE_HOME/mureld
};

// Records the variables of the desktop session this process runs in, for the programs that
// tasks start later. An environment without a display is in no desktop session (cron, a
// console): it leaves the last record as it is. True when a record was written.
bool rememberSession(const QProcessEnvironment& session,
                     const QString& stateFolder = HeartbeatOptions::defaultStateFolder());

class Heartbeat {
public:
    explicit Heartbeat(HeartbeatOptions options);

    // The variables of the desktop session a started program needs.
    static const QStringList& sessionVariables();

    // Returns the file names of the tasks it started.
    QStringList tick(const QDateTime& now);
    QStringList login(const QDateTime& now, const QProcessEnvironment& session);

    std::optional<QMap<QString, QString>> loadSession() const;

private:
    bool startRun(const QString& name, const TaskRecord& record, RunState& state, const QDateTime& now,
                  const std::optional<QDateTime>& killAt);
    void endExpiredRun(const QString& name, const TaskRecord& record, RunState& state, const QDateTime& now);
    QString sessionFile() const;
    QString tickFile() const;
    QString bootFile() const;

    HeartbeatOptions FOptions;
};

} // namespace taskservice

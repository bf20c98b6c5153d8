#pragma once
// One JSON file per task in $XDG_DATA_HOME/mureld/tasks/<Name>.job, written
// atomically under a lock; each task's run state lives apart in <Name>.state,
// written by whoever starts the task. Names that differ only in case are the
// same task: every operation finds the existing file whatever case it is asked in.
#include "platform/gui/core/Result.h"
#include "platform/taskservice/TaskRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace taskservice {

// What the last start of a task left behind.
struct RunState {
    QDateTime lastRun;         // invalid: never ran
    qint64 pid = 0;            // 0: not running (as far as we know)
    qint64 pidStartTicks = 0;  // the process's start time, so a reused pid is not taken for ours
    QDateTime killAt;          // end of the repetition window when the trigger kills at its end
    bool terminated = false;   // the last run was ended by us
    QString lastError;         // why the last start failed, empty when it started

    bool operator==(const RunState&) const = default;
};

class TaskStore {
public:
    explicit TaskStore(QString folder = defaultFolder());
    static QString defaultFolder();
    const QString& folder() const { return FFolder; }

    // Creates the folder when needed; an error when it cannot be written.
    gui::Result<void> ensureUsable() const;

    // Empty when the name may be used, else why not.
    static QString checkName(const QString& name);

    // File names of every task (with ".job"), in no particular order.
    QStringList names() const;
    // The stored file name that matches `name` ignoring case.
    std::optional<QString> resolve(const QString& name) const;

    gui::Result<TaskRecord> load(const QString& name) const;
    // Saves under the existing file's name when one matches ignoring case.
    gui::Result<void> save(const QString& name, const TaskRecord& record) const;
    gui::Result<void> remove(const QString& name) const;

    RunState loadState(const QString& name) const;
    gui::Result<void> saveState(const QString& name, const RunState& state) const;

    QString pathOf(const QString& fileName) const { return FFolder + u'/' + fileName; }

private:
    QString statePath(const QString& fileName) const;
    QString FFolder;
};

} // namespace taskservice

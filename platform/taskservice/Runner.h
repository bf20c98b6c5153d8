#pragma once
// Starting a task's program and watching the process it became.
#include "platform/taskservice/TaskRecord.h"
#include "platform/taskservice/TaskStore.h"

#include <QString>

namespace taskservice {

// The nice value a priority class runs at (raising priority needs privileges and is tried only).
int niceValue(std::uint32_t priorityClass);

// The process's start time in clock ticks since boot, 0 when there is no such live process.
qint64 processStartTicks(qint64 pid);

// Is the process the run state recorded still the one we started?
bool isRunning(const RunState& state);

struct StartResult {
    qint64 pid = 0;
    qint64 startTicks = 0;
    QString error;
    bool ok() const { return pid > 0; }
};

// Starts the program with its parameters (split like a command line, never through a
// shell) in its working folder (else the home folder), at the task's priority. The
// program gets this process's environment; its output is appended to outputFile when
// one is named (else it goes where ours goes).
StartResult startTask(const TaskRecord& record, const QString& outputFile = {});

// Ends the recorded process (SIGTERM) when it is still ours; true when a signal was sent.
bool terminateRun(const RunState& state);

// True when the machine runs from a battery: a battery discharges and no mains supply is online.
bool onBatteries(const QString& powerSupplyFolder = QStringLiteral("/sys/class/power_supply"));

} // namespace taskservice

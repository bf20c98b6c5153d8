#pragma once
// A program run under `strace -f`, for tests of what a program asks of the kernel and from
// which thread: the calls it made, each with the thread that made it.
#include "tests/support/Oracle.h"

#include <vector>

namespace testsupport {

struct TracedCall {
    int tid = 0;
    QString name;  // "pwrite64"
    QString line;  // the call as strace wrote it, without the thread: "pwrite64(5, ...) = 262144"
    double at = 0; // when it began, in seconds (for the order of calls on different threads)
};

struct Trace {
    ProcessResult run;  // the program's own output and exit code
    int mainTid = 0;    // the thread that started the program (its process id)
    std::vector<TracedCall> calls;
    std::vector<TracedCall> named(const QString& name) const;
};

// Runs program with args under strace, tracing the system calls named in calls. Fails the calling
// test (strace missing, or the program not started) with an empty trace.
Trace traceCalls(const QString& program, const QStringList& args, const QStringList& calls, int timeoutMs = 120000);

} // namespace testsupport

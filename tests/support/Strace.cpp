#include "tests/support/Strace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

std::vector<TracedCall> Trace::named(const QString& name) const
{
    std::vector<TracedCall> out;
    for (const TracedCall& c : calls)
        if (c.name == name)
            out.push_back(c);
    return out;
}

Trace traceCalls(const QString& program, const QStringList& args, const QStringList& calls, int timeoutMs)
{
    Trace trace;
    if (!requireTool(QStringLiteral("strace"), QStringLiteral("strace")))
        return trace;
    QTemporaryDir dir;
    // One file per thread (-ff), so no call is split across lines by another thread's.
    const QString prefix = dir.filePath(QStringLiteral("t"));
    trace.run = runProcess(QStringLiteral("strace"),
                           QStringList{QStringLiteral("-ff"), QStringLiteral("-ttt"), QStringLiteral("-qq"),
                                       QStringLiteral("-s"), QStringLiteral("0"), QStringLiteral("-o"), prefix,
                                       QStringLiteral("-e"), QStringLiteral("trace=execve,") + calls.join(QLatin1Char(',')),
                                       program}
                               << args,
                           timeoutMs);
    EXPECT_TRUE(trace.run.started) << "strace did not start";
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList({QStringLiteral("t.*")}, QDir::Files)) {
        const int tid = f.suffix().toInt();
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            QString line = QString::fromUtf8(raw);
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            const double at = line.left(space).toDouble();
            line.remove(0, space + 1);
            const qsizetype paren = line.indexOf(QLatin1Char('('));
            if (paren <= 0)
                continue;
            const QString name = line.left(paren);
            if (name == QLatin1String("execve")) {
                if (trace.mainTid == 0 && line.contains(QLatin1String(" = 0")))
                    trace.mainTid = tid;
                continue;
            }
            trace.calls.push_back({tid, name, line, at});
        }
    }
    return trace;
}

} // namespace testsupport

#include "tests/support/Oracle.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace testsupport {

ProcessResult runProcess(const QString& program, const QStringList& args, int timeoutMs, const QByteArray& input)
{
    ProcessResult r;
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return r;
    r.started = true;
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        r.timedOut = true;
        p.kill();
        p.waitForFinished(2000);
    }
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

bool requireTool(const QString& tool, const QString& package)
{
    if (!QStandardPaths::findExecutable(tool).isEmpty())
        return true;
    ADD_FAILURE() << "the oracle " << tool.toStdString() << " is missing: apt-get install " << package.toStdString();
    return false;
}

QJsonObject ffprobe(const QString& file)
{
    if (!requireTool(QStringLiteral("ffprobe"), QStringLiteral("ffmpeg")))
        return {};
    const ProcessResult r = runProcess(QStringLiteral("ffprobe"),
                                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-print_format"),
                                        QStringLiteral("json"), QStringLiteral("-show_format"),
                                        QStringLiteral("-show_streams"), file});
    if (!r.ok())
        return {};
    return QJsonDocument::fromJson(r.out).object();
}

ProcessResult mutagen(const QString& script, const QString& file)
{
    return runProcess(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file});
}

ProcessResult soxStats(const QString& file)
{
    requireTool(QStringLiteral("sox"), QStringLiteral("sox"));
    return runProcess(QStringLiteral("sox"), {file, QStringLiteral("-n"), QStringLiteral("stats")});
}

bool makeSound(const QString& path, const QStringList& soxEffects, int rate, int channels, int bits)
{
    if (!requireTool(QStringLiteral("sox"), QStringLiteral("sox")))
        return false;
    QStringList args{QStringLiteral("-n"), QStringLiteral("-r"), QString::number(rate), QStringLiteral("-c"),
                     QString::number(channels), QStringLiteral("-b"), QString::number(bits), path};
    args += soxEffects;
    return runProcess(QStringLiteral("sox"), args).ok();
}

std::optional<ToneMeasure> measureTone(const QString& file, int channel, qint64 from, qint64 count,
                                       const QStringList& effects)
{
    if (!requireTool(QStringLiteral("sox"), QStringLiteral("sox")))
        return std::nullopt;
    QStringList args{file, QStringLiteral("-n"), QStringLiteral("remix"), QString::number(channel), QStringLiteral("trim"),
                     QStringLiteral("%1s").arg(from)};
    if (count > 0)
        args << QStringLiteral("%1s").arg(count);
    const ProcessResult r = runProcess(QStringLiteral("sox"), args + effects + QStringList{QStringLiteral("stat")});
    if (!r.ok())
        return std::nullopt;
    // "RMS     amplitude:     0.353553" and "Rough   frequency:         1000" among its lines.
    ToneMeasure m;
    bool haveRms = false, haveFrequency = false;
    for (const QByteArray& line : r.err.split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() != 3)
            continue;
        if (parts[0] == "RMS" && parts[1] == "amplitude:")
            m.rms = parts[2].toDouble(&haveRms);
        else if (parts[0] == "Rough" && parts[1] == "frequency:")
            m.frequency = parts[2].toDouble(&haveFrequency);
    }
    if (!haveRms || !haveFrequency)
        return std::nullopt;
    return m;
}

} // namespace testsupport

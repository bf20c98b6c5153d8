// mureld-sched: started every minute by cron ("tick") and at log-on by the
// autostart entry ("login"). Runs without a display; its warnings go to
// $XDG_STATE_HOME/mureld/sched.log because cron drops a job's output.
#include "platform/taskservice/Heartbeat.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

QString g_logFile;

void logToFile(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    constexpr qint64 Limit = 1 << 20;
    if (QFileInfo(g_logFile).size() > Limit) {
        QFile::remove(g_logFile + QStringLiteral(".old"));
        QFile::rename(g_logFile, g_logFile + QStringLiteral(".old"));
    }
    QFile f(g_logFile);
    if (f.open(QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(Qt::ISODate) + u' ' + message + u'\n').toUtf8());
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString command = args.value(1);
    taskservice::HeartbeatOptions options;
    QDir().mkpath(options.stateFolder);
    g_logFile = options.stateFolder + QStringLiteral("/sched.log");
    qInstallMessageHandler(logToFile);

    taskservice::Heartbeat heartbeat(options);
    const QDateTime now = QDateTime::currentDateTime();
    if (command == QLatin1String("tick")) {
        heartbeat.tick(now);
        return 0;
    }
    if (command == QLatin1String("login")) {
        heartbeat.login(now, QProcessEnvironment::systemEnvironment());
        return 0;
    }
    std::fprintf(stderr, "usage: mureld-sched tick|login\n");
    return 2;
}

// Run as the throwaway user of the real-cron test: saves or deletes a task
// through the task service, which puts our line into that user's crontab.
#include "platform/taskservice/TaskService.h"
#include "platform/taskservice/Waker.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: helper <mureld-sched> add <name> <program> <yyyy-MM-ddTHH:mm> | remove <name>\n");
        return 2;
    }
    taskservice::CronWaker waker(args[1]);
    taskservice::TaskService service;
    service.setWaker(&waker);
    try {
        if (args[2] == QLatin1String("add") && args.size() == 6) {
            std::unique_ptr<taskservice::Task> task = service.newWorkItem(args[3]);
            task->setApplicationName(args[4]);
            task->setParameters(QStringLiteral("-run"));
            const QDateTime at = QDateTime::fromString(args[5], Qt::ISODate);
            task->setTrigger(task->createTrigger(), taskservice::TaskTrigger::once(at.date(), at.time()));
            task->save();
        } else if (args[2] == QLatin1String("remove")) {
            service.deleteWorkItem(args[3]);
        } else {
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

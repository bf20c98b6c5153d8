#pragma once
// A scheduler over a task store of its own, a virtual clock and a waker that only counts.
#include "platform/gui/core/Clock.h"
#include "platform/taskservice/TaskService.h"
#include "platform/taskservice/Waker.h"
#include "scheduler/TaskScheduler.h"

#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

namespace schedtest {

class CountingWaker final : public taskservice::Waker {
public:
    int installs = 0;
    int removes = 0;
    gui::Result<void> install() override
    {
        ++installs;
        return {};
    }
    gui::Result<void> remove() override
    {
        ++removes;
        return {};
    }
    bool isAlive() const override { return alive; }
    QString healthText() const override { return alive ? QString() : taskservice::CronWaker::notRunningText(); }
    bool alive = true;
};

class SchedulerFixture : public ::testing::Test {
protected:
    QString folder = testsupport::makeTempDir(QStringLiteral("tasks"));
    gui::VirtualClock clock{QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone::utc())};
    CountingWaker waker;
    scheduler::TTaskScheduler Scheduler;

    void SetUp() override
    {
        Scheduler.SetServiceFactory([this] {
            auto service = std::make_unique<taskservice::TaskService>(taskservice::TaskStore(folder), &clock,
                                                                      QTimeZone::utc());
            service->setWaker(&waker);
            return service;
        });
        Scheduler.SetActive(true);
    }

    taskservice::TaskStore store() const { return taskservice::TaskStore(folder); }

    // A saved task with the given triggers, made straight in the store.
    void storeTask(const QString& name, std::vector<taskservice::TaskTrigger> triggers = {},
                   const QString& program = QStringLiteral("/usr/bin/mureld"))
    {
        taskservice::TaskRecord r;
        r.applicationName = program;
        r.parameters = QStringLiteral("-run");
        r.triggers = std::move(triggers);
        ASSERT_TRUE(store().save(name, r));
    }

    QByteArray fileBytes(const QString& fileName) const
    {
        QFile f(folder + u'/' + fileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList listedNames() const
    {
        QStringList names;
        for (int i = 0; i < Scheduler.Count(); ++i)
            names << Scheduler.Tasks(i)->Name();
        return names;
    }
};

template <typename E, typename F>
std::string raisedText(F f)
{
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(nothing raised)";
}

} // namespace schedtest

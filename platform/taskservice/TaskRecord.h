#pragma once
// What one scheduled task holds: the settings of the program it starts and its
// triggers, laid out like the classic task-trigger record so the scheduler
// component can read and write the same fields.
#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace taskservice {

enum TaskTriggerType : std::uint8_t {
    TASK_TIME_TRIGGER_ONCE = 0,
    TASK_TIME_TRIGGER_DAILY = 1,
    TASK_TIME_TRIGGER_WEEKLY = 2,
    TASK_TIME_TRIGGER_MONTHLYDATE = 3,
    TASK_TIME_TRIGGER_MONTHLYDOW = 4,
    TASK_EVENT_TRIGGER_ON_IDLE = 5,
    TASK_EVENT_TRIGGER_AT_SYSTEMSTART = 6,
    TASK_EVENT_TRIGGER_AT_LOGON = 7,
};

// Trigger flag word.
constexpr std::uint32_t TASK_TRIGGER_FLAG_HAS_END_DATE = 0x1;
constexpr std::uint32_t TASK_TRIGGER_FLAG_KILL_AT_DURATION_END = 0x2;
constexpr std::uint32_t TASK_TRIGGER_FLAG_DISABLED = 0x4;

// Task flag word.
constexpr std::uint32_t TASK_FLAG_INTERACTIVE = 0x1;
constexpr std::uint32_t TASK_FLAG_DELETE_WHEN_DONE = 0x2;
constexpr std::uint32_t TASK_FLAG_DISABLED = 0x4;
constexpr std::uint32_t TASK_FLAG_START_ONLY_IF_IDLE = 0x10;
constexpr std::uint32_t TASK_FLAG_KILL_ON_IDLE_END = 0x20;
constexpr std::uint32_t TASK_FLAG_DONT_START_IF_ON_BATTERIES = 0x40;
constexpr std::uint32_t TASK_FLAG_KILL_IF_GOING_ON_BATTERIES = 0x80;
constexpr std::uint32_t TASK_FLAG_HIDDEN = 0x200;
constexpr std::uint32_t TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET = 0x400;
constexpr std::uint32_t TASK_FLAG_RESTART_ON_IDLE_RESUME = 0x800;
constexpr std::uint32_t TASK_FLAG_SYSTEM_REQUIRED = 0x1000;
constexpr std::uint32_t TASK_FLAG_RUN_ONLY_IF_LOGGED_ON = 0x2000;

// Priority classes.
constexpr std::uint32_t IDLE_PRIORITY_CLASS = 0x40;
constexpr std::uint32_t NORMAL_PRIORITY_CLASS = 0x20;
constexpr std::uint32_t HIGH_PRIORITY_CLASS = 0x80;
constexpr std::uint32_t REALTIME_PRIORITY_CLASS = 0x100;

// Status codes.
constexpr std::int32_t SCHED_S_TASK_READY = 0x41300;
constexpr std::int32_t SCHED_S_TASK_RUNNING = 0x41301;
constexpr std::int32_t SCHED_S_TASK_DISABLED = 0x41302;
constexpr std::int32_t SCHED_S_TASK_HAS_NOT_RUN = 0x41303;
constexpr std::int32_t SCHED_S_TASK_NO_MORE_RUNS = 0x41304;
constexpr std::int32_t SCHED_S_TASK_NOT_SCHEDULED = 0x41305;
constexpr std::int32_t SCHED_S_TASK_TERMINATED = 0x41306;
constexpr std::int32_t SCHED_S_TASK_NO_VALID_TRIGGERS = 0x41307;
// Our own code past the service's eight: the last start failed (the run state says why).
constexpr std::int32_t TASK_STATUS_COULD_NOT_START = 0x41310;

// Weekday mask bits (Sunday 1 ... Saturday 64) and month mask bits (January 1 ... December 2048).
constexpr std::uint16_t TASK_SUNDAY = 0x1;
constexpr std::uint16_t TASK_MONDAY = 0x2;
constexpr std::uint16_t TASK_TUESDAY = 0x4;
constexpr std::uint16_t TASK_WEDNESDAY = 0x8;
constexpr std::uint16_t TASK_THURSDAY = 0x10;
constexpr std::uint16_t TASK_FRIDAY = 0x20;
constexpr std::uint16_t TASK_SATURDAY = 0x40;
constexpr std::uint16_t TASK_ALL_MONTHS = 0xFFF;
constexpr std::uint16_t TASK_FIRST_WEEK = 1;
constexpr std::uint16_t TASK_LAST_WEEK = 5;

// The largest data block a task may carry (its length travels as a 16-bit count).
constexpr int MaxWorkItemData = 65535;

struct TaskTrigger {
    std::uint16_t beginYear = 0, beginMonth = 0, beginDay = 0;
    std::uint16_t endYear = 0, endMonth = 0, endDay = 0;
    std::uint16_t startHour = 0, startMinute = 0;
    std::uint32_t minutesDuration = 0;
    std::uint32_t minutesInterval = 0;
    std::uint32_t flags = 0;
    std::uint8_t type = TASK_TIME_TRIGGER_ONCE;
    // The type-specific part as four 16-bit words:
    //   daily:         [0] days interval
    //   weekly:        [0] weeks interval, [1] weekday mask
    //   monthly date:  [0..1] day mask (low word first), [2] month mask
    //   monthly dow:   [0] which week (1..4, 5 = last), [1] weekday mask, [2] month mask
    std::array<std::uint16_t, 4> typeData{};

    QDate beginDate() const { return QDate(beginYear, beginMonth, beginDay); }
    QDate endDate() const { return QDate(endYear, endMonth, endDay); }
    QTime startTime() const { return QTime(startHour, startMinute); }
    bool hasEndDate() const { return flags & TASK_TRIGGER_FLAG_HAS_END_DATE; }
    void setBeginDate(QDate d);
    void setEndDate(QDate d);

    std::uint16_t daysInterval() const { return typeData[0]; }
    std::uint16_t weeksInterval() const { return typeData[0]; }
    std::uint16_t weekDays() const { return typeData[1]; }
    std::uint32_t monthDays() const { return typeData[0] | (std::uint32_t(typeData[1]) << 16); }
    std::uint16_t months() const { return typeData[2]; }
    std::uint16_t whichWeek() const { return typeData[0]; }

    static TaskTrigger once(QDate day, QTime at);
    static TaskTrigger daily(QDate begin, QTime at, std::uint16_t everyDays);
    static TaskTrigger weekly(QDate begin, QTime at, std::uint16_t everyWeeks, std::uint16_t weekDayMask);
    static TaskTrigger monthlyDate(QDate begin, QTime at, std::uint32_t dayMask, std::uint16_t monthMask);
    static TaskTrigger monthlyDow(QDate begin, QTime at, std::uint16_t week, std::uint16_t weekDayMask,
                                  std::uint16_t monthMask);
    static TaskTrigger event(TaskTriggerType type, QDate begin);

    bool operator==(const TaskTrigger&) const = default;
};

// Empty when the trigger can be evaluated, else why not.
QString validateTrigger(const TaskTrigger& t);

struct TaskRecord {
    QString applicationName;
    QString parameters;
    QString workingDirectory;
    QString comment;
    QString creator;
    std::uint32_t flags = 0;
    std::uint32_t priority = NORMAL_PRIORITY_CLASS;
    std::uint32_t idleWait = 0; // idle minutes in the low word, deadline minutes in the high word
    QByteArray data;
    std::vector<TaskTrigger> triggers;

    bool operator==(const TaskRecord&) const = default;
};

QJsonObject toJson(const TaskRecord& r);
// Never trusts the file: out-of-range numbers are clamped, unknown keys ignored.
std::optional<TaskRecord> taskFromJson(const QJsonObject& o);

} // namespace taskservice

#include "platform/taskservice/TaskRecord.h"

#include <QJsonArray>

#include <algorithm>

namespace taskservice {

void TaskTrigger::setBeginDate(QDate d)
{
    beginYear = std::uint16_t(d.year());
    beginMonth = std::uint16_t(d.month());
    beginDay = std::uint16_t(d.day());
}

void TaskTrigger::setEndDate(QDate d)
{
    endYear = std::uint16_t(d.year());
    endMonth = std::uint16_t(d.month());
    endDay = std::uint16_t(d.day());
}

namespace {
TaskTrigger timed(TaskTriggerType type, QDate begin, QTime at)
{
    TaskTrigger t;
    t.type = type;
    t.setBeginDate(begin);
    t.startHour = std::uint16_t(at.hour());
    t.startMinute = std::uint16_t(at.minute());
    return t;
}
} // namespace

TaskTrigger TaskTrigger::once(QDate day, QTime at) { return timed(TASK_TIME_TRIGGER_ONCE, day, at); }

TaskTrigger TaskTrigger::daily(QDate begin, QTime at, std::uint16_t everyDays)
{
    TaskTrigger t = timed(TASK_TIME_TRIGGER_DAILY, begin, at);
    t.typeData[0] = everyDays;
    return t;
}

TaskTrigger TaskTrigger::weekly(QDate begin, QTime at, std::uint16_t everyWeeks, std::uint16_t weekDayMask)
{
    TaskTrigger t = timed(TASK_TIME_TRIGGER_WEEKLY, begin, at);
    t.typeData[0] = everyWeeks;
    t.typeData[1] = weekDayMask;
    return t;
}

TaskTrigger TaskTrigger::monthlyDate(QDate begin, QTime at, std::uint32_t dayMask, std::uint16_t monthMask)
{
    TaskTrigger t = timed(TASK_TIME_TRIGGER_MONTHLYDATE, begin, at);
    t.typeData[0] = std::uint16_t(dayMask & 0xFFFF);
    t.typeData[1] = std::uint16_t(dayMask >> 16);
    t.typeData[2] = monthMask;
    return t;
}

TaskTrigger TaskTrigger::monthlyDow(QDate begin, QTime at, std::uint16_t week, std::uint16_t weekDayMask,
                                    std::uint16_t monthMask)
{
    TaskTrigger t = timed(TASK_TIME_TRIGGER_MONTHLYDOW, begin, at);
    t.typeData[0] = week;
    t.typeData[1] = weekDayMask;
    t.typeData[2] = monthMask;
    return t;
}

TaskTrigger TaskTrigger::event(TaskTriggerType type, QDate begin) { return timed(type, begin, QTime(0, 0)); }

QString validateTrigger(const TaskTrigger& t)
{
    if (t.type > TASK_EVENT_TRIGGER_AT_LOGON)
        return QStringLiteral("unknown trigger type %1").arg(t.type);
    if (!t.beginDate().isValid())
        return QStringLiteral("invalid start date");
    if (t.startHour > 23 || t.startMinute > 59)
        return QStringLiteral("invalid start time");
    if (t.hasEndDate() && (!t.endDate().isValid() || t.endDate() < t.beginDate()))
        return QStringLiteral("invalid end date");
    if (t.minutesInterval > 0 && t.minutesDuration <= t.minutesInterval)
        return QStringLiteral("the repetition interval must be shorter than its duration");
    switch (t.type) {
    case TASK_TIME_TRIGGER_DAILY:
        if (t.daysInterval() == 0)
            return QStringLiteral("the days interval must be at least 1");
        break;
    case TASK_TIME_TRIGGER_WEEKLY:
        if (t.weeksInterval() == 0)
            return QStringLiteral("the weeks interval must be at least 1");
        if ((t.weekDays() & 0x7F) == 0)
            return QStringLiteral("no day of the week chosen");
        break;
    case TASK_TIME_TRIGGER_MONTHLYDATE:
        if ((t.monthDays() & 0x7FFFFFFF) == 0)
            return QStringLiteral("no day of the month chosen");
        if ((t.months() & TASK_ALL_MONTHS) == 0)
            return QStringLiteral("no month chosen");
        break;
    case TASK_TIME_TRIGGER_MONTHLYDOW:
        if (t.whichWeek() < TASK_FIRST_WEEK || t.whichWeek() > TASK_LAST_WEEK)
            return QStringLiteral("no week of the month chosen");
        if ((t.weekDays() & 0x7F) == 0)
            return QStringLiteral("no day of the week chosen");
        if ((t.months() & TASK_ALL_MONTHS) == 0)
            return QStringLiteral("no month chosen");
        break;
    default:
        break;
    }
    return {};
}

namespace {
QString isoDate(int y, int m, int d)
{
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// "YYYY-MM-DD" into three words; anything else gives zeros (an invalid date).
void parseDate(const QString& s, std::uint16_t& y, std::uint16_t& m, std::uint16_t& d)
{
    y = m = d = 0;
    const QStringList parts = s.split(u'-');
    if (parts.size() != 3)
        return;
    bool ok1 = false, ok2 = false, ok3 = false;
    const int yy = parts[0].toInt(&ok1), mm = parts[1].toInt(&ok2), dd = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || yy < 0 || yy > 65535 || mm < 0 || mm > 65535 || dd < 0 || dd > 65535)
        return;
    y = std::uint16_t(yy);
    m = std::uint16_t(mm);
    d = std::uint16_t(dd);
}

template <typename T>
T clampedNumber(const QJsonValue& v, T fallback = 0)
{
    if (!v.isDouble())
        return fallback;
    const double x = v.toDouble();
    const double hi = double(std::numeric_limits<T>::max());
    return T(std::clamp(x, 0.0, hi));
}

QJsonObject triggerToJson(const TaskTrigger& t)
{
    QJsonObject o;
    o[QStringLiteral("type")] = int(t.type);
    o[QStringLiteral("begin")] = isoDate(t.beginYear, t.beginMonth, t.beginDay);
    o[QStringLiteral("end")] = isoDate(t.endYear, t.endMonth, t.endDay);
    o[QStringLiteral("startHour")] = int(t.startHour);
    o[QStringLiteral("startMinute")] = int(t.startMinute);
    o[QStringLiteral("minutesDuration")] = qint64(t.minutesDuration);
    o[QStringLiteral("minutesInterval")] = qint64(t.minutesInterval);
    o[QStringLiteral("flags")] = qint64(t.flags);
    QJsonArray words;
    for (std::uint16_t w : t.typeData)
        words.append(int(w));
    o[QStringLiteral("typeData")] = words;
    return o;
}

TaskTrigger triggerFromJson(const QJsonObject& o)
{
    TaskTrigger t;
    t.type = clampedNumber<std::uint8_t>(o[QStringLiteral("type")]);
    parseDate(o[QStringLiteral("begin")].toString(), t.beginYear, t.beginMonth, t.beginDay);
    parseDate(o[QStringLiteral("end")].toString(), t.endYear, t.endMonth, t.endDay);
    t.startHour = clampedNumber<std::uint16_t>(o[QStringLiteral("startHour")]);
    t.startMinute = clampedNumber<std::uint16_t>(o[QStringLiteral("startMinute")]);
    t.minutesDuration = clampedNumber<std::uint32_t>(o[QStringLiteral("minutesDuration")]);
    t.minutesInterval = clampedNumber<std::uint32_t>(o[QStringLiteral("minutesInterval")]);
    t.flags = clampedNumber<std::uint32_t>(o[QStringLiteral("flags")]);
    const QJsonArray words = o[QStringLiteral("typeData")].toArray();
    for (int i = 0; i < 4 && i < words.size(); ++i)
        t.typeData[std::size_t(i)] = clampedNumber<std::uint16_t>(words[i]);
    return t;
}
} // namespace

QJsonObject toJson(const TaskRecord& r)
{
    QJsonObject o;
    o[QStringLiteral("version")] = 1;
    o[QStringLiteral("applicationName")] = r.applicationName;
    o[QStringLiteral("parameters")] = r.parameters;
    o[QStringLiteral("workingDirectory")] = r.workingDirectory;
    o[QStringLiteral("comment")] = r.comment;
    o[QStringLiteral("creator")] = r.creator;
    o[QStringLiteral("flags")] = qint64(r.flags);
    o[QStringLiteral("priority")] = qint64(r.priority);
    o[QStringLiteral("idleWait")] = qint64(r.idleWait);
    o[QStringLiteral("data")] = QString::fromLatin1(r.data.toBase64());
    QJsonArray triggers;
    for (const TaskTrigger& t : r.triggers)
        triggers.append(triggerToJson(t));
    o[QStringLiteral("triggers")] = triggers;
    return o;
}

std::optional<TaskRecord> taskFromJson(const QJsonObject& o)
{
    if (o[QStringLiteral("version")].toInt() != 1)
        return std::nullopt;
    TaskRecord r;
    r.applicationName = o[QStringLiteral("applicationName")].toString();
    r.parameters = o[QStringLiteral("parameters")].toString();
    r.workingDirectory = o[QStringLiteral("workingDirectory")].toString();
    r.comment = o[QStringLiteral("comment")].toString();
    r.creator = o[QStringLiteral("creator")].toString();
    r.flags = clampedNumber<std::uint32_t>(o[QStringLiteral("flags")]);
    r.priority = clampedNumber<std::uint32_t>(o[QStringLiteral("priority")], NORMAL_PRIORITY_CLASS);
    r.idleWait = clampedNumber<std::uint32_t>(o[QStringLiteral("idleWait")]);
    r.data = QByteArray::fromBase64(o[QStringLiteral("data")].toString().toLatin1());
    if (r.data.size() > MaxWorkItemData)
        r.data.truncate(MaxWorkItemData);
    const QJsonArray triggers = o[QStringLiteral("triggers")].toArray();
    for (const QJsonValue& v : triggers)
        r.triggers.push_back(triggerFromJson(v.toObject()));
    return r;
}

} // namespace taskservice

#include "platform/taskservice/Schedule.h"

#include <QStringList>

#include <algorithm>

namespace taskservice {
namespace {

// How far ahead a search looks: long enough for a 29 February that only
// comes every eight years across a skipped leap year.
constexpr int SearchDays = 366 * 9;

std::uint16_t weekDayBit(QDate d) { return std::uint16_t(1u << (d.dayOfWeek() % 7)); } // Sunday = bit 0
std::uint16_t monthBit(QDate d) { return std::uint16_t(1u << (d.month() - 1)); }

// Weeks count from Monday; the week holding the begin date is week 0.
QDate mondayOf(QDate d) { return d.addDays(1 - d.dayOfWeek()); }

bool isTimed(const TaskTrigger& t) { return t.type <= TASK_TIME_TRIGGER_MONTHLYDOW; }

bool usable(const TaskTrigger& t)
{
    return isTimed(t) && !(t.flags & TASK_TRIGGER_FLAG_DISABLED) && validateTrigger(t).isEmpty();
}

bool dayMatches(const TaskTrigger& t, QDate d)
{
    if (!withinDates(t, d))
        return false;
    const QDate begin = t.beginDate();
    switch (t.type) {
    case TASK_TIME_TRIGGER_ONCE:
        return d == begin;
    case TASK_TIME_TRIGGER_DAILY:
        return begin.daysTo(d) % t.daysInterval() == 0;
    case TASK_TIME_TRIGGER_WEEKLY:
        return (t.weekDays() & weekDayBit(d)) && (mondayOf(begin).daysTo(mondayOf(d)) / 7) % t.weeksInterval() == 0;
    case TASK_TIME_TRIGGER_MONTHLYDATE:
        return (t.months() & monthBit(d)) && (t.monthDays() & (1u << (d.day() - 1)));
    case TASK_TIME_TRIGGER_MONTHLYDOW:
        if (!(t.months() & monthBit(d)) || !(t.weekDays() & weekDayBit(d)))
            return false;
        if (t.whichWeek() == TASK_LAST_WEEK)
            return d.day() + 7 > d.daysInMonth();
        return (d.day() - 1) / 7 + 1 == t.whichWeek();
    default:
        return false;
    }
}

// The instant a local day and clock time name. A time inside a DST gap
// becomes the end of the gap; a time that repeats is its first occurrence.
QDateTime localInstant(QDate d, QTime time, const QTimeZone& tz)
{
    const QDateTime dt(d, time, tz);
    if (!dt.isValid() || dt.date() != d || dt.time() != time) {
        const QTimeZone::OffsetData gap =
            tz.nextTransition(QDateTime(d.addDays(-1), QTime(0, 0), QTimeZone::utc()));
        if (gap.atUtc.isValid() && gap.atUtc.toTimeZone(tz).date() == d)
            return gap.atUtc.toTimeZone(tz);
        return QDateTime(d, time, QTimeZone(tz.standardTimeOffset(dt))).toTimeZone(tz);
    }
    const QTimeZone::OffsetData change = tz.previousTransition(dt);
    if (change.atUtc.isValid()) {
        const int before = tz.offsetFromUtc(change.atUtc.addSecs(-1));
        if (before > change.offsetFromUtc) {
            const QDateTime earlier = dt.addSecs(-(before - change.offsetFromUtc));
            const QDateTime local = earlier.toTimeZone(tz);
            if (local.date() == d && local.time() == time)
                return local;
        }
    }
    return dt;
}

bool repeats(const TaskTrigger& t) { return t.minutesInterval > 0 && t.minutesDuration > 0; }

// Days before the first candidate whose repetitions may still reach it.
int lookBackDays(const TaskTrigger& t)
{
    if (!repeats(t))
        return 1;
    return int(std::min<std::uint32_t>(t.minutesDuration / 1440 + 1, SearchDays));
}

// Walks the runs of every matching day from `firstDay` on, day by day, and
// hands each day's base instant and its repetitions to `visit` until it answers false.
template <typename Visit>
void walkDays(const TaskTrigger& t, QDate firstDay, const QTimeZone& tz, Visit visit)
{
    QDate d = std::max(firstDay, t.beginDate());
    const QDate last = t.type == TASK_TIME_TRIGGER_ONCE ? t.beginDate() : d.addDays(SearchDays);
    for (; d <= last; d = d.addDays(1)) {
        if (t.hasEndDate() && d > t.endDate())
            return;
        if (!dayMatches(t, d))
            continue;
        if (!visit(localInstant(d, t.startTime(), tz)))
            return;
    }
}

} // namespace

bool withinDates(const TaskTrigger& t, QDate day)
{
    if (day < t.beginDate())
        return false;
    return !t.hasEndDate() || day <= t.endDate();
}

std::optional<QDateTime> nextRun(const TaskTrigger& t, const QDateTime& from, const QTimeZone& tz)
{
    if (!usable(t))
        return std::nullopt;
    std::optional<QDateTime> best;
    const QDate firstDay = from.toTimeZone(tz).date().addDays(-lookBackDays(t));
    walkDays(t, firstDay, tz, [&](const QDateTime& base) {
        if (best && base > *best)
            return false;
        QDateTime candidate;
        if (base >= from) {
            candidate = base;
        } else if (repeats(t)) {
            const qint64 step = qint64(t.minutesInterval) * 60;
            const qint64 k = (base.secsTo(from) + step - 1) / step;
            if (k * qint64(t.minutesInterval) < qint64(t.minutesDuration))
                candidate = base.addSecs(k * step);
        }
        if (candidate.isValid() && (!best || candidate < *best))
            best = candidate;
        return true;
    });
    return best;
}

std::vector<QDateTime> runsBetween(const TaskTrigger& t, const QDateTime& after, const QDateTime& upTo,
                                   const QTimeZone& tz, std::size_t limit)
{
    std::vector<QDateTime> runs;
    if (!usable(t) || upTo <= after)
        return runs;
    const QDate firstDay = after.toTimeZone(tz).date().addDays(-lookBackDays(t));
    walkDays(t, firstDay, tz, [&](const QDateTime& base) {
        if (base > upTo)
            return false;
        const qint64 step = qint64(t.minutesInterval) * 60;
        const qint64 count = repeats(t) ? (qint64(t.minutesDuration) + t.minutesInterval - 1) / t.minutesInterval : 1;
        qint64 k = 0;
        if (repeats(t) && base <= after)
            k = base.secsTo(after) / step;
        for (; k < count && runs.size() < limit * 2; ++k) {
            const QDateTime run = base.addSecs(k * step);
            if (run > upTo)
                break;
            if (run > after)
                runs.push_back(run);
        }
        return true;
    });
    std::sort(runs.begin(), runs.end());
    runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
    if (runs.size() > limit)
        runs.resize(limit);
    return runs;
}

std::optional<QDateTime> durationEnd(const TaskTrigger& t, const QDateTime& run, const QTimeZone& tz)
{
    if (!usable(t) || t.minutesDuration == 0)
        return std::nullopt;
    // The base run this one belongs to: the latest base at or before it.
    std::optional<QDateTime> owner;
    const QDate firstDay = run.toTimeZone(tz).date().addDays(-lookBackDays(t));
    walkDays(t, firstDay, tz, [&](const QDateTime& base) {
        if (base > run)
            return false;
        owner = base;
        return true;
    });
    if (!owner)
        return std::nullopt;
    return owner->addSecs(qint64(t.minutesDuration) * 60);
}

std::optional<QDateTime> nextRunOfTask(const TaskRecord& r, const QDateTime& from, const QTimeZone& tz)
{
    if (r.flags & TASK_FLAG_DISABLED)
        return std::nullopt;
    std::optional<QDateTime> best;
    for (const TaskTrigger& t : r.triggers) {
        const std::optional<QDateTime> n = nextRun(t, from, tz);
        if (n && (!best || *n < *best))
            best = n;
    }
    return best;
}

namespace {
const char* const DayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const MonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const WeekNames[5] = {"first", "second", "third", "fourth", "last"};

QString dateText(int y, int m, int d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(y, 4, 10, QLatin1Char('0'));
}

// Monday first, as people read a week.
QString weekDaysText(std::uint16_t mask)
{
    QStringList names;
    for (int i : {1, 2, 3, 4, 5, 6, 0})
        if (mask & (1u << i))
            names << QLatin1String(DayNames[i]);
    return names.join(QStringLiteral(", "));
}

QString monthsText(std::uint16_t mask)
{
    if ((mask & TASK_ALL_MONTHS) == TASK_ALL_MONTHS)
        return QStringLiteral("every month");
    QStringList names;
    for (int i = 0; i < 12; ++i)
        if (mask & (1u << i))
            names << QLatin1String(MonthNames[i]);
    return names.join(QStringLiteral(", "));
}

QString monthDaysText(std::uint32_t mask)
{
    QStringList days;
    for (int i = 0; i < 31; ++i)
        if (mask & (1u << i))
            days << QString::number(i + 1);
    return days.join(QStringLiteral(", "));
}
} // namespace

QString triggerText(const TaskTrigger& t)
{
    const QString at = QStringLiteral("At %1:%2")
                           .arg(t.startHour, 2, 10, QLatin1Char('0'))
                           .arg(t.startMinute, 2, 10, QLatin1Char('0'));
    const QString starting = QStringLiteral(", starting ") + dateText(t.beginYear, t.beginMonth, t.beginDay);
    QString text;
    switch (t.type) {
    case TASK_TIME_TRIGGER_ONCE:
        text = at + QStringLiteral(" on ") + dateText(t.beginYear, t.beginMonth, t.beginDay);
        break;
    case TASK_TIME_TRIGGER_DAILY:
        text = at + (t.daysInterval() == 1 ? QStringLiteral(" every day")
                                           : QStringLiteral(" every %1 days").arg(t.daysInterval()))
               + starting;
        break;
    case TASK_TIME_TRIGGER_WEEKLY:
        text = at + QStringLiteral(" every ") + weekDaysText(t.weekDays())
               + (t.weeksInterval() == 1 ? QStringLiteral(" of every week")
                                         : QStringLiteral(" of every %1 weeks").arg(t.weeksInterval()))
               + starting;
        break;
    case TASK_TIME_TRIGGER_MONTHLYDATE:
        text = at + QStringLiteral(" on day ") + monthDaysText(t.monthDays()) + QStringLiteral(" of ")
               + monthsText(t.months()) + starting;
        break;
    case TASK_TIME_TRIGGER_MONTHLYDOW: {
        const int w = t.whichWeek();
        const QString week = w >= 1 && w <= 5 ? QLatin1String(WeekNames[w - 1]) : QStringLiteral("?");
        text = at + QStringLiteral(" on the ") + week + u' ' + weekDaysText(t.weekDays()) + QStringLiteral(" of ")
               + monthsText(t.months()) + starting;
        break;
    }
    case TASK_EVENT_TRIGGER_ON_IDLE:
        text = QStringLiteral("When idle");
        break;
    case TASK_EVENT_TRIGGER_AT_SYSTEMSTART:
        text = QStringLiteral("At system startup");
        break;
    case TASK_EVENT_TRIGGER_AT_LOGON:
        text = QStringLiteral("At logon");
        break;
    default:
        return QStringLiteral("Invalid trigger");
    }
    if (repeats(t))
        text += QStringLiteral(", repeating every %1 minute(s) for %2 minute(s)")
                    .arg(t.minutesInterval)
                    .arg(t.minutesDuration);
    if (t.hasEndDate() && t.type != TASK_TIME_TRIGGER_ONCE)
        text += QStringLiteral(", ending ") + dateText(t.endYear, t.endMonth, t.endDay);
    if (t.flags & TASK_TRIGGER_FLAG_DISABLED)
        text += QStringLiteral(" (disabled)");
    return text;
}

} // namespace taskservice

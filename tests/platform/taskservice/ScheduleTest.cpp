#include "platform/taskservice/Schedule.h"

#include "tests/support/Oracle.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace taskservice;

namespace {

QDate day(const char* iso) { return QDate::fromString(QLatin1String(iso), Qt::ISODate); }
QTime at(int h, int m) { return QTime(h, m); }

TaskTrigger withEnd(TaskTrigger t, const char* end)
{
    t.flags |= TASK_TRIGGER_FLAG_HAS_END_DATE;
    t.setEndDate(day(end));
    return t;
}

TaskTrigger repeating(TaskTrigger t, std::uint32_t interval, std::uint32_t duration)
{
    t.minutesInterval = interval;
    t.minutesDuration = duration;
    return t;
}

struct NextRunCase {
    const char* name;
    const char* zone;
    TaskTrigger trigger;
    const char* from;                 // local time in the zone
    std::vector<const char*> runs;    // the next runs, local, in order; fewer than 4 = no more after them
    const char* calendar;             // the same schedule for systemd-analyze, or nullptr when it has no form
};

const QDate Begin2025 = QDate(2025, 1, 1);

const NextRunCase Cases[] = {
    {"OnceAhead", "UTC", TaskTrigger::once(day("2025-03-01"), at(9, 30)), "2025-02-01T00:00",
     {"2025-03-01T09:30"}, "2025-03-01 09:30:00 UTC"},
    {"OnceAtItsMinute", "UTC", TaskTrigger::once(day("2025-03-01"), at(9, 30)), "2025-03-01T09:30",
     {"2025-03-01T09:30"}, nullptr},
    {"OncePassed", "UTC", TaskTrigger::once(day("2025-03-01"), at(9, 30)), "2025-03-01T09:31", {}, nullptr},
    {"DailyEveryDay", "UTC", TaskTrigger::daily(Begin2025, at(9, 30), 1), "2025-01-30T10:00",
     {"2025-01-31T09:30", "2025-02-01T09:30", "2025-02-02T09:30", "2025-02-03T09:30"}, "*-*-* 09:30:00 UTC"},
    {"DailyBeforeBeginDate", "UTC", TaskTrigger::daily(day("2025-01-30"), at(9, 30), 1), "2025-01-01T00:00",
     {"2025-01-30T09:30", "2025-01-31T09:30", "2025-02-01T09:30", "2025-02-02T09:30"}, nullptr},
    {"DailyEvery3AcrossMonthEnd", "UTC", TaskTrigger::daily(day("2025-01-28"), at(9, 30), 3), "2025-01-01T00:00",
     {"2025-01-28T09:30", "2025-01-31T09:30", "2025-02-03T09:30", "2025-02-06T09:30"}, nullptr},
    {"DailyEvery2Across29February", "UTC", TaskTrigger::daily(day("2028-02-27"), at(6, 0), 2), "2028-02-27T07:00",
     {"2028-02-29T06:00", "2028-03-02T06:00", "2028-03-04T06:00", "2028-03-06T06:00"}, nullptr},
    {"DailyBetweenBeginAndEnd", "UTC", withEnd(TaskTrigger::daily(day("2025-03-10"), at(8, 0), 1), "2025-03-12"),
     "2025-03-01T00:00", {"2025-03-10T08:00", "2025-03-11T08:00", "2025-03-12T08:00"}, nullptr},
    {"WeeklyMonWed", "UTC", TaskTrigger::weekly(Begin2025, at(9, 30), 1, TASK_MONDAY | TASK_WEDNESDAY),
     "2025-03-01T00:00", {"2025-03-03T09:30", "2025-03-05T09:30", "2025-03-10T09:30", "2025-03-12T09:30"},
     "Mon,Wed *-*-* 09:30:00 UTC"},
    {"WeeklyEvery2Weeks", "UTC", TaskTrigger::weekly(day("2025-03-05"), at(9, 30), 2, TASK_MONDAY | TASK_FRIDAY),
     "2025-03-01T00:00", {"2025-03-07T09:30", "2025-03-17T09:30", "2025-03-21T09:30", "2025-03-31T09:30"}, nullptr},
    {"WeeklyEvery3WeeksAcrossYearEnd", "UTC", TaskTrigger::weekly(day("2025-12-15"), at(20, 0), 3, TASK_SUNDAY),
     "2025-12-15T00:00", {"2025-12-21T20:00", "2026-01-11T20:00", "2026-02-01T20:00", "2026-02-22T20:00"}, nullptr},
    {"MonthlyDay31", "UTC", TaskTrigger::monthlyDate(Begin2025, at(9, 30), 1u << 30, TASK_ALL_MONTHS),
     "2025-01-01T00:00", {"2025-01-31T09:30", "2025-03-31T09:30", "2025-05-31T09:30", "2025-07-31T09:30"},
     "*-*-31 09:30:00 UTC"},
    {"Monthly29February", "UTC", TaskTrigger::monthlyDate(Begin2025, at(9, 30), 1u << 28, 0x2), "2025-01-01T00:00",
     {"2028-02-29T09:30", "2032-02-29T09:30", "2036-02-29T09:30", "2040-02-29T09:30"}, "*-02-29 09:30:00 UTC"},
    {"MonthlyDay31OnlyInShortMonths", "UTC", TaskTrigger::monthlyDate(Begin2025, at(9, 30), 1u << 30, 0x2 | 0x8),
     "2025-01-01T00:00", {}, nullptr},
    {"MonthlyDays1And15OfJanApr", "UTC", TaskTrigger::monthlyDate(Begin2025, at(9, 30), 1u | (1u << 14), 0x1 | 0x8),
     "2025-01-10T00:00", {"2025-01-15T09:30", "2025-04-01T09:30", "2025-04-15T09:30", "2026-01-01T09:30"},
     "*-01,04-01,15 09:30:00 UTC"},
    {"FirstMonday", "UTC", TaskTrigger::monthlyDow(Begin2025, at(9, 30), 1, TASK_MONDAY, TASK_ALL_MONTHS),
     "2025-01-01T00:00", {"2025-01-06T09:30", "2025-02-03T09:30", "2025-03-03T09:30", "2025-04-07T09:30"},
     "Mon *-*-01..07 09:30:00 UTC"},
    {"FourthThursday", "UTC", TaskTrigger::monthlyDow(Begin2025, at(18, 0), 4, TASK_THURSDAY, TASK_ALL_MONTHS),
     "2025-01-01T00:00", {"2025-01-23T18:00", "2025-02-27T18:00", "2025-03-27T18:00", "2025-04-24T18:00"},
     "Thu *-*-22..28 18:00:00 UTC"},
    {"LastFriday", "UTC", TaskTrigger::monthlyDow(Begin2025, at(9, 30), 5, TASK_FRIDAY, TASK_ALL_MONTHS),
     "2025-01-01T00:00", {"2025-01-31T09:30", "2025-02-28T09:30", "2025-03-28T09:30", "2025-04-25T09:30"},
     "Fri *-*~07/1 09:30:00 UTC"},
    {"LastSundayOfFebruary", "UTC", TaskTrigger::monthlyDow(Begin2025, at(9, 30), 5, TASK_SUNDAY, 0x2),
     "2025-01-01T00:00", {"2025-02-23T09:30", "2026-02-22T09:30", "2027-02-28T09:30", "2028-02-27T09:30"},
     "Sun *-02~07/1 09:30:00 UTC"},
    {"SecondTuesdayOfMarchJune", "UTC",
     TaskTrigger::monthlyDow(Begin2025, at(7, 5), 2, TASK_TUESDAY, 0x4 | 0x20), "2025-01-01T00:00",
     {"2025-03-11T07:05", "2025-06-10T07:05", "2026-03-10T07:05", "2026-06-09T07:05"},
     "Tue *-03,06-08..14 07:05:00 UTC"},
    {"RepeatEvery30For2Hours", "UTC", repeating(TaskTrigger::daily(Begin2025, at(9, 0), 1), 30, 120),
     "2025-03-01T09:10", {"2025-03-01T09:30", "2025-03-01T10:00", "2025-03-01T10:30", "2025-03-02T09:00"},
     "*-*-* 09,10:00,30:00 UTC"},
    {"RepeatAcrossMidnight", "UTC", repeating(TaskTrigger::daily(Begin2025, at(23, 0), 1), 60, 180),
     "2025-03-01T23:30", {"2025-03-02T00:00", "2025-03-02T01:00", "2025-03-02T23:00", "2025-03-03T00:00"},
     "*-*-* 23,00,01:00:00 UTC"},
    {"RepeatOfOnceEndsWithItsDuration", "UTC", repeating(TaskTrigger::once(day("2025-03-01"), at(9, 0)), 20, 50),
     "2025-03-01T09:01", {"2025-03-01T09:20", "2025-03-01T09:40"}, nullptr},
    {"BerlinWeeklyAcrossSpringChange", "Europe/Berlin",
     TaskTrigger::weekly(Begin2025, at(9, 30), 1, TASK_SATURDAY | TASK_SUNDAY), "2025-03-28T00:00",
     {"2025-03-29T09:30", "2025-03-30T09:30", "2025-04-05T09:30", "2025-04-06T09:30"},
     "Sat,Sun *-*-* 09:30:00 Europe/Berlin"},
    {"BerlinRepeatedHourFiresOnce", "Europe/Berlin", TaskTrigger::daily(Begin2025, at(2, 30), 1),
     "2025-10-25T12:00", {"2025-10-26T02:30+02:00", "2025-10-27T02:30", "2025-10-28T02:30", "2025-10-29T02:30"},
     "*-*-* 02:30:00 Europe/Berlin"},
    // The tool moves a skipped time to the next day; we run at the end of the gap.
    {"BerlinSkippedTimeRunsAtGapEnd", "Europe/Berlin", TaskTrigger::daily(Begin2025, at(2, 30), 1),
     "2025-03-29T12:00", {"2025-03-30T03:00", "2025-03-31T02:30", "2025-04-01T02:30", "2025-04-02T02:30"}, nullptr},
    {"BerlinOnceInTheGap", "Europe/Berlin", TaskTrigger::once(day("2025-03-30"), at(2, 15)), "2025-03-29T00:00",
     {"2025-03-30T03:00"}, nullptr},
    {"LogonHasNoTime", "UTC", TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, Begin2025), "2025-01-01T00:00", {},
     nullptr},
    {"IdleNeverFires", "UTC", TaskTrigger::event(TASK_EVENT_TRIGGER_ON_IDLE, Begin2025), "2025-01-01T00:00", {},
     nullptr},
    {"MonthlyDowWithoutWeekNeverRuns", "UTC", TaskTrigger::monthlyDow(Begin2025, at(9, 0), 0, 0, TASK_ALL_MONTHS),
     "2025-01-01T00:00", {}, nullptr},
};

QDateTime local(const char* text, const QTimeZone& tz)
{
    const QString s = QLatin1String(text);
    if (s.size() > 16) // with an explicit offset: the occurrence it names
        return QDateTime::fromString(s, Qt::ISODate).toTimeZone(tz);
    return QDateTime(QDate::fromString(s.left(10), Qt::ISODate), QTime::fromString(s.mid(11), u"HH:mm"), tz);
}

std::vector<QDateTime> firstRuns(const TaskTrigger& t, QDateTime from, const QTimeZone& tz, int n)
{
    std::vector<QDateTime> runs;
    while (int(runs.size()) < n) {
        const std::optional<QDateTime> next = nextRun(t, from, tz);
        if (!next)
            break;
        runs.push_back(*next);
        from = next->addSecs(1);
    }
    return runs;
}

std::string utcTexts(const std::vector<QDateTime>& runs)
{
    QStringList out;
    for (const QDateTime& r : runs)
        out << r.toUTC().toString(Qt::ISODate);
    return out.join(u' ').toStdString();
}

class NextRunTable : public ::testing::TestWithParam<NextRunCase> {};
class CalendarTable : public ::testing::TestWithParam<NextRunCase> {};

TEST_P(NextRunTable, MatchesHandComputedRuns)
{
    const NextRunCase& c = GetParam();
    const QTimeZone tz(c.zone);
    ASSERT_TRUE(tz.isValid());
    std::vector<QDateTime> expected;
    for (const char* r : c.runs)
        expected.push_back(local(r, tz));
    EXPECT_EQ(utcTexts(firstRuns(c.trigger, local(c.from, tz), tz, 4)), utcTexts(expected));
}

// systemd's calendar parser is an independent implementation of the same
// calendar rules; it answers the first elapse strictly after its base time.
TEST_P(CalendarTable, AgreesWithSystemdCalendar)
{
    const NextRunCase& c = GetParam();
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("systemd-analyze"), QStringLiteral("systemd")));
    const QTimeZone tz(c.zone);
    const QDateTime from = local(c.from, tz);
    const QString base = QLatin1Char('@') + QString::number(from.toSecsSinceEpoch() - 1);
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("systemd-analyze"),
        {QStringLiteral("calendar"), QStringLiteral("--base-time=") + base, QStringLiteral("--iterations=4"),
         QLatin1String(c.calendar)});
    ASSERT_TRUE(r.ok()) << r.err.constData();
    std::vector<QDateTime> oracle;
    static const QRegularExpression line(QStringLiteral("(?:Next elapse|Iter\\. #\\d+): \\w+ (\\S+ \\S+) UTC"));
    for (auto it = line.globalMatch(QString::fromUtf8(r.out)); it.hasNext();) {
        const QString text = it.next().captured(1);
        const QDateTime t = QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss");
        oracle.emplace_back(t.date(), t.time(), QTimeZone::utc());
    }
    ASSERT_FALSE(oracle.empty()) << r.out.constData();
    EXPECT_EQ(utcTexts(firstRuns(c.trigger, from, tz, 4)), utcTexts(oracle));
}

INSTANTIATE_TEST_SUITE_P(Triggers, NextRunTable, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<NextRunCase> calendarCases()
{
    std::vector<NextRunCase> out;
    for (const NextRunCase& c : Cases)
        if (c.calendar)
            out.push_back(c);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Triggers, CalendarTable, ::testing::ValuesIn(calendarCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RunsBetween, GivesEveryRunOfTheWindowOnce)
{
    const QTimeZone utc = QTimeZone::utc();
    const TaskTrigger t = repeating(TaskTrigger::daily(Begin2025, at(9, 0), 1), 10, 35);
    const QDateTime after(QDate(2025, 3, 1), QTime(9, 0), utc);
    const auto runs = runsBetween(t, after, after.addSecs(3600), utc);
    EXPECT_EQ(utcTexts(runs), "2025-03-01T09:10:00Z 2025-03-01T09:20:00Z 2025-03-01T09:30:00Z");
    // The lower end is open, the upper end closed: a tick at 09:00:00 fired 09:00 already.
    EXPECT_EQ(utcTexts(runsBetween(t, after.addSecs(-60), after, utc)), "2025-03-01T09:00:00Z");
}

TEST(DurationEnd, IsMeasuredFromTheRunsStart)
{
    const QTimeZone utc = QTimeZone::utc();
    TaskTrigger t = repeating(TaskTrigger::daily(Begin2025, at(23, 0), 1), 30, 90);
    const QDateTime run(QDate(2025, 3, 2), QTime(0, 0), utc);
    EXPECT_EQ(durationEnd(t, run, utc), QDateTime(QDate(2025, 3, 2), QTime(0, 30), utc));
    t.minutesDuration = 0;
    t.minutesInterval = 0;
    EXPECT_FALSE(durationEnd(t, run, utc));
}

TEST(TaskNextRun, IsTheEarliestTriggerAndNoneWhenDisabled)
{
    const QTimeZone utc = QTimeZone::utc();
    TaskRecord r;
    r.triggers = {TaskTrigger::daily(Begin2025, at(18, 0), 1), TaskTrigger::daily(Begin2025, at(7, 0), 1)};
    const QDateTime from(QDate(2025, 3, 1), QTime(12, 0), utc);
    EXPECT_EQ(nextRunOfTask(r, from, utc), QDateTime(QDate(2025, 3, 1), QTime(18, 0), utc));
    r.flags |= TASK_FLAG_DISABLED;
    EXPECT_FALSE(nextRunOfTask(r, from, utc));
}

struct InvalidCase {
    const char* name;
    TaskTrigger trigger;
};

TaskTrigger mutated(TaskTrigger t, void (*f)(TaskTrigger&))
{
    f(t);
    return t;
}

const InvalidCase Invalid[] = {
    {"MonthlyDowWeek0", TaskTrigger::monthlyDow(Begin2025, at(9, 0), 0, TASK_MONDAY, TASK_ALL_MONTHS)},
    {"MonthlyDowWeek6", TaskTrigger::monthlyDow(Begin2025, at(9, 0), 6, TASK_MONDAY, TASK_ALL_MONTHS)},
    {"MonthlyDowNoDay", TaskTrigger::monthlyDow(Begin2025, at(9, 0), 1, 0, TASK_ALL_MONTHS)},
    {"MonthlyDowNoMonth", TaskTrigger::monthlyDow(Begin2025, at(9, 0), 1, TASK_MONDAY, 0)},
    {"WeeklyNoDay", TaskTrigger::weekly(Begin2025, at(9, 0), 1, 0)},
    {"WeeklyEvery0Weeks", TaskTrigger::weekly(Begin2025, at(9, 0), 0, TASK_MONDAY)},
    {"DailyEvery0Days", TaskTrigger::daily(Begin2025, at(9, 0), 0)},
    {"MonthlyDateNoDay", TaskTrigger::monthlyDate(Begin2025, at(9, 0), 0, TASK_ALL_MONTHS)},
    {"BlankRecord", TaskTrigger{}},
    {"Hour24", mutated(TaskTrigger::once(Begin2025, at(9, 0)), [](TaskTrigger& t) { t.startHour = 24; })},
    {"EndBeforeBegin", withEnd(TaskTrigger::daily(Begin2025, at(9, 0), 1), "2024-12-31")},
    {"IntervalNotShorterThanDuration", repeating(TaskTrigger::daily(Begin2025, at(9, 0), 1), 60, 60)},
    {"UnknownType", mutated(TaskTrigger::once(Begin2025, at(9, 0)), [](TaskTrigger& t) { t.type = 8; })},
};

class InvalidTriggers : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidTriggers, AreRefusedWithAReason)
{
    EXPECT_FALSE(validateTrigger(GetParam().trigger).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Records, InvalidTriggers, ::testing::ValuesIn(Invalid),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TriggerText, DescribesEveryKind)
{
    const QDate begin(2025, 3, 1);
    EXPECT_EQ(triggerText(TaskTrigger::weekly(begin, at(9, 30), 1, TASK_MONDAY | TASK_WEDNESDAY)),
              "At 09:30 every Mon, Wed of every week, starting 01/03/2025");
    EXPECT_EQ(triggerText(TaskTrigger::weekly(begin, at(9, 30), 2, TASK_SUNDAY | TASK_FRIDAY)),
              "At 09:30 every Fri, Sun of every 2 weeks, starting 01/03/2025");
    EXPECT_EQ(triggerText(TaskTrigger::once(begin, at(7, 5))), "At 07:05 on 01/03/2025");
    EXPECT_EQ(triggerText(TaskTrigger::daily(begin, at(7, 5), 1)), "At 07:05 every day, starting 01/03/2025");
    EXPECT_EQ(triggerText(TaskTrigger::daily(begin, at(7, 5), 3)), "At 07:05 every 3 days, starting 01/03/2025");
    EXPECT_EQ(triggerText(TaskTrigger::monthlyDate(begin, at(7, 5), 1u | (1u << 30), 0x1 | 0x800)),
              "At 07:05 on day 1, 31 of Jan, Dec, starting 01/03/2025");
    EXPECT_EQ(triggerText(TaskTrigger::monthlyDow(begin, at(7, 5), 5, TASK_FRIDAY, TASK_ALL_MONTHS)),
              "At 07:05 on the last Fri of every month, starting 01/03/2025");
    EXPECT_EQ(triggerText(withEnd(repeating(TaskTrigger::daily(begin, at(7, 5), 1), 10, 60), "2025-04-01")),
              "At 07:05 every day, starting 01/03/2025, repeating every 10 minute(s) for 60 minute(s), ending "
              "01/04/2025");
    EXPECT_EQ(triggerText(TaskTrigger::event(TASK_EVENT_TRIGGER_AT_SYSTEMSTART, begin)), "At system startup");
    EXPECT_EQ(triggerText(TaskTrigger::event(TASK_EVENT_TRIGGER_AT_LOGON, begin)), "At logon");
    EXPECT_EQ(triggerText(TaskTrigger::event(TASK_EVENT_TRIGGER_ON_IDLE, begin)), "When idle");
}

} // namespace

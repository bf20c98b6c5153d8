#pragma once
// When triggers fire. All times are instants (QDateTime); a trigger's own
// dates and clock times are read in the given time zone. A start time that a
// DST change skips fires at the first minute after the gap; a repeated hour
// fires once.
#include "platform/taskservice/TaskRecord.h"

#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace taskservice {

// A timed trigger's first run at or after `from`; none for event triggers,
// invalid records and schedules that have ended.
std::optional<QDateTime> nextRun(const TaskTrigger& t, const QDateTime& from, const QTimeZone& tz);

// Every run in (after, upTo], at most `limit` of them, in time order.
std::vector<QDateTime> runsBetween(const TaskTrigger& t, const QDateTime& after, const QDateTime& upTo,
                                   const QTimeZone& tz, std::size_t limit = 64);

// The end of the repetition window that a run at `run` belongs to (for the
// kill-at-duration-end flag); none when the trigger has no duration.
std::optional<QDateTime> durationEnd(const TaskTrigger& t, const QDateTime& run, const QTimeZone& tz);

// Does the day lie within the trigger's begin and end dates?
bool withinDates(const TaskTrigger& t, QDate day);

// The first run of any trigger at or after `from`.
std::optional<QDateTime> nextRunOfTask(const TaskRecord& r, const QDateTime& from, const QTimeZone& tz);

// Our English description of a trigger, for example
// "At 09:30 every Mon, Wed of every week, starting 01/03/2025".
QString triggerText(const TaskTrigger& t);

} // namespace taskservice

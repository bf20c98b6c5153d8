#pragma once
// What other processes are doing, read from /proc: for waiting on the programs a test
// started (stubs, a program under test) instead of sleeping.
#include <QSet>
#include <QString>

namespace testsupport {

// Ids of this process's children that have not ended yet (an unreaped one has ended).
QSet<qint64> runningChildren();

// Whether process pid holds path open (false once it has ended).
bool holdsFileOpen(qint64 pid, const QString& path);

} // namespace testsupport

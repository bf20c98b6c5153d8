#pragma once
#include <QRegularExpression>
#include <QString>

namespace testsupport {

// A Qt warning or critical message fails the running test unless the test declared it.
void installQtMessageGuard();
// Declares that the current test expects a message matching the pattern (cleared at the end of each test).
void expectQtMessage(const QString& pattern);
// Messages of the running test so far (all levels), for tests that check what was logged.
QStringList qtMessages();
void resetQtMessages();

} // namespace testsupport

#include "platform/shell/core/Process.h"

#include "tests/support/Sandbox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray waitForFile(const QString& path)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray content = f.readAll();
            if (content.endsWith('\n'))
                return content;
        }
        QThread::msleep(10);
    }
    return QByteArray();
}

TEST(StartDetached, PassesEachArgumentWholeAndRunsInTheFolder)
{
    const QString folder = testsupport::makeTempDir(QStringLiteral("start dir"));
    const QString out = folder + QStringLiteral("/out.txt");
    qint64 pid = 0;
    // No shell between us and the program: blanks, quotes and $ stay inside their argument.
    ASSERT_TRUE(shell::startDetached(QStringLiteral("sh"),
                                     {QStringLiteral("-c"),
                                      QStringLiteral("printf '%s|%s|%s\\n' \"$(pwd)\" \"$1\" \"$2\" > out.txt"),
                                      QStringLiteral("sh"), QStringLiteral("a b \"c\""), QStringLiteral("$HOME")},
                                     folder, &pid));
    EXPECT_GT(pid, 0);
    EXPECT_EQ(QString::fromUtf8(waitForFile(out)), folder + QStringLiteral("|a b \"c\"|$HOME\n"));
}

TEST(StartDetached, MissingProgramIsAFailure)
{
    EXPECT_FALSE(shell::startDetached(QStringLiteral("mureld-no-such-program"), {}));
    EXPECT_FALSE(shell::startDetached(QString(), {}));
    EXPECT_FALSE(shell::startDetached(QStringLiteral("sh"), {}, QStringLiteral("/no/such/folder")));
}

TEST(StartDetached, FindsTheStubsFirstOnPath)
{
    EXPECT_EQ(shell::findProgram(QStringLiteral("xdg-open")),
              testsupport::sandbox().stubDir + QStringLiteral("/xdg-open"));
    EXPECT_EQ(shell::findProgram(QStringLiteral("mureld-no-such-program")), QString());
}

} // namespace

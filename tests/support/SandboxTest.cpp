#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace testsupport;

TEST(Sandbox, EveryUserFolderLiesInsideTheSandbox)
{
    const QString root = sandbox().root;
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"})
        EXPECT_TRUE(qEnvironmentVariable(var).startsWith(root)) << var;
    EXPECT_TRUE(QDir::homePath().startsWith(root));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(root));
    EXPECT_FALSE(qEnvironmentVariableIsSet("DISPLAY"));
    EXPECT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
}

TEST(Sandbox, StubsComeFirstOnPathAndRecordTheirArguments)
{
    clearStubCalls();
    for (const char* stub : {"xdg-open", "xdg-email", "crontab"})
        EXPECT_EQ(QStandardPaths::findExecutable(QString::fromLatin1(stub)), sandbox().stubDir + u'/' + QString::fromLatin1(stub));
    const ProcessResult r = runProcess(QStringLiteral("xdg-open"), {QStringLiteral("/tmp/a b.html"), QStringLiteral("x")});
    ASSERT_TRUE(r.ok());
    const QList<QStringList> calls = stubCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QStringList{QStringLiteral("xdg-open"), QStringLiteral("/tmp/a b.html"), QStringLiteral("x")}));
}

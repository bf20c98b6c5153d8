#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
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

TEST(Sandbox, SoxMakesTheSameFileEveryTime)
{
    // Dithered down to 16 bits, as every made sweep is.
    QByteArray made[2];
    for (QByteArray& bytes : made) {
        const QString wav = makeTempDir() + QStringLiteral("/s.wav");
        ASSERT_TRUE(makeSound(wav, {QStringLiteral("synth"), QStringLiteral("0.5"), QStringLiteral("sine"), QStringLiteral("300-3000")}));
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        bytes = f.readAll();
    }
    EXPECT_GT(made[0].size(), 44);
    EXPECT_TRUE(made[0] == made[1]);
}

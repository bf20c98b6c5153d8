// Behaviour that needs whole processes: one running copy, SIGTERM reaching the GUI
// thread, and the application object's exception guard.
#include "platform/gui/SingleInstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace gui {
namespace {

QString probe()
{
    return QStringLiteral(GUI_PROBE);
}

bool waitForLine(QProcess& p, const QByteArray& line, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (p.canReadLine() || p.waitForReadyRead(100)) {
            while (p.canReadLine())
                if (p.readLine().trimmed() == line)
                    return true;
        }
        if (p.state() == QProcess::NotRunning && !p.canReadLine())
            return false;
    }
    return false;
}

TEST(SingleInstance, SecondCopyEndsAtOnceWithStatusZero)
{
    QProcess first;
    first.start(probe(), {QStringLiteral("lock")});
    ASSERT_TRUE(waitForLine(first, "primary")) << first.readAllStandardError().toStdString();

    // Ends on its own while the first copy still runs and holds the lock (no wait for it).
    QProcess second;
    second.start(probe(), {QStringLiteral("lock")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty()) << "never got as far as the application";
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Probe.lock")));

    first.closeWriteChannel();
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_EQ(first.exitCode(), 0);

    // Released: the next copy is the primary one again.
    QProcess third;
    third.start(probe(), {QStringLiteral("lock")});
    EXPECT_TRUE(waitForLine(third, "primary"));
    third.closeWriteChannel();
    third.waitForFinished(5000);
}

TEST(SingleInstance, LockOfAKilledCopyIsTakenOver)
{
    QProcess first;
    first.start(probe(), {QStringLiteral("lock")});
    ASSERT_TRUE(waitForLine(first, "primary"));
    ::kill(pid_t(first.processId()), SIGKILL);
    first.waitForFinished(5000);
    EXPECT_TRUE(QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Probe.lock")));

    QProcess next;
    next.start(probe(), {QStringLiteral("lock")});
    EXPECT_TRUE(waitForLine(next, "primary"));
    next.closeWriteChannel();
    next.waitForFinished(5000);
}

TEST(SingleInstance, LockFolderFollowsTheRuntimeFolderRule)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(lockFolder(QStringLiteral("mureld")), QString::fromLocal8Bit(saved));
    qunsetenv("XDG_RUNTIME_DIR");
    const QString userRun = QStringLiteral("/run/user/%1").arg(::getuid());
    const QString want = QDir(userRun).exists() ? userRun : QStringLiteral("/tmp/mureld-%1").arg(::getuid());
    EXPECT_EQ(lockFolder(QStringLiteral("mureld")), want);
    qputenv("XDG_RUNTIME_DIR", saved);
}

TEST(SignalBridge, SigtermReachesTheGuiThread)
{
    QProcess p;
    p.start(probe(), {QStringLiteral("signal")});
    ASSERT_TRUE(waitForLine(p, "ready"));
    p.terminate(); // SIGTERM
    ASSERT_TRUE(waitForLine(p, QByteArray("signal ") + QByteArray::number(SIGTERM)));
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "the handler did not kill the process";
    EXPECT_EQ(p.exitCode(), 3);
}

TEST(SignalBridge, SigintToo)
{
    QProcess p;
    p.start(probe(), {QStringLiteral("signal")});
    ASSERT_TRUE(waitForLine(p, "ready"));
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(waitForLine(p, QByteArray("signal ") + QByteArray::number(SIGINT)));
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 3);
}

TEST(ExceptionGuard, ApplicationShowsAnExceptionFromAnEventHandlerAndGoesOn)
{
    QProcess p;
    p.start(probe(), {QStringLiteral("throw")});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(out, QStringLiteral("box|Probe Title|bad thing|1\nalive\n")) << out.toStdString();
}

TEST(Application, PrepareChoosesX11FirstUnlessThePlatformIsGiven)
{
    const int round = int(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    const struct {
        const char* env; // null: unset
        QStringList args;
        QString platform;
    } cases[] = {
        {nullptr, {}, QStringLiteral("xcb;wayland")},
        {"offscreen", {}, QStringLiteral("offscreen")},
        {nullptr, {QStringLiteral("-platform"), QStringLiteral("offscreen")}, QString()},
    };
    for (const auto& c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (c.env)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.env));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(probe(), QStringList{QStringLiteral("prepare")} + c.args);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                  QStringLiteral("platform=%1 rounding=%2").arg(c.platform).arg(round));
    }
}

} // namespace
} // namespace gui

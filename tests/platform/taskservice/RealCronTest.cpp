// End to end against the system's cron daemon, as a user made for the test, so
// no crontab of a real user is ever touched.
#include "platform/taskservice/Waker.h"

#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <utility>

namespace {

const QString BuiltHelper = QStringLiteral(MURELD_BINARY_DIR "/tests/platform/taskservice/taskservice_e2e_helper");
const QString BuiltSched = QStringLiteral(MURELD_BINARY_DIR "/bin/mureld-sched");
const QByteArray CronSpool = "/var/spool/cron/crontabs";

// Whole seconds of a file's last change, which is all cron compares.
qint64 changedAt(const QByteArray& path)
{
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? qint64(st.st_mtime) : -1;
}

// cron reads a table again only when the spool folder's change time and then the table's own,
// in whole seconds, differ from those it saw at its last look: a table rewritten after a look
// in the same second as the version cron took (the user's own table just before ours; another
// test's table beside it) is not seen until it changes again. Once our table is whole, both
// change times move past any such look. A file's times come from the kernel's coarse clock,
// which can still name the second before the one the wall clock has reached: the new time is
// set from the wall clock, a whole second clear of the earlier changes.
void letCronSeeTheTable(const QString& user)
{
    const QByteArray table = CronSpool + '/' + QFile::encodeName(user);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return QDateTime::currentSecsSinceEpoch() > std::max(changedAt(table), changedAt(CronSpool)) + 1; },
        5000));
    timespec now[2]{};
    ASSERT_EQ(::clock_gettime(CLOCK_REALTIME, &now[0]), 0);
    now[1] = now[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, table.constData(), now, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, CronSpool.constData(), now, 0), 0);
}

class RealCron : public ::testing::Test {
protected:
    QString user;
    QString home;
    QProcess cron;
    // The programs the user runs, copied into its home: the build tree may lie in a folder
    // only its owner may enter (as mktemp -d makes them, and home folders on Debian 12).
    QString sched;
    QString helper;

    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "making a throwaway user needs root";
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("/usr/sbin/cron"), QStringLiteral("cron")));
        user = QStringLiteral("mtcron%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
        home = QStringLiteral("/home/") + user;
        const auto made = testsupport::runProcess(QStringLiteral("useradd"),
                                                  {QStringLiteral("-m"), QStringLiteral("-d"), home,
                                                   QStringLiteral("-s"), QStringLiteral("/bin/sh"), user});
        ASSERT_TRUE(made.ok()) << made.err.constData();
        const QString bin = home + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        sched = bin + QStringLiteral("/mureld-sched");
        helper = bin + QStringLiteral("/taskservice_e2e_helper");
        for (const auto& [from, to] : {std::pair{BuiltSched, sched}, std::pair{BuiltHelper, helper}}) {
            ASSERT_TRUE(QFile::copy(from, to)) << qPrintable(from);
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                     | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        }
        ASSERT_TRUE(testsupport::runProcess(QStringLiteral("chown"), {QStringLiteral("-R"), user + u':' + user, bin}).ok());
        keepCronRunning();
    }

    // The system's daemon, or our own for the test's length. One that another test started
    // ends with that test: then ours takes over.
    void keepCronRunning()
    {
        if (cron.state() != QProcess::NotRunning || taskservice::CronWaker(sched).isAlive())
            return;
        // The reboot marker keeps it from running anybody's @reboot jobs as if the machine had
        // just started.
        if (!QFile::exists(QStringLiteral("/run/crond.reboot"))) {
            QFile marker(QStringLiteral("/run/crond.reboot"));
            marker.open(QIODevice::WriteOnly);
        }
        cron.start(QStringLiteral("/usr/sbin/cron"), {QStringLiteral("-f")});
        ASSERT_TRUE(cron.waitForStarted());
    }

    // The last tick's time and the scheduler's log, and what cron itself said, for a failure
    // to tell whether cron ran the tick at all.
    QByteArray ticksSeen()
    {
        const QString state = home + QStringLiteral("/.local/state/mureld");
        QByteArray seen;
        for (const QString& name : {QStringLiteral("last-tick"), QStringLiteral("sched.log")}) {
            QFile f(state + u'/' + name);
            seen += name.toUtf8() + ": " + (f.open(QIODevice::ReadOnly) ? f.readAll().right(2000) : QByteArray("(none)")) + '\n';
        }
        return seen + "cron: " + cron.readAllStandardError().right(2000) + cron.readAllStandardOutput().right(2000);
    }

    void TearDown() override
    {
        if (cron.state() != QProcess::NotRunning) {
            cron.terminate();
            if (!cron.waitForFinished(5000))
                cron.kill();
        }
        if (!user.isEmpty()) {
            testsupport::runProcess(QStringLiteral("/usr/bin/crontab"), {QStringLiteral("-u"), user, QStringLiteral("-r")});
            testsupport::runProcess(QStringLiteral("userdel"), {QStringLiteral("-r"), user});
        }
    }

    // Runs a program as the user with only the environment given (and a plain PATH).
    testsupport::ProcessResult asUser(const QStringList& env, const QString& program, const QStringList& args)
    {
        QStringList cmd = {QStringLiteral("-u"), user, QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("-i"),
                           QStringLiteral("HOME=") + home, QStringLiteral("PATH=/usr/bin:/bin"),
                           QStringLiteral("LC_ALL=C.UTF-8")};
        cmd << env << program << args;
        return testsupport::runProcess(QStringLiteral("runuser"), cmd);
    }

    // Always the real crontab program: the sandbox puts a stub first on PATH.
    QByteArray crontab()
    {
        return testsupport::runProcess(QStringLiteral("/usr/bin/crontab"), {QStringLiteral("-u"), user, QStringLiteral("-l")}).out;
    }

    void writeAsUser(const QString& path, const QByteArray& bytes, QFile::Permissions perms)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        f.setPermissions(perms);
        ASSERT_TRUE(testsupport::runProcess(QStringLiteral("chown"), {user + u':' + user, path}).ok());
    }
};

TEST_F(RealCron, OnceTriggerAMinuteAheadStartsTheProgramInTheSessionEnvironment)
{
    const QByteArray foreign = "# kept\nMAILTO=\"\"\n17 4 * * *\t/bin/true   # someone's own job\n";
    const QString table = home + QStringLiteral("/foreign.cron");
    writeAsUser(table, foreign, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(testsupport::runProcess(QStringLiteral("/usr/bin/crontab"), {QStringLiteral("-u"), user, table}).ok());

    // The desktop session logs on: mureld-sched records its environment.
    const QString runtime = home + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    testsupport::runProcess(QStringLiteral("chown"), {user + u':' + user, runtime});
    const auto login = asUser({QStringLiteral("DISPLAY=:77"), QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
                               QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=") + runtime + QStringLiteral("/bus")},
                              sched, {QStringLiteral("login")});
    ASSERT_TRUE(login.ok()) << login.err.constData();

    const QString program = home + QStringLiteral("/record.sh");
    writeAsUser(program, "#!/bin/sh\nenv > \"$HOME/started.env.tmp\"\necho \"args=$*\" >> \"$HOME/started.env.tmp\"\n"
                         "mv \"$HOME/started.env.tmp\" \"$HOME/started.env\"\n",
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A minute ahead, with at least 20 seconds to spare for cron to see the new table.
    QDateTime at = QDateTime::currentDateTime().addSecs(60);
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    if (QDateTime::currentDateTime().secsTo(at) < 20)
        at = at.addSecs(60);
    const auto added = asUser({}, helper, {sched, QStringLiteral("add"), QStringLiteral("E2E"), program,
                                           at.toString(QStringLiteral("yyyy-MM-ddTHH:mm"))});
    ASSERT_TRUE(added.ok()) << added.err.constData();
    letCronSeeTheTable(user);
    const QByteArray withOurs = crontab();
    EXPECT_TRUE(withOurs.startsWith(foreign)) << withOurs.constData();
    EXPECT_TRUE(withOurs.endsWith(taskservice::CronWaker(sched).cronLine().toUtf8() + '\n')) << withOurs.constData();
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.config/autostart/mureld-scheduler.desktop")));

    const QString started = home + QStringLiteral("/started.env");
    QElapsedTimer t;
    t.start();
    const qint64 limit = (QDateTime::currentDateTime().secsTo(at) + 75) * 1000;
    while (!QFile::exists(started) && t.elapsed() < limit) {
        keepCronRunning();
        QThread::msleep(500);
    }
    QFile env(started);
    ASSERT_TRUE(env.open(QIODevice::ReadOnly)) << "cron did not start the task by " << qPrintable(at.toString())
                                               << "; what the ticks left: " << ticksSeen().constData();
    const QByteArray seen = env.readAll();
    EXPECT_NE(seen.indexOf("DISPLAY=:77\n"), -1) << seen.constData();
    EXPECT_NE(seen.indexOf("XDG_RUNTIME_DIR=" + runtime.toUtf8() + '\n'), -1) << seen.constData();
    EXPECT_NE(seen.indexOf("args=-run\n"), -1) << seen.constData();

    QFile state(home + QStringLiteral("/.local/share/mureld/tasks/E2E.state"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_NE(state.readAll().indexOf("\"lastRun\""), -1);

    // The last task goes: our line goes with it, every foreign line stays as it was.
    const auto removed = asUser({}, helper, {sched, QStringLiteral("remove"), QStringLiteral("E2E")});
    ASSERT_TRUE(removed.ok()) << removed.err.constData();
    EXPECT_EQ(crontab(), foreign);
}

} // namespace

#include "platform/taskservice/Waker.h"

#include "tests/platform/taskservice/CrontabStub.h"
#include "tests/support/Oracle.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace taskservice;

namespace {

const QByteArray Foreign = "# m h dom mon dow command\n"
                           "MAILTO=\"someone@example.org\"\n"
                           "*/5 * * * *   /usr/bin/backup   --quiet # nightly\n"
                           "\n"
                           "@reboot\t/usr/local/bin/start-thing\n";

class WakerTest : public ::testing::Test {
protected:
    tasktest::CrontabStub crontab;
    CronWaker waker{QStringLiteral("/opt/my apps/100%/mureld-sched")};
};

TEST_F(WakerTest, OurLineGoesInOnceAndForeignLinesStayByteForByte)
{
    crontab.set(Foreign);
    ASSERT_TRUE(waker.install());
    const QByteArray line = "* * * * * '/opt/my apps/100\\%/mureld-sched' tick # mureld-scheduler\n";
    EXPECT_EQ(crontab.get(), Foreign + line);
    EXPECT_EQ(crontab.writeCount(), 1);
    ASSERT_TRUE(waker.install());
    EXPECT_EQ(crontab.writeCount(), 1) << "an unchanged table is not written again";
    ASSERT_TRUE(waker.remove());
    EXPECT_EQ(crontab.get(), Foreign);
    ASSERT_TRUE(waker.remove());
    EXPECT_EQ(crontab.writeCount(), 2);
}

TEST_F(WakerTest, AStaleLineOfAnotherProgramPathIsReplaced)
{
    crontab.set(Foreign + "* * * * * '/old/place/mureld-sched' tick # mureld-scheduler\n" + "0 3 * * * /bin/true\n");
    ASSERT_TRUE(waker.install());
    EXPECT_EQ(crontab.get(), Foreign + "0 3 * * * /bin/true\n" + waker.cronLine().toUtf8() + '\n');
}

TEST_F(WakerTest, NoCrontabYetIsAnEmptyTable)
{
    ASSERT_FALSE(QFile::exists(crontab.table));
    ASSERT_TRUE(waker.install());
    EXPECT_EQ(crontab.get(), waker.cronLine().toUtf8() + '\n');
}

TEST_F(WakerTest, AnUnreadableCrontabIsNeverOverwritten)
{
    crontab.set(Foreign);
    qputenv("CRONTAB_STUB_FAIL", "1");
    const gui::Result<void> r = waker.install();
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().indexOf(QLatin1String("cannot read")), -1) << r.error().toStdString();
    EXPECT_EQ(crontab.writeCount(), 0);
    EXPECT_EQ(crontab.get(), Foreign);
}

TEST_F(WakerTest, AutostartEntryIsValidAndGoesWithTheLastTask)
{
    ASSERT_TRUE(waker.install());
    const QString file = CronWaker::autostartFile();
    ASSERT_TRUE(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_NE(f.readAll().indexOf("Exec=\"/opt/my apps/100%%/mureld-sched\" login\n"), -1);
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("desktop-file-validate"), QStringLiteral("desktop-file-utils")));
    const auto check = testsupport::runProcess(QStringLiteral("desktop-file-validate"), {file});
    EXPECT_TRUE(check.ok()) << check.out.constData() << check.err.constData();
    ASSERT_TRUE(waker.remove());
    EXPECT_FALSE(QFile::exists(file));
}

TEST(CronWakerHealth, NamesTheMissingDaemon)
{
    CronWaker waker(QStringLiteral("/x/mureld-sched"));
    EXPECT_EQ(waker.healthText().isEmpty(), waker.isAlive());
    if (!waker.isAlive()) {
        EXPECT_EQ(waker.healthText(), "Cron is not running: timed tasks will not start on time.");
    }
}

} // namespace

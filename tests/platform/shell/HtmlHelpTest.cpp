#include "platform/shell/core/HtmlHelp.h"

#include "platform/gui/core/Result.h"
#include "platform/shell/core/DataPath.h"
#include "tests/support/Sandbox.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using namespace shell;

namespace {

// What a user of this system reads: which program is missing and what to install.
const QString NotInstalled = QStringLiteral("The help viewer could not be started: xdg-open was not found.\n"
                                            "Install xdg-utils to read the help.");
QString cannotRun(const QString& opener)
{
    return QStringLiteral("The help viewer could not be started: %1 cannot be run.").arg(opener);
}

// Each test binds afresh and gets its PATH back.
class HtmlHelp : public ::testing::Test {
protected:
    void SetUp() override
    {
        detail::resetHtmlHelpBinding();
        testsupport::clearStubCalls();
    }
    void TearDown() override
    {
        qputenv("PATH", FPath);
        detail::resetHtmlHelpBinding();
    }
    static void setPath(const QString& path) { qputenv("PATH", QFile::encodeName(path)); }
    // The opener runs detached: wait for its line in the stub log.
    static QList<QStringList> waitForCalls(int count)
    {
        QDeadlineTimer deadline(5000);
        QList<QStringList> calls = testsupport::stubCalls();
        while (calls.size() < count && !deadline.hasExpired()) {
            QThread::msleep(10);
            calls = testsupport::stubCalls();
        }
        return calls;
    }
    static QString joined(const QStringList& call) { return call.join(u'|'); }
    // An opener of our own that only notes it ran (shell built-ins only, so any PATH will do).
    static void writeOpener(const QString& path, const QString& log)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$1\" >> '" + QFile::encodeName(log) + "'\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static QString errorOf(const QString& file)
    {
        try {
            HtmlHelpCall(nullptr, file, HH_DISPLAY_TOPIC, 0);
        } catch (const gui::Exception& e) {
            return e.Message();
        }
        return QString();
    }

    QByteArray FPath = qgetenv("PATH");
};

TEST_F(HtmlHelp, OpensTheProgramsPageWithTheOpener)
{
    for (const char* program : {"tarnix", "mureld"}) {
        testsupport::clearStubCalls();
        const QString page = shell::helpFile(QString::fromLatin1(program));
        ASSERT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
        EXPECT_NE(HtmlHelpCall(nullptr, page, HH_DISPLAY_TOPIC, 0), 0);
        const QList<QStringList> calls = waitForCalls(1);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(joined(calls[0]), QStringLiteral("xdg-open|") + page);
    }
}

TEST_F(HtmlHelp, WithoutOpenerEveryCallFailsWithTheSameText)
{
    setPath(testsupport::makeTempDir(QStringLiteral("nopath")));
    const QString page = shell::helpFile(QStringLiteral("tarnix"));
    EXPECT_EQ(errorOf(page), NotInstalled);
    EXPECT_EQ(errorOf(page), NotInstalled);

    // Once an opener turns up, the next call binds it.
    qputenv("PATH", FPath);
    EXPECT_EQ(errorOf(page), QString());
    EXPECT_EQ(waitForCalls(1).size(), 1);
}

TEST_F(HtmlHelp, SecondCallKeepsTheBoundOpener)
{
    const QString page = shell::helpFile(QStringLiteral("mureld"));
    EXPECT_NE(HtmlHelpCall(nullptr, page, HH_DISPLAY_TOPIC, 0), 0);
    ASSERT_EQ(waitForCalls(1).size(), 1); // the stubs' lines must not interleave
    // Another opener first on PATH now: the bound one must still be the one called.
    const QString dir = testsupport::makeTempDir(QStringLiteral("other"));
    writeOpener(dir + QStringLiteral("/xdg-open"), dir + QStringLiteral("/other.log"));
    setPath(dir + u':' + QString::fromLocal8Bit(FPath));
    EXPECT_NE(HtmlHelpCall(nullptr, page, HH_DISPLAY_TOPIC, 0), 0);
    const QList<QStringList> calls = waitForCalls(2);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(joined(calls[1]), QStringLiteral("xdg-open|") + page);
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/other.log")));
}

TEST_F(HtmlHelp, OpenerThatCannotStartFailsAndIsLookedUpAgain)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("opener"));
    const QString opener = dir + QStringLiteral("/xdg-open");
    writeOpener(opener, dir + QStringLiteral("/opened.log"));
    setPath(dir);
    const QString page = shell::helpFile(QStringLiteral("mureld"));
    EXPECT_NE(HtmlHelpCall(nullptr, page, HH_DISPLAY_TOPIC, 0), 0);

    ASSERT_TRUE(QFile::remove(opener));
    EXPECT_EQ(errorOf(page), cannotRun(opener));
    EXPECT_EQ(errorOf(page), NotInstalled);
}

} // namespace

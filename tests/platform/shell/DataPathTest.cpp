#include "platform/shell/core/DataPath.h"

#include "tests/support/Sandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class DataPath : public ::testing::Test {
protected:
    void TearDown() override
    {
        qputenv("MURELD_DATA_DIR", FMureld);
        qputenv("TARNIX_DATA_DIR", FTarnix);
    }
    QByteArray FMureld = qgetenv("MURELD_DATA_DIR");
    QByteArray FTarnix = qgetenv("TARNIX_DATA_DIR");
};

TEST_F(DataPath, EnvironmentNamesThePrograms)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("data"));
    qputenv("TARNIX_DATA_DIR", QFile::encodeName(dir + u'/'));
    EXPECT_EQ(shell::dataPath(QStringLiteral("tarnix")), dir);
    EXPECT_EQ(shell::helpFile(QStringLiteral("tarnix")), dir + QStringLiteral("/help/tarnix/index.html"));
    EXPECT_NE(shell::dataPath(QStringLiteral("mureld")), dir);
}

TEST_F(DataPath, WithoutEnvironmentFallsBackToATreeThatHasThePages)
{
    qunsetenv("MURELD_DATA_DIR");
    qunsetenv("TARNIX_DATA_DIR");
    for (const char* program : {"mureld", "tarnix"}) {
        const QString page = shell::helpFile(QString::fromLatin1(program));
        ASSERT_FALSE(page.isEmpty());
        EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
    }
}

TEST_F(DataPath, HelpPagesAreRealPages)
{
    for (const char* program : {"mureld", "tarnix"}) {
        QFile page(shell::helpFile(QString::fromLatin1(program)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << program;
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
        EXPECT_TRUE(html.contains(QByteArray("<title>") + program));
        EXPECT_GT(html.size(), 1000);
    }
}

} // namespace

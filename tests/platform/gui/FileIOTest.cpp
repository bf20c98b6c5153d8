#include "platform/gui/core/FileIO.h"

#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace gui;

namespace {
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

TEST(FileIO, WritesNewFilesAndReplacesOldOnesKeepingPermissions)
{
    const QString dir = testsupport::makeTempDir();
    const QString path = dir + QStringLiteral("/a.bin");
    ASSERT_TRUE(writeFileAtomically(path, "first").ok());
    EXPECT_EQ(contents(path), QByteArray("first"));
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                      | QFileDevice::WriteUser | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    ASSERT_TRUE(writeFileAtomically(path, "second, longer").ok());
    EXPECT_EQ(contents(path), QByteArray("second, longer"));
    EXPECT_EQ(QFileInfo(path).permissions(), mode);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1) << "no temporary file may stay behind";
}

TEST(FileIO, WritesThroughASymbolicLink)
{
    const QString dir = testsupport::makeTempDir();
    ASSERT_TRUE(writeFileAtomically(dir + QStringLiteral("/target"), "old").ok());
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/target"), dir + QStringLiteral("/link")));
    ASSERT_TRUE(writeFileAtomically(dir + QStringLiteral("/link"), "new").ok());
    EXPECT_TRUE(QFileInfo(dir + QStringLiteral("/link")).isSymLink());
    EXPECT_EQ(contents(dir + QStringLiteral("/target")), QByteArray("new"));
}

TEST(FileIO, AFailureMidWriteLeavesTheOriginalByteIdentical)
{
    const QString dir = testsupport::makeTempDir();
    const QString path = dir + QStringLiteral("/keep.bin");
    const QByteArray original(10000, 'o');
    ASSERT_TRUE(writeFileAtomically(path, original).ok());
    testhooks::failWritesAfter(4096);
    const auto r = writeFileAtomically(path, QByteArray(20000, 'n'));
    testhooks::failWritesAfter(-1);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error().isEmpty());
    EXPECT_EQ(contents(path), original);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1);

    // A producer that reports an error also leaves the file alone.
    const auto r2 = rewriteFileAtomically(path, [](QIODevice& out) {
        writeAll(out, QByteArray("partial"));
        return QStringLiteral("reader failed");
    });
    EXPECT_EQ(r2.error(), QStringLiteral("reader failed"));
    EXPECT_EQ(contents(path), original);
}

TEST(FileIO, AMissingFolderIsAFailureNotACrash)
{
    const auto r = writeFileAtomically(testsupport::sandbox().root + QStringLiteral("/no/such/dir/x"), "x");
    EXPECT_FALSE(r.ok());
}

TEST(FileIO, ReadFileRangeIsBounded)
{
    const QString path = testsupport::makeTempDir() + QStringLiteral("/r.bin");
    ASSERT_TRUE(writeFileAtomically(path, "0123456789").ok());
    EXPECT_EQ(readFileRange(path, 2, 3).value(), QByteArray("234"));
    EXPECT_EQ(readFileRange(path, 8, 100).value(), QByteArray("89"));
    EXPECT_EQ(readFileRange(path, 50, 3).value(), QByteArray());
    EXPECT_FALSE(readFileRange(path + QStringLiteral("x"), 0, 3).ok());
}

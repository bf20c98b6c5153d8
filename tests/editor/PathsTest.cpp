#include "editor/Paths.h"

#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace editor;

namespace {

struct TrailingCase {
    const char* path;
    bool add;
    const char* expected;
};

void PrintTo(const TrailingCase& c, std::ostream* os)
{
    *os << '"' << c.path << "\" " << (c.add ? "add" : "strip");
}

class TrailingSeparator : public ::testing::TestWithParam<TrailingCase> {};

TEST_P(TrailingSeparator, AddsOrStripsOneSeparator)
{
    const TrailingCase& c = GetParam();
    EXPECT_EQ(SetTrailingBackslash(QString::fromUtf8(c.path), c.add), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, TrailingSeparator,
                         ::testing::Values(TrailingCase{"", true, ""}, TrailingCase{"", false, ""},
                                           TrailingCase{"/", true, "/"},
                                           // the root keeps its only separator
                                           TrailingCase{"/", false, "/"}, TrailingCase{"/a", true, "/a/"},
                                           TrailingCase{"/a/", true, "/a/"}, TrailingCase{"/a/", false, "/a"},
                                           TrailingCase{"/a", false, "/a"}, TrailingCase{"/a//", false, "/a/"},
                                           TrailingCase{"a b", true, "a b/"}, TrailingCase{"ä/", false, "ä"}));

struct PrefixCase {
    int n;
    const char* path;
    const char* expected;
};

void PrintTo(const PrefixCase& c, std::ostream* os)
{
    *os << c.n << " \"" << c.path << '"';
}

class PrefixUpTo : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixUpTo, TakesNPlusOneComponents)
{
    const PrefixCase& c = GetParam();
    EXPECT_EQ(PathPrefixUpTo(c.n, QString::fromUtf8(c.path)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, PrefixUpTo,
                         ::testing::Values(PrefixCase{0, "a/b/c/", "a/"}, PrefixCase{1, "a/b/c/", "a/b/"},
                                           PrefixCase{2, "a/b/c/", "a/b/c/"}, PrefixCase{3, "a/b/c/", ""},
                                           PrefixCase{0, "/usr/lib", "/"}, PrefixCase{1, "/usr/lib", "/usr/"},
                                           PrefixCase{2, "/usr/lib", ""}, PrefixCase{0, "abc", ""},
                                           PrefixCase{0, "", ""}, PrefixCase{-1, "a/", ""}));

class ForceFoldersTest : public ::testing::Test {
protected:
    QString FBase = testsupport::makeTempDir(QStringLiteral("force"));
};

TEST_F(ForceFoldersTest, CreatesEveryMissingLevel)
{
    const QString target = FBase + QStringLiteral("/one/two words/three");
    EXPECT_TRUE(ForceFolders(target));
    EXPECT_TRUE(QFileInfo(target).isDir());
    // With a trailing separator and doubled separators the same folders count as there.
    EXPECT_TRUE(ForceFolders(FBase + QStringLiteral("//one/two words/three/")));
}

TEST_F(ForceFoldersTest, ExistingFolderCreatesNothing)
{
    QDir(FBase).mkpath(QStringLiteral("x/y"));
    EXPECT_TRUE(ForceFolders(FBase + QStringLiteral("/x/y")));
    EXPECT_EQ(QDir(FBase).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("x")});
    EXPECT_EQ(QDir(FBase + QStringLiteral("/x/y")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_TRUE(ForceFolders(QStringLiteral("/")));
}

TEST_F(ForceFoldersTest, RelativePathFailsAndCreatesNothing)
{
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FBase));
    EXPECT_FALSE(ForceFolders(QStringLiteral("rel/sub")));
    EXPECT_FALSE(ForceFolders(QString()));
    EXPECT_FALSE(QFileInfo::exists(FBase + QStringLiteral("/rel")));
    QDir::setCurrent(old);
}

TEST_F(ForceFoldersTest, FailureKeepsTheLevelsMadeBefore)
{
    // A name longer than any file system allows fails below a level that was just made.
    const QString tooLong(300, u'n');
    EXPECT_FALSE(ForceFolders(FBase + QStringLiteral("/made/") + tooLong + QStringLiteral("/below")));
    EXPECT_TRUE(QFileInfo(FBase + QStringLiteral("/made")).isDir());

    QFile file(FBase + QStringLiteral("/plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(ForceFolders(FBase + QStringLiteral("/plain/sub")));
}

TEST(SpecialFolders, DocumentsFollowTheUserDirsFile)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(GetMyDocumentsPath(), home + QStringLiteral("/Documents"));

    const QString dirsFile = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/user-dirs.dirs");
    QFile f(dirsFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("XDG_DOCUMENTS_DIR=\"$HOME/Papiere\"\n");
    f.close();
    EXPECT_EQ(GetMyDocumentsPath(), home + QStringLiteral("/Papiere"));
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_PERSONAL), home + QStringLiteral("/Papiere"));
    QFile::remove(dirsFile);

    EXPECT_EQ(GetSpecialFolderPath(-1), QString());
    EXPECT_EQ(GetSpecialFolderPath(9999), QString());
}

} // namespace

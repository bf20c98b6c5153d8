#include "platform/gui/core/IniFile.h"

#include "platform/gui/core/FileIO.h"
#include "tests/support/QtMessages.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using gui::IniFile;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QString FDir = testsupport::makeTempDir(QStringLiteral("ini"));
    QString FPath = FDir + QStringLiteral("/sub/folder/test.ini");

    void put(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(FPath).absolutePath());
        QFile f(FPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(FPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(IniFileTest, MissingFileGivesDefaultsAndIsNotCreated)
{
    const IniFile ini(FPath);
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("s"), QStringLiteral("k"), 42), 42);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("s"), QStringLiteral("k"), true));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("s")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("s"), QStringLiteral("k")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("s")).isEmpty());
    IniFile writable(FPath);
    EXPECT_TRUE(writable.EraseSection(QStringLiteral("s")));
    EXPECT_FALSE(QFileInfo::exists(FPath));
    EXPECT_FALSE(QFileInfo::exists(FDir + QStringLiteral("/sub")));
}

TEST_F(IniFileTest, FirstWriteCreatesFolderAndFile)
{
    IniFile ini(FPath);
    EXPECT_TRUE(ini.WriteInteger(QStringLiteral("option"), QStringLiteral("wavhz"), 5));
    EXPECT_EQ(bytes(), QByteArray("[option]\nwavhz=5\n"));
    EXPECT_EQ(QDir(QFileInfo(FPath).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

// Writes keep every line they do not touch: comments, blanks, garbage, other sections.
TEST_F(IniFileTest, WritesChangeOnlyTheirLine)
{
    put("; my settings\r\n"
        "[Option]\r\n"
        "WavHz = 3\r\n"
        "garbage without equals\r\n"
        "\r\n"
        "[other]\r\n"
        "x=1\r\n");
    IniFile ini(FPath);
    ASSERT_TRUE(ini.WriteInteger(QStringLiteral("option"), QStringLiteral("wavhz"), 7));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("OPTION"), QStringLiteral("prefixstring"), QStringLiteral("rec test")));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("new"), QStringLiteral("over"), true));
    ASSERT_TRUE(ini.WriteBool(QStringLiteral("other"), QStringLiteral("y"), false));
    EXPECT_EQ(bytes(), QByteArray("; my settings\n"
                                  "[Option]\n"
                                  "WavHz=7\n"
                                  "prefixstring=rec test\n"
                                  "garbage without equals\n"
                                  "\n"
                                  "[other]\n"
                                  "x=1\n"
                                  "y=0\n"
                                  "[new]\n"
                                  "over=1\n"));
}

TEST_F(IniFileTest, ValuesAreOneLineOfUtf8)
{
    IniFile ini(FPath);
    ASSERT_TRUE(ini.WriteString(QStringLiteral("recordlist"), QStringLiteral("1"),
                                QStringLiteral("/home/jö/Aufnahmen/тест.mp3")));
    ASSERT_TRUE(ini.WriteString(QStringLiteral("recordlist"), QStringLiteral("2"), QStringLiteral("first\nsecond")));
    EXPECT_EQ(bytes(), QByteArray("[recordlist]\n1=/home/j\xC3\xB6/Aufnahmen/\xD1\x82\xD0\xB5\xD1\x81\xD1\x82.mp3\n"
                                  "2=first\n"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("recordlist"), QStringLiteral("1"), QString()),
              QStringLiteral("/home/jö/Aufnahmen/тест.mp3"));
}

// What a write stores reads back as it was, though reading takes quotes and blanks at the ends
// off: such a value is written inside quotes of its own.
TEST_F(IniFileTest, WrittenValuesReadBackAsTheyWere)
{
    const QString values[] = {QStringLiteral("\"quoted\""), QStringLiteral("'single'"), QStringLiteral("\"\""),
                              QStringLiteral(" blank at both ends "), QStringLiteral("\ttab"), QStringLiteral("\""),
                              QStringLiteral("a \"middle\" quote"), QStringLiteral("\"open"), QStringLiteral("")};
    IniFile ini(FPath);
    int k = 0;
    for (const QString& value : values) {
        const QString key = QString::number(++k);
        SCOPED_TRACE(value.toStdString());
        ASSERT_TRUE(ini.WriteString(QStringLiteral("s"), key, value));
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), key, QStringLiteral("def")), value);
    }
    // Plain values are stored as they are.
    ASSERT_TRUE(ini.WriteString(QStringLiteral("t"), QStringLiteral("k"), QStringLiteral("a \"middle\" quote")));
    EXPECT_TRUE(bytes().endsWith("[t]\nk=a \"middle\" quote\n"));
}

struct ReadCase {
    const char* file;    // the whole file
    const char* key;     // in section [s]
    const char* text;    // ReadString with default "def"
    int integer;         // ReadInteger with default -9
    int boolean;         // ReadBool with default true: 1 or 0
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.key << " in " << ::testing::PrintToString(std::string(c.file));
}

class IniRead : public IniFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(IniRead, ToleratesWhatEditorsAndOtherSystemsWrite)
{
    const ReadCase& c = GetParam();
    put(c.file);
    const IniFile ini(FPath);
    const QString section = QStringLiteral("s");
    const QString key = QString::fromUtf8(c.key);
    EXPECT_EQ(ini.ReadString(section, key, QStringLiteral("def")), QString::fromUtf8(c.text));
    EXPECT_EQ(ini.ReadInteger(section, key, -9), c.integer);
    EXPECT_EQ(ini.ReadBool(section, key, true), c.boolean != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, IniRead,
    ::testing::Values(
        ReadCase{"[s]\nk=7\n", "k", "7", 7, 1},
        ReadCase{"[S]\nK=7\n", "k", "7", 7, 1},                           // names without case
        ReadCase{"  [ s ]  \n   k   =   7   \n", "k", "7", 7, 1},         // blanks around everything
        ReadCase{"\xEF\xBB\xBF[s]\r\nk=\"0\"\r\n", "k", "0", 0, 0},       // BOM, CRLF, quotes
        ReadCase{"[s]\rk='12'\r", "k", "12", 12, 1},                      // CR only, single quotes
        ReadCase{"[s]\nk=\"a\" b\"\n", "k", "a\" b", -9, 1},               // one pair only
        ReadCase{"[s]\nk=\"\n", "k", "\"", -9, 1},                         // a lone quote stays
        ReadCase{"[s]\nk=$A\n", "k", "$A", 10, 1},                        // hex
        ReadCase{"[s]\nk=0x1f\n", "k", "0x1f", 31, 1},
        ReadCase{"[s]\nk=-3\n", "k", "-3", -3, 1},
        ReadCase{"[s]\nk=true\n", "k", "true", -9, 1},                    // not a number: defaults
        ReadCase{"[s]\nk=7x\n", "k", "7x", -9, 1},
        ReadCase{"[s]\nk=\n", "k", "", -9, 1},                             // present but empty
        ReadCase{"[s]\nk=a=b\n", "k", "a=b", -9, 1},                       // split at the first '='
        ReadCase{"[s]\n;k=1\n#k=2\nk\n=3\n[s\nk=4\n", "k", "4", 4, 1},    // comments and garbage
        ReadCase{"[s]\nk=1\nK=2\n[s]\nk=3\n", "k", "1", 1, 1},             // the first match wins
        ReadCase{"[t]\nk=1\n[s]\nj=2\n", "k", "def", -9, 1},               // key of another section
        ReadCase{"k=5\n[s]\n", "k", "def", -9, 1},                         // before any section
        ReadCase{"[s]\nk = 0 \n", "k", "0", 0, 0}));

TEST_F(IniFileTest, LongValuesAreCut)
{
    put("[s]\nk=" + QByteArray(3000, 'x') + "\n");
    EXPECT_EQ(IniFile(FPath).ReadString(QStringLiteral("s"), QStringLiteral("k"), QString()).size(), 2047);
}

TEST_F(IniFileTest, SectionQueries)
{
    put("[a]\nx=1\n garbage\nY = 2\n[B]\n");
    const IniFile ini(FPath);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("A")), (QStringList{QStringLiteral("x"), QStringLiteral("Y")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("b")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("a"), QStringLiteral("y")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("b"), QStringLiteral("x")));
}

TEST_F(IniFileTest, EraseSectionRemovesEveryCopyAndItsLines)
{
    put("[keep]\na=1\n[Gone]\nb=2\n; note\n[keep2]\nc=3\n[gone]\nd=4\n");
    IniFile ini(FPath);
    ASSERT_TRUE(ini.EraseSection(QStringLiteral("gone")));
    EXPECT_EQ(bytes(), QByteArray("[keep]\na=1\n[keep2]\nc=3\n"));
    ASSERT_TRUE(ini.EraseSection(QStringLiteral("absent")));
    EXPECT_EQ(bytes(), QByteArray("[keep]\na=1\n[keep2]\nc=3\n"));
}

TEST_F(IniFileTest, FailedWriteLeavesTheFileAsItWas)
{
    put("[s]\nk=1\n");
    IniFile ini(FPath);
    testsupport::expectQtMessage(QStringLiteral("."));
    gui::testhooks::failWritesAfter(3);
    const bool written = ini.WriteInteger(QStringLiteral("s"), QStringLiteral("k"), 2);
    gui::testhooks::failWritesAfter(-1);
    EXPECT_FALSE(written);
    EXPECT_EQ(bytes(), QByteArray("[s]\nk=1\n"));
    EXPECT_EQ(QDir(QFileInfo(FPath).absolutePath()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

// Reads come from memory, but a change on disk is read at the next call however it was made:
// in place at once with the same size, by another writer's rename, or after our own write.
TEST_F(IniFileTest, ChangesOnDiskAreReadAtTheNextCall)
{
    const QString s = QStringLiteral("s");
    const QString k = QStringLiteral("k");
    IniFile ini(FPath);
    put("[s]\nk=1\n");
    ASSERT_EQ(ini.ReadInteger(s, k, 0), 1);
    put("[s]\nk=2\n"); // same size, same moment
    EXPECT_EQ(ini.ReadInteger(s, k, 0), 2);
    ASSERT_TRUE(gui::writeFileAtomically(FPath, "[s]\nk=3\n[t]\n").ok());
    EXPECT_EQ(ini.ReadInteger(s, k, 0), 3);
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("t")));
    ASSERT_TRUE(ini.WriteInteger(s, QStringLiteral("j"), 4));
    EXPECT_EQ(ini.ReadSection(s), (QStringList{k, QStringLiteral("j")}));
    put("[s]\nk=5\nj=6\n");
    EXPECT_EQ(ini.ReadInteger(s, k, 0), 5);
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("j"), 0), 6);
    ASSERT_TRUE(QFile::remove(FPath));
    EXPECT_EQ(ini.ReadInteger(s, k, 0), 0);
    EXPECT_FALSE(ini.SectionExists(s));
}

// A settings file too large to be one, or a path that is no file, gives the defaults at once,
// says so in the log, and is never written over.
TEST_F(IniFileTest, ASettingsFileThatIsTooLargeOrNoFileIsNeitherReadNorWritten)
{
    const QString s = QStringLiteral("s");
    const QString k = QStringLiteral("k");
    struct Case {
        const char* what;
        std::function<void()> make;
        QString says;
    } cases[] = {
        {"too large",
         [&] { put("[s]\nk=7\n" + QByteArray(IniFile::MaxFileSize, ';')); },
         QStringLiteral("is %1 bytes, more than %2").arg(IniFile::MaxFileSize + 8).arg(IniFile::MaxFileSize)},
        {"a FIFO",
         [&] {
             QDir().mkpath(QFileInfo(FPath).absolutePath());
             ASSERT_EQ(::mkfifo(QFile::encodeName(FPath).constData(), 0600), 0);
         },
         QStringLiteral("it is a named pipe (FIFO), not a file")},
        {"a folder", [&] { QDir().mkpath(FPath); }, QStringLiteral("it is a folder, not a file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FPath = testsupport::makeTempDir(QStringLiteral("refused")) + QStringLiteral("/mureld.ini");
        c.make();
        const QFileInfo before(FPath);
        testsupport::resetQtMessages();
        testsupport::expectQtMessage(QRegularExpression::escape(c.says));
        IniFile ini(FPath);
        EXPECT_EQ(ini.ReadInteger(s, k, -1), -1);
        EXPECT_FALSE(ini.SectionExists(s));
        EXPECT_TRUE(ini.ReadSection(s).isEmpty());
        EXPECT_FALSE(ini.WriteInteger(s, k, 8));
        EXPECT_FALSE(ini.EraseSection(s));
        // Said once, not at every call.
        const QStringList messages = testsupport::qtMessages().filter(c.says);
        EXPECT_EQ(messages.size(), 1) << testsupport::qtMessages().join(u'\n').toStdString();
        const QFileInfo after(FPath);
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(after.lastModified(), before.lastModified());
        EXPECT_EQ(after.isDir(), before.isDir());
        EXPECT_EQ(QFileInfo(FPath).isFile(), before.isFile());
    }
}

} // namespace

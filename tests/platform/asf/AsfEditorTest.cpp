// Our ASF header layer on headers built from the published layout: bounded walks, the
// attribute model, and the rewrite rules (in place, padding, copy, protected files).
#include "platform/asf/Editor.h"

#include "tests/platform/asf/AsfBuilder.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace asf;
using namespace asftest;

namespace {

QString save(const QByteArray& bytes)
{
    const QString path = QDir(testsupport::makeTempDir()).filePath(QStringLiteral("a.wma"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray load(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

ino_t inode(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_ino;
}

QByteArray sampleFile(const std::vector<QByteArray>& extra = {})
{
    std::vector<QByteArray> children = {fileProperties(128000), streamProperties(2, 44100, 16000),
                                        contentDescription(QStringLiteral("Title"), QStringLiteral("Author")),
                                        extendedContent({{QStringLiteral("WM/AlbumTitle"), 0, toUtf16le(QStringLiteral("Album"))},
                                                         {QStringLiteral("WM/TrackNumber"), 3, dword(7)},
                                                         {QStringLiteral("wm/genre"), 0, toUtf16le(QStringLiteral("Jazz"))}})};
    children.insert(children.end(), extra.begin(), extra.end());
    return header(children) + dataObject();
}

struct Listed {
    QString name;
    QString text;
    Type type;
};

std::vector<Listed> listed(Editor& e)
{
    std::uint16_t n = 0;
    EXPECT_EQ(e.attributeCount(0, n), kOk);
    std::vector<Listed> out;
    for (std::uint16_t i = 0; i < n; ++i) {
        Attribute a;
        EXPECT_EQ(e.attributeByIndex(i, 0, a), kOk);
        out.push_back({a.name, a.value.text(), a.value.type});
    }
    return out;
}

// Child sizes add up to the header size, the count matches, and the file size field is true.
void expectHeaderInvariant(const QString& path)
{
    const QByteArray bytes = load(path);
    std::int64_t fileSize = 0;
    const std::optional<Header> h = readHeader(path, &fileSize);
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->truncated);
    EXPECT_EQ(*gui::ByteView(bytes).u32le(24), h->children.size());
    const Object* fp = h->find(guids::FileProperties);
    ASSERT_TRUE(fp);
    EXPECT_EQ(static_cast<std::int64_t>(*gui::ByteView(fp->bytes).u64le(40)), fileSize);
    EXPECT_TRUE(bytes.endsWith(dataObject()));
}

} // namespace

TEST(AsfHeader, GuidsAreStoredWithTheirFirstGroupsLittleEndian)
{
    EXPECT_EQ(guids::Header.toBytes().toHex(), QByteArray("3026b2758e66cf11a6d900aa0062ce6c"));
}

TEST(AsfHeader, HostileSizesAndCountsEndTheWalk)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray zero = header({fileProperties(1), QByteArray(24, '\0')}, 0xFFFFFFF0);
    const std::optional<Header> a = parseHeader(zero, zero.size());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->children.size(), 1u);
    EXPECT_TRUE(a->truncated);
    QByteArray big = header({fileProperties(1)});
    big.replace(16, 8, QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8));
    EXPECT_FALSE(parseHeader(big, big.size()));
    QByteArray child = header({fileProperties(1)});
    child.replace(46, 8, QByteArray("\xFF\xFF\xFF\xFF\x00\x00\x00\x00", 8));
    EXPECT_TRUE(parseHeader(child, child.size())->children.empty());
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(AsfEditor, ListsStoredAndDerivedAttributes)
{
    const QString path = save(sampleFile());
    Editor e;
    ASSERT_EQ(e.open(path), kOk);
    const std::vector<Listed> all = listed(e);
    std::vector<std::pair<QString, QString>> names;
    for (const Listed& l : all)
        names.emplace_back(l.name, l.text);
    const std::vector<std::pair<QString, QString>> expected = {
        {"Title", "Title"},          {"Author", "Author"},      {"WM/AlbumTitle", "Album"},
        {"WM/TrackNumber", "7"},     {"wm/genre", "Jazz"},      {"Bitrate", "128000"},
        {"FileSize", QString::number(load(path).size())},       {"Duration", "50000000"},
        {"IsVBR", "0"}};
    EXPECT_EQ(names, expected);
    std::vector<std::uint16_t> indices;
    ASSERT_EQ(e.indicesOf(0, QStringLiteral("WM/GENRE"), indices), kOk);
    EXPECT_EQ(indices, std::vector<std::uint16_t>({4}));
    EXPECT_EQ(e.modify(0, 5, Value::string(QStringLiteral("1"))), kAccessDenied);
}

TEST(AsfEditor, FlushRewritesTheHeaderAndKeepsTheRest)
{
    const QString path = save(sampleFile());
    Editor e;
    ASSERT_EQ(e.open(path), kOk);
    ASSERT_EQ(e.modify(0, 0, Value::string(QStringLiteral("A longer title than before"))), kOk);
    std::uint16_t index = 0;
    ASSERT_EQ(e.add(0, QStringLiteral("WM/Composer"), Value::string(QStringLiteral("Comp")), 0, index), kOk);
    ASSERT_EQ(e.add(0, QStringLiteral("WM/Lyrics"), Value::string(QString(40000, QLatin1Char('l'))), 0, index), kOk);
    std::vector<std::uint16_t> genre;
    e.indicesOf(0, QStringLiteral("wm/genre"), genre);
    ASSERT_EQ(e.remove(0, genre.front()), kOk);
    ASSERT_EQ(e.flush(), kOk);
    expectHeaderInvariant(path);

    Editor back;
    ASSERT_EQ(back.open(path), kOk);
    std::vector<std::pair<QString, QString>> names;
    for (const Listed& l : listed(back))
        if (l.name != QLatin1String("FileSize"))
            names.emplace_back(l.name, l.text.left(20));
    const std::vector<std::pair<QString, QString>> expected = {
        {"Title", "A longer title than "}, {"Author", "Author"}, {"WM/AlbumTitle", "Album"}, {"WM/TrackNumber", "7"},
        {"WM/Composer", "Comp"}, {"WM/Lyrics", QString(20, QLatin1Char('l'))}, {"Bitrate", "128000"},
        {"Duration", "50000000"}, {"IsVBR", "0"}};
    EXPECT_EQ(names, expected) << "the 80 000-byte lyrics live in the metadata library";
    const std::optional<Header> h = readHeader(path);
    ASSERT_TRUE(h->find(guids::HeaderExtension));
}

TEST(AsfEditor, PaddingAbsorbsAChangeInPlace)
{
    const QString path = save(sampleFile({object(guids::Padding, QByteArray(500, '\0'))}));
    const qint64 size = load(path).size();
    const ino_t before = inode(path);
    Editor e;
    ASSERT_EQ(e.open(path), kOk);
    ASSERT_EQ(e.modify(0, 1, Value::string(QStringLiteral("Somebody else entirely"))), kOk);
    ASSERT_EQ(e.flush(), kOk);
    EXPECT_EQ(inode(path), before);
    EXPECT_EQ(load(path).size(), size);
    expectHeaderInvariant(path);
    Attribute a;
    ASSERT_EQ(e.attributeByIndex(1, 0, a), kOk);
    EXPECT_EQ(a.value.str, QStringLiteral("Somebody else entirely"));
}

TEST(AsfEditor, ProtectedFilesAreNeverChanged)
{
    const QByteArray bytes = sampleFile({object(guids::ContentEncryption, QByteArray(40, 'x'))});
    const QString path = save(bytes);
    Editor e;
    ASSERT_EQ(e.open(path), kOk);
    EXPECT_TRUE(e.isProtected());
    EXPECT_EQ(e.modify(0, 0, Value::string(QStringLiteral("x"))), kProtected);
    std::uint16_t index = 0;
    EXPECT_EQ(e.add(0, QStringLiteral("WM/Year"), Value::string(QStringLiteral("1999")), 0, index), kProtected);
    EXPECT_EQ(e.flush(), kProtected);
    EXPECT_EQ(load(path), bytes);
}

TEST(AsfEditor, OpenReportsMissingAndForeignFiles)
{
    Editor e;
    EXPECT_EQ(e.open(QDir(testsupport::makeTempDir()).filePath(QStringLiteral("none.wma"))), kNotFound);
    EXPECT_EQ(e.open(save(QByteArray(100, 'x'))), kFail);
    std::uint16_t n = 0;
    EXPECT_EQ(e.attributeCount(0, n), kNotOpen);
}

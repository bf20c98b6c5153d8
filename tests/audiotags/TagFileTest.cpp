// Positional reads through TagFile give the file's own bytes whatever the order of the
// reads, near the start, the end or across both, and nothing of a file opened before.
#include "audiotags/TagFile.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

using namespace audiotags;
using namespace tagtest;

namespace {

QByteArray pattern(qsizetype size, std::uint32_t seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) {
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(seed >> 24);
    }
    return bytes;
}

} // namespace

TEST(TagFile, ReadsGiveTheFilesBytesInAnyOrder)
{
    const QString dir = testsupport::makeTempDir();
    const QByteArray big = pattern(100000, 1);
    const QString path = writeFile(dir, QStringLiteral("big.bin"), big);
    TagFile file;
    ASSERT_TRUE(file.open(path));
    ASSERT_EQ(file.size(), big.size());
    struct Read {
        std::int64_t offset, length;
    };
    // Small reads at both ends and in the middle, reads crossing where one read's window would
    // end, and reads larger than any window.
    const Read reads[] = {{0, 10},     {10, 2000},    {5000, 3458},  {99872, 128},   {99857, 15},
                          {96414, 3458}, {16380, 10}, {16000, 8000}, {50000, 4},     {49990, 30},
                          {0, 100000}, {1, 40000},    {60000, 40000}, {99999, 1},    {3, 7}};
    for (const Read& r : reads) {
        const std::optional<QByteArray> got = file.readAt(r.offset, r.length);
        ASSERT_TRUE(got) << r.offset << "+" << r.length;
        EXPECT_EQ(*got, big.mid(r.offset, r.length)) << r.offset << "+" << r.length;
    }
    EXPECT_FALSE(file.readAt(99990, 11));
    EXPECT_FALSE(file.readAt(-1, 4));
    EXPECT_EQ(file.readUpTo(99990, 100), big.mid(99990));
    EXPECT_EQ(file.readUpTo(100000, 10), QByteArray());

    // A second file through the same object: none of the first one's bytes.
    const QByteArray small = pattern(300, 2);
    ASSERT_TRUE(file.open(writeFile(dir, QStringLiteral("small.bin"), small)));
    EXPECT_EQ(file.readAt(0, 10), small.left(10));
    EXPECT_EQ(file.readAt(172, 128), small.mid(172));
    EXPECT_EQ(file.readUpTo(0, 1000), small);
    EXPECT_FALSE(file.readAt(200, 101));
}

TEST(TagFile, OnlyFilesOpen)
{
    const QString dir = testsupport::makeTempDir();
    TagFile file;
    EXPECT_FALSE(file.open(dir));
    EXPECT_FALSE(file.open(dir + QStringLiteral("/missing.mp3")));
    EXPECT_FALSE(file.open(QString()));
    EXPECT_FALSE(file.readUpTo(0, 10));
    ASSERT_TRUE(file.open(writeFile(dir, QStringLiteral("empty.bin"), {})));
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.readUpTo(0, 10), QByteArray());
    EXPECT_FALSE(file.readAt(0, 1));
}

#include "platform/riff/Riff.h"

#include "tests/support/Sandbox.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace riff;

namespace {

QByteArray u32(std::uint32_t v) { return gui::ByteWriter().u32le(v).take(); }

// Ids and offsets of every chunk a walk over the bytes finds, in memory and through a device.
std::vector<std::pair<QByteArray, std::int64_t>> walk(const QByteArray& bytes, bool device)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ChunkReader reader = device ? ChunkReader(buffer, kFormHeaderSize, bytes.size()) : ChunkReader(gui::ByteView(bytes));
    std::vector<std::pair<QByteArray, std::int64_t>> found;
    while (const std::optional<Chunk> c = reader.next()) {
        found.emplace_back(QByteArray(c->id.data(), 4), c->offset);
        if (device) {
            EXPECT_EQ(buffer.pos(), c->body());
        }
    }
    return found;
}

} // namespace

TEST(Riff, WalksChunksPaddedToEvenAndStopsWhereTheBytesEnd)
{
    const QByteArray form("RIFF\0\0\0\0WAVE", 12);
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<std::pair<QByteArray, std::int64_t>> chunks;
    } cases[] = {
        {"odd body padded", form + chunk("abc ", "x") + chunk("data", "yy"), {{"abc ", 12}, {"data", 22}}},
        {"empty chunks", form + chunk("one ", {}) + chunk("two ", {}), {{"one ", 12}, {"two ", 20}}},
        {"size past the end", form + "data" + u32(0xFFFFFFF0) + "zz" + chunk("late", "x"), {{"data", 12}}},
        {"header cut short", form + chunk("abc ", "xy") + "da", {{"abc ", 12}}},
        {"nothing after the form", form, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(walk(c.bytes, false), c.chunks);
        EXPECT_EQ(walk(c.bytes, true), c.chunks);
    }
    EXPECT_EQ(formEnd(gui::ByteView(form + u32(8)), 100), 8);
    EXPECT_EQ(formEnd(gui::ByteView(QByteArray("RIFF") + u32(0xFFFFFFFF)), 100), 100);
}

TEST(Riff, FormatsReadBackAsWrittenWithTheExtensionOnlyWhenExtensible)
{
    const Format plain = Format::pcm(2, 44100, 16);
    Format extensible = Format::pcm(1, 8000, 8);
    extensible.tag = kFormatExtensible;
    extensible.validBits = 4;
    extensible.channelMask = 0x4;
    extensible.subFormat = standardSubFormat(kFormatPcm);
    for (const Format& f : {plain, extensible}) {
        const QByteArray body = f.body();
        EXPECT_EQ(body.size(), f.tag == kFormatExtensible ? 40 : 16);
        const std::optional<Format> back = Format::read(gui::ByteView(body));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->body(), body);
    }
    const Format back = *Format::read(gui::ByteView(extensible.body()));
    EXPECT_TRUE(back.hasStandardSubFormat());
    EXPECT_EQ(back.subFormatTag(), kFormatPcm);
    EXPECT_EQ(back.validBits, 4);
    EXPECT_FALSE(Format::read(gui::ByteView(plain.body().left(15))));
}

TEST(Riff, PatchRewritesBothSizesAndLeavesTheDataAlone)
{
    WaveHeader header(Format::pcm(1, 8000, 16));
    ASSERT_EQ(header.size(), 44);
    const QString path = testsupport::makeTempDir() + QStringLiteral("/a.wav");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray data(1001, 'd');
    file.write(header.bytes() + data);
    file.flush();
    header.setSizes(data.size(), 1);
    ASSERT_TRUE(header.patch(file.handle()));
    QByteArray expected = header.bytes() + data;
    file.seek(0);
    EXPECT_EQ(file.readAll(), expected);
    const gui::ByteView v(expected);
    EXPECT_EQ(v.u32le(4), 36u + 1001u + 1u);
    EXPECT_EQ(v.u32le(40), 1001u);
    // Through a device, which stays where it stood.
    header.setSizes(7);
    file.seek(50);
    ASSERT_TRUE(header.patch(file));
    EXPECT_EQ(file.pos(), 50);
    file.seek(0);
    EXPECT_EQ(file.read(44), header.bytes());
}

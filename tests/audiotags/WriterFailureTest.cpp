// Every writer that goes through a temporary file: a failure injected at any point of the
// write leaves the original byte for byte as it was, and no temporary file behind.
#include "audiotags/ID3v1.h"
#include "audiotags/ID3v2.h"
#include "audiotags/OggVorbis.h"
#include "platform/asf/Editor.h"
#include "platform/gui/core/FileIO.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/platform/asf/AsfBuilder.h"
#include "tests/support/Sandbox.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

using namespace audiotags;
using namespace tagtest;

namespace {

struct WriterCase {
    const char* name;
    std::function<QByteArray()> original;
    std::function<bool(const QString& path)> write;  // loads the file, changes it, writes it
    friend void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }
};

const QByteArray kAudio = mpegFrames({}, 30);

QByteArray lyricsFile()
{
    TID3v1 tag;
    tag.SetTitle(QStringLiteral("t"));
    return kAudio + tag.BuildTrailer(false);
}

struct FailAfter {
    explicit FailAfter(std::int64_t bytes) { gui::testhooks::failWritesAfter(bytes); }
    ~FailAfter() { gui::testhooks::failWritesAfter(-1); }
};

} // namespace

class WriterFailure : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterFailure, OriginalSurvivesAFailureAtAnyPoint)
{
    const WriterCase& c = GetParam();
    const QString dir = testsupport::makeTempDir();
    const QByteArray original = c.original();
    // First the size the new file would have, from a write that succeeds.
    const QString probe = writeFile(dir, QStringLiteral("probe.bin"), original);
    ASSERT_TRUE(c.write(probe));
    const qint64 newSize = readFile(probe).size();
    ASSERT_NE(readFile(probe), original);
    QFile::remove(probe);

    for (const qint64 at : {qint64(0), qint64(1), newSize / 2, newSize - 1}) {
        SCOPED_TRACE(at);
        const QString path = writeFile(dir, QStringLiteral("f.bin"), original);
        {
            FailAfter fail(at);
            EXPECT_FALSE(c.write(path));
        }
        EXPECT_EQ(readFile(path), original);
        EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList({QStringLiteral("f.bin")})) << "no temporary file left";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, WriterFailure,
    ::testing::Values(
        WriterCase{"ID3v1AddsLyrics", &lyricsFile,
                   [](const QString& p) {
                       TID3v1 t;
                       t.LoadTagFile(p);
                       t.SetLyrics(QStringLiteral("new lyrics"));
                       return t.WriteTagFile(p);
                   }},
        WriterCase{"ID3v1Strip", &lyricsFile,
                   [](const QString& p) {
                       TID3v1 t;
                       return t.StripTagFile(p, false);
                   }},
        WriterCase{"ID3v2Rebuild",
                   [] { return id3v2Raw(3, 0, id3Frame(3, "TIT2", QByteArray("\0old", 4)), 6000) + kAudio; },
                   [](const QString& p) {
                       TID3v2 t;
                       t.LoadTagFile(p);
                       t.SetTitle(QStringLiteral("new"));
                       return t.WriteTagFile(p);
                   }},
        WriterCase{"ID3v2Strip",
                   [] { return id3v2Raw(4, 0, id3Frame(4, "TIT2", QByteArray("\0old", 4)), 100) + kAudio; },
                   [](const QString& p) {
                       TID3v2 t;
                       return t.StripTagFile(p);
                   }},
        WriterCase{"OggComments", [] { return oggFile(commentPacket("vendor", {"TITLE=old", "X=keep"})); },
                   [](const QString& p) {
                       TOggVorbis o;
                       o.LoadStreamFile(p);
                       o.SetTitle(QString(300, QLatin1Char('n')));
                       return o.WriteCommentFile(p);
                   }},
        WriterCase{"AsfGrowingHeader",
                   [] {
                       using namespace asftest;
                       return header({fileProperties(128000), streamProperties(2, 44100, 16000),
                                      contentDescription(QStringLiteral("old"), QStringLiteral("a"))}) +
                              dataObject();
                   },
                   [](const QString& p) {
                       asf::Editor e;
                       std::uint16_t index = 0;
                       return e.open(p) == asf::kOk &&
                              e.add(0, QStringLiteral("WM/Lyrics"), asf::Value::string(QString(500, QLatin1Char('l'))), 0, index) == asf::kOk &&
                              e.flush() == asf::kOk;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

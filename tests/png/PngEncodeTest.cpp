// Encoding: every generated image saved again and read back by pngcheck, Qt and pypng;
// the filter choice and the image data's chunk sizes read from the files we write.
#include "tests/png/PngTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

using namespace pngtest;

namespace
{

class PngEncode : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { png::RegisterCommonChunks(); }
};

QString writeTemp(const QByteArray& bytes, const QString& name)
{
    static const QString dir = testsupport::makeTempDir(QStringLiteral("enc"));
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// A grey picture of the given rows (8 bits, 16 wide).
QByteArray greyRows(const QList<QList<int>>& rows)
{
    QList<QByteArray> raw;
    for (const QList<int>& r : rows) {
        QByteArray b;
        for (int v : r)
            b.append(char(v));
        raw.append(b);
    }
    return makePng(int(rows[0].size()), int(rows.size()), 8, 0, raw);
}

QList<int> idatLengths(const QString& pngcheckVerbose)
{
    QList<int> lengths;
    static const QRegularExpression re(QStringLiteral("chunk IDAT at offset 0x[0-9a-f]+, length (\\d+)"));
    auto it = re.globalMatch(pngcheckVerbose);
    while (it.hasNext())
        lengths.append(it.next().captured(1).toInt());
    return lengths;
}

} // namespace

TEST_F(PngEncode, EveryGeneratedImageSavedAgainReadsBackTheSameEverywhere)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("pngcheck"), QStringLiteral("pngcheck")));
    QStringList written;
    QList<QImage> expected;
    QList<QJsonObject> from;
    for (const QJsonObject& c : cases()) {
        if (c.value(QStringLiteral("kind")).toString() != QLatin1String("matrix"))
            continue;
        const QString name = c.value(QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        png::TPNGObject picture;
        ASSERT_EQ(loadError(picture, readFile(c.value(QStringLiteral("path")).toString())), QString());
        const QImage before = ours(picture);
        const QByteArray file = saved(picture);
        written.append(writeTemp(file, name + QStringLiteral("_out.png")));
        expected.append(before);
        from.append(c);

        if (!c.value(QStringLiteral("qt_misreads")).toBool()) {
            EXPECT_EQ(firstDifference(before, qtRead(written.last())).toStdString(), "");
        }

        png::TPNGObject again;
        ASSERT_EQ(loadError(again, file), QString());
        EXPECT_EQ(firstDifference(before, ours(again)).toStdString(), "");
        const png::TChunkIHDR& h = again.Header();
        const int depth = c.value(QStringLiteral("depth")).toInt();
        EXPECT_EQ(h.BitDepth, depth == 2 ? 4 : depth);
        if (depth == 16 && h.HasExtraRows()) {
            for (std::uint32_t y = 0; y < h.Height; ++y)
                for (std::int64_t i = 0; i < h.BytesPerRow(); ++i)
                    ASSERT_EQ(h.ExtraRow(y)[i], 0) << "low bytes are written as 0";
        }
    }
    const testsupport::ProcessResult check =
        testsupport::runProcess(QStringLiteral("pngcheck"), QStringList{"-v"} + written);
    EXPECT_TRUE(check.ok()) << check.out.toStdString();
    EXPECT_EQ(check.out.count("No errors detected"), written.size());
    // Filters {Sub}: every row says Sub.
    const QList<QList<int>> filters = filterBytes(written);
    for (qsizetype i = 0; i < filters.size(); ++i)
        for (int f : filters[i])
            ASSERT_EQ(f, 1) << written[i].toStdString();
    const QList<QImage> byPypng = pypngRead(written);
    ASSERT_EQ(byPypng.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        EXPECT_EQ(firstDifference(expected[i], byPypng[i]), QString()) << written[i].toStdString();
}

TEST_F(PngEncode, ChunksAreKeptByteForByteExceptChrm)
{
    const QByteArray source = readFile(caseNamed(QStringLiteral("x_chunks")).value(QStringLiteral("path")).toString());
    png::TPNGObject picture;
    ASSERT_EQ(loadError(picture, source), QString());
    const auto in = chunksOf(source);
    const auto out = chunksOf(saved(picture));
    QList<QByteArray> names;
    for (const auto& [name, data] : out) {
        names.append(name);
        if (name == "IDAT")
            continue;
        const auto match = std::find_if(in.begin(), in.end(), [&](const auto& c) { return c.first == name; });
        ASSERT_NE(match, in.end()) << name.toStdString();
        if (name != "zTXt") { // compressed again at our level
            EXPECT_EQ(data, match->second) << name.toStdString();
        }
    }
    EXPECT_EQ(names, (QList<QByteArray>{"IHDR", "tEXt", "zTXt", "tIME", "pHYs", "prVt", "IDAT", "IEND"}));
    png::TPNGObject again;
    ASSERT_EQ(loadError(again, saved(picture)), QString());
    EXPECT_EQ(again.ChunkList().ItemFromClass<png::TChunkzTXt>()->Text, "made for the tests");
}

TEST_F(PngEncode, TheFilterScoreChoosesAndTiesGoToTheEarlierFilter)
{
    std::mt19937 rnd(7);
    QList<int> noise;
    for (int i = 0; i < 16; ++i)
        noise.append(int(rnd() % 256));
    QList<int> ramp, flat(16, 7), spread;
    for (int i = 0; i < 16; ++i) {
        ramp.append(i);
        spread.append(i * (i + 1) * 5 % 256);
    }
    struct Case {
        const char* what;
        png::TFilters filters;
        QList<QList<int>> rows;
        QList<int> expected;
    };
    const QList<Case> table = {
        // flat: every filter scores 14, None is first; ramp: Sub and Paeth score 14, Sub is first;
        // noise again under itself: Up and Paeth give zeros, Up is first.
        {"all five",
         {png::pfNone, png::pfSub, png::pfUp, png::pfAverage, png::pfPaeth},
         {flat, ramp, noise, noise},
         {0, 1, -1, 2}},
        // No candidate scores: None, though it is not among the filters.
        {"sub and up, nothing scores", {png::pfSub, png::pfUp}, {spread}, {0}},
        {"only Paeth", {png::pfPaeth}, {flat, ramp}, {4, 4}},
        {"only None", {png::pfNone}, {ramp, ramp}, {0, 0}},
        {"empty", {}, {ramp, ramp}, {0, 0}},
        {"default", png::TFilters{png::pfSub}, {flat, noise}, {1, 1}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        png::TPNGObject picture;
        ASSERT_EQ(loadError(picture, greyRows(c.rows)), QString());
        picture.SetFilters(c.filters);
        const QString path = writeTemp(saved(picture), QStringLiteral("filters.png"));
        const QList<int> got = filterBytes({path}).value(0);
        ASSERT_EQ(got.size(), c.expected.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            if (c.expected[i] >= 0) {
                EXPECT_EQ(got[i], c.expected[i]) << "row " << i;
            }
        png::TPNGObject again;
        ASSERT_EQ(loadError(again, readFile(path)), QString());
        EXPECT_EQ(firstDifference(ours(picture), ours(again)).toStdString(), "");
    }
}

TEST_F(PngEncode, ImageDataIsSplitAtMaxIdatSize)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("pngcheck"), QStringLiteral("pngcheck")));
    std::mt19937 rnd(11);
    QList<QByteArray> rows;
    for (int y = 0; y < 300; ++y) {
        QByteArray r;
        for (int x = 0; x < 900; ++x)
            r.append(char(rnd() % 256));
        rows.append(r);
    }
    png::TPNGObject picture;
    ASSERT_EQ(loadError(picture, makePng(300, 300, 8, 2, rows)), QString());
    for (const int maxSize : {65535, 100000}) {
        SCOPED_TRACE(maxSize);
        picture.SetMaxIdatSize(maxSize);
        const QString path = writeTemp(saved(picture), QStringLiteral("split.png"));
        const testsupport::ProcessResult check = testsupport::runProcess(QStringLiteral("pngcheck"), {"-v", path});
        ASSERT_TRUE(check.ok()) << check.out.toStdString();
        const QList<int> lengths = idatLengths(QString::fromUtf8(check.out));
        ASSERT_GE(lengths.size(), 3);
        for (qsizetype i = 0; i + 1 < lengths.size(); ++i)
            EXPECT_EQ(lengths[i], maxSize);
        EXPECT_GT(lengths.last(), 0);
        EXPECT_LE(lengths.last(), maxSize);
    }
    picture.SetMaxIdatSize(1000);
    EXPECT_EQ(picture.MaxIdatSize(), 65535);
}

TEST_F(PngEncode, AdamSevenAndEveryFilterReadBackByQt)
{
    for (const QString& name : {QStringLiteral("m_c6_d16_33x17"), QStringLiteral("m_c3_d2_33x17"),
                                QStringLiteral("m_c0_d1_33x17"), QStringLiteral("t_c3_zero_half_d4")}) {
        SCOPED_TRACE(name.toStdString());
        png::TPNGObject picture;
        ASSERT_EQ(loadError(picture, readFile(caseNamed(name).value(QStringLiteral("path")).toString())), QString());
        picture.SetInterlaceMethod(png::imAdam7);
        picture.SetFilters({png::pfNone, png::pfSub, png::pfUp, png::pfAverage, png::pfPaeth});
        picture.SetCompressionLevel(9);
        const QString path = writeTemp(saved(picture), name + QStringLiteral("_adam7.png"));
        const testsupport::ProcessResult check = testsupport::runProcess(QStringLiteral("pngcheck"), {"-v", path});
        EXPECT_TRUE(check.out.contains("interlaced")) << check.out.toStdString();
        EXPECT_EQ(firstDifference(ours(picture), qtRead(path)).toStdString(), "");
    }
}

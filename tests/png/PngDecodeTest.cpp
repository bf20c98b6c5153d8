// Decoding against outside readers: every legal colour type and depth, plain and Adam7,
// made by pypng and checked by pngcheck; broken files built byte by byte.
#include "tests/png/PngTestSupport.h"
#include "tests/support/Oracle.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace pngtest;

namespace
{

class PngDecode : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { png::RegisterCommonChunks(); }
};

QStringList pathsOf(const QString& kind)
{
    QStringList paths;
    for (const QJsonObject& c : cases())
        if (c.value(QStringLiteral("kind")).toString() == kind)
            paths.append(c.value(QStringLiteral("path")).toString());
    return paths;
}

} // namespace

TEST_F(PngDecode, PngcheckAcceptsEveryGeneratedFile)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("pngcheck"), QStringLiteral("pngcheck")));
    const QStringList paths = pathsOf(QStringLiteral("matrix"));
    ASSERT_GT(paths.size(), 100);
    const testsupport::ProcessResult r = testsupport::runProcess(QStringLiteral("pngcheck"), QStringList{"-q"} + paths);
    EXPECT_TRUE(r.ok()) << r.out.toStdString();
}

TEST_F(PngDecode, EveryColourTypeDepthAndInterlaceDecodesAsQtsReaderDoes)
{
    int compared = 0;
    for (const QJsonObject& c : cases()) {
        if (c.value(QStringLiteral("kind")).toString() != QLatin1String("matrix"))
            continue;
        const QString path = c.value(QStringLiteral("path")).toString();
        SCOPED_TRACE(c.value(QStringLiteral("name")).toString().toStdString());
        png::TPNGObject picture;
        ASSERT_EQ(loadError(picture, readFile(path)), QString());
        const QImage expected =
            c.value(QStringLiteral("qt_misreads")).toBool() ? pypngRead({path}).value(0) : qtRead(path);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(firstDifference(expected, ours(picture)).toStdString(), "");
        EXPECT_EQ(picture.InterlaceMethod(),
                  c.value(QStringLiteral("interlace")).toBool() ? png::imAdam7 : png::imNone);
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

TEST_F(PngDecode, SplitImageDataAndAncillaryChunksDecodeAsTheBaseImage)
{
    png::TPNGObject base;
    ASSERT_EQ(loadError(base, readFile(caseNamed(QStringLiteral("base")).value(QStringLiteral("path")).toString())),
              QString());
    for (const QString& name : {QStringLiteral("x_split"), QStringLiteral("x_chunks")}) {
        SCOPED_TRACE(name.toStdString());
        png::TPNGObject picture;
        ASSERT_EQ(loadError(picture, readFile(caseNamed(name).value(QStringLiteral("path")).toString())), QString());
        EXPECT_EQ(firstDifference(ours(base), ours(picture)).toStdString(), "");
    }
    png::TPNGObject withChunks;
    ASSERT_EQ(
        loadError(withChunks, readFile(caseNamed(QStringLiteral("x_chunks")).value(QStringLiteral("path")).toString())),
        QString());
    const auto* text = withChunks.ChunkList().ItemFromClass<png::TChunktEXt>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Keyword, "Title");
    EXPECT_EQ(text->Text, "Pictures");
    const auto* ztxt = withChunks.ChunkList().ItemFromClass<png::TChunkzTXt>();
    ASSERT_NE(ztxt, nullptr);
    EXPECT_EQ(ztxt->Keyword, "Comment");
    EXPECT_EQ(ztxt->Text, "made for the tests");
    const auto* time = withChunks.ChunkList().ItemFromClass<png::TChunktIME>();
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(std::tuple(time->Year, time->Month, time->Day, time->Hour, time->Minute, time->Second),
              std::tuple(std::uint16_t(2024), std::uint8_t(2), std::uint8_t(29), std::uint8_t(23), std::uint8_t(59),
                         std::uint8_t(58)));
    const auto* phys = withChunks.ChunkList().ItemFromClass<png::TChunkpHYs>();
    ASSERT_NE(phys, nullptr);
    EXPECT_EQ(std::tuple(phys->PPUnitX, phys->PPUnitY, phys->UnitType), std::tuple(3780u, 3780u, std::uint8_t(1)));
    QList<QByteArray> names;
    for (int i = 0; i < withChunks.ChunkList().Count(); ++i)
        names.append(withChunks.ChunkList().Item(i)->Name());
    EXPECT_EQ(names, (QList<QByteArray>{"IHDR", "tEXt", "zTXt", "tIME", "pHYs", "prVt", "IDAT", "IEND"}));
}

TEST_F(PngDecode, GammaTablesFollowTheGamaValue)
{
    png::TPNGObject nearIdentity;
    ASSERT_EQ(loadError(nearIdentity,
                        readFile(caseNamed(QStringLiteral("g_45455")).value(QStringLiteral("path")).toString())),
              QString());
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(nearIdentity.GammaTable()[std::size_t(i)], i, 1) << i;

    png::TPNGObject bright;
    ASSERT_EQ(
        loadError(bright, readFile(caseNamed(QStringLiteral("g_100000")).value(QStringLiteral("path")).toString())),
        QString());
    // (i / 255) ^ (1 / 2.2) x 255, rounded.
    const std::map<int, int> table{{0, 0}, {1, 21}, {64, 136}, {128, 186}, {200, 228}, {255, 255}};
    for (const auto& [in, out] : table) {
        EXPECT_EQ(bright.GammaTable()[std::size_t(in)], out) << in;
        EXPECT_EQ(bright.InverseGammaTable()[std::size_t(out)], in) << out;
    }
    // The ramp's pixel 128 is grey 128 through the table.
    EXPECT_EQ(bright.GetPixel(128, 0), gui::RGB(186, 186, 186));
    EXPECT_EQ(bright.PixelARGB(128, 0), 0xFFBABABAu);
}

TEST_F(PngDecode, BrokenFilesRaiseTheirErrorOrGiveTheImageTheyPromise)
{
    const std::map<QString, std::pair<std::function<bool(const gui::Exception&)>, QString>> errors = {
        {"EPNGInvalidFileHeader",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGInvalidFileHeader*>(&e) != nullptr; },
          "The file being readed is not a valid \"Portable Network Graphics\" image because it contains an invalid "
          "header. This file may be corruped, try obtaining it again."}},
        {"EPngUnexpectedEnd",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPngUnexpectedEnd*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image is invalid because the decoder found an unexpected end of the "
          "file."}},
        {"EPNGIHDRNotFirst",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGIHDRNotFirst*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image is not supported or it might be invalid.\r\n(IHDR chunk is not "
          "the first)"}},
        {"EPNGUnknownCriticalChunk",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGUnknownCriticalChunk*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image contains an unknown critical part which could not be decoded."}},
        {"EPngInvalidCRC",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPngInvalidCRC*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image is not valid because it contains invalid pieces of data (crc "
          "error)"}},
        {"EPngInvalidIHDR",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPngInvalidIHDR*>(&e) != nullptr; },
          "The \"Portable Network Graphics\" image could not be loaded because one of its main piece of data (ihdr) "
          "might be corrupted"}},
        {"EPNGSizeExceeds",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGSizeExceeds*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image is not supported because either it's width or height exceeds the "
          "maximum size, which is 65535 pixels length."}},
        {"EPNGUnknownCompression",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGUnknownCompression*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image is encoded with an unknown compression scheme which could not be "
          "decoded."}},
        {"EPNGUnknownInterlace",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGUnknownInterlace*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image uses an unknown interlace scheme which could not be decoded."}},
        {"EPNGInvalidPalette",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGInvalidPalette*>(&e) != nullptr; },
          "The \"Portable Network Graphics\" image contains an invalid palette."}},
        {"EPNGMissingMultipleIDAT",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGMissingMultipleIDAT*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image is invalid because it has missing image parts."}},
        {"EPNGZLIBError",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGZLIBError*>(&e) != nullptr; },
          "Could not decompress the image because it contains invalid compressed data.\r\n Description: "}},
        {"EPNGNoImageData",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGNoImageData*>(&e) != nullptr; },
          "This \"Portable Network Graphics\" image contains no data."}},
        {"EPNGOutMemory",
         {[](const gui::Exception& e) { return dynamic_cast<const png::EPNGOutMemory*>(&e) != nullptr; },
          "Some operation could not be performed because the system is out of resources. Close some windows and try "
          "again."}},
    };
    const QList<gui::TColor> palette{gui::RGB(0, 0, 0), gui::RGB(255, 0, 0), gui::RGB(0, 255, 0), gui::RGB(0, 0, 255)};
    png::TPNGObject good;
    ASSERT_EQ(loadError(good, readFile(caseNamed(QStringLiteral("b_good")).value(QStringLiteral("path")).toString())),
              QString());

    int checked = 0;
    for (const QJsonObject& c : cases()) {
        if (c.value(QStringLiteral("kind")).toString() != QLatin1String("broken"))
            continue;
        const QString name = c.value(QStringLiteral("name")).toString();
        SCOPED_TRACE(name.toStdString());
        ++checked;
        png::TPNGObject picture;
        const QString error = c.value(QStringLiteral("error")).toString();
        bool raised = false;
        try {
            picture.LoadFromStream(gui::ByteView(readFile(c.value(QStringLiteral("path")).toString())));
        } catch (const gui::Exception& e) {
            raised = true;
            ASSERT_FALSE(error.isEmpty()) << "raised " << e.Message().toStdString();
            ASSERT_TRUE(errors.count(error)) << error.toStdString();
            const auto& [isA, text] = errors.at(error);
            EXPECT_TRUE(isA(e)) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), text + c.value(QStringLiteral("text_tail")).toString());
        }
        EXPECT_EQ(raised, !error.isEmpty());
        if (c.contains(QStringLiteral("same_as"))) {
            EXPECT_EQ(firstDifference(ours(good), ours(picture)).toStdString(), "");
        }
        if (c.contains(QStringLiteral("rows_kept"))) {
            const int kept = c.value(QStringLiteral("rows_kept")).toInt();
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                    ASSERT_EQ(picture.GetPixel(x, y), y < kept ? palette[(x + y) % 4] : palette[0]) << x << "," << y;
            EXPECT_EQ(picture.GetHeight(), 6);
        }
        if (c.contains(QStringLiteral("palette"))) {
            std::vector<gui::TColor> expected;
            for (const QJsonValue& v : c.value(QStringLiteral("palette")).toArray()) {
                const int rgb = v.toString().toInt(nullptr, 16);
                expected.push_back(gui::RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
            }
            const std::vector<gui::TColor> got = picture.GetPalette();
            EXPECT_EQ(std::vector<gui::TColor>(got.begin(), got.begin() + 4), expected);
            EXPECT_EQ(picture.GetPixel(2, 0), gui::clBlack); // index 2 lies past the short palette
        }
        if (c.value(QStringLiteral("identity_gamma")).toBool()) {
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(picture.GammaTable()[std::size_t(i)], i);
        }
        if (c.contains(QStringLiteral("keyword"))) {
            const auto* text = picture.ChunkList().ItemFromClass<png::TChunktEXt>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Keyword, c.value(QStringLiteral("keyword")).toString().toLatin1());
            EXPECT_EQ(text->Text, c.value(QStringLiteral("text")).toString().toLatin1());
        }
    }
    EXPECT_GT(checked, 40);
}

TEST_F(PngDecode, AFailedLoadKeepsTheChunksReadSoFar)
{
    png::TPNGObject picture;
    EXPECT_NE(
        loadError(picture, readFile(caseNamed(QStringLiteral("b_cut_idat")).value(QStringLiteral("path")).toString())),
        QString());
    QList<QByteArray> names;
    for (int i = 0; i < picture.ChunkList().Count(); ++i)
        names.append(picture.ChunkList().Item(i)->Name());
    EXPECT_EQ(names, (QList<QByteArray>{"IHDR", "PLTE", "IDAT"}));
    EXPECT_NE(
        loadError(picture, readFile(caseNamed(QStringLiteral("b_critical")).value(QStringLiteral("path")).toString())),
        QString());
    EXPECT_EQ(picture.ChunkList().Item(picture.ChunkList().Count() - 1)->Name(), "ABCD");
}

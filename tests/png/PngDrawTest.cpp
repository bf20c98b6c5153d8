// Drawing on a known background by transparency mode, single pixels, resizing, the bitmap
// conversions and the picture registration.
#include "platform/gui/Canvas.h"
#include "platform/gui/Picture.h"
#include "platform/gui/QtColor.h"
#include "png/PNG.h"
#include "tests/png/PngTestSupport.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace pngtest;
using gui::RGB;

namespace
{

constexpr gui::TColor kBack = RGB(100, 150, 200);

class PngDraw : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { png::initialize(); }
    static void TearDownTestSuite() { png::shutdown(); }
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

QByteArray rgbPalette(std::initializer_list<gui::TColor> colours)
{
    QByteArray b;
    for (gui::TColor c : colours)
        b += bytes({gui::GetRValue(c), gui::GetGValue(c), gui::GetBValue(c)});
    return b;
}

// The picture drawn into rect on a surface of the background colour, at the ratio.
QImage drawn(const png::TPNGObject& picture, const gui::TRect& rect, QSize size = {8, 8}, int ratio = 1)
{
    QImage surface = gui::Canvas::makeSurface(size, ratio);
    gui::Canvas canvas(surface);
    canvas.fillRect(gui::Rect(0, 0, size.width(), size.height()), kBack);
    picture.Draw(canvas, rect);
    return surface;
}

gui::TColor at(const QImage& surface, int x, int y)
{
    return gui::fromQRgb(surface.pixel(x, y));
}

int blend(int s, int d, int a)
{
    return (s * a + (255 - a) * d + 255) >> 8;
}

std::unique_ptr<png::TPNGObject> loaded(const QByteArray& file)
{
    auto p = std::make_unique<png::TPNGObject>();
    EXPECT_EQ(loadError(*p, file), QString());
    return p;
}

} // namespace

TEST_F(PngDraw, EachTransparencyModeOnAKnownBackground)
{
    const QByteArray plte = rgbPalette({RGB(200, 10, 20), RGB(0, 0, 0), RGB(30, 240, 60), RGB(250, 250, 250)});
    const QList<QByteArray> rows{bytes({0, 1, 2, 3})};
    struct Case {
        const char* what;
        QByteArray trns;
        png::TPNGTransparencyMode mode;
        QList<gui::TColor> expected;
    };
    const QList<Case> table = {
        {"no tRNS", {}, png::ptmNone, {RGB(200, 10, 20), RGB(0, 0, 0), RGB(30, 240, 60), RGB(250, 250, 250)}},
        {"one entry 0: masked",
         bytes({255, 255, 0}),
         png::ptmBit,
         {RGB(200, 10, 20), RGB(0, 0, 0), kBack, RGB(250, 250, 250)}},
        {"0 and 128: blended",
         bytes({0, 128}),
         png::ptmPartial,
         {kBack, RGB(blend(0, 100, 128), blend(0, 150, 128), blend(0, 200, 128)), RGB(30, 240, 60),
          RGB(250, 250, 250)}},
        // The only non-opaque entry is 128: blended, and black stays black.
        {"only 128",
         bytes({128}),
         png::ptmPartial,
         {RGB(blend(200, 100, 128), blend(10, 150, 128), blend(20, 200, 128)), RGB(0, 0, 0), RGB(30, 240, 60),
          RGB(250, 250, 250)}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        QList<std::pair<QByteArray, QByteArray>> extra{{"PLTE", plte}};
        if (!c.trns.isEmpty())
            extra.append({"tRNS", c.trns});
        const auto picture = loaded(makePng(4, 1, 8, 3, rows, extra));
        EXPECT_EQ(picture->TransparencyMode(), c.mode);
        EXPECT_EQ(picture->GetTransparent(), c.mode != png::ptmNone);
        const QImage s = drawn(*picture, gui::Rect(1, 1, 5, 2));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(at(s, 1 + x, 1), c.expected[x]) << x;
        EXPECT_EQ(at(s, 0, 1), kBack);
        EXPECT_EQ(at(s, 5, 1), kBack);
        EXPECT_EQ(at(s, 1, 2), kBack);
    }
}

TEST_F(PngDraw, GreyAndTrueColourKeysAndAlphaChannels)
{
    // Grey with a tRNS key, RGB with a key, grey + alpha, RGBA: each pixel against the background.
    const auto grey = loaded(makePng(3, 1, 8, 0, {bytes({10, 77, 200})}, {{"tRNS", bytes({0, 77})}}));
    EXPECT_EQ(grey->TransparencyMode(), png::ptmBit);
    EXPECT_EQ(grey->TransparentColor(), RGB(77, 77, 77));
    QImage s = drawn(*grey, gui::Rect(0, 0, 3, 1));
    EXPECT_EQ(at(s, 0, 0), RGB(10, 10, 10));
    EXPECT_EQ(at(s, 1, 0), kBack);
    EXPECT_EQ(at(s, 2, 0), RGB(200, 200, 200));

    const auto rgb = loaded(makePng(2, 1, 8, 2, {bytes({1, 2, 3, 4, 5, 6})}, {{"tRNS", bytes({0, 4, 0, 5, 0, 6})}}));
    EXPECT_EQ(rgb->TransparentColor(), RGB(4, 5, 6));
    s = drawn(*rgb, gui::Rect(0, 0, 2, 1));
    EXPECT_EQ(at(s, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(at(s, 1, 0), kBack);

    const auto greyAlpha = loaded(makePng(3, 1, 8, 4, {bytes({50, 0, 50, 255, 250, 64})}));
    EXPECT_EQ(greyAlpha->TransparencyMode(), png::ptmPartial);
    s = drawn(*greyAlpha, gui::Rect(0, 0, 3, 1));
    EXPECT_EQ(at(s, 0, 0), kBack);
    EXPECT_EQ(at(s, 1, 0), RGB(50, 50, 50));
    EXPECT_EQ(at(s, 2, 0), RGB(blend(250, 100, 64), blend(250, 150, 64), blend(250, 200, 64)));
    // By hand: (250 x 64 + 191 x 100 + 255) >> 8 = 138.
    EXPECT_EQ(gui::GetRValue(at(s, 2, 0)), 138);

    const auto rgba = loaded(makePng(2, 1, 8, 6, {bytes({255, 0, 0, 1, 0, 255, 0, 254})}));
    s = drawn(*rgba, gui::Rect(0, 0, 2, 1));
    EXPECT_EQ(at(s, 0, 0), RGB(blend(255, 100, 1), blend(0, 150, 1), blend(0, 200, 1)));
    EXPECT_EQ(at(s, 1, 0), RGB(blend(0, 100, 254), blend(255, 150, 254), blend(0, 200, 254)));
}

TEST_F(PngDraw, ScaledDrawingRepeatsEachSourcePixelAndNormalizesTheRectangle)
{
    const auto rgba =
        loaded(makePng(2, 2, 8, 6, {bytes({255, 0, 0, 255, 0, 0, 0, 0}), bytes({0, 255, 0, 128, 0, 0, 255, 255})}));
    const gui::TColor half = RGB(blend(0, 100, 128), blend(255, 150, 128), blend(0, 200, 128));
    const QList<QList<gui::TColor>> expected{{RGB(255, 0, 0), kBack}, {half, RGB(0, 0, 255)}};
    for (const gui::TRect& r : {gui::Rect(2, 2, 6, 6), gui::Rect(6, 6, 2, 2)}) {
        const QImage s = drawn(*rgba, r);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                ASSERT_EQ(at(s, 2 + x, 2 + y), expected[y / 2][x / 2]) << x << "," << y;
        EXPECT_EQ(at(s, 1, 2), kBack);
        EXPECT_EQ(at(s, 6, 5), kBack);
    }
    // At a device-pixel ratio of 2 each logical pixel is a 2 x 2 block of the same blend.
    const QImage s2 = drawn(*rgba, gui::Rect(0, 0, 2, 2), {4, 4}, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(at(s2, x, y), expected[y / 2][x / 2]) << x << "," << y;
    // An empty rectangle and an empty picture draw nothing.
    const QImage none = drawn(*rgba, gui::Rect(3, 3, 3, 7));
    EXPECT_EQ(at(none, 3, 3), kBack);
    png::TPNGObject empty;
    EXPECT_EQ(at(drawn(empty, gui::Rect(0, 0, 8, 8)), 4, 4), kBack);
    // A 1-bit palette image scaled takes the index of the source pixel the mapping picks.
    const auto mono =
        loaded(makePng(3, 1, 1, 3, {bytes({0b10100000})}, {{"PLTE", rgbPalette({RGB(0, 0, 0), RGB(255, 255, 255)})}}));
    const QImage m = drawn(*mono, gui::Rect(0, 0, 7, 1));
    const QList<gui::TColor> mapped{RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0),
                                    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 255, 255)};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(at(m, x, 0), mapped[x]) << x; // source x = x * 3 / 7
}

TEST_F(PngDraw, PixelsPerColourTypeAndDepth)
{
    struct Case {
        const char* what;
        QByteArray file;
        QList<gui::TColor> get; // pixels 0..n-1 of row 0
        gui::TColor set;        // set at pixel 0, then read back
        gui::TColor afterSet;
    };
    const QByteArray plte = rgbPalette({RGB(9, 9, 9), RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
    const QList<Case> table = {
        {"grey 1",
         makePng(2, 1, 1, 0, {bytes({0b01000000})}),
         {RGB(0, 0, 0), RGB(255, 255, 255)},
         RGB(240, 240, 240),
         RGB(255, 255, 255)},
        {"grey 2",
         makePng(4, 1, 2, 0, {bytes({0b00011011})}),
         {RGB(0, 0, 0), RGB(85, 85, 85), RGB(170, 170, 170), RGB(255, 255, 255)},
         RGB(90, 90, 90),
         RGB(85, 85, 85)},
        {"grey 4",
         makePng(2, 1, 4, 0, {bytes({0x1F})}),
         {RGB(17, 17, 17), RGB(255, 255, 255)},
         RGB(30, 30, 30),
         RGB(34, 34, 34)},
        {"grey 8",
         makePng(2, 1, 8, 0, {bytes({0, 255})}),
         {RGB(0, 0, 0), RGB(255, 255, 255)},
         RGB(77, 77, 77),
         RGB(77, 77, 77)},
        {"grey 16",
         makePng(2, 1, 16, 0, {bytes({0x12, 0x34, 0xAB, 0xCD})}),
         {RGB(0x12, 0x12, 0x12), RGB(0xAB, 0xAB, 0xAB)},
         RGB(5, 5, 5),
         RGB(5, 5, 5)},
        {"palette 2",
         makePng(4, 1, 2, 3, {bytes({0b11100100})}, {{"PLTE", plte}}),
         {RGB(0, 0, 200), RGB(0, 200, 0), RGB(200, 0, 0), RGB(9, 9, 9)},
         RGB(190, 10, 10),
         RGB(200, 0, 0)},
        {"palette 8",
         makePng(2, 1, 8, 3, {bytes({1, 3})}, {{"PLTE", plte}}),
         {RGB(200, 0, 0), RGB(0, 0, 200)},
         RGB(0, 180, 0),
         RGB(0, 200, 0)},
        {"grey alpha",
         makePng(2, 1, 8, 4, {bytes({40, 0, 90, 255})}),
         {RGB(40, 40, 40), RGB(90, 90, 90)},
         RGB(7, 8, 9),
         RGB(7, 7, 7)},
        {"rgb 16", makePng(1, 1, 16, 2, {bytes({1, 2, 3, 4, 5, 6})}), {RGB(1, 3, 5)}, RGB(7, 8, 9), RGB(7, 8, 9)},
        {"rgba", makePng(1, 1, 8, 6, {bytes({1, 2, 3, 0})}), {RGB(1, 2, 3)}, RGB(7, 8, 9), RGB(7, 8, 9)},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        const auto picture = loaded(c.file);
        for (int x = 0; x < c.get.size(); ++x)
            EXPECT_EQ(picture->GetPixel(x, 0), c.get[x]) << x;
        EXPECT_EQ(picture->GetPixel(-1, 0), 0);
        EXPECT_EQ(picture->GetPixel(0, 1), 0);
        EXPECT_EQ(picture->GetPixel(int(c.get.size()), 0), 0);
        picture->SetPixel(0, 0, c.set);
        EXPECT_EQ(picture->GetPixel(0, 0), c.afterSet);
        for (int x = 1; x < c.get.size(); ++x)
            EXPECT_EQ(picture->GetPixel(x, 0), c.get[x]) << "neighbour " << x;
        picture->SetPixel(-1, 0, c.set);
        picture->SetPixel(0, 5, c.set);
    }
    // gAMA before PLTE maps the palette once: GetPixel gives the stored entry.
    const auto gamma = loaded(
        makePng(1, 1, 8, 3, {bytes({0})}, {{"gAMA", bytes({0, 1, 0x86, 0xA0})}, {"PLTE", bytes({128, 0, 255})}}));
    EXPECT_EQ(gamma->GetPixel(0, 0), RGB(186, 0, 255));
}

TEST_F(PngDraw, ResizingKeepsTheTopLeftAndAddsOpaqueBlack)
{
    const auto picture =
        loaded(makePng(2, 2, 8, 6, {bytes({1, 2, 3, 10, 4, 5, 6, 20}), bytes({7, 8, 9, 30, 10, 11, 12, 40})}));
    picture->Resize(3, 4);
    EXPECT_EQ(picture->GetWidth(), 3);
    EXPECT_EQ(picture->GetHeight(), 4);
    EXPECT_EQ(picture->PixelARGB(0, 0), 0x0A010203u);
    EXPECT_EQ(picture->PixelARGB(1, 1), 0x280A0B0Cu);
    for (auto [x, y] : {std::pair{2, 0}, {2, 1}, {0, 2}, {2, 3}})
        EXPECT_EQ(picture->PixelARGB(x, y), 0xFF000000u) << x << "," << y;
    picture->SetWidth(1);
    EXPECT_EQ(picture->PixelARGB(0, 1), 0x1E070809u);
    EXPECT_THROW(picture->SetHeight(0), png::EPNGInvalidNewSize);
    EXPECT_THROW(picture->Resize(-3, 2), png::EPNGInvalidNewSize);
    EXPECT_THROW(picture->Resize(65535, 65535), png::EPNGOutMemory);
    EXPECT_EQ(picture->GetWidth(), 1);
    png::TPNGObject empty;
    EXPECT_THROW(empty.SetWidth(4), png::EPNGHeaderNotPresent);
    // A 16-bit image keeps its low bytes over the kept area.
    const auto deep = loaded(makePng(1, 1, 16, 0, {bytes({0x80, 0x7F})}));
    deep->Resize(2, 1);
    EXPECT_EQ(deep->Header().ExtraRow(0)[0], 0x7F);
    EXPECT_EQ(deep->Header().ExtraRow(0)[1], 0);
}

TEST_F(PngDraw, AnIndexedBitmapWithATransparentColourBecomesAPalettePng)
{
    QImage bitmap(4, 2, QImage::Format_Indexed8);
    bitmap.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            bitmap.setPixel(x, y, uint((x + y) % 4));
    png::TPNGObject picture;
    picture.Assign(bitmap, true, RGB(0, 255, 0));
    QList<QByteArray> names;
    for (int i = 0; i < picture.ChunkList().Count(); ++i)
        names.append(picture.ChunkList().Item(i)->Name());
    EXPECT_EQ(names, (QList<QByteArray>{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"}));
    const auto* trns = picture.ChunkList().ItemFromClass<png::TChunktRNS>();
    EXPECT_EQ(trns->Data(), bytes({255, 0})); // ends at the first green entry
    EXPECT_EQ(picture.TransparencyMode(), png::ptmBit);
    EXPECT_EQ(picture.Header().BitDepth, 8);
    EXPECT_EQ(picture.Header().ColorType, 3);

    const QString path = testsupport::makeTempDir(QStringLiteral("bmp")) + QStringLiteral("/b.png");
    picture.SaveToFile(path);
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("pngcheck"), QStringLiteral("pngcheck")));
    EXPECT_TRUE(testsupport::runProcess(QStringLiteral("pngcheck"), {"-q", path}).ok());
    const QImage back = qtRead(path);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const int index = (x + y) % 4;
            EXPECT_EQ(qAlpha(back.pixel(x, y)), index == 1 ? 0 : 255) << x << "," << y;
            if (index != 1) {
                EXPECT_EQ(back.pixel(x, y), bitmap.color(index)) << x << "," << y;
            }
        }

    // A true-colour bitmap with a key becomes RGB with a 6-byte tRNS; without the switch, none.
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(1, 2, 3));
    rgb.setPixel(1, 0, qRgb(9, 8, 7));
    picture.Assign(rgb, true, RGB(9, 8, 7));
    EXPECT_EQ(picture.Header().ColorType, 2);
    EXPECT_EQ(picture.ChunkList().ItemFromClass<png::TChunktRNS>()->Data(), bytes({0, 9, 0, 8, 0, 7}));
    EXPECT_EQ(picture.PixelARGB(1, 0), 0x00090807u);
    picture.Assign(rgb, false, RGB(9, 8, 7));
    EXPECT_EQ(picture.ChunkList().ItemFromClass<png::TChunktRNS>(), nullptr);

    // And back to a bitmap: partial images as 24-bit drawings, palette images by index.
    QImage out;
    gui::TColor key = gui::clNone;
    png::TPNGObject palette;
    palette.Assign(bitmap, true, RGB(0, 255, 0));
    palette.AssignTo(out, &key);
    EXPECT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_EQ(key, RGB(0, 255, 0));
    EXPECT_EQ(out.pixelIndex(2, 1), 3);
}

TEST_F(PngDraw, TheFormatIsRegisteredWithThePictureSystemUntilShutdown)
{
    EXPECT_EQ(png::RegisteredChunkNames(),
              (QList<QByteArray>{"IEND", "IHDR", "IDAT", "PLTE", "gAMA", "tRNS", "pHYs", "tIME", "tEXt", "zTXt"}));
    const auto formats = gui::pictureFormats();
    const auto found =
        std::find_if(formats.begin(), formats.end(), [](const gui::PictureFormat& f) { return f.extension == "PNG"; });
    ASSERT_NE(found, formats.end());
    EXPECT_EQ(found->description, QStringLiteral("Portable Network Graphics"));

    const QString path = testsupport::makeTempDir(QStringLiteral("reg")) + QStringLiteral("/p.png");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(makePng(3, 2, 8, 0, {bytes({1, 2, 3}), bytes({4, 5, 6})}));
    f.close();
    std::unique_ptr<gui::TGraphic> graphic = gui::loadPicture(path);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetWidth(), 3);
    EXPECT_EQ(graphic->GetHeight(), 2);
    EXPECT_FALSE(graphic->GetTransparent());

    png::shutdown();
    EXPECT_EQ(gui::createPicture(QStringLiteral("png")), nullptr);
    EXPECT_TRUE(png::RegisteredChunkNames().isEmpty());
    // Without the chunk classes a header is an unknown critical chunk.
    png::TPNGObject unregistered;
    EXPECT_THROW(unregistered.LoadFromStream(gui::ByteView(makePng(1, 1, 8, 0, {bytes({0})}))),
                 png::EPNGUnknownCriticalChunk);
    png::initialize();
    EXPECT_NE(gui::createPicture(QStringLiteral("png")), nullptr);
}

TEST_F(PngDraw, CopiesAndClipboardKeepThePicture)
{
    const auto source =
        loaded(makePng(2, 1, 8, 6, {bytes({1, 2, 3, 40, 5, 6, 7, 255})}, {{"tEXt", QByteArray("k\0v", 3)}}));
    png::TPNGObject copy;
    copy.Assign(source.get());
    EXPECT_EQ(firstDifference(ours(*source), ours(copy)).toStdString(), "");
    EXPECT_EQ(copy.ChunkList().ItemFromClass<png::TChunktEXt>()->Text, "v");
    copy.Assign(static_cast<const png::TPNGObject*>(nullptr));
    EXPECT_TRUE(copy.GetEmpty());
    EXPECT_EQ(copy.GetWidth(), 0);
    EXPECT_THROW(copy.Header(), png::EPNGHeaderNotPresent);

    png::TChunkIHDR header(copy);
    png::TChunkgAMA gama(copy);
    try {
        header.Assign(gama);
        ADD_FAILURE() << "no error";
    } catch (const png::EPngError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The chunks must be compatible to be assigned."));
    }

    source->SaveToClipboardFormat();
    png::TPNGObject pasted;
    pasted.LoadFromClipboardFormat();
    ASSERT_FALSE(pasted.GetEmpty());
    EXPECT_FALSE(pasted.GetTransparent());
    // Drawn onto black: 40 of 255 of (1, 2, 3), then the opaque pixel.
    EXPECT_EQ(pasted.GetPixel(0, 0), RGB(blend(1, 0, 40), blend(2, 0, 40), blend(3, 0, 40)));
    EXPECT_EQ(pasted.GetPixel(1, 0), RGB(5, 6, 7));
}

// Draws the editor's about-box pictures and writes them through our own PNG encoder:
//   aboutart <output folder>
// tarnix_about_logo.png: true colour with alpha (soft edges, a half-transparent glow);
// tarnix_about_badge.png: a 4-bit palette with tRNS (one transparent entry, a half-transparent shadow).
#include "png/core/PNGObject.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace
{

QString gOut;

void save(png::TPNGObject& picture, const QString& name)
{
    const QString path = gOut + QLatin1Char('/') + name;
    try {
        picture.SetCompressionLevel(9);
        picture.SetFilters({png::pfNone, png::pfSub, png::pfUp, png::pfAverage, png::pfPaeth});
        picture.SaveToFile(path);
    } catch (const gui::Exception& e) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), e.what());
        std::exit(1);
    }
}

// A round emblem with a waveform across it, on a glow that fades out.
void logo()
{
    const int n = 64;
    QImage art(n, n, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(n / 2.0, n / 2.0), n / 2.0);
    glow.setColorAt(0.0, QColor(255, 200, 80, 160));
    glow.setColorAt(0.75, QColor(255, 160, 40, 70));
    glow.setColorAt(1.0, QColor(255, 140, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QRectF(0, 0, n, n));
    QLinearGradient disc(0, 10, 0, 54);
    disc.setColorAt(0, QColor(40, 90, 170));
    disc.setColorAt(1, QColor(15, 40, 95));
    p.setBrush(disc);
    p.drawEllipse(QRectF(10, 10, 44, 44));
    QPainterPath wave;
    for (int x = 14; x <= 50; ++x) {
        const double y = 32 + 11 * std::sin((x - 14) / 36.0 * 2 * M_PI) * std::sin((x - 14) / 36.0 * M_PI);
        x == 14 ? wave.moveTo(x, y) : wave.lineTo(x, y);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(250, 250, 240), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    p.end();
    const QImage straight = art.convertToFormat(QImage::Format_ARGB32);

    png::TPNGObject picture;
    picture.CreateBlank(6, 8, n, n);
    png::TChunkIHDR& h = picture.Header();
    for (int y = 0; y < n; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        std::uint8_t* out = h.Row(std::uint32_t(y));
        for (int x = 0; x < n; ++x) {
            out[3 * x] = std::uint8_t(qBlue(in[x]));
            out[3 * x + 1] = std::uint8_t(qGreen(in[x]));
            out[3 * x + 2] = std::uint8_t(qRed(in[x]));
            h.AlphaRow(std::uint32_t(y))[x] = std::uint8_t(qAlpha(in[x]));
        }
    }
    save(picture, QStringLiteral("tarnix_about_logo.png"));
}

// A small speaker in a few flat colours with a shadow; hard edges, so a palette holds it.
void badge()
{
    const int n = 32;
    enum : int { kClear, kShadow, kBody, kCone, kWave, kLight };
    png::TPNGObject picture;
    picture.CreateBlank(3, 4, n, n);
    picture.SetPalette({gui::RGB(0, 0, 0), gui::RGB(0, 0, 0), gui::RGB(70, 70, 80), gui::RGB(200, 60, 40),
                        gui::RGB(40, 150, 220), gui::RGB(240, 240, 230)});
    auto inBody = [](int x, int y) { return x >= 5 && x < 12 && y >= 11 && y < 21; };
    auto inCone = [](int x, int y) { return x >= 12 && x < 20 && std::abs(y - 16) <= (x - 12) / 2 + 5; };
    auto onWave = [](int x, int y, double r) {
        const double d = std::hypot(x - 16.0, y - 16.0);
        return x > 20 && d >= r && d < r + 2;
    };
    // Indices are set by hand: entries 0 and 1 are both black and differ only in alpha.
    png::TChunkIHDR& h = picture.Header();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int index = kClear;
            if (inBody(x, y))
                index = x == 5 || y == 11 ? kLight : kBody;
            else if (inCone(x, y))
                index = kCone;
            else if (onWave(x, y, 7) || onWave(x, y, 11))
                index = kWave;
            else if (inBody(x - 2, y - 2) || inCone(x - 2, y - 2))
                index = kShadow;
            std::uint8_t& byte = h.Row(std::uint32_t(y))[x / 2];
            byte = std::uint8_t(x % 2 ? (byte & 0xF0) | index : (byte & 0x0F) | (index << 4));
        }
    auto trns = std::make_unique<png::TChunktRNS>(picture);
    trns->SetName(png::TChunktRNS::GetName());
    auto* t =
        static_cast<png::TChunktRNS*>(picture.ChunkList().Insert(picture.ChunkList().Count() - 2, std::move(trns)));
    t->SetData(QByteArray("\x00\x60", 2)); // entry 0 clear, entry 1 a 96/255 shadow, the rest opaque
    save(picture, QStringLiteral("tarnix_about_badge.png"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: aboutart <output folder>\n");
        return 2;
    }
    gOut = QString::fromLocal8Bit(argv[1]);
    png::RegisterCommonChunks();
    logo();
    badge();
    return 0;
}

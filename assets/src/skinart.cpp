// Draws every skin picture of the recorder and its widgets into one folder:
//   skinart <output folder>
// Pictures are 24-bit PNGs whose transparent parts hold a key colour: fuchsia for the
// face and its controls, olive (128, 128, 0) for slider pictures. Shapes are drawn
// antialiased over the face that lies under them, then cut against the key, so edges
// blend into the face and never into the key.
#include "skin/CorvelForm.h"
#include "skin/core/RgnData.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace {

const QColor kFuchsia(255, 0, 255);
const QColor kOlive(128, 128, 0);
QString gOut;
QImage gFace;  // the face, for what lies under each control

const QRect kFace(0, 0, 377, 131);
const QRectF kBody(0, 0, 376, 131);  // the right-most column stays key colour
constexpr double kBodyRadius = 12;
const QRectF kLcd(12, 21, 222, 54);
const QPointF kDial(287, 63);

void save(const QImage& img, const QString& name)
{
    const QString path = gOut + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

QImage argb(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Composes an antialiased picture over what lies beneath it and cuts it against the key:
// pixels less than half covered become the key colour. No real pixel may equal the key.
QImage keyed(const QImage& art, const QImage& under, const QColor& key)
{
    QImage out(art.size(), QImage::Format_RGB888);
    const QRgb k = key.rgb() & 0xFFFFFF;
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QColor a = QColor::fromRgba(art.pixel(x, y));  // unpremultiplied by pixel()
            if (a.alpha() < 128) {
                out.setPixelColor(x, y, key);
                continue;
            }
            const QColor u = under.isNull() ? QColor(40, 44, 52) : under.pixelColor(x, y);
            const double t = a.alphaF();
            QColor c(int(std::lround(a.red() * t + u.red() * (1 - t))), int(std::lround(a.green() * t + u.green() * (1 - t))),
                     int(std::lround(a.blue() * t + u.blue() * (1 - t))));
            if ((c.rgb() & 0xFFFFFF) == k)
                c = QColor(c.red(), c.green() ^ 1, c.blue());
            out.setPixelColor(x, y, c);
        }
    return out;
}

QImage faceUnder(const QRect& r)
{
    return gFace.copy(r);
}

QFont font(int pixels, bool bold = false, bool condensed = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    if (condensed)
        f.setStretch(QFont::SemiCondensed);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// ------------------------------------------------------------------ face

void drawFace()
{
    QImage art = argb(kFace.width(), kFace.height());
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath body;
    body.addRoundedRect(kBody.adjusted(0.5, 0.5, -0.5, -0.5), kBodyRadius, kBodyRadius);
    QLinearGradient g(0, 0, 0, 131);
    g.setColorAt(0, QColor(84, 94, 112));
    g.setColorAt(0.18, QColor(58, 66, 80));
    g.setColorAt(0.75, QColor(38, 43, 53));
    g.setColorAt(1, QColor(27, 30, 38));
    p.fillPath(body, g);

    // A fine brushed grain, the same on every build.
    p.save();
    p.setClipPath(body);
    std::mt19937 rng(1977);
    std::uniform_int_distribution<int> shade(0, 255);
    for (int y = 0; y < 131; ++y) {
        p.setPen(QColor(255, 255, 255, shade(rng) % 9));
        p.drawLine(QPointF(0, y + 0.5), QPointF(376, y + 0.5));
    }
    p.restore();

    p.setPen(QPen(QColor(132, 144, 166, 140), 1));
    p.drawPath(QPainterPath(body).translated(0, 1).intersected(body));
    p.setPen(QPen(QColor(10, 12, 16), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);

    // Title.
    p.setPen(QColor(224, 72, 64));
    p.setBrush(QColor(224, 72, 64));
    p.drawEllipse(QPointF(17.5, 11.5), 3.5, 3.5);
    p.setFont(font(10, true));
    p.setPen(QColor(18, 20, 26));
    p.drawText(QPointF(26, 16), QStringLiteral("Miravel"));
    p.setPen(QColor(230, 235, 242));
    p.drawText(QPointF(25, 15), QStringLiteral("Miravel"));
    const double w = QFontMetricsF(font(10, true)).horizontalAdvance(QStringLiteral("Miravel "));
    p.setFont(font(10));
    p.setPen(QColor(150, 206, 214));
    p.drawText(QPointF(25 + w, 15), QStringLiteral("Recorder XP"));

    auto recess = [&](const QRectF& r, double radius, const QColor& top, const QColor& bottom) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        QLinearGradient lg(r.topLeft(), r.bottomLeft());
        lg.setColorAt(0, top);
        lg.setColorAt(1, bottom);
        p.fillPath(path, lg);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(8, 10, 13, 230), 1));
        p.drawPath(path);
        p.setPen(QPen(QColor(120, 132, 152, 110), 1));
        p.drawLine(QPointF(r.left() + radius, r.bottom() + 1), QPointF(r.right() - radius, r.bottom() + 1));
    };

    // Display.
    const QRectF lcd = kLcd.adjusted(0.5, 0.5, -0.5, -0.5);
    recess(lcd, 5, QColor(10, 28, 32), QColor(16, 44, 48));
    p.save();
    p.setClipRect(lcd.adjusted(2, 2, -2, -2));
    QRadialGradient glow(QPointF(120, 30), 130);
    glow.setColorAt(0, QColor(60, 200, 200, 26));
    glow.setColorAt(1, QColor(60, 200, 200, 0));
    p.fillRect(lcd, glow);
    // Spectrum bed: faint rows under the bands.
    p.setPen(QColor(70, 150, 150, 40));
    for (int y = 28; y < 51; y += 3)
        p.drawLine(QPointF(18, y + 0.5), QPointF(120, y + 0.5));
    p.setPen(QColor(90, 190, 186, 70));
    p.drawLine(QPointF(16, 50.5), QPointF(230, 50.5));
    p.setFont(font(7, true, true));
    p.setPen(QColor(86, 170, 166));
    p.drawText(QPointF(125, 33), QStringLiteral("SIZE"));
    p.drawText(QPointF(171, 33), QStringLiteral("TIME"));
    p.drawText(QPointF(20, 60), QStringLiteral("FILE"));
    p.drawText(QPointF(20, 71), QStringLiteral("FORMAT"));
    p.restore();
    // Glass sheen over the top of the display.
    QPainterPath sheen;
    sheen.addRoundedRect(lcd.adjusted(1, 1, -1, -lcd.height() * 0.55), 4, 4);
    QLinearGradient sg(0, lcd.top(), 0, lcd.top() + lcd.height() * 0.45);
    sg.setColorAt(0, QColor(255, 255, 255, 22));
    sg.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillPath(sheen, sg);

    // Position groove under the slider, and the status line above it.
    recess(QRectF(13.5, 103.5, 220, 12), 5, QColor(14, 16, 20), QColor(30, 34, 42));
    p.setFont(font(7, true, true));
    p.setPen(QColor(120, 130, 148));
    p.drawText(QPointF(238, 113), QStringLiteral("POS"));

    // Switch bay and its labels' plate.
    recess(QRectF(159.5, 78.5, 70, 22), 7, QColor(24, 27, 34), QColor(40, 45, 56));

    // Dial round the editor button.
    p.setPen(Qt::NoPen);
    QRadialGradient ring(kDial, 32);
    ring.setColorAt(0.80, QColor(12, 14, 18));
    ring.setColorAt(0.90, QColor(30, 34, 42));
    ring.setColorAt(1.00, QColor(96, 106, 124));
    p.setBrush(ring);
    p.drawEllipse(kDial, 31, 31);
    p.setPen(QPen(QColor(120, 200, 206, 90), 1));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 24; ++i) {
        if (i % 6 == 0)
            continue;  // the four markers stand there
        const double a = i * M_PI / 12;
        p.drawLine(kDial + QPointF(std::cos(a) * 31, std::sin(a) * 31), kDial + QPointF(std::cos(a) * 34, std::sin(a) * 34));
    }

    // Right column: volume buttons and the level bar.
    recess(QRectF(339.5, 29.5, 24, 89), 6, QColor(26, 30, 38), QColor(40, 45, 56));
    recess(QRectF(364.5, 23.5, 10, 90), 3, QColor(6, 8, 10), QColor(16, 20, 24));
    p.setFont(font(6, true, true));
    p.setPen(QColor(120, 130, 148));
    p.drawText(QPointF(342, 126), QStringLiteral("VOLUME"));

    // Plates of the small window buttons.
    recess(QRectF(264.5, 3.5, 59, 17), 8, QColor(22, 25, 32), QColor(36, 40, 50));
    recess(QRectF(356.5, 6.5, 17, 15), 5, QColor(22, 25, 32), QColor(36, 40, 50));
    p.end();

    gFace = keyed(art, QImage(), kFuchsia);
    // Everything outside the body is the key; cut by coverage above, the corners are clean.
    save(gFace, QStringLiteral("face"));
}

// ------------------------------------------------------------------ buttons

enum State { Up, Active, Down, Disabled };
const char* const kStateNames[] = {"up", "active", "down", "disabled"};

using Glyph = std::function<void(QPainter&, const QRectF& box, const QColor& ink, State)>;

enum Shape { Circle, Pill, Rounded };

// A glossy cap of the given shape inside box, with the glyph on it.
QImage buttonArt(QSize size, const QRectF& cap, Shape shape, State s, const Glyph& glyph, const QColor& accent)
{
    QImage art = argb(size.width(), size.height());
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const QRectF r = cap.adjusted(0.5, 0.5, -0.5, -0.5);
    if (shape == Circle)
        path.addEllipse(r);
    else if (shape == Pill)
        path.addRoundedRect(r, std::min(r.width(), r.height()) / 2, std::min(r.width(), r.height()) / 2);
    else
        path.addRoundedRect(r, 3, 3);

    QColor top, bottom;
    switch (s) {
    case Up: top = QColor(112, 124, 146); bottom = QColor(40, 46, 58); break;
    case Active: top = QColor(140, 156, 182); bottom = QColor(52, 60, 76); break;
    case Down: top = QColor(28, 32, 40); bottom = QColor(70, 80, 98); break;
    case Disabled: top = QColor(72, 78, 90); bottom = QColor(50, 55, 65); break;
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(path, g);
    if (s != Down && s != Disabled) {
        QPainterPath gloss;
        gloss.addEllipse(QRectF(r.left() + r.width() * 0.15, r.top() + 1, r.width() * 0.7, r.height() * 0.45));
        QLinearGradient gg(0, r.top(), 0, r.top() + r.height() * 0.45);
        gg.setColorAt(0, QColor(255, 255, 255, s == Active ? 90 : 64));
        gg.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(gloss.intersected(path), gg);
    }
    p.setPen(QPen(QColor(8, 10, 14), 1));
    p.drawPath(path);
    if (s == Active) {
        p.setPen(QPen(QColor(accent.red(), accent.green(), accent.blue(), 150), 1));
        p.drawPath(QPainterPath(path));
    }

    QColor ink;
    switch (s) {
    case Up: ink = QColor(232, 238, 246); break;
    case Active: ink = QColor(150, 240, 250); break;
    case Down: ink = QColor(120, 220, 232); break;
    case Disabled: ink = QColor(104, 110, 122); break;
    }
    QRectF box = r;
    if (s == Down)
        box.translate(1, 1);
    p.setPen(Qt::NoPen);
    glyph(p, box, ink, s);
    return art;
}

void saveButton(const QString& name, QRect at, QRectF cap, Shape shape, const Glyph& glyph, bool withDisabled,
                const QColor& accent = QColor(150, 240, 250))
{
    for (int s = Up; s <= Disabled; ++s) {
        if (s == Disabled && !withDisabled)
            continue;
        const QImage art = buttonArt(at.size(), cap, shape, State(s), glyph, accent);
        QImage img = keyed(art, faceUnder(at), kFuchsia);
        // The picture's key is its bottom-left pixel: keep that corner free.
        if (img.pixelColor(0, img.height() - 1) != kFuchsia) {
            std::fprintf(stderr, "%s: bottom-left pixel is not the key\n", qPrintable(name));
            std::exit(1);
        }
        save(img, name + QLatin1Char('_') + QLatin1String(kStateNames[s]));
    }
}

// Glyph helpers, all drawn about the box centre.
QPointF centre(const QRectF& b) { return b.center(); }

void polygon(QPainter& p, const QColor& ink, std::initializer_list<QPointF> pts)
{
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF(QList<QPointF>(pts)));
}

Glyph recordGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor&, State s) {
        QRadialGradient g(centre(b) - QPointF(1, 1), 5);
        const QColor red = s == Disabled ? QColor(110, 90, 92) : s == Active ? QColor(255, 96, 90) : QColor(226, 52, 48);
        g.setColorAt(0, red.lighter(140));
        g.setColorAt(1, red);
        p.setBrush(g);
        p.drawEllipse(centre(b), 4.2, 4.2);
    };
}

Glyph stopGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        p.setBrush(ink);
        p.drawRoundedRect(QRectF(centre(b) - QPointF(3.5, 3.5), QSizeF(7, 7)), 1, 1);
    };
}

Glyph pauseGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        p.setBrush(ink);
        const QPointF c = centre(b);
        p.drawRect(QRectF(c.x() - 3.5, c.y() - 3.5, 2.6, 7));
        p.drawRect(QRectF(c.x() + 0.9, c.y() - 3.5, 2.6, 7));
    };
}

Glyph playGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        polygon(p, ink, {c + QPointF(-2.5, -4), c + QPointF(4.5, 0), c + QPointF(-2.5, 4)});
    };
}

Glyph newGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        QPainterPath doc;
        doc.moveTo(c + QPointF(-3, -4.5));
        doc.lineTo(c + QPointF(1.5, -4.5));
        doc.lineTo(c + QPointF(3.5, -2.5));
        doc.lineTo(c + QPointF(3.5, 4.5));
        doc.lineTo(c + QPointF(-3, 4.5));
        doc.closeSubpath();
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(doc);
        p.drawLine(c + QPointF(-1, 0), c + QPointF(1.8, 0));
        p.drawLine(c + QPointF(-1, 2), c + QPointF(1.8, 2));
    };
}

Glyph optionGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        p.setPen(QPen(ink, 1.2));
        for (int i = -1; i <= 1; ++i) {
            const double y = c.y() + i * 3;
            p.drawLine(QPointF(c.x() - 4, y), QPointF(c.x() + 4, y));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(c.x() - 1.5, c.y() - 3), 1.6, 1.6);
        p.drawEllipse(QPointF(c.x() + 2, c.y()), 1.6, 1.6);
        p.drawEllipse(QPointF(c.x() - 2.5, c.y() + 3), 1.6, 1.6);
    };
}

Glyph clockGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        p.setPen(QPen(ink, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 4.5, 4.5);
        p.drawLine(c, c + QPointF(0, -3));
        p.drawLine(c, c + QPointF(2.2, 1));
    };
}

Glyph waveGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State s) {
        const QPointF c = centre(b);
        QPainterPath wave;
        for (int i = 0; i <= 60; ++i) {
            const double x = -16 + i * 32.0 / 60;
            const double env = std::sin((i / 60.0) * M_PI);
            const double y = std::sin(i * 0.62) * 9 * env * (0.6 + 0.4 * std::cos(i * 0.21));
            if (i == 0)
                wave.moveTo(c + QPointF(x, y));
            else
                wave.lineTo(c + QPointF(x, y));
        }
        p.setBrush(Qt::NoBrush);
        if (s != Disabled) {
            p.setPen(QPen(QColor(ink.red(), ink.green(), ink.blue(), 70), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(wave);
        }
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(wave);
        p.setPen(QPen(QColor(ink.red(), ink.green(), ink.blue(), 120), 1));
        p.drawLine(c + QPointF(-18, 0), c + QPointF(18, 0));
    };
}

Glyph wandGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(c + QPointF(-3, 6), c + QPointF(2, -2));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double rr = i % 2 ? 1.4 : 3.4;
            star << c + QPointF(2.5, -4) + QPointF(std::cos(a) * rr, std::sin(a) * rr);
        }
        p.drawPolygon(star);
    };
}

Glyph plusMinusGlyph(bool plus)
{
    return [plus](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        p.setPen(QPen(ink, 1.6));
        p.drawLine(c + QPointF(-3.5, 0), c + QPointF(3.5, 0));
        if (plus)
            p.drawLine(c + QPointF(0, -3.5), c + QPointF(0, 3.5));
    };
}

Glyph sourceGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        p.setPen(QPen(ink, 1.1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(c.x() - 1.6, c.y() - 4, 3.2, 5.2), 1.6, 1.6);
        p.drawArc(QRectF(c.x() - 3.2, c.y() - 3, 6.4, 5.6), 200 * 16, 140 * 16);
        p.drawLine(c + QPointF(0, 2.6), c + QPointF(0, 4));
    };
}

Glyph textGlyph(const QString& text, int px)
{
    return [text, px](QPainter& p, const QRectF& b, const QColor& ink, State) {
        p.setPen(ink);
        p.setFont(font(px, true));
        p.drawText(b.translated(0, 0.5), Qt::AlignCenter, text);
    };
}

Glyph minimizeGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        p.setPen(QPen(ink, 1.4));
        const QPointF c = centre(b);
        p.drawLine(c + QPointF(-2, 1.5), c + QPointF(2, 1.5));
    };
}

Glyph closeGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State s) {
        const QPointF c = centre(b);
        p.setPen(QPen(s == Active || s == Down ? QColor(255, 120, 110) : ink, 1.3));
        p.drawLine(c + QPointF(-2, -2), c + QPointF(2, 2));
        p.drawLine(c + QPointF(-2, 2), c + QPointF(2, -2));
    };
}

Glyph listGlyph()
{
    return [](QPainter& p, const QRectF& b, const QColor& ink, State) {
        const QPointF c = centre(b);
        p.setPen(QPen(ink, 1));
        for (int i = -1; i <= 1; ++i)
            p.drawLine(c + QPointF(-3, i * 2 + 0.5), c + QPointF(3, i * 2 + 0.5));
    };
}

void drawButtons()
{
    // Transport caps stand in the top 18 rows of their 22 x 22 boxes: the status line sits below.
    const QRectF cap(2, 0, 18, 18);
    saveButton(QStringLiteral("btnnew"), QRect(20, 76, 22, 22), cap, Circle, newGlyph(), true);
    saveButton(QStringLiteral("btnrecord"), QRect(39, 76, 22, 22), cap, Circle, recordGlyph(), true, QColor(255, 110, 100));
    saveButton(QStringLiteral("btnstop"), QRect(59, 76, 22, 22), cap, Circle, stopGlyph(), true);
    saveButton(QStringLiteral("btnpause"), QRect(78, 76, 22, 22), cap, Circle, pauseGlyph(), true);
    saveButton(QStringLiteral("btnplay"), QRect(97, 76, 22, 22), cap, Circle, playGlyph(), true);
    saveButton(QStringLiteral("btnoption"), QRect(117, 76, 22, 22), cap, Circle, optionGlyph(), true);
    saveButton(QStringLiteral("btnschedule"), QRect(137, 76, 22, 22), cap, Circle, clockGlyph(), true);
    saveButton(QStringLiteral("btneditor"), QRect(260, 36, 54, 54), QRectF(1, 1, 52, 52), Circle, waveGlyph(), true);
    saveButton(QStringLiteral("btnwiz"), QRect(344, 35, 18, 22), QRectF(1, 1, 16, 20), Pill, wandGlyph(), true);
    saveButton(QStringLiteral("btnvup"), QRect(344, 71, 17, 15), QRectF(1, 1, 15, 13), Pill, plusMinusGlyph(true), true);
    saveButton(QStringLiteral("btnsource"), QRect(345, 87, 15, 13), QRectF(1, 0, 13, 13), Circle, sourceGlyph(), true);
    saveButton(QStringLiteral("btnvdown"), QRect(343, 100, 18, 15), QRectF(1, 1, 16, 13), Pill, plusMinusGlyph(false), true);
    saveButton(QStringLiteral("btnabout"), QRect(268, 6, 14, 15), QRectF(1, 1, 12, 12), Circle, textGlyph(QStringLiteral("i"), 9), true);
    saveButton(QStringLiteral("btnhelp"), QRect(282, 6, 10, 14), QRectF(0, 1, 10, 12), Pill, textGlyph(QStringLiteral("?"), 8), true);
    saveButton(QStringLiteral("btnmini"), QRect(297, 7, 10, 10), QRectF(0, 0, 10, 10), Circle, minimizeGlyph(), true);
    saveButton(QStringLiteral("btnclose"), QRect(310, 8, 10, 10), QRectF(0, 0, 10, 10), Circle, closeGlyph(), true);
    saveButton(QStringLiteral("btnoutput"), QRect(360, 9, 12, 10), QRectF(0, 0, 12, 10), Rounded, listGlyph(), true);
}

// ------------------------------------------------------------------ switch, gauge, dial markers

void drawSwitch()
{
    const QRect at(169, 74, 44, 31);
    const char* const names[] = {"on", "off", "disabled"};
    for (int s = 0; s < 3; ++s) {
        QImage art = argb(at.width(), at.height());
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF track(5.5, 8.5, 33, 15);
        QPainterPath path;
        path.addRoundedRect(track, 7.5, 7.5);
        QLinearGradient g(track.topLeft(), track.bottomLeft());
        if (s == 0) {
            g.setColorAt(0, QColor(30, 120, 110));
            g.setColorAt(1, QColor(70, 200, 180));
        } else {
            g.setColorAt(0, QColor(14, 16, 20));
            g.setColorAt(1, QColor(44, 50, 60));
        }
        p.fillPath(path, g);
        p.setPen(QPen(QColor(6, 8, 10), 1));
        p.drawPath(path);
        // Knob.
        const QPointF knob(s == 0 ? 31 : 13, 16);
        QRadialGradient kg(knob - QPointF(2, 3), 9);
        const bool dim = s == 2;
        kg.setColorAt(0, dim ? QColor(120, 124, 132) : QColor(236, 240, 246));
        kg.setColorAt(1, dim ? QColor(70, 74, 82) : QColor(130, 140, 158));
        p.setBrush(kg);
        p.setPen(QPen(QColor(10, 12, 16), 1));
        p.drawEllipse(knob, 6.5, 6.5);
        p.end();
        save(keyed(art, faceUnder(at), kFuchsia), QStringLiteral("soundcheck_") + QLatin1String(names[s]));
    }
}

void drawGaugeTile()
{
    // 6 x 3: two lit rows and a dark gap make a segmented level bar.
    QImage tile(6, 3, QImage::Format_RGB888);
    const QColor lit[] = {QColor(96, 226, 190), QColor(70, 196, 170)};
    for (int x = 0; x < 6; ++x) {
        tile.setPixelColor(x, 0, lit[0]);
        tile.setPixelColor(x, 1, lit[1]);
        tile.setPixelColor(x, 2, QColor(10, 20, 22));
    }
    save(tile, QStringLiteral("gauge_tile"));
}

void drawDialMarkers()
{
    const struct { const char* name; QRect at; } markers[] = {
        {"image2", QRect(285, 19, 8, 13)}, {"image3", QRect(324, 57, 8, 13)},
        {"image5", QRect(285, 95, 8, 13)}, {"image4", QRect(245, 57, 8, 13)}};
    for (const auto& m : markers) {
        QImage art = argb(8, 13);
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath cap;
        cap.addRoundedRect(QRectF(1.5, 1.5, 5, 10), 2.5, 2.5);
        QLinearGradient g(0, 1, 0, 12);
        g.setColorAt(0, QColor(150, 250, 240));
        g.setColorAt(1, QColor(40, 150, 150));
        p.fillPath(cap, g);
        p.setPen(QPen(QColor(8, 20, 22), 1));
        p.drawPath(cap);
        p.end();
        save(keyed(art, faceUnder(m.at), kFuchsia), QLatin1String(m.name));
    }
}

// ------------------------------------------------------------------ slider pictures (olive key)

QImage oliveArt(const QImage& art)
{
    return keyed(art, QImage(), kOlive);
}

void drawSlider()
{
    // playvol: 9 pixels high. Thumb 18 x 9, two 9 x 9 frames (normal, held); ruler 10 x 5.
    {
        QImage art = argb(18, 9);
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        for (int f = 0; f < 2; ++f) {
            const QPointF c(f * 9 + 4.5, 4.0);
            QRadialGradient g(c - QPointF(1.2, 1.5), 5);
            g.setColorAt(0, f == 0 ? QColor(244, 248, 252) : QColor(170, 250, 255));
            g.setColorAt(1, f == 0 ? QColor(132, 142, 160) : QColor(40, 160, 172));
            p.setBrush(g);
            p.setPen(QPen(QColor(12, 14, 18), 1));
            p.drawEllipse(c, 3.6, 3.6);
        }
        p.end();
        save(oliveArt(art), QStringLiteral("playvol_thumb"));
    }
    {
        QImage art = argb(10, 5);
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath groove;
        groove.addRoundedRect(QRectF(0.5, 0.5, 9, 3.6), 1.8, 1.8);
        p.fillPath(groove, QColor(70, 190, 186));
        p.setPen(QPen(QColor(20, 60, 62), 1));
        p.drawPath(groove);
        p.end();
        QImage img = oliveArt(art);
        for (int y = 0; y < 5; ++y)  // the middle part repeats: make its columns identical
            for (int x = 3; x < 7; ++x)
                img.setPixelColor(x, y, img.pixelColor(2, y));
        img.setPixelColor(0, 4, kOlive);
        save(img, QStringLiteral("playvol_ruler"));
    }

    // Built-in pictures, for sliders that bring none of their own.
    {
        QImage art = argb(18, 17);  // W95_HTB: two 9 x 17 frames, a pointer down
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        for (int f = 0; f < 2; ++f) {
            const double x0 = f * 9 + 0.5;
            QPolygonF poly{{x0, 0.5}, {x0 + 8, 0.5}, {x0 + 8, 11.5}, {x0 + 4, 15.5}, {x0, 11.5}};
            QLinearGradient g(x0, 0, x0 + 8, 0);
            g.setColorAt(0, f == 0 ? QColor(236, 238, 242) : QColor(190, 236, 244));
            g.setColorAt(1, f == 0 ? QColor(160, 166, 178) : QColor(90, 170, 186));
            p.setBrush(g);
            p.setPen(QPen(QColor(30, 34, 42), 1));
            p.drawPolygon(poly);
        }
        p.end();
        save(oliveArt(art), QStringLiteral("W95_HTB"));
    }
    {
        QImage art = argb(34, 9);  // W95_VTB: two 17 x 9 frames, a pointer right
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        for (int f = 0; f < 2; ++f) {
            const double x0 = f * 17 + 0.5;
            QPolygonF poly{{x0, 0.5}, {x0 + 11, 0.5}, {x0 + 15.5, 4.5}, {x0 + 11, 8.0}, {x0, 8.0}};
            QLinearGradient g(0, 0, 0, 8);
            g.setColorAt(0, f == 0 ? QColor(236, 238, 242) : QColor(190, 236, 244));
            g.setColorAt(1, f == 0 ? QColor(160, 166, 178) : QColor(90, 170, 186));
            p.setBrush(g);
            p.setPen(QPen(QColor(30, 34, 42), 1));
            p.drawPolygon(poly);
        }
        p.end();
        save(oliveArt(art), QStringLiteral("W95_VTB"));
    }
    {
        QImage img(10, 10, QImage::Format_RGB888);  // W95_HRL: a sunken groove, 2-pixel ends
        img.fill(kOlive);
        for (int x = 0; x < 10; ++x) {
            img.setPixelColor(x, 3, QColor(128, 132, 140));
            img.setPixelColor(x, 4, QColor(40, 44, 52));
            img.setPixelColor(x, 5, QColor(200, 204, 210));
            img.setPixelColor(x, 6, QColor(255, 255, 255));
        }
        for (int y = 3; y <= 6; ++y)
            img.setPixelColor(0, y, QColor(128, 132, 140));
        img.setPixelColor(9, 4, QColor(200, 204, 210));
        img.setPixelColor(9, 5, QColor(255, 255, 255));
        save(img, QStringLiteral("W95_HRL"));
    }
    {
        QImage img(8, 10, QImage::Format_RGB888);  // W95_VRL
        img.fill(kOlive);
        for (int y = 0; y < 10; ++y) {
            img.setPixelColor(2, y, QColor(128, 132, 140));
            img.setPixelColor(3, y, QColor(40, 44, 52));
            img.setPixelColor(4, y, QColor(200, 204, 210));
            img.setPixelColor(5, y, QColor(255, 255, 255));
        }
        for (int x = 2; x <= 5; ++x)
            img.setPixelColor(x, 0, QColor(128, 132, 140));
        img.setPixelColor(3, 9, QColor(200, 204, 210));
        img.setPixelColor(0, 9, kOlive);
        save(img, QStringLiteral("W95_VRL"));
    }
    {
        // The hand cursor shown over slider thumbs (hot spot at the finger tip, 6, 1).
        QImage art = argb(20, 22);
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath hand;
        hand.addRoundedRect(QRectF(5, 0.5, 3.2, 11), 1.6, 1.6);
        hand.addRoundedRect(QRectF(8.2, 5, 3, 7), 1.5, 1.5);
        hand.addRoundedRect(QRectF(11.2, 6, 3, 6.5), 1.5, 1.5);
        hand.addRoundedRect(QRectF(14.2, 7, 2.8, 6), 1.4, 1.4);
        hand.addRoundedRect(QRectF(2, 9, 3.6, 4), 1.8, 1.8);
        hand.addRoundedRect(QRectF(4, 10, 13, 9.5), 3.5, 3.5);
        hand = hand.simplified();
        p.fillPath(hand, Qt::white);
        p.setPen(QPen(Qt::black, 1));
        p.drawPath(hand);
        p.end();
        art.save(gOut + QStringLiteral("/hand_cursor.png"), "PNG");
    }
}

// ------------------------------------------------------------------ small pictures

void drawCheckMark()
{
    // 7 x 7, black on the key; the key is its bottom-left pixel.
    QImage img(7, 7, QImage::Format_RGB888);
    img.fill(kFuchsia);
    const QPoint mark[] = {{6, 0}, {5, 1}, {6, 1}, {4, 2}, {5, 2}, {0, 3}, {3, 3}, {4, 3},
                           {0, 4}, {1, 4}, {2, 4}, {3, 4}, {1, 5}, {2, 5}, {3, 5}, {2, 6}};
    for (QPoint pt : mark)
        img.setPixelColor(pt, Qt::black);
    save(img, QStringLiteral("CHECKBOX"));
}

void drawHintPictures()
{
    {
        // Wallpaper tile 32 x 32: a soft pale blue with a faint diagonal weave.
        QImage img(32, 32, QImage::Format_RGB888);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const int v = ((x + y) % 8 == 0) ? 6 : ((x - y + 32) % 8 == 0 ? 4 : 0);
                img.setPixelColor(x, y, QColor(238 - v, 244 - v, 250 - v / 2));
            }
        save(img, QStringLiteral("hint_wallpaper"));
    }
    {
        // Glyph 16 x 16: a small round microphone badge; key colour fuchsia.
        QImage art = argb(16, 16);
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(6, 5), 10);
        g.setColorAt(0, QColor(120, 220, 230));
        g.setColorAt(1, QColor(30, 110, 130));
        p.setBrush(g);
        p.setPen(QPen(QColor(14, 40, 50), 1));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6.2, 3.5, 3.6, 6), 1.8, 1.8);
        p.drawArc(QRectF(4.5, 5, 7, 6.5), 200 * 16, 140 * 16);
        p.drawLine(QPointF(8, 11.5), QPointF(8, 13));
        p.end();
        QImage under(16, 16, QImage::Format_RGB888);
        under.fill(QColor(236, 242, 248));
        save(keyed(art, under, kFuchsia), QStringLiteral("hint_glyph"));
    }
}

QImage appIcon(int size, int frame)
{
    QImage img = argb(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 48.0, size / 48.0);
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 3, 42, 42), 10, 10);
    QLinearGradient g(0, 3, 0, 45);
    g.setColorAt(0, QColor(84, 94, 112));
    g.setColorAt(1, QColor(27, 30, 38));
    p.fillPath(body, g);
    p.setPen(QPen(QColor(10, 12, 16), 1.5));
    p.drawPath(body);
    // A cyan level wave and a red record lamp (which pulses across the tray frames).
    QPainterPath wave;
    for (int i = 0; i <= 40; ++i) {
        const double x = 9 + i * 0.75;
        const double y = 28 + std::sin(i * 0.55 + frame * 0.9) * 8 * std::sin(i / 40.0 * M_PI);
        if (i == 0)
            wave.moveTo(x, y);
        else
            wave.lineTo(x, y);
    }
    p.setPen(QPen(QColor(120, 236, 240), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
    const int alpha[] = {255, 200, 140, 200};
    QColor red(236, 60, 52, frame < 0 ? 255 : alpha[frame % 4]);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawEllipse(QPointF(36, 13), 5, 5);
    return img;
}

void drawIcons()
{
    for (int size : {16, 22, 24, 32, 48})
        save(appIcon(size, -1), QStringLiteral("mureld_%1").arg(size));
    for (int f = 0; f < 4; ++f)
        save(appIcon(22, f), QStringLiteral("tray_recording_%1").arg(f));

    // Source menu: input off, input chosen (16 x 16, ARGB).
    for (int chosen = 0; chosen < 2; ++chosen) {
        QImage img = argb(16, 16);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(chosen ? QColor(20, 140, 120) : QColor(120, 126, 136), 1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        if (chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(30, 190, 160));
            p.drawEllipse(QRectF(5, 5, 6, 6));
        }
        p.end();
        save(img, chosen ? QStringLiteral("source_on") : QStringLiteral("source_off"));
    }
    // Side bar picture of the menus, 24 x 24.
    save(appIcon(24, -1), QStringLiteral("menu_bar"));

    // Task-list toolbar: Refresh, Delete, Properties, New, Run, Details, Large, Small, List, Target.
    const int n = 10;
    QImage strip = argb(16 * n, 16);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 70, 110), accent(30, 160, 140), red(200, 60, 50);
    auto at = [&](int i) { return QPointF(16 * i, 0); };
    // 0 Refresh: a circular arrow.
    p.setPen(QPen(accent, 1.6));
    p.drawArc(QRectF(at(0) + QPointF(3, 3), QSizeF(10, 10)), 40 * 16, 280 * 16);
    polygon(p, accent, {at(0) + QPointF(11, 1.5), at(0) + QPointF(14.5, 5), at(0) + QPointF(10, 6)});
    // 1 Delete: a red cross.
    p.setPen(QPen(red, 2));
    p.drawLine(at(1) + QPointF(4, 4), at(1) + QPointF(12, 12));
    p.drawLine(at(1) + QPointF(4, 12), at(1) + QPointF(12, 4));
    // 2 Properties: a sheet with lines.
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(at(2) + QPointF(3.5, 2.5), QSizeF(9, 11)));
    for (int i = 0; i < 3; ++i)
        p.drawLine(at(2) + QPointF(5.5, 5.5 + i * 2.5), at(2) + QPointF(10.5, 5.5 + i * 2.5));
    // 3 New: a sheet with a star.
    p.drawRect(QRectF(at(3) + QPointF(3.5, 3.5), QSizeF(8, 10)));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 180, 40));
    p.drawEllipse(at(3) + QPointF(11.5, 4.5), 3, 3);
    // 4 Run: a green triangle.
    polygon(p, QColor(40, 160, 70), {at(4) + QPointF(4, 3), at(4) + QPointF(13, 8), at(4) + QPointF(4, 13)});
    // 5 Details, 6 Large, 7 Small, 8 List: view kinds.
    p.setBrush(ink);
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(at(5) + QPointF(2, 3 + i * 3), QSizeF(2, 2)));
        p.drawRect(QRectF(at(5) + QPointF(5, 3 + i * 3), QSizeF(9, 2)));
    }
    p.drawRect(QRectF(at(6) + QPointF(2, 2), QSizeF(5, 5)));
    p.drawRect(QRectF(at(6) + QPointF(9, 2), QSizeF(5, 5)));
    p.drawRect(QRectF(at(6) + QPointF(2, 9), QSizeF(5, 5)));
    p.drawRect(QRectF(at(6) + QPointF(9, 9), QSizeF(5, 5)));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.drawRect(QRectF(at(7) + QPointF(2 + j * 5, 2 + i * 5), QSizeF(3, 3)));
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(at(8) + QPointF(2, 2 + i * 3.5), QSizeF(2, 2)));
        p.drawRect(QRectF(at(8) + QPointF(5, 2.5 + i * 3.5), QSizeF(5, 1)));
    }
    // 9 Target computer: a small screen.
    p.setBrush(QColor(170, 210, 240));
    p.setPen(QPen(ink, 1));
    p.drawRect(QRectF(at(9) + QPointF(2.5, 2.5), QSizeF(11, 8)));
    p.drawLine(at(9) + QPointF(8, 11), at(9) + QPointF(8, 13));
    p.drawLine(at(9) + QPointF(5, 13.5), at(9) + QPointF(11, 13.5));
    p.end();
    for (int i = 0; i < n; ++i)
        save(strip.copy(16 * i, 0, 16, 16), QStringLiteral("tasks_%1").arg(i));
}

void drawWizardPicture()
{
    // 120 x 234, the left panel of the scheduling wizard: a calendar and a clock over the face colours.
    QImage img(120, 234, QImage::Format_RGB888);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 234);
    g.setColorAt(0, QColor(58, 66, 80));
    g.setColorAt(1, QColor(24, 28, 36));
    p.fillRect(img.rect(), g);
    // Calendar sheet.
    p.setPen(QPen(QColor(10, 12, 16), 1));
    p.setBrush(QColor(236, 240, 246));
    p.drawRoundedRect(QRectF(18.5, 40.5, 84, 76), 6, 6);
    p.setBrush(QColor(200, 64, 56));
    p.drawRoundedRect(QRectF(18.5, 40.5, 84, 16), 6, 6);
    p.fillRect(QRectF(19, 50, 83, 6.5), QColor(200, 64, 56));
    p.setPen(Qt::NoPen);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            p.setBrush(r == 2 && c == 3 ? QColor(30, 170, 150) : QColor(150, 160, 176));
            p.drawRoundedRect(QRectF(26 + c * 12.5, 64 + r * 12.5, 8, 8), 2, 2);
        }
    // Clock.
    const QPointF c(60, 166);
    QRadialGradient cg(c - QPointF(8, 10), 44);
    cg.setColorAt(0, QColor(250, 252, 255));
    cg.setColorAt(1, QColor(170, 180, 196));
    p.setBrush(cg);
    p.setPen(QPen(QColor(10, 12, 16), 2));
    p.drawEllipse(c, 32, 32);
    p.setPen(QPen(QColor(40, 50, 66), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawLine(c + QPointF(std::cos(a) * 26, std::sin(a) * 26), c + QPointF(std::cos(a) * 29, std::sin(a) * 29));
    }
    p.setPen(QPen(QColor(20, 26, 36), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -18));
    p.drawLine(c, c + QPointF(13, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(226, 52, 48));
    p.drawEllipse(c, 3, 3);
    p.end();
    save(img, QStringLiteral("wizard"));
}

void writeRegion()
{
    // The face's stored outline: what the form reads at start instead of scanning.
    skin::TCorvelRgnData data;
    skin::CreateRegionFromMask(gFace, kFuchsia, data);
    QFile f(gOut + QStringLiteral("/face.rgn"));
    if (!f.open(QIODevice::WriteOnly) || f.write(data.WriteData()) != data.WriteData().size()) {
        std::fprintf(stderr, "cannot write face.rgn\n");
        std::exit(1);
    }
    const auto bounds = skin::rgnBounds(data.Data());
    std::printf("face: %d rectangles, bounds %d,%d,%d,%d\n", (data.Size() - 32) / 16, bounds->Left, bounds->Top,
                bounds->Right, bounds->Bottom);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skinart <output folder>\n");
        return 2;
    }
    gOut = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(gOut);
    drawFace();
    drawButtons();
    drawSwitch();
    drawGaugeTile();
    drawDialMarkers();
    drawSlider();
    drawCheckMark();
    drawHintPictures();
    drawIcons();
    drawWizardPicture();
    writeRegion();
    return 0;
}

// Draws the editor's toolbar and menu pictures and its program icon into assets/editor/.
// Run through the target editor-art after changing a drawing; the pictures are committed.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

QString gOut;

const QColor kInk(40, 48, 64);
const QColor kWave(24, 120, 200);
const QColor kRed(200, 40, 40);
const QColor kGreen(30, 150, 60);
const QColor kPaper(250, 250, 245);
const QColor kFolder(230, 180, 60);

using Draw = std::function<void(QPainter&)>;

// Every picture is drawn on a 16 x 16 grid; bigger sizes scale the same drawing.
void save(const QString& name, const Draw& draw, int size = 16)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    p.end();
    img.save(gOut + u'/' + name + QStringLiteral(".png"));
}

QPen pen(const QColor& c, double w = 1.2)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A wave y = f(x) across [x0, x1] around mid line y0.
void wave(QPainter& p, double x0, double x1, double y0, const std::function<double(double)>& f,
          const QColor& c = kWave, double w = 1.2)
{
    QPainterPath path;
    for (double x = x0; x <= x1 + 1e-9; x += 0.25) {
        const double y = y0 - f((x - x0) / (x1 - x0));
        if (x == x0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    p.strokePath(path, pen(c, w));
}

double sine(double t, double cycles = 2)
{
    return std::sin(t * cycles * 2 * M_PI);
}

void triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill)
{
    p.setPen(pen(fill.darker(140), 0.8));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF{a, b, c});
}

void page(QPainter& p)
{
    p.setPen(pen(kInk, 0.9));
    p.setBrush(kPaper);
    p.drawPolygon(QPolygonF{{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}});
}

void bars(QPainter& p, const std::vector<double>& heights, const QColor& c)
{
    const double w = 14.0 / heights.size();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (size_t i = 0; i < heights.size(); ++i)
        p.drawRect(QRectF(1 + i * w + 0.3, 15 - heights[i], w - 0.6, heights[i]));
}

void curve(QPainter& p, const std::vector<QPointF>& pts, const QColor& c = kWave)
{
    QPainterPath path(pts.front());
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    p.strokePath(path, pen(c, 1.6));
    p.setPen(pen(kInk, 0.6));
    p.drawLine(QPointF(1, 14.5), QPointF(15, 14.5));
}

void text(QPainter& p, const QRectF& r, const QString& s, const QColor& c, double px)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(px));
    f.setBold(true);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}

void drawToolbar()
{
    save(QStringLiteral("new"), [](QPainter& p) {
        page(p);
        wave(p, 4, 12, 9, [](double t) { return 2.5 * sine(t); });
    });
    save(QStringLiteral("open"), [](QPainter& p) {
        p.setPen(pen(kFolder.darker(150), 0.9));
        p.setBrush(kFolder);
        p.drawPolygon(QPolygonF{{1, 4}, {6, 4}, {7, 5.5}, {14, 5.5}, {14, 14}, {1, 14}});
        p.setBrush(kFolder.lighter(120));
        p.drawPolygon(QPolygonF{{3, 8}, {15.5, 8}, {14, 14}, {1, 14}});
    });
    save(QStringLiteral("saveimage"), [](QPainter& p) {
        p.setPen(pen(kInk, 0.9));
        p.setBrush(QColor(70, 90, 160));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3.5, 2, 9, 6));
        wave(p, 4, 12, 5, [](double t) { return 1.8 * sine(t); });
        p.setBrush(QColor(200, 200, 210));
        p.drawRect(QRectF(4.5, 10, 7, 4.5));
    });
    save(QStringLiteral("option"), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(8, 8);
            p.rotate(i * 45);
            p.drawRect(QRectF(-1.2, -7, 2.4, 3));
            p.restore();
        }
        p.drawEllipse(QPointF(8, 8), 5, 5);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(8, 8), 2, 2);
    });
    save(QStringLiteral("copy"), [](QPainter& p) {
        p.setPen(pen(kInk, 0.9));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 1.5, 8, 10));
        p.drawRect(QRectF(6.5, 4.5, 8, 10));
        wave(p, 7.5, 13.5, 9.5, [](double t) { return 1.8 * sine(t); });
    });
    save(QStringLiteral("cut"), [](QPainter& p) {
        p.setPen(pen(kInk, 1.3));
        p.drawLine(QPointF(4, 1), QPointF(10, 10));
        p.drawLine(QPointF(12, 1), QPointF(6, 10));
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(kRed, 1.4));
        p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
        p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
    });
    save(QStringLiteral("paste"), [](QPainter& p) {
        p.setPen(pen(kInk, 0.9));
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(2.5, 2.5, 11, 12));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 5.5, 7, 8));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(5.5, 1.5, 5, 2.5));
        wave(p, 5, 11, 9.5, [](double t) { return 1.8 * sine(t); });
    });
    save(QStringLiteral("pastemix"), [](QPainter& p) {
        wave(p, 1, 15, 6, [](double t) { return 3 * sine(t); });
        wave(p, 1, 15, 11, [](double t) { return 2.5 * sine(t, 3); }, kGreen);
        p.setPen(pen(kInk, 1.2));
        p.drawLine(QPointF(12, 2), QPointF(12, 6));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
    });
    auto arrow = [](QPainter& p, bool back) {
        QPainterPath path;
        if (back) {
            path.moveTo(4, 6);
            path.cubicTo(8, 1, 15, 4, 13, 11);
        } else {
            path.moveTo(12, 6);
            path.cubicTo(8, 1, 1, 4, 3, 11);
        }
        p.strokePath(path, pen(kInk, 1.8));
        if (back)
            triangle(p, {1, 7}, {7, 8}, {4, 3}, kInk);
        else
            triangle(p, {15, 7}, {9, 8}, {12, 3}, kInk);
    };
    save(QStringLiteral("undo"), [&](QPainter& p) { arrow(p, true); });
    save(QStringLiteral("redo"), [&](QPainter& p) { arrow(p, false); });
    auto lens = [](QPainter& p, const QString& sign) {
        p.setPen(pen(kInk, 2.2));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        p.setPen(pen(kInk, 1.2));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
        p.setPen(pen(kInk, 1.4));
        if (sign == QLatin1String("+") || sign == QLatin1String("-"))
            p.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
        if (sign == QLatin1String("+"))
            p.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
        if (sign == QLatin1String("="))
            p.drawRect(QRectF(4.5, 4.5, 4, 4));
    };
    save(QStringLiteral("zoomin"), [&](QPainter& p) { lens(p, QStringLiteral("+")); });
    save(QStringLiteral("zoomout"), [&](QPainter& p) { lens(p, QStringLiteral("-")); });
    save(QStringLiteral("zoomfull"), [&](QPainter& p) { lens(p, QStringLiteral("=")); });
    save(QStringLiteral("play"), [](QPainter& p) { triangle(p, {4, 2}, {14, 8}, {4, 14}, kGreen); });
    save(QStringLiteral("playend"), [](QPainter& p) {
        triangle(p, {2, 2}, {11, 8}, {2, 14}, kGreen);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(12, 2, 2.5, 12));
    });
    save(QStringLiteral("playloop"), [](QPainter& p) {
        triangle(p, {5, 4.5}, {11, 8}, {5, 11.5}, kGreen);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(kInk, 1.3));
        p.drawArc(QRectF(1.5, 1.5, 13, 13), 30 * 16, 300 * 16);
    });
    save(QStringLiteral("record"), [](QPainter& p) {
        p.setPen(pen(kRed.darker(140), 0.8));
        p.setBrush(kRed);
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    });
    save(QStringLiteral("pause"), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(3.5, 2.5, 3, 11));
        p.drawRect(QRectF(9.5, 2.5, 3, 11));
    });
    save(QStringLiteral("contiue"), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(2, 2.5, 2.5, 11));
        triangle(p, {6, 2.5}, {14.5, 8}, {6, 13.5}, kGreen);
    });
    save(QStringLiteral("stop"), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRect(QRectF(3, 3, 10, 10));
    });
    save(QStringLiteral("lchannel"), [](QPainter& p) { text(p, QRectF(0, 0, 16, 16), QStringLiteral("L"), kWave, 13); });
    save(QStringLiteral("rchannel"), [](QPainter& p) { text(p, QRectF(0, 0, 16, 16), QStringLiteral("R"), kRed, 13); });
    save(QStringLiteral("agc"), [](QPainter& p) {
        bars(p, {3, 5, 8, 10, 10, 10}, kGreen);
        text(p, QRectF(0, 0, 16, 7), QStringLiteral("A"), kInk, 7);
    });
}

void drawEffects()
{
    save(QStringLiteral("invert"), [](QPainter& p) {
        wave(p, 1, 15, 8, [](double t) { return 4 * sine(t, 1.5); });
        wave(p, 1, 15, 8, [](double t) { return -4 * sine(t, 1.5); }, kRed, 0.9);
    });
    save(QStringLiteral("deletesilence"), [](QPainter& p) {
        wave(p, 1, 6, 8, [](double t) { return 4 * sine(t, 1); });
        wave(p, 10, 15, 8, [](double t) { return 4 * sine(t, 1); });
        p.setPen(pen(kRed, 1.5));
        p.drawLine(QPointF(6.5, 5), QPointF(9.5, 11));
        p.drawLine(QPointF(9.5, 5), QPointF(6.5, 11));
    });
    save(QStringLiteral("insertsilence"), [](QPainter& p) {
        wave(p, 1, 5, 8, [](double t) { return 4 * sine(t, 1); });
        p.setPen(pen(kGreen, 1.5));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        p.drawLine(QPointF(8, 5), QPointF(8, 11));
        wave(p, 11, 15, 8, [](double t) { return 4 * sine(t, 1); });
    });
    save(QStringLiteral("amplifyplus"), [](QPainter& p) {
        wave(p, 1, 15, 8, [](double t) { return 6 * t * sine(t, 3); });
    });
    save(QStringLiteral("amplifyminus"), [](QPainter& p) {
        wave(p, 1, 15, 8, [](double t) { return 6 * (1 - t) * sine(t, 3); });
    });
    save(QStringLiteral("fadein"), [](QPainter& p) {
        wave(p, 1, 15, 8, [](double t) { return 6 * t * sine(t, 4); }, kWave, 0.9);
        p.setPen(pen(kGreen, 1.2));
        p.drawLine(QPointF(1, 14), QPointF(15, 2));
    });
    save(QStringLiteral("fadeout"), [](QPainter& p) {
        wave(p, 1, 15, 8, [](double t) { return 6 * (1 - t) * sine(t, 4); }, kWave, 0.9);
        p.setPen(pen(kRed, 1.2));
        p.drawLine(QPointF(1, 2), QPointF(15, 14));
    });
    save(QStringLiteral("normalize"), [](QPainter& p) {
        p.setPen(pen(kRed, 0.8));
        p.drawLine(QPointF(1, 2), QPointF(15, 2));
        p.drawLine(QPointF(1, 14), QPointF(15, 14));
        wave(p, 1, 15, 8, [](double t) { return 6 * sine(t, 2.5); });
    });
    save(QStringLiteral("flanger"), [](QPainter& p) {
        wave(p, 1, 15, 7, [](double t) { return 3 * sine(t, 2); });
        wave(p, 1, 15, 9, [](double t) { return 3 * sine(t + 0.08, 2); }, kGreen);
    });
    save(QStringLiteral("vibrato"), [](QPainter& p) {
        wave(p, 1, 15, 8, [](double t) { return 4 * sine(t * (1 + 0.6 * t), 3); });
    });
    save(QStringLiteral("delay"), [](QPainter& p) {
        wave(p, 1, 6, 8, [](double t) { return 5 * sine(t, 1); });
        wave(p, 6, 11, 8, [](double t) { return 3 * sine(t, 1); }, kWave.lighter(130));
        wave(p, 11, 15, 8, [](double t) { return 1.5 * sine(t, 1); }, kWave.lighter(160));
    });
    save(QStringLiteral("notch"), [](QPainter& p) { curve(p, {{1, 4}, {6, 4}, {8, 13}, {10, 4}, {15, 4}}); });
    save(QStringLiteral("bandpass"), [](QPainter& p) { curve(p, {{1, 13}, {5, 13}, {7, 3}, {9, 3}, {11, 13}, {15, 13}}); });
    save(QStringLiteral("highpass"), [](QPainter& p) { curve(p, {{1, 13}, {5, 13}, {8, 4}, {15, 4}}); });
    save(QStringLiteral("lowpass"), [](QPainter& p) { curve(p, {{1, 4}, {8, 4}, {11, 13}, {15, 13}}); });
    save(QStringLiteral("highshelf"), [](QPainter& p) { curve(p, {{1, 10}, {6, 10}, {10, 4}, {15, 4}}); });
    save(QStringLiteral("lowshelf"), [](QPainter& p) { curve(p, {{1, 4}, {6, 4}, {10, 10}, {15, 10}}); });
    save(QStringLiteral("fft"), [](QPainter& p) { bars(p, {4, 9, 12, 7, 10, 5, 3}, kWave); });
}

void drawProgramIcon()
{
    for (int size : {16, 22, 24, 32, 48}) {
        save(QStringLiteral("tarnix_%1").arg(size), [](QPainter& p) {
            p.setPen(pen(kInk, 0.8));
            QLinearGradient g(0, 0, 0, 16);
            g.setColorAt(0, QColor(60, 90, 150));
            g.setColorAt(1, QColor(25, 40, 80));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 50));
            p.drawRect(QRectF(6, 2, 4, 12));
            wave(p, 2, 14, 8, [](double t) { return 5 * std::sin(t * 3 * 2 * M_PI) * std::sin(t * M_PI); },
                 QColor(120, 220, 255), 1.1);
        }, size);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/editor");
    QDir().mkpath(gOut);
    drawToolbar();
    drawEffects();
    drawProgramIcon();
    return 0;
}

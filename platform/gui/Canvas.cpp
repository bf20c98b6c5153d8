#include "platform/gui/Canvas.h"

#include "platform/gui/Control.h"
#include "platform/gui/QtColor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace gui {
namespace {

const QString Ellipsis = QStringLiteral("...");

struct TextLine {
    QString text;
    int underline = -1;
    int width = 0;
};

QString elideEnd(const QString& text, const QFontMetrics& fm, int avail)
{
    if (fm.horizontalAdvance(text) <= avail)
        return text;
    qsizetype n = text.size();
    while (n > 0 && fm.horizontalAdvance(text.left(n) + Ellipsis) > avail)
        --n;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + Ellipsis;
}

// Keeps the last path component whole and takes characters off the folder part.
QString elidePath(const QString& text, const QFontMetrics& fm, int avail)
{
    if (fm.horizontalAdvance(text) <= avail)
        return text;
    const qsizetype sep = std::max(text.lastIndexOf(u'/'), text.lastIndexOf(u'\\'));
    if (sep < 0)
        return elideEnd(text, fm, avail);
    const QString head = text.left(sep);
    const QString tail = text.mid(sep);
    for (qsizetype n = head.size(); n >= 0; --n) {
        const QString candidate = head.left(n) + Ellipsis + tail;
        if (fm.horizontalAdvance(candidate) <= avail)
            return candidate;
    }
    return elideEnd(Ellipsis + tail, fm, avail);
}

} // namespace

QString ellipsize(const QString& line, const QFontMetrics& metrics, int avail, unsigned format)
{
    if (format & DT_PATH_ELLIPSIS)
        return elidePath(line, metrics, avail);
    if (format & DT_END_ELLIPSIS)
        return elideEnd(line, metrics, avail);
    return line;
}

QString MinimizeName(const QString& fileName, const QFontMetrics& metrics, int avail)
{
    if (metrics.horizontalAdvance(fileName) <= avail)
        return fileName;
    auto isSeparator = [](QChar c) { return c == u'/' || c == u'\\'; };
    // The root ("/", "C:\\") stays; the folders after it give way one by one from the left.
    qsizetype rootEnd = 0;
    while (rootEnd < fileName.size() && isSeparator(fileName[rootEnd]))
        ++rootEnd;
    if (rootEnd == 0 && fileName.size() > 2 && fileName[1] == u':' && isSeparator(fileName[2]))
        rootEnd = 3;
    const QString root = fileName.left(rootEnd);
    QString shortened;
    for (qsizetype i = rootEnd; i < fileName.size(); ++i) {
        if (!isSeparator(fileName[i]))
            continue;
        shortened = root + Ellipsis + fileName.mid(i);
        if (metrics.horizontalAdvance(shortened) <= avail)
            return shortened;
    }
    return elideEnd(shortened.isEmpty() ? fileName : shortened, metrics, avail);
}

PrefixedText stripPrefix(const QString& text)
{
    PrefixedText out;
    out.text.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != u'&') {
            out.text.append(ch);
            continue;
        }
        if (i + 1 >= text.size())
            break; // a lone "&" at the end shows nothing
        const QChar next = text.at(++i);
        if (next != u'&' && out.underline < 0)
            out.underline = int(out.text.size());
        out.text.append(next);
    }
    return out;
}

QImage makeKeyed(const QImage& image, TColor key)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb keyRgb = toQRgb(key) & 0x00FFFFFF;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((line[x] & 0x00FFFFFF) == keyRgb)
                line[x] = 0;
    }
    return out;
}

void paintCanvas(QWidget& widget, const std::function<void(Canvas&)>& paint, bool opaque)
{
    const int ratio = std::max(1, qRound(widget.devicePixelRatioF()));
    QImage surface = Canvas::makeSurface(widget.size(), ratio, opaque);
    {
        Canvas canvas(surface);
        if (opaque)
            canvas.fillRect(Rect(0, 0, widget.width(), widget.height()), controlColor(&widget));
        paint(canvas);
    }
    QPainter painter(&widget);
    painter.drawImage(QPoint(0, 0), surface);
}

Canvas::Canvas(QImage& surface) : FSurface(surface)
{
    FRatio = std::max(1, qRound(surface.devicePixelRatio()));
    FState.clip = QRegion(QRect(QPoint(0, 0), size()));
}

Canvas::~Canvas()
{
    if (FPainter)
        FPainter->end();
}

QImage Canvas::makeSurface(QSize logicalSize, int ratio, bool opaque)
{
    ratio = std::max(1, ratio);
    QImage image(logicalSize * ratio, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(opaque ? Qt::white : Qt::transparent);
    return image;
}

QSize Canvas::size() const
{
    return FSurface.size() / FRatio;
}

QPainter& Canvas::painter() const
{
    if (!FPainter) {
        FPainter = std::make_unique<QPainter>(&FSurface);
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        FPainter->setClipRegion(FState.clip);
    }
    return *FPainter;
}

void Canvas::applyClip()
{
    if (FPainter)
        FPainter->setClipRegion(FState.clip);
}

void Canvas::save()
{
    FSaved.push_back(FState);
}

void Canvas::restore()
{
    if (FSaved.empty())
        return;
    FState = FSaved.back();
    FSaved.pop_back();
    applyClip();
}

TColor Canvas::penColor() const { return FState.pen; }
void Canvas::setPenColor(TColor color) { FState.pen = color; }
TColor Canvas::brushColor() const { return FState.brush; }

void Canvas::setBrushColor(TColor color)
{
    FState.brush = color;
    FState.patternBrush = false;
}

void Canvas::setPatternBrush(const Pattern8x8& pattern, TColor setColor, TColor clearColor)
{
    FState.brush = setColor;
    FState.patternClear = clearColor;
    FState.pattern = pattern;
    FState.patternBrush = true;
}

TPoint Canvas::brushOrigin() const { return FState.brushOrigin; }
void Canvas::setBrushOrigin(TPoint origin) { FState.brushOrigin = origin; }
const QFont& Canvas::font() const { return FState.font; }
void Canvas::setFont(const QFont& font) { FState.font = font; }
TColor Canvas::textColor() const { return FState.text; }
void Canvas::setTextColor(TColor color) { FState.text = color; }
TColor Canvas::textBackground() const { return FState.textBack; }
void Canvas::setTextBackground(TColor color) { FState.textBack = color; }
TPoint Canvas::windowOrigin() const { return FState.origin; }
void Canvas::setWindowOrigin(TPoint origin) { FState.origin = origin; }

void Canvas::offsetWindowOrigin(int dx, int dy)
{
    FState.origin.X += dx;
    FState.origin.Y += dy;
}

QRect Canvas::toSurface(const TRect& rect) const
{
    if (IsRectEmpty(rect))
        return {};
    return QRect(rect.Left + FState.origin.X, rect.Top + FState.origin.Y, rect.Width(), rect.Height());
}

void Canvas::intersectClip(const TRect& rect)
{
    FState.clip &= QRegion(toSurface(rect));
    applyClip();
}

void Canvas::excludeClip(const TRect& rect)
{
    FState.clip -= QRegion(toSurface(rect));
    applyClip();
}

void Canvas::resetClip()
{
    FState.clip = QRegion(QRect(QPoint(0, 0), size()));
    applyClip();
}

TRect Canvas::clipBox() const
{
    const QRect box = FState.clip.boundingRect();
    if (box.isEmpty())
        return {};
    TRect r = TRect::fromQRect(box);
    OffsetRect(r, -FState.origin.X, -FState.origin.Y);
    return r;
}

bool Canvas::rectVisible(const TRect& rect) const
{
    return FState.clip.intersects(toSurface(rect));
}

TColor Canvas::pixel(int x, int y) const
{
    const int sx = (x + FState.origin.X) * FRatio;
    const int sy = (y + FState.origin.Y) * FRatio;
    if (sx < 0 || sy < 0 || sx >= FSurface.width() || sy >= FSurface.height())
        return clNone;
    return fromQRgb(FSurface.pixel(sx, sy));
}

void Canvas::setPixel(int x, int y, TColor color)
{
    fillPixel(x + FState.origin.X, y + FState.origin.Y, color);
}

QImage Canvas::copyArea(const TRect& rect) const
{
    const QRect r = toSurface(rect);
    QImage part = FSurface.copy(QRect(r.topLeft() * FRatio, r.size() * FRatio));
    part.setDevicePixelRatio(FRatio);
    return part;
}

void Canvas::fillSurfaceRect(const QRect& rect, TColor color)
{
    if (color == clNone || rect.isEmpty())
        return;
    painter().fillRect(rect, QColor::fromRgb(toQRgb(color)));
}

void Canvas::fillPixel(int x, int y, TColor color)
{
    fillSurfaceRect(QRect(x, y, 1, 1), color);
}

void Canvas::fillRect(const TRect& rect, TColor color)
{
    fillSurfaceRect(toSurface(rect), color);
}

void Canvas::fillRect(const TRect& rect)
{
    if (FState.patternBrush)
        fillPattern(rect, FState.pattern, FState.brush, FState.patternClear);
    else
        fillRect(rect, FState.brush);
}

void Canvas::frameRect(const TRect& rect, TColor color)
{
    const QRect r = toSurface(rect);
    if (r.isEmpty())
        return;
    const int l = r.left(), t = r.top(), w = r.width(), h = r.height();
    fillSurfaceRect(QRect(l, t, w, 1), color);
    fillSurfaceRect(QRect(l, t + h - 1, w, 1), color);
    fillSurfaceRect(QRect(l, t, 1, h), color);
    fillSurfaceRect(QRect(l + w - 1, t, 1, h), color);
}

void Canvas::fillPatternSurface(const QRect& rect, const Pattern8x8& pattern, TColor setColor, TColor clearColor)
{
    if (rect.isEmpty() || (setColor == clNone && clearColor == clNone))
        return;
    const QRgb on = toQRgb(setColor);
    const QRgb off = toQRgb(clearColor);
    QImage tile(rect.size(), QImage::Format_ARGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        const std::uint8_t row = pattern.Rows[std::size_t((rect.top() + y - FState.brushOrigin.Y) & 7)];
        for (int x = 0; x < rect.width(); ++x) {
            const int bit = (rect.left() + x - FState.brushOrigin.X) & 7;
            line[x] = ((row >> (7 - bit)) & 1) ? on : off;
        }
    }
    painter().drawImage(rect, tile);
}

void Canvas::fillPattern(const TRect& rect, const Pattern8x8& pattern, TColor setColor, TColor clearColor)
{
    fillPatternSurface(toSurface(rect), pattern, setColor, clearColor);
}

void Canvas::ditherFill(const TRect& rect, TColor color1, TColor color2)
{
    // The halftone rows start with a clear bit, so color1 lands on the even cells.
    fillPattern(rect, HalftonePattern, color2, color1);
}

void Canvas::plotLine(int x0, int y0, int x1, int y1, TColor color)
{
    if (color == clNone || (x0 == x1 && y0 == y1))
        return;
    if (y0 == y1) {
        const int from = x0 < x1 ? x0 : x1 + 1;
        fillSurfaceRect(QRect(from, y0, std::abs(x1 - x0), 1), color);
        return;
    }
    if (x0 == x1) {
        const int from = y0 < y1 ? y0 : y1 + 1;
        fillSurfaceRect(QRect(x0, from, 1, std::abs(y1 - y0)), color);
        return;
    }
    // Bresenham along the major axis; the end point is left out.
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int x = x0, y = y0;
    if (dx >= dy) {
        int err = dx / 2;
        for (int i = 0; i < dx; ++i) {
            fillPixel(x, y, color);
            x += sx;
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        for (int i = 0; i < dy; ++i) {
            fillPixel(x, y, color);
            y += sy;
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

void Canvas::moveTo(int x, int y)
{
    FState.penPos = {x, y};
}

void Canvas::lineTo(int x, int y)
{
    const TPoint from = FState.penPos;
    plotLine(from.X + FState.origin.X, from.Y + FState.origin.Y, x + FState.origin.X, y + FState.origin.Y,
             FState.pen);
    FState.penPos = {x, y};
}

TPoint Canvas::penPosition() const
{
    return FState.penPos;
}

void Canvas::polyline(std::span<const TPoint> points)
{
    if (points.empty())
        return;
    const TPoint saved = FState.penPos;
    moveTo(points[0].X, points[0].Y);
    for (std::size_t i = 1; i < points.size(); ++i)
        lineTo(points[i].X, points[i].Y);
    FState.penPos = saved; // Polyline leaves the current position alone
}

void Canvas::polygon(std::span<const TPoint> points)
{
    if (points.size() < 2)
        return;
    int top = points[0].Y, bottom = points[0].Y;
    for (const TPoint& p : points) {
        top = std::min(top, p.Y);
        bottom = std::max(bottom, p.Y);
    }
    std::vector<double> xs;
    // GDI samples at whole coordinates: arrows and chevrons come out solid.
    for (int y = top; y < bottom; ++y) {
        const double cy = y;
        xs.clear();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const TPoint a = points[i], b = points[(i + 1) % points.size()];
            if ((a.Y <= cy) == (b.Y <= cy))
                continue;
            xs.push_back(a.X + (cy - a.Y) * double(b.X - a.X) / double(b.Y - a.Y));
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int from = int(std::ceil(xs[i])), to = int(std::ceil(xs[i + 1]));
            if (to > from)
                fillRect(Rect(from, y, to, y + 1));
        }
    }
    std::vector<TPoint> ring(points.begin(), points.end());
    ring.push_back(points[0]);
    polyline(ring);
}

bool Canvas::drawEdge(TRect& rect, unsigned edge, unsigned flags)
{
    struct Ring {
        TColor topLeft;
        TColor bottomRight;
    };
    Ring rings[2];
    int count = 0;
    const bool mono = flags & BF_MONO;
    const bool flat = flags & BF_FLAT;
    if (edge & BDR_OUTER) {
        if (mono)
            rings[count++] = {clWindowFrame, clWindowFrame};
        else if (flat)
            rings[count++] = {clBtnShadow, clBtnShadow};
        else if (edge & BDR_RAISEDOUTER)
            rings[count++] = {cl3DLight, cl3DDkShadow};
        else
            rings[count++] = {clBtnShadow, clBtnHighlight};
    }
    if (edge & BDR_INNER) {
        if (mono)
            rings[count++] = {clWindow, clWindow};
        else if (flat)
            rings[count++] = {clBtnFace, clBtnFace};
        else if (edge & BDR_RAISEDINNER)
            rings[count++] = {clBtnHighlight, clBtnShadow};
        else
            rings[count++] = {cl3DDkShadow, cl3DLight};
    }

    TRect r = rect;
    for (int i = 0; i < count; ++i) {
        // Top-left lines first; the bottom-right ones then own the top-right and bottom-left corners.
        if (!IsRectEmpty(r)) {
            if (flags & BF_LEFT)
                fillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, rings[i].topLeft);
            if (flags & BF_TOP)
                fillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1}, rings[i].topLeft);
            if (flags & BF_RIGHT)
                fillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, rings[i].bottomRight);
            if (flags & BF_BOTTOM)
                fillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, rings[i].bottomRight);
        }
        if (flags & BF_LEFT)
            ++r.Left;
        if (flags & BF_TOP)
            ++r.Top;
        if (flags & BF_RIGHT)
            --r.Right;
        if (flags & BF_BOTTOM)
            --r.Bottom;
    }
    if (flags & BF_MIDDLE)
        fillRect(r, mono ? clWindow : clBtnFace);
    if (flags & BF_ADJUST)
        rect = r;
    return true;
}

int Canvas::textWidth(const QString& text) const
{
    return QFontMetrics(FState.font).horizontalAdvance(text);
}

int Canvas::textHeight() const
{
    return QFontMetrics(FState.font).height();
}

int Canvas::drawText(const QString& text, TRect& rect, unsigned format)
{
    const QFontMetrics fm(FState.font);
    const bool single = format & DT_SINGLELINE;
    QStringList raw;
    if (single) {
        QString flat = text;
        flat.replace(u'\r', u' ').replace(u'\n', u' ');
        raw << flat;
    } else {
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        raw = text.split(breaks);
    }

    const int avail = rect.Width();
    std::vector<TextLine> lines;
    int widest = 0;
    for (const QString& part : raw) {
        TextLine line;
        if (format & DT_NOPREFIX) {
            line.text = part;
        } else {
            PrefixedText p = stripPrefix(part);
            line.text = p.text;
            line.underline = (format & DT_HIDEPREFIX) ? -1 : p.underline;
        }
        const QString shown = ellipsize(line.text, fm, avail, format);
        if (shown != line.text) {
            const qsizetype kept = shown.size() - Ellipsis.size();
            if ((format & DT_PATH_ELLIPSIS) || line.underline >= kept)
                line.underline = -1;
            line.text = shown;
        }
        line.width = fm.horizontalAdvance(line.text);
        widest = std::max(widest, line.width);
        lines.push_back(line);
    }

    const int lineHeight = fm.height() + ((format & DT_EXTERNALLEADING) ? fm.leading() : 0);
    const int total = lineHeight * int(lines.size());
    if (format & DT_CALCRECT) {
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + total;
        return total;
    }

    int top = rect.Top;
    if (single && (format & DT_VCENTER))
        top = rect.Top + (rect.Height() - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect.Bottom - lineHeight;

    QPainter& p = painter();
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (!(format & DT_NOCLIP))
        p.setClipRect(toSurface(rect), Qt::IntersectClip);
    p.setFont(FState.font);
    const QColor ink = QColor::fromRgb(toQRgb(FState.text));
    int y = top + FState.origin.Y;
    for (const TextLine& line : lines) {
        int x = rect.Left;
        if (format & DT_CENTER)
            x = rect.Left + (avail - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.Right - line.width;
        x += FState.origin.X;
        if (FState.textBack != clNone)
            p.fillRect(QRect(x, y, line.width, lineHeight), QColor::fromRgb(toQRgb(FState.textBack)));
        if (FState.text != clNone) {
            p.setPen(ink);
            p.drawText(QPoint(x, y + fm.ascent()), line.text);
            if (line.underline >= 0) {
                const int ux = x + fm.horizontalAdvance(line.text.left(line.underline));
                const int uw = fm.horizontalAdvance(line.text.mid(line.underline, 1));
                const int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
                p.fillRect(QRect(ux, uy, uw, std::max(1, fm.lineWidth())), ink);
            }
        }
        y += lineHeight;
    }
    p.restore();
    return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? top - rect.Top + total : total;
}

namespace {

// Whether the pixel (x, y) of a w x h box lies inside the rounded shape.
bool insideRound(int x, int y, int w, int h, int cw, int ch)
{
    if (x < 0 || y < 0 || x >= w || y >= h)
        return false;
    const double rx = std::min(cw, w) / 2.0, ry = std::min(ch, h) / 2.0;
    if (rx <= 0 || ry <= 0)
        return true;
    const double px = x + 0.5, py = y + 0.5;
    const double cx = px < rx ? rx : (px > w - rx ? w - rx : px);
    const double cy = py < ry ? ry : (py > h - ry ? h - ry : py);
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

} // namespace

void Canvas::roundRect(const TRect& rect, int cornerW, int cornerH)
{
    const int w = rect.Width(), h = rect.Height();
    if (w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!insideRound(x, y, w, h, cornerW, cornerH))
                continue;
            const bool edge = !insideRound(x - 1, y, w, h, cornerW, cornerH) || !insideRound(x + 1, y, w, h, cornerW, cornerH)
                || !insideRound(x, y - 1, w, h, cornerW, cornerH) || !insideRound(x, y + 1, w, h, cornerW, cornerH);
            const int lx = rect.Left + x, ly = rect.Top + y;
            if (edge && FState.pen != clNone) {
                setPixel(lx, ly, FState.pen);
            } else {
                fillRect(Rect(lx, ly, lx + 1, ly + 1));
            }
        }
}

void Canvas::textOutRotated(TPoint at, const QString& text, int escapement)
{
    if (text.isEmpty() || FState.text == clNone)
        return;
    const QFontMetrics fm(FState.font);
    QPainter& p = painter();
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(FState.font);
    p.setPen(QColor::fromRgb(toQRgb(FState.text)));
    p.translate(at.X + FState.origin.X, at.Y + FState.origin.Y);
    p.rotate(-escapement / 10.0);
    p.drawText(QPoint(0, -fm.descent()), text);
    p.restore();
}

void Canvas::maskBlit(TPoint at, const QImage& mask, TColor color)
{
    if (color == clNone || mask.isNull())
        return;
    const QImage mono = mask.convertToFormat(QImage::Format_Mono);
    for (int y = 0; y < mono.height(); ++y)
        for (int x = 0; x < mono.width(); ++x)
            if (mono.pixelIndex(x, y) == 1)
                setPixel(at.X + x, at.Y + y, color);
}

void Canvas::drawImage(TPoint at, const QImage& image)
{
    painter().drawImage(QPoint(at.X + FState.origin.X, at.Y + FState.origin.Y), image);
}

void Canvas::alphaBlend(TPoint at, const QImage& premultiplied, int constantAlpha)
{
    if (premultiplied.isNull() || constantAlpha <= 0)
        return;
    const QImage source = premultiplied.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter& p = painter();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(std::min(constantAlpha, 255) / 255.0);
    p.drawImage(QPoint(at.X + FState.origin.X, at.Y + FState.origin.Y), source);
    p.restore();
}

void Canvas::drawKeyed(const TRect& dest, const QImage& image, TColor key)
{
    const QRect target = toSurface(dest);
    if (target.isEmpty() || image.isNull())
        return;
    QImage keyed = makeKeyed(image, key);
    keyed.setDevicePixelRatio(1);
    painter().drawImage(target, keyed);
}

void Canvas::drawKeyed(TPoint at, const QImage& image, TColor key)
{
    const QSize logical = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
    drawKeyed(Bounds(at.X, at.Y, logical.width(), logical.height()), image, key);
}

} // namespace gui

#include "toolbar/PaintingHelpers.h"

#include "platform/gui/SystemSettings.h"

#include <QApplication>
#include <QHash>
#include <QFontMetrics>
#include <QRegion>

#include <array>
#include <cstdint>

namespace toolbar {

int MenuShowDelayMs()
{
    return ParseMenuShowDelay(gui::systemSettings().MenuShowDelay);
}

bool AreFlatMenusEnabled()
{
    return gui::systemSettings().FlatMenus;
}

bool AreKeyboardCuesEnabled()
{
    return gui::systemSettings().KeyboardCues;
}

bool ApplicationHasActiveWindow()
{
    return QApplication::activeWindow() != nullptr;
}

namespace {

struct Measures {
    QFont font;
    int height = 0;
    int leading = 0;
    QHash<QString, int> widths;
    std::uint64_t used = 0;
};

// The two fonts last measured (a menu's plain and bold faces).
std::array<Measures*, 2> g_measures{};
std::uint64_t g_clock = 0;

Measures& measuresFor(const QFont& font)
{
    for (Measures* m : g_measures)
        if (m && m->font == font) {
            m->used = ++g_clock;
            return *m;
        }
    Measures*& slot = (!g_measures[0] || (g_measures[1] && g_measures[0]->used < g_measures[1]->used)) ? g_measures[0]
                                                                                                      : g_measures[1];
    delete slot;
    slot = new Measures;
    slot->font = font;
    const QFontMetrics fm(font);
    slot->height = fm.height();
    slot->leading = std::max(0, fm.leading());
    slot->used = ++g_clock;
    return *slot;
}

} // namespace

int MeasureTextWidth(const QFont& font, const QString& text, bool stripAccel)
{
    Measures& m = measuresFor(font);
    const QString shown = stripAccel ? StripAccelChars(text) : text;
    const auto it = m.widths.constFind(shown);
    if (it != m.widths.constEnd())
        return *it;
    if (m.widths.size() > 8192)
        m.widths.clear();
    const int width = QFontMetrics(font).horizontalAdvance(shown);
    m.widths.insert(shown, width);
    return width;
}

int TextHeight(const QFont& font)
{
    return measuresFor(font).height;
}

int ExternalLeading(const QFont& font)
{
    return measuresFor(font).leading;
}

void ClearTextMeasures()
{
    for (Measures*& m : g_measures) {
        delete m;
        m = nullptr;
    }
}

QFont CreateVerticalFont(const QFont& font)
{
    return font;
}

void DrawVerticalText(gui::Canvas& canvas, const QString& caption, const gui::TRect& rect, unsigned format)
{
    if (caption.isEmpty())
        return;
    const QFontMetrics fm(canvas.font());
    const int x = rect.Left + (rect.Width() - fm.height()) / 2;
    QString text = caption;
    int accel = -1;
    if (!(format & gui::DT_NOPREFIX)) {
        const gui::PrefixedText p = gui::stripPrefix(caption);
        text = p.text;
        accel = p.underline;
    }
    int length = fm.horizontalAdvance(text);
    if ((format & gui::DT_END_ELLIPSIS) && text.size() > 1 && length > rect.Height()) {
        if (rect.Height() < 3) {
            text = text.left(1);
        } else {
            const QString dots = QStringLiteral("...");
            qsizetype keep = text.size() - 1;
            while (keep > 2 && fm.horizontalAdvance(text.left(keep) + dots) > rect.Height())
                --keep;
            if (keep > 0 && text[keep - 1].isHighSurrogate())
                ++keep; // a pair stays whole
            text = text.left(keep) + dots;
        }
        if (accel >= text.size() - 3)
            accel = -1;
        length = fm.horizontalAdvance(text);
    }
    int top = rect.Top;
    if (format & gui::DT_CENTER)
        top = rect.Top + (rect.Height() - length) / 2;
    canvas.save();
    if (!(format & gui::DT_NOCLIP))
        canvas.intersectClip(rect);
    canvas.textOutRotated({x, top}, text, 2700);
    if (accel >= 0 && !(format & gui::DT_HIDEPREFIX)) {
        const int from = top + fm.horizontalAdvance(text.left(accel));
        const int to = from + fm.horizontalAdvance(text.mid(accel, 1));
        const int ux = x + fm.descent() - 2;
        canvas.fillRect(gui::Rect(ux, from, ux + 1, to), canvas.textColor());
    }
    canvas.restore();
}

QImage MenuArrowGlyph(int width, int height)
{
    QImage glyph(width, height, QImage::Format_Mono);
    glyph.setColor(0, qRgb(255, 255, 255));
    glyph.setColor(1, qRgb(0, 0, 0));
    glyph.fill(0);
    // A right-pointing triangle four columns wide, centred.
    const int cols = std::min(4, width);
    const int x0 = (width - cols) / 2;
    const int cy = height / 2;
    for (int c = 0; c < cols; ++c) {
        const int half = cols - 1 - c;
        for (int y = cy - half; y <= cy + half; ++y)
            if (y >= 0 && y < height)
                glyph.setPixel(x0 + c, y, 1);
    }
    return glyph;
}

namespace {

QRegion band(const gui::TRect* r, gui::TPoint size)
{
    if (!r || gui::IsRectEmpty(*r))
        return {};
    const QRect outer = r->toQRect();
    const QRect inner = outer.adjusted(size.X, size.Y, -size.X, -size.Y);
    return QRegion(outer).subtracted(inner.isValid() ? QRegion(inner) : QRegion());
}

void invert(gui::Canvas& canvas, const QRegion& region, const gui::Pattern8x8& brush)
{
    const gui::TPoint origin = canvas.brushOrigin();
    for (const QRect& r : region)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const std::uint8_t row = brush.Rows[std::size_t((y - origin.Y) & 7)];
            for (int x = r.left(); x <= r.right(); ++x) {
                if (!((row >> (7 - ((x - origin.X) & 7))) & 1))
                    continue;
                const gui::TColor c = canvas.pixel(x, y);
                if (c != gui::clNone)
                    canvas.setPixel(x, y, c ^ 0x00FFFFFF);
            }
        }
}

} // namespace

void DrawInvertRects(gui::Canvas& canvas, const gui::TRect* newRect, const gui::TRect* oldRect,
                     const gui::Pattern8x8* newBrush, const gui::Pattern8x8* oldBrush, gui::TPoint newSize,
                     gui::TPoint oldSize)
{
    static const gui::Pattern8x8 solid{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    const gui::Pattern8x8& nb = newBrush ? *newBrush : solid;
    const gui::Pattern8x8& ob = oldBrush ? *oldBrush : nb;
    const QRegion newBand = band(newRect, newSize);
    const QRegion oldBand = band(oldRect, oldSize);
    if (nb.Rows == ob.Rows) {
        invert(canvas, newBand.xored(oldBand), nb);
    } else {
        invert(canvas, oldBand, ob);
        invert(canvas, newBand, nb);
    }
}

void DrawHalftoneInvertRect(gui::Canvas& canvas, const gui::TRect* newRect, const gui::TRect* oldRect,
                            gui::TPoint newSize, gui::TPoint oldSize)
{
    DrawInvertRects(canvas, newRect, oldRect, &gui::HalftonePattern, &gui::HalftonePattern, newSize, oldSize);
}

} // namespace toolbar

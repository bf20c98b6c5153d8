#pragma once
// The one drawing layer: GDI's pixel rules over a QImage. Coordinates are logical
// pixels; at a device-pixel ratio r every logical pixel is an r x r block of the
// surface, while text and scaled images are drawn at device resolution by QPainter.
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Rect.h"

#include <QFont>
#include <QImage>
#include <QRegion>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QFontMetrics;
class QPainter;
class QWidget;

namespace gui {

// DrawText format flags.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_EXTERNALLEADING = 0x200;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;
constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_HIDEPREFIX = 0x100000;

// DrawEdge edge kinds and flags.
constexpr unsigned BDR_RAISEDOUTER = 0x1;
constexpr unsigned BDR_SUNKENOUTER = 0x2;
constexpr unsigned BDR_RAISEDINNER = 0x4;
constexpr unsigned BDR_SUNKENINNER = 0x8;
constexpr unsigned BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr unsigned BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr unsigned BDR_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned BDR_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

constexpr unsigned BF_LEFT = 0x1;
constexpr unsigned BF_TOP = 0x2;
constexpr unsigned BF_RIGHT = 0x4;
constexpr unsigned BF_BOTTOM = 0x8;
constexpr unsigned BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr unsigned BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr unsigned BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr unsigned BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x800;
constexpr unsigned BF_ADJUST = 0x2000;
constexpr unsigned BF_FLAT = 0x4000;
constexpr unsigned BF_MONO = 0x8000;

// An 8 x 8 one-bit pattern; bit 7 of a row is its leftmost pixel.
struct Pattern8x8 {
    std::array<std::uint8_t, 8> Rows{};
};
// Rows alternating 0x55 and 0xAA: a one-pixel checkerboard.
constexpr Pattern8x8 HalftonePattern{{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}};

class Canvas final {
public:
    // The surface's devicePixelRatio() decides the ratio; it should be a whole number.
    explicit Canvas(QImage& surface);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // A surface of the given logical size for the ratio (opaque surfaces start filled white).
    static QImage makeSurface(QSize logicalSize, int ratio, bool opaque = true);

    QImage& surface() { return FSurface; }
    int ratio() const { return FRatio; }
    // Logical size of the surface.
    QSize size() const;

    // Pen, brush, font, origin and clip are saved and restored together.
    void save();
    void restore();

    TColor penColor() const;
    void setPenColor(TColor color); // clNone: lines draw nothing
    TColor brushColor() const;
    void setBrushColor(TColor color); // a solid brush; clNone: hollow
    // Set bits take setColor, clear bits clearColor; placed relative to the brush origin.
    void setPatternBrush(const Pattern8x8& pattern, TColor setColor, TColor clearColor);
    TPoint brushOrigin() const;
    void setBrushOrigin(TPoint origin); // in surface coordinates, like a device's brush origin
    const QFont& font() const;
    void setFont(const QFont& font);
    TColor textColor() const;
    void setTextColor(TColor color);
    TColor textBackground() const;
    void setTextBackground(TColor color); // clNone (the default): text leaves its background

    // Where logical (0, 0) lies on the surface.
    TPoint windowOrigin() const;
    void setWindowOrigin(TPoint origin);
    void offsetWindowOrigin(int dx, int dy);
    void intersectClip(const TRect& rect);
    void excludeClip(const TRect& rect);
    void resetClip();
    TRect clipBox() const;
    bool rectVisible(const TRect& rect) const;

    // The colour of a logical pixel; clNone outside the surface.
    TColor pixel(int x, int y) const;
    void setPixel(int x, int y, TColor color);
    QImage copyArea(const TRect& rect) const;

    void fillRect(const TRect& rect, TColor color);
    void fillRect(const TRect& rect); // with the current brush
    void frameRect(const TRect& rect, TColor color);
    // The 8 x 8 two-colour checkerboard: color1 where (x + y) is even relative to the brush origin.
    void ditherFill(const TRect& rect, TColor color1, TColor color2);
    void fillPattern(const TRect& rect, const Pattern8x8& pattern, TColor setColor, TColor clearColor);

    // One-pixel lines in the pen colour; the end point is not drawn.
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    TPoint penPosition() const;
    void polyline(std::span<const TPoint> points);
    // Filled with the brush (alternate rule; a pixel is inside when its top-left corner is, left
    // edges included, right edges not), outlined with the pen.
    void polygon(std::span<const TPoint> points);

    bool drawEdge(TRect& rect, unsigned edge, unsigned flags);
    // Returns the height of the text; with DT_VCENTER or DT_BOTTOM the offset from the
    // rectangle's top to the bottom of the text. DT_CALCRECT only measures into rect.
    int drawText(const QString& text, TRect& rect, unsigned format);
    int textWidth(const QString& text) const;
    int textHeight() const;

    // GDI's RoundRect: the outline in the pen colour, the inside with the brush; the corners
    // are quarters of a cornerW x cornerH ellipse.
    void roundRect(const TRect& rect, int cornerW, int cornerH);
    // Text turned by escapement (tenths of a degree, counter-clockwise: 2700 runs downward),
    // placed as TA_LEFT | TA_BOTTOM places it: the bottom of the unturned cell's left edge at at.
    void textOutRotated(TPoint at, const QString& text, int escapement);
    // The 1-bit mask blit of raster operation 0xE20746: set bits of the mask (colour index 1
    // of a Format_Mono image) take color, clear bits leave the destination as it is.
    void maskBlit(TPoint at, const QImage& mask, TColor color);

    void drawImage(TPoint at, const QImage& image);
    // AlphaBlend with a constant alpha (0..255) and the source's own alpha (AC_SRC_ALPHA):
    // a premultiplied image (its device-pixel ratio decides its logical size) over what is
    // there, inside the clip.
    void alphaBlend(TPoint at, const QImage& premultiplied, int constantAlpha);
    // The image with its key colour transparent, scaled (nearest neighbour) into dest.
    void drawKeyed(const TRect& dest, const QImage& image, TColor key);
    void drawKeyed(TPoint at, const QImage& image, TColor key);

private:
    struct State {
        TColor pen = clBlack;
        TColor brush = clWhite;
        bool patternBrush = false;
        Pattern8x8 pattern{};
        TColor patternClear = clWhite;
        TPoint brushOrigin{};
        QFont font;
        TColor text = clBlack;
        TColor textBack = clNone;
        TPoint origin{};
        QRegion clip; // in surface coordinates
        TPoint penPos{};
    };

    QPainter& painter() const;
    void applyClip();
    QRect toSurface(const TRect& rect) const;
    void fillSurfaceRect(const QRect& rect, TColor color);
    void fillPixel(int x, int y, TColor color);
    void plotLine(int x0, int y0, int x1, int y1, TColor color);
    void fillPatternSurface(const QRect& rect, const Pattern8x8& pattern, TColor setColor, TColor clearColor);

    QImage& FSurface;
    int FRatio = 1;
    State FState;
    std::vector<State> FSaved;
    mutable std::unique_ptr<QPainter> FPainter;
};

// GDI-named faces over a Canvas, so drawing code reads like the code it ports.
inline int FillRect(Canvas& c, const TRect& r, TColor color)
{
    c.fillRect(r, color);
    return 1;
}
inline int FrameRect(Canvas& c, const TRect& r, TColor color)
{
    c.frameRect(r, color);
    return 1;
}
inline bool DrawEdge(Canvas& c, TRect& r, unsigned edge, unsigned flags) { return c.drawEdge(r, edge, flags); }
inline int DrawText(Canvas& c, const QString& text, TRect& r, unsigned format) { return c.drawText(text, r, format); }
inline bool Polyline(Canvas& c, std::span<const TPoint> points)
{
    c.polyline(points);
    return true;
}

// The line as DrawText shows it in avail pixels under DT_END_ELLIPSIS or DT_PATH_ELLIPSIS
// (the folder part of a path gives way first; "/" and "\\" both separate).
QString ellipsize(const QString& line, const QFontMetrics& metrics, int avail, unsigned format);

// A file name shortened to avail pixels by whole leading folders: "/home/me/music/a.mp3"
// becomes "/.../music/a.mp3", then "/.../a.mp3"; a name still too wide loses its end.
QString MinimizeName(const QString& fileName, const QFontMetrics& metrics, int avail);

// For a paintEvent: paint runs on a surface of the widget's size at its device-pixel ratio,
// which is then copied onto the widget. An opaque surface starts as the control's colour,
// a transparent one lets what lies below show where nothing is drawn.
void paintCanvas(QWidget& widget, const std::function<void(Canvas&)>& paint, bool opaque = true);

// A copy of the image with every pixel of the key colour fully transparent.
QImage makeKeyed(const QImage& image, TColor key);

// The prefix rule of DrawText: "&x" underlines x, "&&" is one "&". Answers the text to
// show and the index of the underlined character (-1 for none).
struct PrefixedText {
    QString text;
    int underline = -1;
};
PrefixedText stripPrefix(const QString& text);

} // namespace gui

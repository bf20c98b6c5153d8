#pragma once
// A popup menu with a painted bar down its left side: a colour gradient, a caption that
// reads bottom to top, and an optional picture. The items are drawn as usual, moved right.
#include "platform/gui/core/Color.h"

#include <QFont>
#include <QImage>
#include <QMenu>

#include <cstdint>

namespace skin {

enum TBitmapVertAlignment : std::uint8_t { bvaTop, bvaBottom, bvaMiddle };
enum TBitmapHorzAlignment : std::uint8_t { bhaLeft, bhaRight, bhaCenter };

class TBarPopupMenu : public QMenu {
public:
    explicit TBarPopupMenu(QWidget* parent = nullptr);

    const QImage& Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage& bitmap);
    int BarWidth() const { return FBarWidth; }
    void SetBarWidth(int width);
    int BitmapOffsetX() const { return FBitmapOffsetX; }
    void SetBitmapOffsetX(int v) { FBitmapOffsetX = v; update(); }
    int BitmapOffsetY() const { return FBitmapOffsetY; }
    void SetBitmapOffsetY(int v) { FBitmapOffsetY = v; update(); }
    TBitmapVertAlignment BitmapVertAlignment() const { return FVert; }
    void SetBitmapVertAlignment(TBitmapVertAlignment v) { FVert = v; update(); }
    TBitmapHorzAlignment BitmapHorzAlignment() const { return FHorz; }
    void SetBitmapHorzAlignment(TBitmapHorzAlignment v) { FHorz = v; update(); }
    gui::TColor GradientStart() const { return FGradientStart; }
    void SetGradientStart(gui::TColor c) { FGradientStart = c; update(); }
    gui::TColor GradientEnd() const { return FGradientEnd; }
    void SetGradientEnd(gui::TColor c) { FGradientEnd = c; update(); }
    // Reads false without a picture; setting it without one does nothing.
    bool Transparent() const { return !FBitmap.isNull() && FTransparent; }
    void SetTransparent(bool v);
    const QFont& VerticalFont() const { return FVerticalFont; }
    void SetVerticalFont(const QFont& f) { FVerticalFont = f; update(); }
    QColor VerticalFontColor() const { return FVerticalFontColor; }
    void SetVerticalFontColor(const QColor& c) { FVerticalFontColor = c; update(); }
    const QString& VerticalText() const { return FVerticalText; }
    void SetVerticalText(const QString& t) { FVerticalText = t; update(); }
    int VerticalTextOffsetY() const { return FVerticalTextOffsetY; }
    void SetVerticalTextOffsetY(int v) { FVerticalTextOffsetY = v; update(); }

    // Pops the menu up at a global position.
    void Popup(int x, int y);
    // The height the visible items take (what the gradient spans).
    int TotalHeight() const;
    // The colour of bar row y (0 at the top of the first item).
    gui::TColor BarColor(int y) const;

    // Tall enough for the side banner's whole text, however few items there are.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    QRect itemsRect() const;
    QImage FBitmap;
    int FBarWidth = 31;
    int FBitmapOffsetX = 0;
    int FBitmapOffsetY = 0;
    TBitmapVertAlignment FVert = bvaBottom;
    TBitmapHorzAlignment FHorz = bhaLeft;
    gui::TColor FGradientStart = 0xFF0000;
    gui::TColor FGradientEnd = 0;
    bool FTransparent = true;
    QFont FVerticalFont;
    QColor FVerticalFontColor = Qt::white;
    QString FVerticalText;
    int FVerticalTextOffsetY = -6;
};

} // namespace skin

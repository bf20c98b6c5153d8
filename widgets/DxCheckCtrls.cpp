#include "widgets/DxCheckCtrls.h"

#include "platform/gui/QtColor.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>

namespace widgets {

QImage CheckBoxPicture()
{
    return QImage(QStringLiteral(":/widgets/CHECKBOX.png")).convertToFormat(QImage::Format_RGB32);
}

void ReplaceBitmapColor(QImage& bitmap, gui::TColor color)
{
    QImage copy = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb to = gui::toQRgb(color);
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0)
                line[x] = to;
    }
    bitmap = copy;
}

void DrawBoundLines(gui::Canvas& canvas, TBoundLines lines, gui::TColor color, const gui::TRect& r)
{
    canvas.setPenColor(color);
    if (lines.contains(blLeft))
        DrawLineSegment(canvas, r.Left, r.Top, r.Left, r.Bottom - 1);
    if (lines.contains(blTop))
        DrawLineSegment(canvas, r.Left, r.Top, r.Right, r.Top);
    if (lines.contains(blRight))
        DrawLineSegment(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
    if (lines.contains(blBottom))
        DrawLineSegment(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1);
}

TdxCustomCheckControl::TdxCustomCheckControl(QWidget* parent) : QAbstractButton(parent), TdxCustomStyleControl(this)
{
    setCheckable(true);
    resize(161, 17);
    // Qt's click has toggled the check already: the inherited click is all that is left.
    connect(this, &QAbstractButton::clicked, this, [this] { DoClick(); });
    DoSized();
}

void TdxCustomCheckControl::invalidate()
{
    if (!RedrawSuspended())
        update();
}

void TdxCustomCheckControl::SetBoundLines(TBoundLines lines)
{
    if (lines == FBoundLines)
        return;
    FBoundLines = lines;
    invalidate();
}

void TdxCustomCheckControl::SetSpacing(int value)
{
    if (value == FSpacing)
        return;
    FSpacing = value;
    invalidate();
}

void TdxCustomCheckControl::checkStateSet()
{
    invalidate();
}

bool TdxCustomCheckControl::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}

QSize TdxCustomCheckControl::sizeHint() const
{
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(gui::stripPrefix(text()).text);
    return {FBoxSize + FSpacing + 4 + textWidth + 2, std::max(17, fm.height() + 2)};
}

QSize TdxCustomCheckControl::minimumSizeHint() const
{
    return {FBoxSize + FSpacing + 4, 17};
}

void TdxCustomCheckControl::keyPressEvent(QKeyEvent* event)
{
    if (isOwnAccelerator(event, text())) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TdxCustomCheckControl::DoSized()
{
    TdxCustomStyleControl::DoSized();
    const int s = FBoxSize - 2;
    FUnchecked = MakeGradientBitmap(s, s, gui::RGB(255, 255, 255), false, 1, 16, gui::RGB(239, 235, 231));
    FPressed = MakeGradientBitmap(s, s, gui::RGB(214, 207, 198), true, 1, 16, gui::RGB(247, 243, 235));
    FHot = MakeGradientBitmap(s, s, gui::RGB(255, 243, 206), true, 1, 16, gui::RGB(231, 150, 0));
    invalidate();
}

bool TdxCustomCheckControl::event(QEvent* e)
{
    dxEvent(e);
    const bool handled = QAbstractButton::event(e);
    if (e->type() == QEvent::MouseButtonRelease)
        update();  // the click toggled without repainting; the release hook repaints
    return handled;
}

void TdxCustomCheckControl::paintEvent(QPaintEvent*)
{
    const int W = width(), H = height();
    QImage surface = gui::Canvas::makeSurface(size(), qRound(devicePixelRatioF()));
    {
        gui::Canvas c(surface);
        const gui::TRect client{0, 0, W, H};
        c.setBrushColor(ParentColor(this));
        c.fillRect(client);
        if (!FBoundLines.empty())
            DrawBoundLines(c, FBoundLines, EffectiveTheme() == OfficeXP ? gui::RGB(255, 251, 247) : gui::RGB(0, 56, 115), client);
        if (DxState().contains(dsFocused))
            DrawFocusRect(c, client);
        DrawCheckBox(c, client);
        gui::TRect text = client;
        text.Left += FBoxSize + FSpacing + 4;
        const unsigned flags = gui::DT_END_ELLIPSIS | DT_WORDBREAK;
        gui::TRect measured = text;
        DrawButtonCaption(c, this->text(), flags | gui::DT_CALCRECT, measured, true, isEnabled(), font());
        // A caption taller than the control keeps the lines that fit (the last one ends with
        // an ellipsis) and those are centred.
        const int line = std::max(1, QFontMetrics(font()).height());
        const int shown = std::min(measured.Height(), std::max(line, text.Height() / line * line));
        const int dy = (text.Height() - shown) / 2;
        text.Top += dy;
        text.Bottom += dy;
        DrawButtonCaption(c, this->text(), flags, text, true, isEnabled(), font());
    }
    QPainter(this).drawImage(QPoint(0, 0), surface);
}

void TdxCheckbox::DrawCheckBox(gui::Canvas& c, const gui::TRect& rect)
{
    const int b = BoxSize();
    const int y0 = (height() - b) / 2;
    const int x0 = rect.Left;
    const TdxState s = DxState();
    const bool hot = s.contains(dsHot), pressed = s.contains(dsPressed);
    const TdxTheme theme = EffectiveTheme();
    const gui::TColor pen = (theme == OfficeXP && hot) ? gui::RGB(0, 51, 102) : gui::RGB(24, 81, 132);
    // Rectangle: the frame in the pen colour, the inside in the current brush.
    c.fillRect(gui::TRect{x0 + 2, y0, x0 + 2 + b, y0 + b});
    c.frameRect(gui::TRect{x0 + 2, y0, x0 + 2 + b, y0 + b}, pen);
    if (theme == WindowsXP) {
        if (hot && pressed) {
            c.drawImage(gui::TPoint{x0 + 3, y0 + 1}, FPressed);
        } else {
            if (hot)
                c.drawImage(gui::TPoint{x0 + 3, y0 + 1}, FHot);
            const int h = hot ? 1 : 0;
            const int size = b - 2 - 2 * h;
            c.drawImage(gui::TPoint{x0 + 3 + h, y0 + 1 + h}, FUnchecked.copy(0, 0, size, size));
        }
    } else if (hot) {
        c.fillRect(gui::TRect{x0 + 3, y0 + 1, x0 + 3 + b - 2, y0 + 1 + b - 2},
                   pressed ? gui::RGB(153, 153, 204) : gui::RGB(181, 190, 214));
    }
    if (isChecked()) {
        QImage mark = CheckBoxPicture();
        const gui::TColor key = gui::fromQRgb(mark.pixel(0, mark.height() - 1));
        if (theme == WindowsXP)
            ReplaceBitmapColor(mark, gui::RGB(33, 166, 33));
        else if (pressed && hot)
            ReplaceBitmapColor(mark, gui::clWhite);
        c.drawKeyed(gui::TPoint{b / 2 - 1, y0 + 3}, mark, key);
    }
}

} // namespace widgets

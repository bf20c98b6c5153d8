#include "widgets/DxButtons.h"

#include "platform/gui/QtColor.h"

#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>

namespace widgets {
namespace {

void plot(gui::Canvas& c, int x, int y, gui::TColor color)
{
    c.setPixel(x, y, color);
}

// GDI's RoundRect(0, 0, W, H, 5, 5) outline: two-pixel diagonal corners.
void roundFrame(gui::Canvas& c, int w, int h, gui::TColor pen)
{
    if (w < 5 || h < 5) {
        c.frameRect(gui::TRect{0, 0, w, h}, pen);
        return;
    }
    for (int x = 2; x < w - 2; ++x) {
        plot(c, x, 0, pen);
        plot(c, x, h - 1, pen);
    }
    for (int y = 2; y < h - 2; ++y) {
        plot(c, 0, y, pen);
        plot(c, w - 1, y, pen);
    }
    plot(c, 1, 1, pen);
    plot(c, w - 2, 1, pen);
    plot(c, 1, h - 2, pen);
    plot(c, w - 2, h - 2, pen);
}

constexpr gui::TColor kFrame = gui::RGB(0, 56, 115);
constexpr gui::TColor kFrameDisabled = gui::RGB(206, 199, 189);
constexpr gui::TColor kSmooth = gui::RGB(123, 158, 173);

} // namespace

TdxCustomButton::TdxCustomButton(QWidget* parent) : QPushButton(parent), TdxCustomStyleControl(this)
{
    setAutoDefault(false);  // Enter follows our own rule (focused, or Default while no dx control has the focus)
    setFocusPolicy(Qt::StrongFocus);
    resize(73, 21);
    connect(this, &QAbstractButton::clicked, this, [this] { DoClick(); });
    DoSized();
}

TdxCustomButton::~TdxCustomButton()
{
    if (FWatchedWindow)
        FWatchedWindow->removeEventFilter(this);
}

void TdxCustomButton::invalidate()
{
    if (!RedrawSuspended())
        update();
}

void TdxCustomButton::SetCancel(bool value)
{
    FCancel = value;
    watchWindow();
}

#define DX_WRITER(Name, Field)              \
    void TdxCustomButton::Set##Name(decltype(Field) value) \
    {                                       \
        if (value == Field)                 \
            return;                         \
        Field = value;                      \
        invalidate();                       \
    }
DX_WRITER(AutoGray, FAutoGray)
DX_WRITER(GlyphLayout, FLayout)
DX_WRITER(ShowAccelChar, FShowAccelChar)
DX_WRITER(ShowFocusRect, FShowFocusRect)
DX_WRITER(SmoothEdges, FSmoothEdges)
DX_WRITER(Spacing, FSpacing)
DX_WRITER(WordWrap, FWordWrap)
#undef DX_WRITER

void TdxCustomButton::SetColor(gui::TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    invalidate();
}

void TdxCustomButton::SetGlyph(const QImage& glyph)
{
    FGlyph = glyph;
    invalidate();
}

void TdxCustomButton::SetAction(QAction* action)
{
    QObject::disconnect(FActionWatch);
    FAction = action;
    FActionImageIndex = -1;
    if (action) {
        FActionWatch = connect(action, &QAction::changed, this, [this] { actionChanged(); });
        actionChanged();
    }
    invalidate();
}

void TdxCustomButton::actionChanged()
{
    if (!FAction)
        return;
    setText(FAction->text());
    setEnabled(FAction->isEnabled());
    FActionImageIndex = FAction->icon().isNull() ? -1 : 0;
    invalidate();
}

QSize TdxCustomButton::sizeHint() const
{
    const QFontMetrics fm(font());
    const QString shown = FShowAccelChar ? gui::stripPrefix(text()).text : text();
    int w = fm.horizontalAdvance(shown) + 16;
    int h = fm.height() + 6;
    if (!FGlyph.isNull()) {
        if (FLayout == blGlyphLeft || FLayout == blGlyphRight) {
            w += FGlyph.width() + FSpacing;
            h = std::max(h, FGlyph.height() + 6);
        } else {
            h += FGlyph.height() + FSpacing;
        }
    }
    return {std::max(w, 73), std::max(h, 21)};
}

bool TdxCustomButton::IsHighlighted(bool ownOnly) const
{
    const TdxState s = DxState();
    bool result;
    if (s.contains(dsPressed))
        result = !s.contains(dsHot);
    else
        result = s.contains(dsHot) || s.contains(dsFocused);
    if (!ownOnly && !result && isDefault() && isEnabled() && focusPolicy() != Qt::NoFocus && !ActiveIsDx())
        result = true;
    return result;
}

void TdxCustomButton::DoSized()
{
    TdxCustomStyleControl::DoSized();
    const int w = width(), h = height();
    const int a = IsHighlighted(true) ? 6 : 2;
    FFace = MakeGradientBitmap(w - a, h - a, gui::RGB(255, 255, 255), true, 1, 64, gui::RGB(239, 235, 231));
    FPressedFace = MakeGradientBitmap(w - 2, h - 2, gui::RGB(214, 207, 198), true, 1, 64, gui::RGB(247, 243, 235));
    FFocusFrame = MakeGradientBitmap(w - 2, h - 2, gui::RGB(206, 231, 255), true, 1, 64, gui::RGB(109, 132, 239));
    FHotFrame = MakeGradientBitmap(w - 2, h - 2, gui::RGB(255, 243, 206), true, 1, 64, gui::RGB(231, 150, 0));
    invalidate();
}

void TdxCustomButton::DoClick()
{
    if (FAction)
        FAction->trigger();
    TdxCustomStyleControl::DoClick();
}

void TdxCustomButton::watchWindow()
{
    QWidget* win = window();
    if (win == this || win == FWatchedWindow)
        return;
    if (FWatchedWindow)
        FWatchedWindow->removeEventFilter(this);
    FWatchedWindow = win;
    win->installEventFilter(this);
}

bool TdxCustomButton::event(QEvent* e)
{
    dxEvent(e);
    if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
        watchWindow();
    return QPushButton::event(e);
}

bool TdxCustomButton::eventFilter(QObject* watched, QEvent* e)
{
    // Keys the focused control left alone reach the window: Enter for the default button,
    // Escape for the cancel button.
    if (watched == FWatchedWindow && e->type() == QEvent::KeyPress && isVisible() && isEnabled()) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool canFocus = focusPolicy() != Qt::NoFocus;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && isDefault() && canFocus) {
            if (!ActiveIsDx())
                click();
            return true;
        }
        if (key->key() == Qt::Key_Escape && FCancel && canFocus &&
            !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            click();
            return true;
        }
    }
    return QPushButton::eventFilter(watched, e);
}

void TdxCustomButton::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier && !e->isAutoRepeat()) {
        setState(dsHot, true);
        DoMouseDown();
    } else if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && hasFocus()) {
        click();
        return;
    } else if (FShowAccelChar && isOwnAccelerator(e, text())) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

void TdxCustomButton::keyReleaseEvent(QKeyEvent* e)
{
    if (DxState().contains(dsPressed) && !e->isAutoRepeat()) {
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            setState(dsHot, false);
        setState(dsPressed, false);
        invalidate();
    }
    QPushButton::keyReleaseEvent(e);
}

void TdxCustomButton::paintEvent(QPaintEvent*)
{
    const int W = width(), H = height();
    QImage surface = gui::Canvas::makeSurface(size(), qRound(devicePixelRatioF()));
    {
        gui::Canvas c(surface);
        c.fillRect(gui::TRect{0, 0, W, H}, FColor);
        const TdxState s = DxState();
        const bool hot = s.contains(dsHot), pressed = s.contains(dsPressed);
        const bool highlighted = IsHighlighted(false);
        if (highlighted)
            c.drawImage(gui::TPoint{1, 1}, hot ? FHotFrame : FFocusFrame);
        if (hot && pressed) {
            c.drawImage(gui::TPoint{1, 1}, FPressedFace);
        } else {
            const int a = highlighted ? 1 : 0;
            c.save();
            c.intersectClip(gui::TRect{2 * a + 1, 2 * a + 1, 2 * a + 1 + std::max(0, W - 6 * a), 2 * a + 1 + std::max(0, H - 6 * a)});
            c.drawImage(gui::TPoint{2 * a + 1, 2 * a + 1}, FFace);
            c.restore();
        }
        const bool enabled = isEnabled();
        roundFrame(c, W, H, enabled ? kFrame : kFrameDisabled);
        if (FSmoothEdges) {
            c.setPenColor(enabled ? kSmooth : kFrameDisabled);
            DrawLineSegment(c, 0, 1, 2, 0);
            DrawLineSegment(c, W - 2, 0, W, 2);
            DrawLineSegment(c, 0, H - 2, 2, H);
            DrawLineSegment(c, W - 3, H, W, H - 3);
        }
        unsigned flags = gui::DT_END_ELLIPSIS | (FWordWrap ? DT_WORDBREAK : 0);
        QImage glyph;
        if (FAction && FActionImageIndex >= 0)
            glyph = FAction->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        else
            glyph = FGlyph;
        if (FAutoGray && !enabled)
            MakeGrayBitmap(glyph);
        gui::TRect r{0, 0, W, H};
        const int gw = glyph.width(), gh = glyph.height();
        if (!glyph.isNull()) {
            switch (FLayout) {
            case blGlyphLeft: r.Left += gw + FSpacing; break;
            case blGlyphRight:
                r.Left -= gw + FSpacing;
                r.Right -= 2 * (gw + FSpacing);
                flags |= gui::DT_RIGHT;
                break;
            case blGlyphTop: r.Top += gh + FSpacing; break;
            case blGlyphBottom: r.Top -= gh + FSpacing; break;
            }
        }
        DrawButtonCaption(c, text(), flags | gui::DT_CALCRECT, r, FShowAccelChar, enabled, font());
        const int dx = (W - r.Right) / 2, dy = (H - r.Bottom) / 2;
        r = gui::TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
        int p = 0;
        if (hot && pressed) {
            r = gui::TRect{r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
            p = 1;
        }
        if (!glyph.isNull()) {
            gui::TPoint at;
            switch (FLayout) {
            case blGlyphLeft: at = {r.Left - gw - FSpacing, p + (H - gh) / 2}; break;
            case blGlyphRight: at = {FSpacing + r.Right, p + (H - gh) / 2}; break;
            case blGlyphTop: at = {p + (W - gw) / 2, r.Top - gh - FSpacing}; break;
            case blGlyphBottom: at = {p + (W - gw) / 2, FSpacing + r.Bottom}; break;
            }
            if (glyph.hasAlphaChannel())
                c.drawImage(at, glyph);
            else
                c.drawKeyed(at, glyph, gui::fromQRgb(glyph.pixel(0, gh - 1)));
        }
        if (s.contains(dsFocused) && FShowFocusRect)
            DrawFocusRect(c, gui::TRect{3, 3, W - 3, H - 3});
        DrawButtonCaption(c, text(), flags, r, FShowAccelChar, enabled, font());
    }
    QPainter(this).drawImage(QPoint(0, 0), surface);
}

} // namespace widgets

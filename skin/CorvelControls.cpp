#include "skin/CorvelControls.h"

#include "skin/KeyedBitmap.h"

#include "platform/gui/QtColor.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace skin {

// ---------------------------------------------------------------- TCorvelbuttonControl

TCorvelbuttonControl::TCorvelbuttonControl(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    resize(100, 100);
}

void TCorvelbuttonControl::SetTransparent(bool value)
{
    FTransparent = value;
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    update();
}

void TCorvelbuttonControl::SetColor(gui::TColor color)
{
    if (color == FColor)
        return;
    FColor = color;
    update();
}

void TCorvelbuttonControl::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    if (!FTransparent)
        canvas.fillRect(rect(), gui::toQColor(FColor));
    DrawContent(canvas);
}

bool TCorvelbuttonControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QAbstractButton::event(event);
}

// ---------------------------------------------------------------- TCorvelButton

TCorvelButton::TCorvelButton(QWidget* parent) : TCorvelbuttonControl(parent) {}

void TCorvelButton::SetUpGlyph(const QImage& glyph)
{
    FUpGlyph = glyph;
    if (!glyph.isNull())
        resize(glyph.size());
    RefreshOpaque();
}

void TCorvelButton::SetDownGlyph(const QImage& glyph)
{
    FDownGlyph = glyph;
    RefreshOpaque();
}

void TCorvelButton::SetActiveGlyph(const QImage& glyph)
{
    FActiveGlyph = glyph;
    RefreshOpaque();
}

void TCorvelButton::SetUnEnGlyph(const QImage& glyph)
{
    FUnEnGlyph = glyph;
    RefreshOpaque();
}

void TCorvelButton::DrawContent(QPainter& canvas)
{
    const QImage* glyph = nullptr;
    int kind = 1;
    const bool enabled = isEnabled();
    if (enabled && FInside && FPressed && !FDownGlyph.isNull()) {
        glyph = &FDownGlyph;
        kind = 3;
    } else if (enabled && FInside && !FActiveGlyph.isNull()) {
        glyph = &FActiveGlyph;
        kind = 2;
    } else if (!enabled && !FUnEnGlyph.isNull()) {
        glyph = &FUnEnGlyph;
        kind = 0;
    } else if (!FUpGlyph.isNull()) {
        glyph = &FUpGlyph;
        kind = 1;
    }
    if (!glyph)
        return;
    FDrawn = *glyph;
    FDrawnKey = GlyphKeyColor(*glyph);
    FDrawnWidth = glyph->width();
    FDrawnHeight = glyph->height();
    FDrawnKind = kind;
    DrawKeyedBitmap(canvas, 0, 0, FDrawnKey, *glyph);
}

bool TCorvelButton::HitTest(int x, int y) const
{
    // Before the first paint the up picture stands for the picture drawn.
    const QImage& picture = FDrawn.isNull() ? FUpGlyph : FDrawn;
    const int w = FDrawn.isNull() ? FUpGlyph.width() : FDrawnWidth;
    const int h = FDrawn.isNull() ? FUpGlyph.height() : FDrawnHeight;
    if (!(0 < x && x < w && 0 < y && y < h))
        return false;
    if (FDrawnKind == 0 && !FDrawn.isNull())
        return true;
    const QColor key = FDrawn.isNull() ? GlyphKeyColor(FUpGlyph) : FDrawnKey;
    return keyedPixelHit(picture, key, x, y);
}

void TCorvelButton::pointerAt(int x, int y)
{
    const bool old = FInside;
    FInside = HitTest(x, y);
    if (FInside != old && (!FActiveGlyph.isNull() || FPressed))
        RefreshOpaque();
    if (!old && FInside && !FLeaveTimer) {
        FLeaveTimer = new QTimer(this);
        FLeaveTimer->setSingleShot(true);
        connect(FLeaveTimer, &QTimer::timeout, this, [this] { leaveCheck(); });
        FLeaveTimer->start(500);
    }
}

void TCorvelButton::leaveCheck()
{
    const QPoint pos = QCursor::pos();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    if (FInside && (pos.x() < origin.x() || pos.x() > origin.x() + width() || pos.y() < origin.y() ||
                    pos.y() > origin.y() + height())) {
        FInside = false;
        RefreshOpaque();
    }
    if (FLeaveTimer)
        FLeaveTimer->deleteLater();
    FLeaveTimer = nullptr;
}

void TCorvelButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    pointerAt(at.x(), at.y());
    if (FInside)
        OnMouseMove(this, event->modifiers(), at.x(), at.y());
}

void TCorvelButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    pointerAt(at.x(), at.y());  // the move that every press comes with
    if (event->button() != Qt::LeftButton || !FInside)
        return;
    FPressed = true;
    FInside = true;
    if (!FDownGlyph.isNull())
        RefreshOpaque();
    OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TCorvelButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    pointerAt(at.x(), at.y());
    FPressed = false;
    if (!FInside) {
        RefreshOpaque();
        return;
    }
    if (!FUpGlyph.isNull())
        RefreshOpaque();
    OnClick(this);
    OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TCorvelButton::leaveEvent(QEvent* event)
{
    if (FInside) {
        FInside = false;
        if (!FActiveGlyph.isNull())
            RefreshOpaque();
    }
    TCorvelbuttonControl::leaveEvent(event);
}

// ---------------------------------------------------------------- TCorvelSwitch

TCorvelSwitch::TCorvelSwitch(QWidget* parent) : TCorvelbuttonControl(parent) {}

void TCorvelSwitch::SetOnGlyph(const QImage& glyph)
{
    FOnGlyph = glyph;
    RefreshOpaque();
}

void TCorvelSwitch::SetOffGlyph(const QImage& glyph)
{
    FOffGlyph = glyph;
    RefreshOpaque();
}

void TCorvelSwitch::SetUnEnGlyph(const QImage& glyph)
{
    FUnEnGlyph = glyph;
    RefreshOpaque();
}

void TCorvelSwitch::SetState(TState state)
{
    FState = state;
    RefreshOpaque();
    if (state == sOn)
        OnOn(this);
    else
        OnOff(this);
}

void TCorvelSwitch::DrawContent(QPainter& canvas)
{
    const QImage& glyph = FState == sOn ? FOnGlyph : FState == sOff ? FOffGlyph : FUnEnGlyph;
    if (glyph.isNull())
        return;
    FDrawnKey = GlyphKeyColor(glyph);
    DrawKeyedBitmap(canvas, 0, 0, FDrawnKey, glyph);
}

void TCorvelSwitch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    const QImage& picture = FState == sOn ? FOnGlyph : FOffGlyph;
    if (!(0 < at.x() && at.x() < picture.width() && 0 < at.y() && at.y() < picture.height()))
        return;
    const QColor key = FDrawnKey.isValid() ? FDrawnKey : GlyphKeyColor(picture);
    if (!keyedPixelHit(picture, key, at.x(), at.y()))
        return;
    FState = FState == sOn ? sOff : sOn;
    RefreshOpaque();
    if (FState == sOff)
        OnOff(this);
    else
        OnOn(this);
}

void TCorvelSwitch::mouseReleaseEvent(QMouseEvent*) {}

// ---------------------------------------------------------------- TCorvelGauge

TCorvelGauge::TCorvelGauge(QWidget* parent) : QWidget(parent)
{
    resize(100, 25);
    computeFill();
}

void TCorvelGauge::computeFill()
{
    const int range = FMaxValue - FMinValue;
    if (range <= 0) {  // no percentage exists: no fill
        FPercent = 0;
        FFillWidth = FFillHeight = 0;
        return;
    }
    FPercent = static_cast<int>(static_cast<long long>(FProgress - FMinValue) * 100 / range);
    FFillWidth = (width() - 2) * FPercent / 100;
    FFillHeight = (height() - 2) * FPercent / 100;
}

QRect TCorvelGauge::FillRect() const
{
    if (FProgressGlyph.isNull() || FProgressGlyph.width() == 0 || FProgressGlyph.height() == 0)
        return QRect();
    if (FKind == gkHorizontalBar) {
        if (FFillWidth < 4)
            return QRect();
        return QRect(QPoint(2, 2), QPoint(FFillWidth - 1, height() - 3));
    }
    if (FFillHeight < 4)
        return QRect();
    return QRect(QPoint(2, height() - FFillHeight), QPoint(width() - 3, height() - 3));
}

void TCorvelGauge::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    if (!FTransparent)
        canvas.fillRect(rect(), gui::toQColor(FColor));
    const QRect fill = FillRect();
    if (fill.isEmpty())
        return;
    QImage tile(fill.size(), QImage::Format_RGB32);
    {
        QPainter t(&tile);
        for (int y = 0; y < tile.height(); y += FProgressGlyph.height())
            for (int x = 0; x < tile.width(); x += FProgressGlyph.width())
                t.drawImage(QPoint(x, y), FProgressGlyph);
    }
    canvas.drawImage(fill.topLeft(), tile);
}

bool TCorvelGauge::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QWidget::event(event);
}

void TCorvelGauge::resizeEvent(QResizeEvent*)
{
    computeFill();
}

void TCorvelGauge::SetProgressGlyph(const QImage& glyph)
{
    FProgressGlyph = glyph;
    if (!glyph.isNull())
        resize(width(), glyph.height());
    update();
}

void TCorvelGauge::SetMinValue(int value)
{
    if (value == FMinValue)
        return;
    FMinValue = value;
    if (FProgress < value)
        FProgress = value;
    computeFill();
    update();
}

void TCorvelGauge::SetMaxValue(int value)
{
    if (value == FMaxValue)
        return;
    FMaxValue = value;
    if (FProgress > value)
        FProgress = value;
    computeFill();
    update();
}

void TCorvelGauge::SetProgress(int value)
{
    value = std::max(FMinValue, std::min(value, FMaxValue));
    if (value == FProgress)
        return;
    FProgress = value;
    computeFill();
    update();
}

void TCorvelGauge::SetKind(TGaugeKind kind)
{
    if (kind == FKind)
        return;
    FKind = kind;
    update();
}

void TCorvelGauge::SetColor(gui::TColor color)
{
    FColor = color;
    update();
}

void TCorvelGauge::SetTransparent(bool value)
{
    FTransparent = value;
    update();
}

} // namespace skin

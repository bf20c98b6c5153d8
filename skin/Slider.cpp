#include "skin/Slider.h"

#include "skin/KeyedBitmap.h"
#include "skin/SkinArt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace skin {
namespace {

const QColor kSliderKey(128, 128, 0);  // clOlive
const char* const kBuiltIn[4] = {"W95_HTB", "W95_HRL", "W95_VTB", "W95_VRL"};

QImage builtIn(int index)
{
    return skinPicture(QLatin1String(kBuiltIn[index]));
}

} // namespace

// ---------------------------------------------------------------- TSliderThumb

TSliderThumb::TSliderThumb(TSlider* slider) : QWidget(slider), FSlider(slider)
{
    setCursor(handCursor());
}

void TSliderThumb::fitSize()
{
    if (FPicture.isNull())
        resize(0, 0);
    else
        resize(FPicture.width() / FNumStates, FPicture.height());
}

void TSliderThumb::SetPicture(const QImage& picture)
{
    FPicture = picture;
    fitSize();
    update();
}

void TSliderThumb::SetNumStates(int n)
{
    FNumStates = std::clamp(n, 1, 2);
    fitSize();
    update();
}

void TSliderThumb::SetDown(bool down)
{
    FDown = down;
    update();
}

void TSliderThumb::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    const int frame = (FDown && FNumStates > 1) ? 1 : 0;
    DrawKeyedBitmap(canvas, 0, 0, kSliderKey, FPicture, QRect(frame * width(), 0, width(), height()));
}

void TSliderThumb::mousePressEvent(QMouseEvent* event)
{
    FSlider->ThumbDown(event->button(), event->position().toPoint());
}

void TSliderThumb::mouseMoveEvent(QMouseEvent* event)
{
    FSlider->ThumbMove(event->buttons(), event->position().toPoint());
}

void TSliderThumb::mouseReleaseEvent(QMouseEvent* event)
{
    FSlider->ThumbUp(event->button(), event->position().toPoint());
}

// ---------------------------------------------------------------- TSlider

TSlider::TSlider(QWidget* parent) : QAbstractSlider(parent)
{
    setFocusPolicy(Qt::StrongFocus);  // TabStop
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setRange(0, 100);
    setSingleStep(FIncrement);
    setPageStep(FIncrement);
    resize(140, 40);
    FThumb = new TSliderThumb(this);
    FThumb->SetNumStates(2);
    for (int i = 0; i < 4; ++i)
        FImages[std::size_t(i)] = builtIn(i);
    FThumb->SetPicture(FImages[0]);
    FRepeatTimer.setInterval(400);
    connect(&FRepeatTimer, &QTimer::timeout, this, [this] { AutoRepeat(); });
    FLastValue = value();
    Rebuild();
}

TSliderAxis TSlider::axis() const
{
    TSliderAxis a;
    a.Vertical = vertical();
    a.RulerLength = vertical() ? FRuler.height() : FRuler.width();
    a.ThumbLength = vertical() ? FThumb->height() : FThumb->width();
    a.ClientLength = height();
    a.MinValue = minimum();
    a.MaxValue = maximum();
    a.Increment = FIncrement;
    a.Smooth = FOptions.contains(soSmooth);
    return a;
}

void TSlider::ensureLayout()
{
    // Qt's orientation writer has no hook of its own: the layout catches up here.
    if (FBuiltFor == orientation())
        return;
    FBuiltFor = orientation();
    FThumb->SetPicture(FImages[vertical() ? 2 : 0]);
    Rebuild();
    update();
}

int TSlider::ValueToPixel(int v)
{
    ensureLayout();
    return axis().ValueToPixel(v);
}

int TSlider::PixelToValue(int p)
{
    ensureLayout();
    return axis().PixelToValue(p);
}

void TSlider::SetImage(int index, const QImage& picture)
{
    if (index < 0 || index > 3)
        return;
    if (!picture.isNull()) {
        FImages[std::size_t(index)] = picture;
        FUserImages |= std::uint8_t(1u << index);
    } else {
        FImages[std::size_t(index)] = builtIn(index);
        FUserImages &= std::uint8_t(~(1u << index));
    }
    if (index == (vertical() ? 2 : 0))
        FThumb->SetPicture(FImages[std::size_t(index)]);
    if (!FLoading) {
        Rebuild();
        update();
    }
}

void TSlider::Loaded()
{
    FLoading = false;
    for (int i = 0; i < 4; ++i)
        if (FUserImages & (1u << i))
            SetImage(i, FImages[std::size_t(i)]);
    Rebuild();
    update();
}

void TSlider::SetEdgeSize(int value)
{
    const QImage& ruler = FImages[vertical() ? 3 : 1];
    const int length = vertical() ? ruler.height() : ruler.width();
    if (2 * value >= length || value == FEdgeSize)
        return;
    FEdgeSize = value;
    Rebuild();
    update();
}

void TSlider::SetNumThumbStates(int value)
{
    FThumb->SetNumStates(value);
}

void TSlider::SetOptions(TSliderOptions options)
{
    if (options == FOptions)
        return;
    FOptions = options;
    update();
}

void TSlider::SetMinValue(int value)
{
    if (value >= maximum() - FIncrement)
        return;
    setMinimum(value);
    if (FOptions.contains(soShowPoints))
        update();
}

void TSlider::SetMaxValue(int value)
{
    if (value <= minimum() + FIncrement)
        return;
    setMaximum(value);
    if (FOptions.contains(soShowPoints))
        update();
}

void TSlider::SetIncrement(int value)
{
    if (value <= 0 || value == FIncrement)
        return;
    FIncrement = value;
    setSingleStep(value);
    setPageStep(value);
    MoveThumb(ValueToPixel(this->value()));  // the value written again: the thumb re-snaps
    update();
}

void TSlider::sliderChange(SliderChange change)
{
    QAbstractSlider::sliderChange(change);
    if (!FThumb)  // still being built
        return;
    if (change == SliderValueChange) {
        if (!FDirect)
            MoveThumb(ValueToPixel(value()));
        if (value() != FLastValue) {
            FLastValue = value();
            OnChange(this);
        }
    } else if (change == SliderRangeChange) {
        MoveThumb(ValueToPixel(value()));
    }
}

void TSlider::BuildRuler()
{
    const QImage& picture = FImages[vertical() ? 3 : 1];
    if (picture.isNull()) {
        FRuler = QImage();
        return;
    }
    const int controlLength = vertical() ? height() : width();
    const int pictureLength = vertical() ? picture.height() : picture.width();
    FRuler = vertical() ? QImage(picture.width(), std::max(controlLength, 0), QImage::Format_RGB32)
                        : QImage(std::max(controlLength, 0), picture.height(), QImage::Format_RGB32);
    if (FRuler.isNull())
        return;
    FRuler.fill(kSliderKey);
    QPainter p(&FRuler);
    for (const TRulerPiece& piece : rulerPieces(pictureLength, FEdgeSize, controlLength)) {
        if (vertical())
            p.drawImage(QPoint(0, piece.Dest), picture, QRect(0, piece.Source, picture.width(), piece.Length));
        else
            p.drawImage(QPoint(piece.Dest, 0), picture, QRect(piece.Source, 0, piece.Length, picture.height()));
    }
}

void TSlider::Rebuild()
{
    FBuiltFor = orientation();
    const int kept = value();
    BuildRuler();
    const int th = FThumb->height(), tw = FThumb->width();
    if (!vertical()) {
        if (FRuler.height() < th) {
            FThumb->move(FThumb->x(), 0);
            FRulerPos = QPoint(0, (th - FRuler.height()) / 2);
            FPointsRect = QRect(QPoint(FRulerPos.x(), th + 1), QPoint(FRulerPos.x() + FRuler.width() - 1, height() - 2));
        } else {
            FThumb->move(FThumb->x(), (FRuler.height() - th) / 2);
            FRulerPos = QPoint(0, 0);
            FPointsRect = QRect(QPoint(FRulerPos.x(), FRuler.height() + 1),
                                QPoint(FRulerPos.x() + FRuler.width() - 1, height() - 2));
        }
    } else {
        if (FRuler.width() < tw) {
            FThumb->move(0, FThumb->y());
            FRulerPos = QPoint((tw - FRuler.width()) / 2, 0);
            FPointsRect = QRect(QPoint(tw + 1, FRulerPos.y()), QPoint(width() - 2, FRulerPos.y() + FRuler.height() - 1));
        } else {
            FThumb->move((FRuler.width() - tw) / 2, FThumb->y());
            FRulerPos = QPoint(0, 0);
            FPointsRect = QRect(QPoint(FRuler.width() + 1, FRulerPos.y()),
                                QPoint(width() - 2, FRulerPos.y() + FRuler.height() - 1));
        }
    }
    MoveThumb(axis().ValueToPixel(kept));
}

void TSlider::MoveThumb(int p)
{
    const TSliderAxis a = axis();
    const int track = a.TrackLength();
    p = std::max(0, std::min(p, track));
    if (!a.Smooth && track > 0)
        p = a.ValueToPixel(a.PixelToValue(p));
    if (vertical())
        FThumb->move(FThumb->x(), p);
    else
        FThumb->move(p, FThumb->y());
    if (FTracking) {
        FDirect = true;
        setValue(a.PixelToValue(p));
        FDirect = false;
    }
}

void TSlider::Step(int k)
{
    setValue(sliderStepValue(k, value(), minimum(), maximum(), FIncrement));
}

void TSlider::paintEvent(QPaintEvent*)
{
    ensureLayout();
    QPainter canvas(this);
    if (FRuler.width() > 0)
        DrawKeyedBitmap(canvas, FRulerPos.x(), FRulerPos.y(), kSliderKey, FRuler);
    if (FOptions.contains(soShowFocus) && hasFocus()) {
        canvas.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect().adjusted(2, 2, -3, -3));
    }
    if (FOptions.contains(soShowPoints)) {
        if (OnDrawPoints.Assigned())
            OnDrawPoints(this);
        else
            DrawPoints(canvas, FIncrement, 3, 4);
    }
}

void TSlider::DrawPoints(QPainter& canvas, int step, int length, int endLength)
{
    const TSliderAxis a = axis();
    const int range = maximum() - minimum();
    const int m = tickInterval(a.TrackLength(), range, step);
    const int half = a.ThumbLength / 2;
    canvas.setPen(palette().color(QPalette::WindowText));
    for (long long v = minimum(); v <= maximum(); v += m) {
        const int len = (v == minimum() || v == maximum()) ? endLength : length;
        const int at = a.ValueToPixel(int(v)) + half;
        if (vertical())
            canvas.drawLine(FPointsRect.left(), at, FPointsRect.left() + len - 1, at);
        else
            canvas.drawLine(at, FPointsRect.top(), at, FPointsRect.top() + len - 1);
    }
}

void TSlider::resizeEvent(QResizeEvent*)
{
    if (FLoading)
        return;
    Rebuild();
    update();
}

void TSlider::keyPressEvent(QKeyEvent* event)
{
    ensureLayout();
    if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) {
        event->ignore();
        return;
    }
    int k = 0;
    switch (event->key()) {
    case Qt::Key_Home: k = 1; break;
    case Qt::Key_End: k = 2; break;
    case Qt::Key_Left: k = vertical() ? 0 : 4; break;
    case Qt::Key_Right: k = vertical() ? 0 : 3; break;
    case Qt::Key_Up: k = vertical() ? 3 : 0; break;
    case Qt::Key_Down: k = vertical() ? 4 : 0; break;
    default: break;
    }
    if (k == 0) {
        event->ignore();
        return;
    }
    Step(k);
    event->accept();
}

int TSlider::regionAt(QPoint p) const
{
    const QRect t = FThumb->geometry();
    if (!vertical()) {
        if (p.x() < t.left())
            return 4;
        if (p.x() > t.right())
            return 3;
    } else {
        if (p.y() < t.top())
            return 3;
        if (p.y() > t.bottom())
            return 4;
    }
    return 0;
}

void TSlider::mousePressEvent(QMouseEvent* event)
{
    ensureLayout();
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    FButtonHeld = true;
    FLastPoint = event->position().toPoint();
    FClickRegion = regionAt(FLastPoint);
    AutoRepeat();
}

void TSlider::mouseDoubleClickEvent(QMouseEvent*) {}

void TSlider::AutoRepeat()
{
    if (FClickRegion == 0 || regionAt(FLastPoint) != FClickRegion)
        return;
    Step(FClickRegion);
    if (!FRepeatTimer.isActive())
        FRepeatTimer.start();
}

void TSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (FButtonHeld)
        FLastPoint = event->position().toPoint();
}

void TSlider::mouseReleaseEvent(QMouseEvent*)
{
    FRepeatTimer.stop();
    FButtonHeld = false;
}

void TSlider::wheelEvent(QWheelEvent* event)
{
    event->ignore();
}

void TSlider::focusInEvent(QFocusEvent* event)
{
    if (FOptions.contains(soShowFocus))
        update();
    QAbstractSlider::focusInEvent(event);
}

void TSlider::focusOutEvent(QFocusEvent* event)
{
    if (FOptions.contains(soShowFocus))
        update();
    QAbstractSlider::focusOutEvent(event);
}

void TSlider::ThumbDown(Qt::MouseButton button, QPoint at)
{
    if (button != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    FTrackOffset = vertical() ? at.y() : at.x();
    FTracking = true;
    FThumb->SetDown(true);
    OnStartTracking(this);
}

void TSlider::ThumbMove(Qt::MouseButtons held, QPoint at)
{
    if (!FTracking || !(held & Qt::LeftButton))
        return;
    const QPoint inSlider = FThumb->mapToParent(at);
    MoveThumb((vertical() ? inSlider.y() : inSlider.x()) - FTrackOffset);
}

void TSlider::ThumbUp(Qt::MouseButton button, QPoint)
{
    if (button != Qt::LeftButton || !FTracking)
        return;
    FTracking = false;
    FThumb->SetDown(false);
    OnStopTracking(this);
}

} // namespace skin

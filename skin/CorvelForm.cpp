#include "skin/CorvelForm.h"

#include "platform/gui/Platform.h"
#include "platform/gui/QtColor.h"
#include "skin/KeyedBitmap.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <utility>

namespace skin {

std::vector<TRgnRect> maskRuns(const QImage& bitmap, const QColor& key)
{
    std::vector<TRgnRect> runs;
    if (bitmap.isNull())
        return runs;
    const QImage img = bitmap.convertToFormat(QImage::Format_RGB32);
    const QRgb k = key.rgb() & 0xFFFFFF;
    const int w = img.width();
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        int x = 0;
        while (x < w) {
            while (x < w && (line[x] & 0xFFFFFF) == k)
                ++x;
            if (x >= w)
                break;
            const int x0 = x;
            while (x < w && (line[x] & 0xFFFFFF) != k)
                ++x;
            runs.push_back({x0, y, x, y + 1});
        }
    }
    return runs;
}

QRegion regionFromRects(const std::vector<TRgnRect>& rects)
{
    QList<QRect> qrects;
    qrects.reserve(qsizetype(rects.size()));
    for (const TRgnRect& r : rects)
        qrects.push_back(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
    QRegion region;
    for (const QRect& r : std::as_const(qrects))
        region += r;
    return region;
}

std::vector<TRgnRect> rectsOfRegion(const QRegion& region)
{
    std::vector<TRgnRect> out;
    for (const QRect& r : region)
        out.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    return out;
}

void CreateRegionFromMask(const QImage& bitmap, const QColor& key, TCorvelRgnData& data)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<TRgnRect> runs = maskRuns(bitmap, key);
    if (!runs.empty())
        data.SetData(makeRgnData(rectsOfRegion(regionFromRects(runs))));
    QApplication::restoreOverrideCursor();
}

TCorvelForm::TCorvelForm(QWidget* form) : QWidget(nullptr)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    SetParentForm(form);
}

TCorvelForm::~TCorvelForm() = default;

void TCorvelForm::SetParentForm(QWidget* form)
{
    if (form && !form->isWindow())
        throw ESkinError("CorvelForm requires a FORM as parent!");
    if (QWidget* old = parentWidget())
        old->removeEventFilter(this);
    setParent(form);
    if (form) {
        form->setWindowFlag(Qt::FramelessWindowHint, true);
        // Without X11's shapes a mask only limits input: the key pixels must be see-through too.
        FTranslucent = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        if (FTranslucent)
            form->setAttribute(Qt::WA_TranslucentBackground);
        form->installEventFilter(this);
        followParent();
        lower();
        show();
    }
}

void TCorvelForm::followParent()
{
    if (QWidget* form = parentWidget())
        setGeometry(form->rect());
}

bool TCorvelForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        followParent();
    return QWidget::eventFilter(watched, event);
}

void TCorvelForm::SetMaskBitmap(const QImage& mask)
{
    FMask = mask;
    if (!FLoading)
        BuildRegion();
    update();
}

void TCorvelForm::SetMaskColor(gui::TColor color)
{
    if (color == FMaskColor)
        return;
    FMaskColor = color;
    if (!FLoading) {
        BuildRegion();
        update();
    }
}

void TCorvelForm::Loaded()
{
    FLoading = false;
    ApplyRegion();
}

void TCorvelForm::BuildRegion()
{
    CreateRegionFromMask(FMask, gui::toQColor(FMaskColor), FRgnData);
    ApplyRegion();
}

void TCorvelForm::ApplyRegion()
{
    QWidget* form = parentWidget();
    if (!form || FRgnData.Size() <= 0)
        return;
    const auto rects = parseRgnData(FRgnData.Data());
    if (!rects || rects->empty())
        return;  // a region that cannot be made leaves the window as it is
    form->setMask(regionFromRects(*rects));
    form->update();
}

void TCorvelForm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (FMask.isNull())
        p.fillRect(rect(), gui::toQColor(FMaskColor));
    else if (FTranslucent)
        DrawKeyedBitmap(p, 0, 0, gui::toQColor(FMaskColor), FMask);
    else
        p.drawImage(QPoint(0, 0), FMask);
}

void TCorvelForm::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    if (event->button() != Qt::LeftButton)
        return;
    // The move starts with the pointer's first motion: a click that does not move hands the
    // window manager nothing to end, however fast the next click comes.
    FManualMove = false;
    FMovePending = true;
    FMoveOrigin = event->globalPosition().toPoint();
    FWindowOrigin = window()->pos();
}

void TCorvelForm::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    OnMouseMove(this, event->modifiers(), at.x(), at.y());
    if (std::exchange(FMovePending, false) && (event->buttons() & Qt::LeftButton)) {
        FSystemMove = gui::Platform::startSystemMove(window());
        // No window manager answers: move the window ourselves while the button is held.
        FManualMove = !FSystemMove;
    }
    if (FManualMove && (event->buttons() & Qt::LeftButton))
        window()->move(FWindowOrigin + event->globalPosition().toPoint() - FMoveOrigin);
}

void TCorvelForm::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        FMovePending = false;
        FManualMove = false;
        if (std::exchange(FSystemMove, false))
            gui::Platform::endSystemMove(window());
    }
    OnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
    if (rect().contains(at))
        OnClick(this);
}

} // namespace skin

#include "skin/CorvelHint.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/QtColor.h"
#include "skin/CorvelBmp.h"
#include "skin/KeyedBitmap.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QScreen>

#include <vector>

namespace skin {
namespace {

std::vector<TCorvelHint*>& hints()
{
    static std::vector<TCorvelHint*> all;
    return all;
}

// One observer for the whole application: tooltips become skinned hints.
gui::AppHooks::Handle& hook()
{
    static gui::AppHooks::Handle handle;
    return handle;
}

bool observe(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* widget = qobject_cast<QWidget*>(receiver);
        if (!widget)
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        TCorvelHint* hint = TCorvelHint::ActiveHint();
        QString text = widget->toolTip();
        bool canShow = hint && !text.isEmpty();
        if (hint)
            hint->OnShowHint(text, canShow, widget);
        if (canShow)
            TCorvelHintWindow::shared()->ActivateHint(help->globalPos() + QPoint(0, 16), text);
        else
            TCorvelHintWindow::shared()->hide();
        return true;  // no plain tooltip while hint components exist
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (TCorvelHintWindow::shared()->isVisible())
            TCorvelHintWindow::shared()->hide();
        return false;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------- TCorvelHint

TCorvelHint::TCorvelHint(QObject* owner) : QObject(owner)
{
    hints().push_back(this);
    if (!hook())
        hook() = gui::AppHooks::instance().addHook(observe);
}

TCorvelHint::~TCorvelHint()
{
    auto& all = hints();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (all.empty()) {
        hook().reset();
        TCorvelHintWindow::shared()->hide();
    }
}

void TCorvelHint::SetActive(bool value)
{
    FActive = value;
    if (value)
        for (TCorvelHint* other : hints())
            if (other != this)
                other->FActive = false;
}

TCorvelHint* TCorvelHint::ActiveHint()
{
    for (TCorvelHint* h : hints())
        if (h->FActive)
            return h;
    return nullptr;
}

// ---------------------------------------------------------------- TCorvelHintWindow

TCorvelHintWindow::TCorvelHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FHide.setSingleShot(true);
    FHide.setInterval(2500);
    connect(&FHide, &QTimer::timeout, this, &QWidget::hide);
}

TCorvelHintWindow* TCorvelHintWindow::shared()
{
    static QPointer<TCorvelHintWindow> window;
    if (!window) {
        window = new TCorvelHintWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return window;
}

QSize TCorvelHintWindow::HintSize(const TCorvelHint& hint, const QString& text)
{
    QImage probe = gui::Canvas::makeSurface(QSize(1, 1), 1);
    gui::Canvas canvas(probe);
    canvas.setFont(hint.Font());
    gui::TRect r{0, 0, 1, 0};
    canvas.drawText(text, r, gui::DT_CALCRECT | gui::DT_NOPREFIX);
    const int textHeight = r.Height();
    int width = r.Width() + 4;
    int height = textHeight + 1;
    if (!hint.Glyph().isNull()) {
        if (textHeight < hint.Glyph().height())
            height = hint.Glyph().height() + 4;
        width += hint.Glyph().width() + 4;
    }
    if (hint.MergeEffect())
        width += hint.MergeWidth() + 2;
    return {width, height};
}

bool TCorvelHintWindow::ActivateHint(const QPoint& at, const QString& text)
{
    FHint = TCorvelHint::ActiveHint();
    if (!FHint) {
        hide();
        return false;
    }
    FText = text;
    setFont(FHint->Font());
    const QSize size = HintSize(*FHint, text);
    QRect place(at, size);
    // Kept on the screen the pointer is on.
    if (QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect room = screen->geometry();
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.bottom() > room.bottom())
            place.moveBottom(at.y() - 20);
        if (place.left() < room.left())
            place.moveLeft(room.left());
        if (place.top() < room.top())
            place.moveTop(room.top());
    }
    setGeometry(place);
    FScreen = QImage();
    if (FHint->MergeEffect())
        if (QScreen* screen = QGuiApplication::screenAt(at))
            FScreen = screen->grabWindow(0, place.x(), place.y(), size.width(), size.height()).toImage();
    show();
    raise();
    update();
    FHide.start();
    return true;
}

void TCorvelHintWindow::paintEvent(QPaintEvent*)
{
    if (!FHint)
        return;
    const TCorvelHint& hint = *FHint;
    const int W = width(), H = height();
    gui::paintCanvas(*this, [&](gui::Canvas& c) {
        const QImage& paper = hint.WallPaper();
        auto tiled = [&]() {
            QImage out(W, H, QImage::Format_RGB32);
            QPainter p(&out);
            for (int y = 0; y < H; y += paper.height())
                for (int x = 0; x < W; x += paper.width())
                    p.drawImage(QPoint(x, y), paper);
            return out;
        };
        const int mw = std::min(hint.MergeWidth(), W);
        if (!hint.MergeEffect()) {
            if (!paper.isNull())
                c.drawImage(gui::TPoint{0, 0}, tiled());
            else
                c.fillRect(gui::TRect{0, 0, W, H}, hint.Color());
        } else {
            // The screen behind the strip; without a screen copy (Wayland, offscreen) the colour.
            QImage screen = FScreen.size() == QSize(W, H) ? FScreen : QImage();
            if (screen.isNull()) {
                screen = QImage(W, H, QImage::Format_RGB32);
                screen.fill(gui::toQColor(hint.Color()));
            }
            TCorvelBmp strip(screen.copy(W - mw, 0, mw, H));
            if (!paper.isNull()) {
                const QImage full = tiled();
                strip.CrossFade(TCorvelBmp(full.copy(W - mw, 0, mw, H)), 1);
                c.drawImage(gui::TPoint{0, 0}, full);
            } else {
                strip.GradientMerge(hint.Color(), 1);
                c.fillRect(gui::TRect{0, 0, W - mw, H}, hint.Color());
            }
            c.drawImage(gui::TPoint{W - mw, 0}, strip.Image());
        }
        gui::TRect text{0, 0, W, H};
        const QImage& glyph = hint.Glyph();
        text.Left += glyph.isNull() ? 2 : glyph.width() + 4;
        if (!glyph.isNull())
            c.drawKeyed(gui::TPoint{2, H / 2 - glyph.height() / 2}, glyph, gui::fromQColor(GlyphKeyColor(glyph)));
        if (hint.Frame()) {
            c.setPenColor(hint.FrameInnerColor());
            c.moveTo(0, H - 1);
            c.lineTo(0, 0);
            c.lineTo(W - 1, 0);
            c.setPenColor(hint.FrameOuterColor());
            c.lineTo(W - 1, H - 1);
            c.lineTo(-1, H - 1);
        }
        if (hint.MergeEffect())
            text.Right -= hint.MergeWidth();
        c.setFont(hint.Font());
        gui::TRect measure{0, 0, 1, 0};
        c.drawText(FText, measure, gui::DT_CALCRECT | gui::DT_NOPREFIX);
        if (!glyph.isNull() && measure.Height() < glyph.height())
            text.Top = H / 2 - measure.Height() / 2;
        c.setTextBackground(gui::clNone);
        c.setTextColor(gui::clInfoText);
        c.drawText(FText, text, gui::DT_LEFT | gui::DT_NOPREFIX);
    });
}

} // namespace skin

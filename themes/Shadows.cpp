#include "themes/Shadows.h"

#include "platform/gui/Platform.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/WindowStacking.h"
#include "themes/ThemeManager.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace themes {

bool LayeredShadowsBound()
{
    return gui::Platform::compositorActive();
}

bool BlendedShadowsBound()
{
    return gui::Platform::compositorActive() || gui::Platform::canGrabScreen();
}

namespace {

int liveWindows = 0;

QImage alphaImage(const std::vector<std::uint32_t>& pixels, int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + std::size_t(y) * std::size_t(w), w, reinterpret_cast<std::uint32_t*>(img.scanLine(y)));
    return img;
}

} // namespace

TShadow::TShadow(const gui::TRect& BoundsRect, int Opacity_, bool LowQuality, std::uint8_t Edges_)
    // Stays-on-top spelt out: a tool tip without it gets a new X window when it first shows,
    // and that one no longer lets input through.
    : QWidget(nullptr, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      Opacity(Opacity_), Edges(Edges_)
{
    ++liveWindows;
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(BoundsRect.toQRect());
    if (LowQuality)
        RenderMode = smPlain;
    else if (LayeredShadowsBound())
        RenderMode = smLayered;
    else if (BlendedShadowsBound())
        RenderMode = smBlend;
    if (RenderMode == smLayered) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
}

TShadow::~TShadow()
{
    --liveWindows;
}

void TShadow::ShowLayered()
{
    if (RenderMode != smLayered)
        return;
    FAlpha = FillAlpha();
}

namespace {

// Posted at the priority of Qt's own repaint requests, so it arrives after every repaint
// already asked for.
const QEvent::Type GrabUnderEvent = QEvent::Type(QEvent::registerEventType());

} // namespace

void TShadow::ShowBehind(QWidget* wnd)
{
    if (RenderMode == smBlend && FBlended.isNull()) {
        // What lies under the strip is grabbed once our own windows have painted; the strip
        // shows then.
        FBehind = wnd;
        FBehindGiven = wnd != nullptr;
        if (!FGrabPosted)
            QCoreApplication::postEvent(this, new QEvent(GrabUnderEvent), Qt::LowEventPriority);
        FGrabPosted = true;
        return;
    }
    showStacked(wnd);
}

bool TShadow::event(QEvent* e)
{
    if (e->type() != GrabUnderEvent)
        return QWidget::event(e);
    FGrabPosted = false;
    // A popup gone meanwhile takes its strips' place with it.
    if (FBehindGiven && FBehind.isNull())
        return true;
    grabUnder();
    showStacked(FBehind.data());
    return true;
}

void TShadow::grabUnder()
{
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    QImage under = screen ? screen->grabWindow(0, x() - origin.x(), y() - origin.y(), width(), height()).toImage()
                          : QImage();
    if (under.isNull()) {
        RenderMode = smPlain;
        return;
    }
    // The blend is painted opaque.
    FBlended = under.convertToFormat(QImage::Format_RGB32);
    FBlended.setDevicePixelRatio(1);
    QPainter p(&FBlended);
    p.setOpacity(Opacity / 255.0);
    p.drawImage(QRect(0, 0, FBlended.width(), FBlended.height()), FillAlpha());
}

void TShadow::showStacked(QWidget* wnd)
{
    // Stacked before it maps, so it never shows above the popup, and again after, in case
    // mapping raised it.
    if (wnd)
        gui::stackWindowBelow(this, wnd);
    show();
    if (wnd)
        gui::stackWindowBelow(this, wnd);
}

void TShadow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    switch (RenderMode) {
    case smLayered:
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(Opacity / 255.0);
        p.drawImage(rect(), FAlpha.isNull() ? FillAlpha() : FAlpha);
        break;
    case smBlend:
        p.drawImage(rect(), FBlended);
        break;
    case smPlain:
        p.fillRect(rect(), gui::toQColor(gui::clBtnShadow));
        break;
    }
}

QImage THorzShadow::FillAlpha() const
{
    return alphaImage(FillHorzShadowAlpha(width(), height(), Edges), width(), height());
}

QImage TVertShadow::FillAlpha() const
{
    return alphaImage(FillVertShadowAlpha(width(), height(), Edges), width(), height());
}

TShadows::TShadows(const gui::TRect& ItemRect, const gui::TRect& PopupRect, int Size, int Opacity, bool LowQuality)
{
    LowQuality = LowQuality || LowColorDisplay;
    const int c = (LowQuality || !BlendedShadowsBound()) ? Size / 2 : Size;
    const ShadowSet strips = ShadowStrips(ItemRect, PopupRect, c);
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (!strips[i] || gui::IsRectEmpty(strips[i]->Bounds))
            continue;
        if (strips[i]->Horizontal)
            FShadows[i] = std::make_unique<THorzShadow>(strips[i]->Bounds, Opacity, LowQuality, strips[i]->Edges);
        else
            FShadows[i] = std::make_unique<TVertShadow>(strips[i]->Bounds, Opacity, LowQuality, strips[i]->Edges);
    }
    for (auto& shadow : FShadows)
        if (shadow)
            shadow->ShowLayered();
    SetSaveUnder(true);
}

TShadows::~TShadows() = default;

void TShadows::ShowBehind(QWidget* wnd)
{
    for (auto& shadow : FShadows)
        if (shadow)
            shadow->ShowBehind(wnd);
}

void TShadows::SetSaveUnder(bool Value)
{
    FSaveUnder = Value;
    for (auto& shadow : FShadows)
        if (shadow)
            shadow->SaveUnder = Value;
}

int TShadows::LiveWindows()
{
    return liveWindows;
}

int TShadows::Count() const
{
    int n = 0;
    for (const auto& shadow : FShadows)
        n += shadow != nullptr;
    return n;
}

} // namespace themes

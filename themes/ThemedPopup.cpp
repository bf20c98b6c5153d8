#include "themes/ThemedPopup.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/core/Messages.h"
#include "themes/Nexus.h"
#include "themes/Shadows.h"
#include "themes/ThemeManager.h"
#include "themes/ThemedItems.h"
#include "toolbar/Animation.h"
#include "toolbar/Viewer.h"

#include <QHelpEvent>
#include <QToolTip>

namespace themes {

using toolbar::TTBView;

namespace {

constexpr int ShadowSize = 4, ShadowOpacity = 61;

class ShadowWindows final : public PopupShadowSet {
public:
    ShadowWindows(const TRect& parent, const TRect& popup, QWidget* over)
        : FShadows(parent, popup, ShadowSize, ShadowOpacity, LowColorDisplay)
    {
        FShadows.ShowBehind(over);
    }

private:
    TShadows FShadows;
};

std::unique_ptr<PopupShadowSet> shadowWindows(const TRect& parent, const TRect& popup, QWidget* over)
{
    return std::make_unique<ShadowWindows>(parent, popup, over);
}

PopupShadowFactory& shadowFactory()
{
    static PopupShadowFactory factory = &shadowWindows;
    return factory;
}

TRect screenRectOf(const toolbar::TTBItemViewer* viewer)
{
    const TRect& b = viewer->BoundsRect;
    gui::Window* w = viewer->View()->Window();
    if (!w)
        return b;
    const QPoint tl = w->mapToGlobal(w->clientToWindow(QPoint(b.Left, b.Top)));
    return gui::Bounds(tl.x(), tl.y(), b.Width(), b.Height());
}

} // namespace

void SetPopupShadowFactory(PopupShadowFactory Factory)
{
    shadowFactory() = Factory ? std::move(Factory) : PopupShadowFactory(&shadowWindows);
}

TTBKPopupWindow::TTBKPopupWindow(gui::Component* owner, TTBView* parentView, toolbar::TTBCustomItem* item,
                                 bool customizing)
    : toolbar::TTBPopupWindow(owner, parentView, item, customizing,
                              [](gui::Component* o, TTBView* pv, toolbar::TTBCustomItem* i, gui::Window* w, bool c) {
                                  return std::make_unique<TTBKPopupView>(o, pv, i, w, false, c, false);
                              })
{
    // The border is the theme's from here on.
    FrameChanged();
}

TTBKPopupWindow::~TTBKPopupWindow()
{
    FDestroying = true;
    FreeShadows();
}

std::uint32_t TTBKPopupWindow::ViewKind() const
{
    const auto* item = View() ? dynamic_cast<const TTBKCustomItem*>(View()->ItemsContainer()) : nullptr;
    return item && item->ToolBoxPopup() ? vkToolBoxPopup : vkPopupMenu;
}

bool TTBKPopupWindow::CanHaveShadow() const
{
    return !IsViewKind(ViewKind(), vkControlHost);
}

bool TTBKPopupWindow::WantsSystemShadow() const
{
    return CanHaveShadow() && CurrentTheme()->PopupShadowKind() == 1;
}

TPoint TTBKPopupWindow::BorderSize() const
{
    TTBKTheme* theme = CurrentTheme();
    return theme ? theme->ViewBorderSize(ViewKind()) : toolbar::TTBPopupWindow::BorderSize();
}

TRect TTBKPopupWindow::ParentItemScreenRect() const
{
    TTBView* parent = View() ? View()->ParentView() : nullptr;
    toolbar::TTBItemViewer* opener = parent ? parent->OpenViewer() : nullptr;
    if (!opener)
        return {};
    if (!dynamic_cast<TTBKItemViewer*>(opener) && !IsViewKind(ViewKind(), vkChevronPopup))
        return {};
    return screenRectOf(opener);
}

void TTBKPopupWindow::CreateShadows()
{
    FreeShadows();
    const int kind = CurrentTheme()->PopupShadowKind();
    TRect parentRect{};
    if (kind == 2) {
        TTBView* parent = View() ? View()->ParentView() : nullptr;
        const bool chevron = IsViewKind(ViewKind(), vkChevronPopup);
        if (parent && (chevron || !IsViewKind(ViewKindOfView(parent), vkPopupMenu)))
            parentRect = ParentItemScreenRect();
    }
    const TRect popupRect = gui::Bounds(x(), y(), width(), height());
    FShadows = shadowFactory()(parentRect, popupRect, this);
}

void TTBKPopupWindow::FreeShadows()
{
    FShadows.reset();
}

std::intptr_t TTBKPopupWindow::PopupNotify(std::intptr_t what)
{
    if (what != toolbar::pnAnimationDone && what != toolbar::pnShown)
        return 0;
    // A notice that arrives once the popup is hidden or going makes nothing.
    if (FDestroying || !isVisible() || !CanHaveShadow())
        return 0;
    const int kind = CurrentTheme()->PopupShadowKind();
    if (kind == 2 || kind == 3)
        CreateShadows();
    return 0;
}

bool TTBKPopupWindow::AnimationFor(bool& Blend, int& Direction)
{
    TTBView* parent = View() ? View()->ParentView() : nullptr;
    if ((parent && (parent->State & toolbar::vsNoPopupAnimation)) || !View() || View()->Selected() || isVisible()
        || !MenuAnimation || MenuAnimation->AnimationType() == 0)
        return false;
    if (gui::SendMessage(this, toolbar::WM_POPUP_NOTIFY, toolbar::pnAboutToAnimate) != 0)
        return false;
    const int style = MenuAnimation->ChooseStyle();
    if (style == 0)
        return false;
    Direction = AnimateDir;
    if (style == 1)
        Direction |= (Direction & (toolbar::tbpaDown | toolbar::tbpaUp)) ? toolbar::tbpaRight : toolbar::tbpaDown;
    Blend = style == 3;
    return true;
}

void TTBKPopupWindow::setVisible(bool visible)
{
    if (!visible)
        FreeShadows();
    toolbar::TTBPopupWindow::setVisible(visible);
}

void TTBKPopupWindow::geometryChanged()
{
    if (FShadows && isVisible())
        CreateShadows();
}

void TTBKPopupWindow::moveEvent(QMoveEvent* event)
{
    toolbar::TTBPopupWindow::moveEvent(event);
    geometryChanged();
}

void TTBKPopupWindow::resizeEvent(QResizeEvent* event)
{
    toolbar::TTBPopupWindow::resizeEvent(event);
    geometryChanged();
}

void TTBKPopupWindow::EraseBackground(Canvas& canvas)
{
    toolbar::FinishPopupAnimation(this);
    const std::uint32_t kind = ViewKind();
    const TColor color = CurrentTheme()->ViewBackColor(kind);
    if (View())
        View()->BackgroundColor = int(color);
    const TRect client = ClientRect();
    CurrentTheme()->DrawBackground(canvas, client, client, client, color, false, kind);
}

void TTBKPopupWindow::NCPaint(Canvas& canvas)
{
    PopupFrameInfo info;
    info.WindowHandle = this;
    info.ViewKind = ViewKindOfView(View());
    TTBView* parent = View() ? View()->ParentView() : nullptr;
    toolbar::TTBItemViewer* opener = parent ? parent->OpenViewer() : nullptr;
    if (opener && opener->UsesToolbarStyle()) {
        TRect r = ParentItemScreenRect();
        if (!gui::IsRectEmpty(r)) {
            gui::OffsetRect(r, -x(), -y());
            info.ParentRect = r;
        }
    }
    info.BorderSize = BorderSize();
    CurrentTheme()->DrawPopupFrame(canvas, gui::Rect(0, 0, width(), height()), info);
}

void TTBKPopupWindow::PaintScrollArrows(Canvas& canvas)
{
    TTBView* view = View();
    if (view && (view->ShowScrollUp() || view->ShowScrollDown())) {
        TTBView* parent = view->ParentView();
        const toolbar::TTBItemViewer* source = parent && parent->OpenViewer() ? parent->OpenViewer()
            : view->ViewerCount() > 0                                        ? view->Viewers(0)
                                                                             : nullptr;
        ItemDrawInfo info;
        info.ViewKind = vkPopupMenu;
        info.Enabled = true;
        info.MenuImageColumn = source ? MenuImageColumnWidth(source) : -1;
        if (info.MenuImageColumn > 0) {
            const TRect client = ClientRect();
            const toolbar::TTBItemViewer* first = nullptr;
            const toolbar::TTBItemViewer* last = nullptr;
            for (const toolbar::TTBItemViewer* v : view->ViewerList())
                if (v->Show) {
                    if (!first)
                        first = v;
                    last = v;
                }
            if (view->ShowScrollUp())
                CurrentTheme()->DrawMenuItemFrame(
                    canvas, gui::Rect(0, 0, client.Right, first ? first->BoundsRect.Top : client.Bottom), info);
            if (view->ShowScrollDown())
                CurrentTheme()->DrawMenuItemFrame(
                    canvas, gui::Rect(0, last ? last->BoundsRect.Bottom : 0, client.Right, client.Bottom), info);
        }
    }
    toolbar::TTBPopupWindow::PaintScrollArrows(canvas);
}

bool TTBKPopupWindow::event(QEvent* event)
{
    if (event->type() == QEvent::Type(WM_VIEW_KIND)) {
        auto* m = static_cast<gui::MessageEvent*>(event);
        m->Result = ViewKind();
        m->Handled = true;
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const toolbar::TTBItemViewer* v = View() ? View()->Selected() : nullptr;
        const QString text = v ? v->BuildViewerHint() : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            const TRect& b = v->BoundsRect;
            QToolTip::showText(help->globalPos(), text, this,
                               QRect(clientToWindow(QPoint(b.Left, b.Top)), QSize(b.Width(), b.Height())));
        }
        return true;
    }
    return toolbar::TTBPopupWindow::event(event);
}

void TTBKRootItem::PlacePopupWindow(TTBView* ParentView, toolbar::TTBPopupPositionRec& Placement)
{
    PlaceThemedPopup(Placement, [&](toolbar::TTBPopupPositionRec& p) {
        toolbar::TTBRootItem::PlacePopupWindow(ParentView, p);
    });
    Placement.PlaySound = true;
}

toolbar::TTBPopupWindow* TTBKRootItem::PopupWindowClass(gui::Component* owner, TTBView* parentView,
                                                       toolbar::TTBCustomItem* item, bool customizing)
{
    return new TTBKPopupWindow(owner, parentView, item, customizing);
}

TTBKPopupMenu::TTBKPopupMenu(gui::Component* AOwner)
    : QObject(nullptr), toolbar::TTBPopupMenu(AOwner, std::make_unique<TTBKRootItem>())
{
}

bool TTBKPopupMenu::event(QEvent* event)
{
    if (event->type() == QEvent::Type(WM_VIEW_KIND)) {
        auto* m = static_cast<gui::MessageEvent*>(event);
        m->Result = vkPopupMenu;
        m->Handled = true;
        return true;
    }
    return QObject::event(event);
}

} // namespace themes

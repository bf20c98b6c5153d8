#include "toolbar/Accessibility.h"

#include "platform/gui/Window.h"
#include "toolbar/Item.h"
#include "toolbar/Popup.h"
#include "toolbar/View.h"
#include "toolbar/Viewer.h"
#include "toolbar/core/SortAndCaptions.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>
#include <QWidget>
#include <QWindow>

namespace toolbar {
namespace {

// The Part's default-action names are what a client reads and asks for.
const QString kOpen = QStringLiteral("Open"), kClose = QStringLiteral("Close"), kExecute = QStringLiteral("Execute"),
              kPress = QStringLiteral("Press");

QRect screenRect(const gui::Window* window, const gui::TRect& client)
{
    const QPoint tl = window->mapToGlobal(window->clientToWindow(QPoint(client.Left, client.Top)));
    return QRect(tl, QSize(client.Width(), client.Height()));
}

bool insideActiveWindow(const QWidget* window)
{
    const QWidget* active = QApplication::activeWindow();
    return active && (active == window || active->isAncestorOf(window));
}

// The view's window can take a request: shown, enabled up its parents, and tracking or in the
// active window.
bool windowUsable(const TTBView* view)
{
    const gui::Window* w = view->Window();
    if (!w || !w->isVisible())
        return false;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->isEnabled())
            return false;
    return (view->State & vsTracking) || insideActiveWindow(w);
}

bool defaultActionPossible(const TTBItemViewer* v)
{
    const TTBCustomItem* item = v->Item();
    return v->IsAccessible() && item->Enabled() && (item->ItemStyle() & tbisSelectable) && windowUsable(v->View());
}

std::vector<TTBItemViewer*> accessibleViewers(const TTBView* view)
{
    std::vector<TTBItemViewer*> out;
    for (TTBItemViewer* v : view->ViewerList())
        if (v->IsAccessible())
            out.push_back(v);
    return out;
}

QAccessible::Role roleOf(int accRole)
{
    switch (accRole) {
    case ROLE_SYSTEM_CLIENT:
        return QAccessible::Client;
    case ROLE_SYSTEM_SEPARATOR:
        return QAccessible::Separator;
    case ROLE_SYSTEM_MENUITEM:
        return QAccessible::MenuItem;
    case ROLE_SYSTEM_BUTTONMENU:
        return QAccessible::ButtonMenu;
    default:
        return QAccessible::PushButton;
    }
}

// One viewer; answers as gone once its viewer has ended.
class ViewerObject final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit ViewerObject(TTBItemViewer* viewer) : FViewer(viewer) {}
    ~ViewerObject() override { ClearDeferredClicksOf(this); }

    void Detach() { FViewer = nullptr; }
    TTBItemViewer* Viewer() const { return FViewer; }

    bool isValid() const override { return FViewer && FViewer->View()->Window(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        if (!isValid())
            return nullptr;
        const QWidget* top = FViewer->View()->Window()->window();
        return top->windowHandle();
    }

    QAccessibleInterface* parent() const override
    {
        return isValid() ? ViewAccessible(FViewer->View()) : nullptr;
    }
    int childCount() const override { return openPopup() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        TTBView* popup = openPopup();
        return index == 0 && popup ? ViewAccessible(popup) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        TTBView* popup = openPopup();
        return popup && child == ViewAccessible(popup) ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return StripAccelChars(FViewer->CaptionText());
        case QAccessible::Accelerator:
            return accelerator();
        case QAccessible::Value: {
            QString value;
            return FViewer->AccValueText(value) ? value : QString();
        }
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        return isValid() ? screenRect(FViewer->View()->Window(), FViewer->BoundsRect) : QRect();
    }
    QAccessible::Role role() const override { return isValid() ? roleOf(FViewer->AccRole()) : QAccessible::NoRole; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const TTBView* view = FViewer->View();
        const TTBCustomItem* item = FViewer->Item();
        if (view->Selected() == FViewer) {
            s.hotTracked = true;
            if (view->State & vsTracking)
                s.focused = true;
            if (view->MouseOverSelected() && view->PressActive())
                s.pressed = true;
        }
        // Qt's AT-SPI bridge passes a submenu on as expandable (and expanded while open).
        if (item->ItemStyle() & tbisHasSubmenu) {
            s.hasPopup = true;
            s.expandable = true;
            s.expanded = view->OpenViewer() == FViewer;
        }
        if (FViewer->Show || FViewer->Clipped) {
            if (windowUsable(view))
                s.focusable = true;
            else
                s.invisible = true;
        }
        if (FViewer->OffEdge && !FViewer->Show)
            s.offscreen = true;
        if (!item->Enabled() || !(item->ItemStyle() & tbisSelectable))
            s.disabled = true;
        if (item->Checked()) {
            s.checkable = true;
            s.checked = true;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Actions: the default action when one is possible, then taking the focus.
    QStringList actionNames() const override
    {
        QStringList names;
        if (!isValid())
            return names;
        if (defaultActionPossible(FViewer))
            names << defaultAction();
        if ((FViewer->Show || FViewer->Clipped) && windowUsable(FViewer->View()))
            names << setFocusAction();
        return names;
    }
    QString localizedActionName(const QString& name) const override { return name; }
    QString localizedActionDescription(const QString&) const override { return {}; }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        QStringList keys;
        if (!isValid() || name != defaultAction())
            return keys;
        if (const QString a = accelerator(); !a.isEmpty())
            keys << a;
        if (const QString sc = FViewer->Item()->ShortCutDisplayText(); !sc.isEmpty())
            keys << sc;
        return keys;
    }
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        if (name == setFocusAction()) {
            takeFocus();
            return;
        }
        if (name != defaultAction() || !defaultActionPossible(FViewer))
            return;
        TTBView* view = FViewer->View();
        if (view->OpenViewer() == FViewer) {
            view->CancelChildPopups();
            if ((view->State & vsTracking) && view->IsToolbar())
                view->EndModal();
            return;
        }
        view->Select(FViewer, false);
        view->ScrollSelectedIntoView();
        PostDeferredAccAction(this, true);
    }

    // The deferred part of a request, once the caller has returned.
    void RunDeferred(bool isDefault)
    {
        if (!isValid())
            return;
        if (isDefault ? !defaultActionPossible(FViewer) : !windowUsable(FViewer->View()))
            return;
        TTBView* view = FViewer->View();
        view->Select(FViewer, false);
        view->ScrollSelectedIntoView();
        if (view->State & vsTracking) {
            if (isDefault)
                view->ExecuteSelected(false);
        } else if (!view->ParentView() && !QWidget::mouseGrabber()) {
            view->EnterModalLoop(isDefault ? 2 | 4 : 4);
        }
    }

private:
    TTBView* openPopup() const
    {
        if (!isValid())
            return nullptr;
        const TTBView* view = FViewer->View();
        return view->OpenViewer() == FViewer ? view->OpenPopupView() : nullptr;
    }

    QString accelerator() const
    {
        if (!FViewer->CaptionShown())
            return {};
        const QString accel = GetAccelChar(FViewer->CaptionText()).toLower();
        if (accel.isEmpty())
            return {};
        return FViewer->View()->IsPopup() ? accel : AltKeyName() + QLatin1Char('+') + accel;
    }

    QString defaultAction() const
    {
        const TTBView* view = FViewer->View();
        if (view->OpenViewer() == FViewer)
            return kClose;
        if (FViewer->Item()->ItemStyle() & tbisHasSubmenu)
            return kOpen;
        if (view->IsPopup() || (view->Style & vstMenuBar))
            return kExecute;
        return kPress;
    }

    void takeFocus()
    {
        TTBView* view = FViewer->View();
        if (!windowUsable(view) || !(FViewer->Show || FViewer->Clipped))
            return;
        view->Select(FViewer, false);
        view->ScrollSelectedIntoView();
        if (!(view->State & vsTracking) && !view->ParentView())
            PostDeferredAccAction(this, false);
    }

    TTBItemViewer* FViewer;
};

// A view's window: a tool bar, a menu bar or a popup menu whose children are its viewers.
class ViewObject final : public QAccessibleWidget {
public:
    explicit ViewObject(QWidget* window) : QAccessibleWidget(window, QAccessible::ToolBar) {}

    TTBView* View() const { return TTBView::ForWindow(widget()); }
    bool isValid() const override { return QAccessibleWidget::isValid() && View(); }

    QAccessible::Role role() const override
    {
        const TTBView* v = View();
        if (!v)
            return QAccessible::NoRole;
        if (v->IsPopup())
            return QAccessible::PopupMenu;
        return (v->Style & vstMenuBar) ? QAccessible::MenuBar : QAccessible::ToolBar;
    }

    QString text(QAccessible::Text t) const override
    {
        const TTBView* v = View();
        if (!v)
            return {};
        if (t == QAccessible::Name) {
            if (const TTBItemViewer* opener = openerOf(v)) {
                const QString caption = StripAccelChars(opener->CaptionText());
                if (!caption.isEmpty())
                    return caption;
            }
            return widget()->windowTitle();
        }
        if (t == QAccessible::Accelerator)
            return (v->Style & vstMenuBar) && !v->IsPopup() ? AltKeyName() : QString();
        return {};
    }

    QAccessibleInterface* parent() const override
    {
        if (const TTBView* v = View())
            if (TTBItemViewer* opener = openerOf(v))
                return ViewerAccessible(opener);
        return QAccessibleWidget::parent();
    }

    int childCount() const override
    {
        const TTBView* v = View();
        return v ? int(accessibleViewers(v).size()) : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        const TTBView* v = View();
        if (!v || index < 0)
            return nullptr;
        const std::vector<TTBItemViewer*> list = accessibleViewers(v);
        if (std::size_t(index) >= list.size())
            return nullptr;
        TTBItemViewer* viewer = list[std::size_t(index)];
        // A control item with a window of its own answers through that window's object.
        if (auto* control = dynamic_cast<TTBControlItem*>(viewer->Item()); control && control->Control())
            return QAccessible::queryAccessibleInterface(control->Control());
        return ViewerAccessible(viewer);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const int n = childCount();
        for (int i = 0; i < n; ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const TTBView* v = View();
        if (!v || !rect().contains(x, y))
            return nullptr;
        const gui::Window* w = v->Window();
        const QPoint local = w->mapFromGlobal(QPoint(x, y));
        if (QWidget* c = w->childAt(local); c && c != w && c->isVisible())
            return QAccessible::queryAccessibleInterface(c);
        const QPoint client = w->windowToClient(local);
        for (TTBItemViewer* viewer : v->ViewerList())
            if (viewer->Show && gui::PtInRect(viewer->BoundsRect, gui::TPoint::fromQPoint(client)))
                return ViewerAccessible(viewer);
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const TTBView* v = View();
        if (v && (v->State & vsTracking) && v->Selected() && v->Selected()->IsAccessible())
            return ViewerAccessible(v->Selected());
        return nullptr;
    }
    QStringList actionNames() const override { return {}; }

private:
    static TTBItemViewer* openerOf(const TTBView* v)
    {
        const TTBView* parent = v->ParentView();
        return parent && parent->OpenPopupView() == v ? parent->OpenViewer() : nullptr;
    }
};

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    return TTBView::ForWindow(widget) ? new ViewObject(widget) : nullptr;
}

void raise(QWidget* window, QAccessible::Event kind, int child = -1)
{
    if (!window)
        return;
    QAccessibleEvent event(window, kind);
    if (child >= 0)
        event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

class Sink final : public TTBAccessibilitySink {
public:
    void FocusEvent(TTBView* view, int childId) override { raise(view->Window(), QAccessible::Focus, childId - 1); }
    void PopupStart(QWidget* window) override { raise(window, QAccessible::PopupMenuStart); }
    void PopupEnd(QWidget* window) override { raise(window, QAccessible::PopupMenuEnd); }
    void MenuStart(QWidget* window) override { raise(window, QAccessible::MenuStart); }
    void MenuEnd(QWidget* window) override { raise(window, QAccessible::MenuEnd); }
};

Sink g_sink;
bool g_installed = false;

} // namespace

QString AltKeyName()
{
    const QString name = QKeySequence(Qt::Key_Alt).toString(QKeySequence::NativeText);
    return name.isEmpty() ? QStringLiteral("Alt") : name;
}

void InstallAccessibility()
{
    if (g_installed)
        return;
    g_installed = true;
    QAccessible::installFactory(&factory);
    SetAccessibilitySink(&g_sink);
}

void UninstallAccessibility()
{
    if (!g_installed)
        return;
    g_installed = false;
    QAccessible::removeFactory(&factory);
    if (AccessibilitySink() == &g_sink)
        SetAccessibilitySink(nullptr);
}

QAccessibleInterface* ViewerAccessible(TTBItemViewer* viewer)
{
    if (viewer->AccObjectId)
        if (QAccessibleInterface* existing = QAccessible::accessibleInterface(viewer->AccObjectId))
            return existing;
    auto* object = new ViewerObject(viewer);
    viewer->AccObjectId = QAccessible::registerAccessibleInterface(object);
    return object;
}

QAccessibleInterface* ViewAccessible(TTBView* view)
{
    return view->Window() ? QAccessible::queryAccessibleInterface(view->Window()) : nullptr;
}

void DetachViewerAccessible(TTBItemViewer* viewer)
{
    const QAccessible::Id id = std::exchange(viewer->AccObjectId, 0);
    if (!id)
        return;
    if (auto* object = dynamic_cast<ViewerObject*>(QAccessible::accessibleInterface(id))) {
        object->Detach();
        QAccessible::deleteAccessibleInterface(id);
    }
}

void RunDeferredAccAction(void* object, bool defaultAction)
{
    static_cast<ViewerObject*>(object)->RunDeferred(defaultAction);
}

} // namespace toolbar

#include "editor/MenuSurface.h"

#include "platform/gui/ExceptionGuard.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

#include <map>
#include <vector>

namespace editor {

namespace {

struct Callbacks {
    std::function<void()> onClick;
    std::function<void(int)> onSelect;
    bool autoCheck = false;
};

class QtMenuSurface final : public MenuSurface {
public:
    explicit QtMenuSurface(QMainWindow& window) : FWindow(window)
    {
        FBar = new QMenuBar(&window);
        FBar->setObjectName(QStringLiteral("TBToolbar1"));
        window.setMenuBar(FBar);
    }

    Item menuBar() override { return FBar; }

    Item addSubmenu(Item parent, const QString& name, const QString& caption, std::function<void()> onEnter) override
    {
        auto* menu = new QMenu(caption, &FWindow);
        menu->setObjectName(name);
        menu->setToolTipsVisible(true);
        menu->menuAction()->setObjectName(name);
        if (onEnter)
            QObject::connect(menu, &QMenu::aboutToShow, menu, [fn = std::move(onEnter)] { gui::guarded(fn); });
        if (auto* bar = qobject_cast<QMenuBar*>(parent))
            bar->addMenu(menu);
        else if (auto* m = qobject_cast<QMenu*>(parent))
            m->addMenu(menu);
        FMenus.push_back(menu);
        return menu;
    }

    Item addPopup(const QString& name) override
    {
        auto* menu = new QMenu(&FWindow);
        menu->setObjectName(name);
        FMenus.push_back(menu);
        return menu;
    }

    void attachPopup(Item popup, QWidget* target) override
    {
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!menu || !target)
            return;
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(target, &QWidget::customContextMenuRequested, menu,
                         [menu, target](const QPoint& at) { menu->popup(target->mapToGlobal(at)); });
    }

    void popupAt(Item popup, const QPoint& globalPosition) override
    {
        if (auto* menu = qobject_cast<QMenu*>(popup))
            menu->popup(globalPosition);
    }

    Item addToolbar(const QString& name, const QString& caption) override
    {
        if (!FToolbars.empty())
            FWindow.addToolBarBreak(Qt::TopToolBarArea);
        auto* bar = new QToolBar(caption, &FWindow);
        bar->setObjectName(name);
        bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar->setIconSize(QSize(16, 16));
        FWindow.addToolBar(Qt::TopToolBarArea, bar);
        FToolbars.push_back(bar);
        return bar;
    }

    Item insertItem(Item parent, int index, const ItemSpec& spec) override
    {
        QWidget* host = hostOf(parent);
        if (!host)
            return nullptr;
        auto* action = new QAction(spec.icon, spec.caption, host);
        action->setObjectName(spec.name);
        action->setCheckable(spec.checkable || spec.autoCheck);
        action->setData(spec.data);
        if (!spec.hint.isEmpty()) {
            action->setToolTip(spec.hint);
            action->setStatusTip(spec.hint);
        }
        FCallbacks[action] = Callbacks{spec.onClick, spec.onSelect, spec.autoCheck};
        QObject::connect(action, &QAction::triggered, &FContext, [this, action](bool) { runClick(action, false); });
        QObject::connect(action, &QAction::hovered, &FContext, [this, action] { hover(action); });
        QObject::connect(action, &QObject::destroyed, &FContext, [this, action] {
            FCallbacks.erase(action);
            for (auto& [host, last] : FHovered)
                if (last == action)
                    last = nullptr;
        });
        insertAt(host, index, action);
        return action;
    }

    Item insertSeparator(Item parent, int index) override
    {
        QWidget* host = hostOf(parent);
        if (!host)
            return nullptr;
        auto* action = new QAction(host);
        action->setSeparator(true);
        insertAt(host, index, action);
        return action;
    }

    void removeAt(Item parent, int index) override
    {
        QAction* action = qobject_cast<QAction*>(itemAt(parent, index));
        if (!action)
            return;
        hostOf(parent)->removeAction(action);
        if (action->parent() == hostOf(parent))
            delete action;
    }

    int count(Item parent) const override
    {
        QWidget* host = hostOf(parent);
        return host ? int(host->actions().size()) : 0;
    }

    Item itemAt(Item parent, int index) const override
    {
        QWidget* host = hostOf(parent);
        if (!host || index < 0 || index >= host->actions().size())
            return nullptr;
        QAction* a = host->actions().at(index);
        if (a->menu())
            return a->menu();
        return a;
    }

    QString captionAt(Item parent, int index) const override
    {
        QObject* item = itemAt(parent, index);
        if (auto* m = qobject_cast<QMenu*>(item))
            return m->title();
        if (auto* a = qobject_cast<QAction*>(item))
            return a->text();
        return {};
    }

    bool isSeparator(Item item) const override
    {
        auto* a = qobject_cast<QAction*>(item);
        return a && a->isSeparator();
    }

    void setChecked(Item item, bool on) override
    {
        if (QAction* a = actionOf(item))
            a->setChecked(on);
    }
    bool checked(Item item) const override
    {
        QAction* a = actionOf(item);
        return a && a->isChecked();
    }
    void setEnabled(Item item, bool on) override
    {
        if (QAction* a = actionOf(item))
            a->setEnabled(on);
    }
    bool enabled(Item item) const override
    {
        QAction* a = actionOf(item);
        return a && a->isEnabled();
    }
    QVariant data(Item item) const override
    {
        QAction* a = actionOf(item);
        return a ? a->data() : QVariant();
    }
    QString hint(Item item) const override
    {
        QAction* a = actionOf(item);
        return a ? a->toolTip() : QString();
    }

    void setAllEnabled(bool on) override
    {
        FBar->setEnabled(on);
        for (QToolBar* bar : FToolbars)
            bar->setEnabled(on);
        for (QMenu* menu : FMenus)
            if (!on && menu->isVisible())
                menu->close();
    }

    Item find(const QString& name) const override
    {
        for (QMenu* menu : FMenus) {
            if (menu->objectName() == name)
                return menu;
            for (QAction* a : menu->actions())
                if (a->objectName() == name && !a->menu())
                    return a;
        }
        for (QToolBar* bar : FToolbars) {
            if (bar->objectName() == name)
                return bar;
            for (QAction* a : bar->actions())
                if (a->objectName() == name)
                    return a;
        }
        return nullptr;
    }

    void click(Item item) override
    {
        QAction* a = qobject_cast<QAction*>(item);
        if (a && a->isEnabled() && !a->isSeparator())
            runClick(a, true);
    }

    void hover(Item item) override
    {
        QAction* a = qobject_cast<QAction*>(item);
        if (!a)
            return;
        // The menu remembers one hovered item: the one left gets a deselect first.
        QWidget* host = hostOfAction(a);
        if (host) {
            QAction*& last = FHovered[host];
            if (last && last != a && FCallbacks.count(last) && FCallbacks[last].onSelect) {
                auto fn = FCallbacks[last].onSelect;
                gui::guarded([&] { fn(-1); });
            }
            last = a;
        }
        auto it = FCallbacks.find(a);
        if (it == FCallbacks.end() || !it->second.onSelect)
            return;
        const int index = host ? int(host->actions().indexOf(a)) : -1;
        auto fn = it->second.onSelect;
        gui::guarded([&] { fn(index); });
    }

    void enter(Item submenu) override
    {
        if (auto* menu = qobject_cast<QMenu*>(submenu))
            emit menu->aboutToShow();
    }

private:
    QWidget* hostOf(Item parent) const
    {
        if (auto* w = qobject_cast<QWidget*>(parent))
            return w;
        if (auto* a = qobject_cast<QAction*>(parent))
            return a->menu();
        return nullptr;
    }
    static QAction* actionOf(Item item)
    {
        if (auto* m = qobject_cast<QMenu*>(item))
            return m->menuAction();
        return qobject_cast<QAction*>(item);
    }
    QWidget* hostOfAction(QAction* a) const
    {
        for (QMenu* m : FMenus)
            if (m->actions().contains(a))
                return m;
        for (QToolBar* t : FToolbars)
            if (t->actions().contains(a))
                return t;
        return nullptr;
    }
    static void insertAt(QWidget* host, int index, QAction* action)
    {
        const QList<QAction*> actions = host->actions();
        if (index < 0 || index >= actions.size())
            host->addAction(action);
        else
            host->insertAction(actions.at(index), action);
    }
    void runClick(QAction* a, bool toggle)
    {
        auto it = FCallbacks.find(a);
        if (it == FCallbacks.end())
            return;
        // Qt toggles a checkable action itself before triggered; only a scripted click must.
        if (toggle && a->isCheckable() && it->second.autoCheck)
            a->setChecked(!a->isChecked());
        else if (!toggle && a->isCheckable() && !it->second.autoCheck)
            a->setChecked(!a->isChecked()); // undo Qt's toggle: the handler decides
        if (it->second.onClick) {
            auto fn = it->second.onClick;
            gui::guarded(fn);
        }
    }

    // Our connections die with the surface, before the window frees the menus.
    QObject FContext;
    QMainWindow& FWindow;
    QMenuBar* FBar = nullptr;
    std::vector<QMenu*> FMenus;
    std::vector<QToolBar*> FToolbars;
    std::map<QAction*, Callbacks> FCallbacks;
    std::map<QWidget*, QAction*> FHovered;
};

class DefaultThemeService final : public ThemeService {
public:
    QStringList ListThemeNames() const override { return {QStringLiteral("Default")}; }
    void SelectCurrentTheme(const QString& name) override
    {
        if (ListThemeNames().contains(name))
            FCurrent = name;
    }
    QString CurrentTheme() const override { return FCurrent; }

private:
    QString FCurrent = QStringLiteral("Default");
};

} // namespace

std::unique_ptr<MenuSurface> makeQtMenuSurface(QMainWindow& window)
{
    return std::make_unique<QtMenuSurface>(window);
}

std::unique_ptr<ThemeService> makeDefaultThemeService()
{
    return std::make_unique<DefaultThemeService>();
}

} // namespace editor

#include "editor/MenuSurface.h"

#include "platform/gui/Control.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/ImageList.h"
#include "themes/Nexus.h"
#include "themes/ThemeManager.h"
#include "themes/Themes.h"
#include "themes/ThemedPopup.h"
#include "themes/ThemedToolbar.h"
#include "toolbar/Dock.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"

#include <QWidget>

#include <map>
#include <vector>

namespace editor {

namespace {

using toolbar::TTBCustomItem;
using toolbar::TTBCustomToolbar;

class FrameworkMenuSurface final : public MenuSurface {
public:
    FrameworkMenuSurface(gui::Component& owner, QWidget& site) : FOwner(owner)
    {
        FImages.SetSize(16, 16);
        TBKSwitcher1 = new themes::TTBKSwitcher(&owner);
        TBKSwitcher1->SetName(QStringLiteral("TBKSwitcher1"));
        TBKSwitcher1->SetTheme(QStringLiteral("Default"));
        TBDock1 = new themes::TTBKDock(&owner, &site);
        TBDock1->SetName(QStringLiteral("TBDock1"));
        TBDock3 = new themes::TTBKDock(&owner, nullptr);
        TBDock3->SetName(QStringLiteral("TBDock3"));
        TBDock3->SetPosition(toolbar::dpLeft);
        TBDock3->SetParent(&site);
        TBDock4 = new themes::TTBKDock(&owner, nullptr);
        TBDock4->SetName(QStringLiteral("TBDock4"));
        TBDock4->SetPosition(toolbar::dpRight);
        TBDock4->SetParent(&site);
        FBar = newToolbar(QStringLiteral("TBToolbar1"), QString());
        FBar->SetMenuBar(true);
    }

    Item menuBar() override { return FBar; }

    Item addSubmenu(Item parent, const QString& name, const QString& caption, std::function<void()> onEnter) override
    {
        TTBCustomItem* container = containerOf(parent);
        if (!container)
            return nullptr;
        // The Skin menu is a plain submenu of plain items: classic inside every theme.
        TTBCustomItem* sub = name == QStringLiteral("skin1") ? static_cast<TTBCustomItem*>(new toolbar::TTBSubmenuItem(&FOwner))
                                                             : new themes::TTBKSubmenuItem(&FOwner);
        sub->SetName(name);
        sub->SetCaption(caption);
        sub->SetSubMenuImages(&FImages);
        if (onEnter)
            sub->OnPopup = [fn = std::move(onEnter)](TTBCustomItem*, bool) { gui::guarded(fn); };
        container->AppendItem(sub);
        return sub;
    }

    Item addPopup(const QString& name) override
    {
        auto* popup = new themes::TTBKPopupMenu(&FOwner);
        popup->SetName(name);
        popup->Items()->SetSubMenuImages(&FImages);
        return popup;
    }

    void attachPopup(Item popup, QWidget* target) override
    {
        if (!dynamic_cast<toolbar::TTBPopupMenu*>(popup) || !target)
            return;
        target->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(target, &QWidget::customContextMenuRequested, &FContext,
                         [this, popup, target](const QPoint& at) { popupAt(popup, target->mapToGlobal(at)); });
    }

    void popupAt(Item popup, const QPoint& globalPosition) override
    {
        if (auto* p = dynamic_cast<toolbar::TTBPopupMenu*>(popup))
            gui::guarded([&] { p->Popup(globalPosition.x(), globalPosition.y()); });
    }

    Item addToolbar(const QString& name, const QString& caption) override
    {
        TTBCustomToolbar* bar = newToolbar(name, caption);
        FToolbars.push_back(bar);
        return bar;
    }

    Item insertItem(Item parent, int index, const ItemSpec& spec) override
    {
        TTBCustomItem* container = containerOf(parent);
        if (!container)
            return nullptr;
        TTBCustomItem* item = plain(container) ? new TTBCustomItem(&FOwner) : new themes::TTBKItem(&FOwner);
        item->SetName(spec.name);
        item->SetCaption(spec.caption);
        item->SetHint(spec.hint);
        item->SetAutoCheck(spec.autoCheck);
        if (!spec.icon.isNull())
            item->SetImageIndex(FImages.Add(spec.icon.pixmap(16, 16).toImage()));
        FData[item] = spec.data;
        if (spec.onClick)
            item->OnClick = [fn = spec.onClick](TTBCustomItem*) { gui::guarded(fn); };
        if (spec.onSelect) {
            FSelect[item] = spec.onSelect;
            item->OnSelect = [fn = spec.onSelect](TTBCustomItem*, toolbar::TTBItemViewer* viewer, bool selecting) {
                const int index = selecting && viewer ? viewer->IndexInView() : -1;
                gui::guarded([&] { fn(index); });
            };
        }
        insertAt(container, index, item);
        return item;
    }

    Item insertSeparator(Item parent, int index) override
    {
        TTBCustomItem* container = containerOf(parent);
        if (!container)
            return nullptr;
        TTBCustomItem* item = plain(container) ? new toolbar::TTBSeparatorItem(&FOwner)
                                               : new themes::TTBKSeparatorItem(&FOwner);
        insertAt(container, index, item);
        return item;
    }

    void removeAt(Item parent, int index) override
    {
        TTBCustomItem* container = containerOf(parent);
        if (!container || index < 0 || index >= container->Count())
            return;
        TTBCustomItem* item = container->ItemAt(index);
        forget(item);
        item->Free();
    }

    int count(Item parent) const override
    {
        TTBCustomItem* container = containerOf(parent);
        return container ? container->Count() : 0;
    }

    Item itemAt(Item parent, int index) const override
    {
        TTBCustomItem* container = containerOf(parent);
        if (!container || index < 0 || index >= container->Count())
            return nullptr;
        return container->ItemAt(index);
    }

    QString captionAt(Item parent, int index) const override
    {
        auto* item = dynamic_cast<TTBCustomItem*>(itemAt(parent, index));
        return item ? item->Caption() : QString();
    }

    bool isSeparator(Item item) const override { return dynamic_cast<toolbar::TTBSeparatorItem*>(item) != nullptr; }

    void setChecked(Item item, bool on) override
    {
        if (auto* i = dynamic_cast<TTBCustomItem*>(item))
            i->SetChecked(on);
    }
    bool checked(Item item) const override
    {
        auto* i = dynamic_cast<TTBCustomItem*>(item);
        return i && i->Checked();
    }
    void setEnabled(Item item, bool on) override
    {
        if (auto* i = dynamic_cast<TTBCustomItem*>(item))
            i->SetEnabled(on);
        else if (auto* bar = dynamic_cast<TTBCustomToolbar*>(item))
            bar->setEnabled(on);
    }
    bool enabled(Item item) const override
    {
        if (auto* i = dynamic_cast<TTBCustomItem*>(item))
            return i->Enabled();
        if (auto* bar = dynamic_cast<TTBCustomToolbar*>(item))
            return bar->isEnabled();
        return false;
    }
    QVariant data(Item item) const override
    {
        const auto it = FData.find(dynamic_cast<TTBCustomItem*>(item));
        return it != FData.end() ? it->second : QVariant();
    }
    QString hint(Item item) const override
    {
        auto* i = dynamic_cast<TTBCustomItem*>(item);
        return i ? i->Hint() : QString();
    }

    void setAllEnabled(bool on) override
    {
        for (TTBCustomToolbar* bar : bars()) {
            if (!on && (bar->View()->State & toolbar::vsTracking))
                bar->View()->CancelMode();
            bar->setEnabled(on);
        }
    }

    Item find(const QString& name) const override
    {
        if (name.isEmpty())
            return nullptr;
        return FOwner.FindComponent(name);
    }

    void click(Item item) override
    {
        auto* i = dynamic_cast<TTBCustomItem*>(item);
        if (i && i->Enabled() && !isSeparator(i))
            i->ItemClick();
    }

    void hover(Item item) override
    {
        auto* i = dynamic_cast<TTBCustomItem*>(item);
        if (!i)
            return;
        // A menu remembers one hovered item: the one left gets a deselect first.
        TTBCustomItem* parent = i->Parent();
        TTBCustomItem*& last = FHovered[parent];
        if (last && last != i) {
            const auto it = FSelect.find(last);
            if (it != FSelect.end()) {
                auto fn = it->second;
                gui::guarded([&] { fn(-1); });
            }
        }
        last = i;
        const auto it = FSelect.find(i);
        if (it == FSelect.end())
            return;
        const int index = parent ? parent->IndexOfItem(i) : -1;
        auto fn = it->second;
        gui::guarded([&] { fn(index); });
    }

    void enter(Item submenu) override
    {
        if (auto* i = dynamic_cast<TTBCustomItem*>(submenu))
            i->FirePopup(i, false);
    }

private:
    TTBCustomToolbar* newToolbar(const QString& name, const QString& caption)
    {
        auto* bar = new themes::TTBKToolbar(&FOwner);
        bar->SetName(name);
        bar->SetCaption(caption);
        bar->SetCloseButton(false);
        bar->SetImages(&FImages);
        // Items come in display order, so the chevron takes the last ones first.
        bar->SetChevronPriorityForNewItems(toolbar::tbcpLowest);
        bar->SetDockRow(FNextRow++);
        bar->SetParent(TBDock1);
        return bar;
    }
    std::vector<TTBCustomToolbar*> bars() const
    {
        std::vector<TTBCustomToolbar*> all{FBar};
        all.insert(all.end(), FToolbars.begin(), FToolbars.end());
        return all;
    }
    // Children of a plain submenu are plain too.
    static bool plain(const TTBCustomItem* container)
    {
        return dynamic_cast<const toolbar::TTBSubmenuItem*>(container) != nullptr;
    }
    static TTBCustomItem* containerOf(Item parent)
    {
        if (auto* bar = dynamic_cast<TTBCustomToolbar*>(parent))
            return bar->Items();
        if (auto* popup = dynamic_cast<toolbar::TTBPopupMenu*>(parent))
            return popup->Items();
        return dynamic_cast<TTBCustomItem*>(parent);
    }
    static void insertAt(TTBCustomItem* container, int index, TTBCustomItem* item)
    {
        if (index < 0 || index > container->Count())
            container->AppendItem(item);
        else
            container->InsertItem(index, item);
    }
    void forget(TTBCustomItem* item)
    {
        FData.erase(item);
        FSelect.erase(item);
        for (auto& [parent, last] : FHovered)
            if (last == item)
                last = nullptr;
        for (int i = 0; i < item->Count(); ++i)
            forget(item->ItemAt(i));
    }

    gui::Component& FOwner;
    QObject FContext;
    gui::ImageList FImages;
    themes::TTBKSwitcher* TBKSwitcher1 = nullptr;
    toolbar::TTBDock* TBDock1 = nullptr;
    toolbar::TTBDock* TBDock3 = nullptr;
    toolbar::TTBDock* TBDock4 = nullptr;
    TTBCustomToolbar* FBar = nullptr;
    std::vector<TTBCustomToolbar*> FToolbars;
    int FNextRow = 0;
    std::map<TTBCustomItem*, QVariant> FData;
    std::map<TTBCustomItem*, std::function<void(int)>> FSelect;
    std::map<TTBCustomItem*, TTBCustomItem*> FHovered;
};

class RegisteredThemes final : public ThemeService {
public:
    QStringList ListThemeNames() const override
    {
        QStringList names;
        themes::ListThemeNames(names);
        return names;
    }
    void SelectCurrentTheme(const QString& name) override { themes::SelectCurrentTheme(name); }
    QString CurrentTheme() const override { return themes::CurrentThemeName(); }
};

} // namespace

std::unique_ptr<MenuSurface> makeMenuSurface(gui::Component& owner, QWidget& site)
{
    return std::make_unique<FrameworkMenuSurface>(owner, site);
}

std::unique_ptr<ThemeService> makeThemeService()
{
    return std::make_unique<RegisteredThemes>();
}

ThemeLayer::ThemeLayer() : FStarted(themes::Nexus == nullptr)
{
    if (FStarted)
        themes::initialize();
}

ThemeLayer::~ThemeLayer()
{
    if (FStarted)
        themes::shutdown();
}

} // namespace editor

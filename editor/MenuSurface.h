#pragma once
// What the editor's command layer needs of menus and toolbars, and nothing more: the
// command layer builds and changes its menus only through this, so the menu backend can be
// swapped without touching a handler. Indexes count separators. GUI thread only.
#include "platform/gui/Component.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QPoint;
class QObject;
class QWidget;

namespace editor {

class MenuSurface {
public:
    // An item, separator, submenu, popup, toolbar or the menu bar; owned by the surface's owner.
    using Item = gui::Component*;

    struct ItemSpec {
        QString name;       // objectName, for finding it again
        QString caption;    // '&' marks a mnemonic; "&&" is a literal '&'
        QString hint;
        QIcon icon;
        bool checkable = false;
        bool autoCheck = false;     // toggles its own check mark before onClick runs
        QVariant data;              // what the owner keeps with the item (a recent entry's path)
        std::function<void()> onClick;
        std::function<void(int indexInView)> onSelect; // -1 when deselected
    };

    virtual ~MenuSurface() = default;

    virtual Item menuBar() = 0;
    // A submenu appended to parent (the menu bar or a submenu); onEnter runs as it opens.
    virtual Item addSubmenu(Item parent, const QString& name, const QString& caption,
                            std::function<void()> onEnter = {}) = 0;
    // A popup menu not shown in the bar; attachPopup shows it on target's context request.
    virtual Item addPopup(const QString& name) = 0;
    virtual void attachPopup(Item popup, QWidget* target) = 0;
    // Shows a popup at a global position.
    virtual void popupAt(Item popup, const QPoint& globalPosition) = 0;
    // A toolbar in the top dock, below those added before.
    virtual Item addToolbar(const QString& name, const QString& caption) = 0;

    // index -1 appends.
    virtual Item insertItem(Item parent, int index, const ItemSpec& spec) = 0;
    virtual Item insertSeparator(Item parent, int index) = 0;
    // Removes and frees the item at index.
    virtual void removeAt(Item parent, int index) = 0;
    virtual int count(Item parent) const = 0;
    virtual Item itemAt(Item parent, int index) const = 0;
    virtual QString captionAt(Item parent, int index) const = 0;
    virtual bool isSeparator(Item item) const = 0;

    virtual void setChecked(Item item, bool on) = 0;
    virtual bool checked(Item item) const = 0;
    virtual void setEnabled(Item item, bool on) = 0;
    virtual bool enabled(Item item) const = 0;
    virtual QVariant data(Item item) const = 0;
    virtual QString hint(Item item) const = 0;

    // Every menu and toolbar on or off at once (long operations).
    virtual void setAllEnabled(bool on) = 0;
    // The item of that name, or null.
    virtual Item find(const QString& name) const = 0;
    // As a user's click: toggles a self-checking item, then runs its click.
    virtual void click(Item item) = 0;
    // As the pointer entering or leaving an item of an open menu.
    virtual void hover(Item item) = 0;
    // As a user opening a submenu.
    virtual void enter(Item submenu) = 0;
};

// The menu bar, popups and toolbars on the menu and toolbar framework: a dock at the top of
// site holding the menu bar and the toolbars (a row each), empty docks on its left and right,
// everything owned by owner. The rest of site is the form's client area.
std::unique_ptr<MenuSurface> makeMenuSurface(gui::Component& owner, QWidget& site);

// Themes the menus and toolbars can take. Names in registration order.
class ThemeService {
public:
    virtual ~ThemeService() = default;
    virtual QStringList ListThemeNames() const = 0;
    virtual void SelectCurrentTheme(const QString& name) = 0;
    virtual QString CurrentTheme() const = 0;
};

// The registered themes, switched through the theme layer.
std::unique_ptr<ThemeService> makeThemeService();

// The theme layer for a window's menus and bars, started here unless the program already
// started it (then left to the program). Outlives the windows that use it.
class ThemeLayer final {
public:
    ThemeLayer();
    ~ThemeLayer();
    ThemeLayer(const ThemeLayer&) = delete;
    ThemeLayer& operator=(const ThemeLayer&) = delete;

private:
    bool FStarted = false;
};

} // namespace editor

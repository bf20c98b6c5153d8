#pragma once
// The keys a form's menu bar and toolbars answer wherever the focus is.
//
// The keyboard-menu command: Alt with a character, a tap on Alt alone (pressed and released
// with no other key or click between, outside a menu loop) and F10 become KeyMenu(char) (0 for
// the tap and F10), sent to the active form's menu-event targets (menu bars, and docks holding
// them), depth first among its shown and enabled widgets; the first that answers ends it.
//
// Shortcut processing: toolbars that process shortcuts for their form are listed; a key goes
// first to the active form's toolbars, then to the main form's.
//
// Both are application hooks (gui::AppHooks), shortcuts first. GUI thread only.
#include "platform/gui/core/Keys.h"

#include <QChar>

class QWidget;

namespace toolbar {

class IMenuEventsTarget {
public:
    virtual ~IMenuEventsTarget() = default;
    // Whether it takes menu events now.
    virtual bool MenuEvents() const = 0;
    // True when the command was taken.
    virtual bool KeyMenu(QChar key) = 0;
};

class IShortCutToolbar {
public:
    virtual ~IShortCutToolbar() = default;
    // The form the toolbar works for (also while it floats).
    virtual QWidget* ShortCutForm() const = 0;
    // True when the key ran an item.
    virtual bool TryShortCut(gui::TShortCut shortCut) = 0;
};

// The key-menu hook lives while any user holds it (initialize() holds one).
void AddKeyMenuUser();
void RemoveKeyMenuUser();
// Sends the command to the form's targets; true when one took it.
bool SendKeyMenu(QWidget* form, QChar key);

void AddShortCutToolbar(IShortCutToolbar* toolbar);
void RemoveShortCutToolbar(IShortCutToolbar* toolbar);
bool ShortCutHookInstalled();
// The form tried after the active one (none: only the active form).
void SetMainForm(QWidget* form);
QWidget* MainForm();
// The key as the shortcut hook sees it: the active form's toolbars, then the main form's.
bool ProcessAppShortCut(gui::TShortCut shortCut);

} // namespace toolbar

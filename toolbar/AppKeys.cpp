#include "toolbar/AppKeys.h"

#include "platform/gui/AppHooks.h"
#include "platform/gui/ModalLoop.h"
#include "toolbar/Dock.h"
#include "toolbar/Popup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace toolbar {
namespace {

QPointer<QWidget> g_mainForm;
std::vector<IShortCutToolbar*> g_shortCutToolbars;
std::unique_ptr<gui::AppHooks::Handle> g_shortCutHook;
std::unique_ptr<gui::AppHooks::Handle> g_keyMenuHook;
int g_keyMenuUsers = 0;
bool g_altArmed = false;

// A key event reaches the application's filter once per widget it propagates to; only its
// first stop, the focus widget (or the window when nothing has the focus), counts.
bool firstStop(QObject* receiver)
{
    if (!receiver->isWidgetType())
        return false;
    QWidget* focus = QApplication::focusWidget();
    return focus ? receiver == focus : static_cast<QWidget*>(receiver)->isWindow();
}

QWidget* activeForm()
{
    QWidget* w = QApplication::activeWindow();
    return w && !IsPopupWindow(w) ? w : nullptr;
}

// A form counts as enabled while no modal window blocks it.
bool formEnabled(QWidget* form)
{
    if (!form || !form->isEnabled())
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal->window() == form->window();
}

bool isModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

gui::TShortCut shortCutOf(const QKeyEvent* e)
{
    const int vk = gui::vkFromQtKey(e->key());
    if (!vk)
        return 0;
    const Qt::KeyboardModifiers m = e->modifiers();
    return gui::ShortCut(vk, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
}

bool tryForm(QWidget* form, gui::TShortCut sc)
{
    if (!formEnabled(form))
        return false;
    // A handler may add or remove toolbars.
    const std::vector<IShortCutToolbar*> list = g_shortCutToolbars;
    for (IShortCutToolbar* t : list) {
        if (std::find(g_shortCutToolbars.begin(), g_shortCutToolbars.end(), t) == g_shortCutToolbars.end())
            continue;
        if (t->ShortCutForm() == form && t->TryShortCut(sc))
            return true;
    }
    return false;
}

bool shortCutHook(QObject* receiver, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !firstStop(receiver))
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (isModifier(ke->key()))
        return false;
    if (!ProcessAppShortCut(shortCutOf(ke)))
        return false;
    // The key never reaches the keyboard-menu hook; it still ends an Alt tap.
    g_altArmed = false;
    return true;
}

bool sendTo(QWidget* w, QChar key)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    if (auto* t = dynamic_cast<IMenuEventsTarget*>(w); t && t->MenuEvents() && t->KeyMenu(key))
        return true;
    // A dock passes the command on to its menu bars that float.
    if (auto* dock = dynamic_cast<TTBDock*>(w); dock && dock->ForwardMenuKey(WM_SYSCOMMAND, SC_KEYMENU, key.unicode()))
        return true;
    for (QObject* child : w->children())
        if (child->isWidgetType() && !static_cast<QWidget*>(child)->isWindow()
            && sendTo(static_cast<QWidget*>(child), key))
            return true;
    return false;
}

QChar characterOf(const QKeyEvent* e)
{
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0) >= QChar(' '))
        return text.at(0).toLower();
    const int k = e->key();
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return QChar(k).toLower();
    if (k == Qt::Key_Minus)
        return QChar('-');
    if (k == Qt::Key_Space)
        return QChar(' ');
    return {};
}

bool keyMenuHook(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::FocusOut
        || type == QEvent::ApplicationDeactivate) {
        g_altArmed = false;
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !firstStop(receiver))
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    if (gui::ModalLoop::RunningCount() > 0) {
        g_altArmed = false;
        return false;
    }
    const Qt::KeyboardModifiers mods = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (type == QEvent::KeyPress) {
        if (ke->key() == Qt::Key_Alt) {
            g_altArmed = !ke->isAutoRepeat() ? (mods & ~Qt::AltModifier) == 0 : g_altArmed;
            return false;
        }
        g_altArmed = false;
        if (ke->key() == Qt::Key_F10 && mods == 0)
            return SendKeyMenu(activeForm(), QChar());
        if ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !isModifier(ke->key())) {
            const QChar c = characterOf(ke);
            if (!c.isNull() && c != QChar(' '))
                return SendKeyMenu(activeForm(), c);
        }
        return false;
    }
    // Release.
    if (ke->key() == Qt::Key_Alt && !ke->isAutoRepeat()) {
        const bool tap = g_altArmed;
        g_altArmed = false;
        if (tap)
            return SendKeyMenu(activeForm(), QChar());
    }
    return false;
}

} // namespace

void AddKeyMenuUser()
{
    if (g_keyMenuUsers++ == 0)
        g_keyMenuHook = std::make_unique<gui::AppHooks::Handle>(gui::AppHooks::instance().addHook(&keyMenuHook));
}

void RemoveKeyMenuUser()
{
    if (g_keyMenuUsers > 0 && --g_keyMenuUsers == 0) {
        g_keyMenuHook.reset();
        g_altArmed = false;
    }
}

bool SendKeyMenu(QWidget* form, QChar key)
{
    if (!form || !form->isVisible() || !formEnabled(form))
        return false;
    return sendTo(form, key);
}

void AddShortCutToolbar(IShortCutToolbar* toolbar)
{
    if (std::find(g_shortCutToolbars.begin(), g_shortCutToolbars.end(), toolbar) != g_shortCutToolbars.end())
        return;
    g_shortCutToolbars.push_back(toolbar);
    if (!g_shortCutHook) {
        g_shortCutHook = std::make_unique<gui::AppHooks::Handle>(gui::AppHooks::instance().addHook(&shortCutHook));
        // Shortcuts come before the keyboard menu: an item's Alt shortcut wins over an accelerator.
        if (g_keyMenuHook)
            g_keyMenuHook = std::make_unique<gui::AppHooks::Handle>(gui::AppHooks::instance().addHook(&keyMenuHook));
    }
}

void RemoveShortCutToolbar(IShortCutToolbar* toolbar)
{
    g_shortCutToolbars.erase(std::remove(g_shortCutToolbars.begin(), g_shortCutToolbars.end(), toolbar),
                             g_shortCutToolbars.end());
    if (g_shortCutToolbars.empty())
        g_shortCutHook.reset();
}

bool ShortCutHookInstalled() { return g_shortCutHook != nullptr; }

void SetMainForm(QWidget* form) { g_mainForm = form; }

QWidget* MainForm() { return g_mainForm; }

bool ProcessAppShortCut(gui::TShortCut sc)
{
    if (!sc)
        return false;
    QWidget* form = activeForm();
    if (form && tryForm(form, sc))
        return true;
    QWidget* main = g_mainForm;
    return main && main != form && tryForm(main, sc);
}

} // namespace toolbar

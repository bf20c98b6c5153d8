#include "toolbar/Toolbar.h"

#include "platform/gui/AppHooks.h"
#include "platform/gui/SystemSettings.h"
#include "toolbar/AppKeys.h"
#include "toolbar/Common.h"
#include "toolbar/Hooks.h"
#include "toolbar/Item.h"
#include "toolbar/View.h"

#include <QCoreApplication>
#include <QEvent>

namespace toolbar {
namespace {
QFont* g_toolbarFont = nullptr;
gui::AppHooks::Handle* g_fontWatch = nullptr;
bool g_keyMenu = false;
} // namespace

QFont ToolbarFont()
{
    return g_toolbarFont ? *g_toolbarFont : gui::systemSettings().MenuFont;
}

void RefreshToolbarFont()
{
    ClearTextMeasures();
    if (g_toolbarFont)
        *g_toolbarFont = gui::systemSettings().MenuFont;
}

void initialize()
{
    if (!g_toolbarFont)
        g_toolbarFont = new QFont(gui::systemSettings().MenuFont);
    if (!g_fontWatch && QCoreApplication::instance())
        g_fontWatch = new gui::AppHooks::Handle(gui::AppHooks::instance().addHook([](QObject* receiver, QEvent* event) {
            if (event->type() == QEvent::ApplicationFontChange && receiver == QCoreApplication::instance())
                RefreshToolbarFont();
            return false;
        }));
    if (!g_keyMenu && QCoreApplication::instance()) {
        AddKeyMenuUser();
        g_keyMenu = true;
    }
}

void shutdown()
{
    delete g_fontWatch;
    g_fontWatch = nullptr;
    if (g_keyMenu) {
        RemoveKeyMenuUser();
        g_keyMenu = false;
    }
    delete g_toolbarFont;
    g_toolbarFont = nullptr;
    DestroyDeferredClickReceiver();
    UninstallHooks();
    ClearTextMeasures();
}

} // namespace toolbar

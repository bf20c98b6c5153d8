// tarnix: the sound editor.
#include "dragdrop/core/Initialize.h"
#include "editor/Application.h"
#include "editor/frmabout.h"
#include "platform/gui/Control.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/core/Messages.h"
#include "png/PNG.h"
#include "themes/Themes.h"
#include "toolbar/Toolbar.h"

#include <QApplication>

int main(int argc, char** argv)
{
    gui::Application::prepare(argc, argv);
    gui::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnix"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARNIX_VERSION));
    gui::setApplicationTitle(QStringLiteral("Miravel Editor XP"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnix"));
    gui::SingleInstance instance(QStringLiteral("TARNIX"), QStringLiteral("tarnix"));
    if (!instance.tryLock())
        return 0;  // a copy runs already: end at once, the command line dropped
    gui::reserveMessages();
    gui::installErrorBox();
    // PNG pictures (the about box's) load through the picture system while the program runs.
    struct PngPictures {
        PngPictures() { png::initialize(); }
        ~PngPictures() { png::shutdown(); }
    } pngPictures;
    struct DragDropUnits {
        DragDropUnits() { dragdrop::initialize(); }
        ~DragDropUnits() { dragdrop::shutdown(); }
    } dragDropUnits;
    // Menus and bars: the toolbar font, deferred clicks and the keyboard-menu keys.
    struct ToolbarUnits {
        ToolbarUnits() { toolbar::initialize(); }
        ~ToolbarUnits() { toolbar::shutdown(); }
    } toolbarUnits;
    // The theme manager and the current theme ("Default") live while the forms do.
    struct ThemeUnits {
        ThemeUnits() { themes::initialize(); }
        ~ThemeUnits() { themes::shutdown(); }
    } themeUnits;
    // F1 in a menu opens the help; the pages have no per-item topics.
    gui::setHelpContextHandler([](int) {
        editor::ShowHelp(QApplication::activeWindow());
    });
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    editor::Application editor(args);
    if (!editor.Start())
        return 0;
    return app.exec();
}

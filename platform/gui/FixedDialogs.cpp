#include "platform/gui/FixedDialogs.h"

#include "platform/gui/AppHooks.h"
#include "platform/gui/Platform.h"
#include "platform/gui/x11/X11.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace gui {

bool isFixedSizeDialog(const QWidget& window)
{
    const Qt::WindowType type = window.windowType();
    if (!window.isWindow() || (type != Qt::Dialog && type != Qt::Tool) || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    // A message box fixes its size to its text only as it shows, after this is asked.
    return window.minimumSize() == window.maximumSize() || window.inherits("QMessageBox");
}

void askForCloseButtonOnly(QWidget* window)
{
    if (!Platform::isX11() || !window->windowHandle() || x11::windowManagerName() != QLatin1String("Openbox"))
        return;
    const QByteArray own = window->windowType() == Qt::Tool ? "UTILITY" : "DIALOG";
    x11::setWindowTypes(window->windowHandle()->winId(), {"TOOLBAR", own});
}

void closeButtonOnlyOnFixedDialogs()
{
    // The hook lives as long as the application object.
    struct Holder final : QObject {
        using QObject::QObject;
        AppHooks::Handle hook;
    };
    auto* holder = new Holder(qApp);
    holder->hook = AppHooks::instance().addHook([](QObject* receiver, QEvent* event) {
        // The show event comes before the window is mapped, when the window manager looks.
        if (event->type() == QEvent::Show && receiver->isWidgetType()) {
            auto* window = static_cast<QWidget*>(receiver);
            if (isFixedSizeDialog(*window))
                askForCloseButtonOnly(window);
        }
        return false;
    });
}

} // namespace gui

#include "platform/gui/WindowStacking.h"

#include "platform/gui/Platform.h"
#include "platform/gui/x11/X11.h"

#include <QWidget>
#include <QWindow>

namespace gui {

bool stackWindowBelow(QWidget* window, QWidget* above)
{
    if (!window || !above || !Platform::isX11())
        return false;
    // The native window's own id: a widget's winId() can name an X window Qt already replaced.
    window->winId();
    above->winId();
    QWindow* lower = window->windowHandle();
    QWindow* upper = above->windowHandle();
    return lower && upper && x11::stackBelow(lower->winId(), upper->winId());
}

} // namespace gui

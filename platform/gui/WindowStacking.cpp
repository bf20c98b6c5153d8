#include "platform/gui/WindowStacking.h"

#include "platform/gui/Platform.h"
#include "platform/gui/x11/X11.h"

#include <QWidget>

namespace gui {

bool stackWindowBelow(QWidget* window, QWidget* above)
{
    if (!window || !above || !Platform::isX11())
        return false;
    return x11::stackBelow(window->winId(), above->winId());
}

} // namespace gui

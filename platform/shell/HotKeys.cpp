#include "platform/shell/HotKeys.h"

#include "platform/gui/Platform.h"
#include "platform/gui/core/Keys.h"
#include "platform/gui/x11/X11.h"

namespace shell {

HotKeys::HotKeys(QObject* parent) : QObject(parent)
{
    if (gui::Platform::hasGlobalKeyGrabs()) {
        FGrabber = new gui::x11::KeyGrabber(this);
        connect(FGrabber, &gui::x11::KeyGrabber::activated, this, &HotKeys::hotKey);
    }
}

HotKeys::~HotKeys() = default;

bool HotKeys::RegisterHotKey(int id, unsigned modifiers, int vk)
{
    UnregisterHotKey(id);
    const bool ok = FGrabber && FGrabber->grab(id, gui::keysymFromVk(vk), modifiers);
    if (ok)
        FRegistered[id] = true;
    return ok;
}

bool HotKeys::UnregisterHotKey(int id)
{
    const auto it = FRegistered.find(id);
    if (it == FRegistered.end())
        return false;
    if (FGrabber)
        FGrabber->ungrab(id);
    FRegistered.erase(it);
    return true;
}

bool HotKeys::isRegistered(int id) const
{
    return FRegistered.count(id) != 0;
}

} // namespace shell

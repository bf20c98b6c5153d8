#pragma once
// System-wide hot keys. A combination that another program holds, or a session that offers
// no global grabs (Wayland), is simply not registered.
#include <QObject>
#include <QPointer>

#include <map>

namespace gui::x11 {
class KeyGrabber;
}

namespace shell {

class HotKeys final : public QObject {
    Q_OBJECT
public:
    explicit HotKeys(QObject* parent = nullptr);
    ~HotKeys() override;

    // modifiers: 1 Alt, 2 Ctrl, 4 Shift (the hot-key modifier bits); vk: a virtual-key code.
    bool RegisterHotKey(int id, unsigned modifiers, int vk);
    bool UnregisterHotKey(int id);
    bool isRegistered(int id) const;

signals:
    // The key of id was pressed (once per press; auto-repeat is dropped).
    void hotKey(int id);

private:
    gui::x11::KeyGrabber* FGrabber = nullptr;  // child of this
    std::map<int, bool> FRegistered;
};

} // namespace shell

#pragma once
// A small action of our own: the properties an item copies from it, an execute handler,
// and the links that hear about its changes.
#include "platform/gui/Component.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Keys.h"

#include <QString>

#include <functional>
#include <vector>

namespace toolbar {

class TTBAction final : public gui::Component {
public:
    explicit TTBAction(gui::Component* AOwner = nullptr) : gui::Component(AOwner, nullptr) {}
    ~TTBAction() override;

    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool v) { set(FAutoCheck, v); }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& v) { set(FCaption, v); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool v) { set(FChecked, v); }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v) { set(FEnabled, v); }
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int v) { set(FHelpContext, v); }
    QString Hint() const { return FHint; }
    void SetHint(const QString& v) { set(FHint, v); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v) { set(FImageIndex, v); }
    gui::TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(gui::TShortCut v) { set(FShortCut, v); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { set(FVisible, v); }

    gui::Event<gui::Component*> OnExecute;
    // Runs OnExecute; false when it has none.
    bool Execute();

    // Change listeners (item action links).
    using Listener = std::function<void(TTBAction*)>;
    int addListener(Listener l);
    void removeListener(int id);

private:
    template <typename T>
    void set(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        changed();
    }
    void changed();

    bool FAutoCheck = false;
    QString FCaption;
    bool FChecked = false;
    bool FEnabled = true;
    int FHelpContext = 0;
    QString FHint;
    int FImageIndex = -1;
    gui::TShortCut FShortCut = 0;
    bool FVisible = true;
    std::vector<std::pair<int, Listener>> FListeners;
    int FNextId = 1;
};

} // namespace toolbar

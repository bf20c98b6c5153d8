#pragma once
// The current theme and the switch between themes: the nexus holds the current theme and
// relays the theme manager's notices to the registered toolbars, docks and switchers as
// WM_THEME_CHANGED; TTBKSwitcher is the component face of the switch; TTBKMenuAnimation
// chooses how popups open. GUI thread only.
#include "platform/gui/Component.h"
#include "platform/gui/core/Event.h"
#include "themes/Theme.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

namespace themes {

class TTBKNexus final : public MessageTarget {
public:
    // Acquires the named theme as the current one and listens to the theme manager.
    explicit TTBKNexus(const QString& ThemeName);
    ~TTBKNexus() override;

    void Dispatch(gui::MessageEvent& Message) override;
    void AddNotify(QObject* Object);
    void RemoveNotify(QObject* Object);
    int NotifyCount() const { return int(FList.size()); }
    // One record to every listed object in list order; objects removed meanwhile are skipped.
    void Broadcast(int Msg, std::intptr_t WParam, std::intptr_t LParam);

    TTBKTheme* Theme() const { return FTheme; }
    bool Select(const QString& Name);

private:
    std::vector<QObject*> FList;
    TTBKTheme* FTheme = nullptr;
};

// Created by themes::initialize(), freed by shutdown().
inline TTBKNexus* Nexus = nullptr;

// The theme every themed class paints through; never null between initialize and shutdown.
TTBKTheme* CurrentTheme();
QString CurrentThemeName();
// False for an unknown name; otherwise the current theme is released, the named one acquired
// and WM_THEME_CHANGED goes out with 1, 2, 3 (LParam 1). Reselecting rebuilds the theme.
bool SelectCurrentTheme(const QString& Name);
void AddNexusNotify(QObject* Object);
void RemoveNexusNotify(QObject* Object);

enum TFlatMenuStyle : std::uint8_t { fmsAuto, fmsEnable, fmsDisable };

class TTBKSwitcher final : public QObject, public gui::Component {
public:
    explicit TTBKSwitcher(gui::Component* AOwner = nullptr, QObject* parent = nullptr);
    ~TTBKSwitcher() override;

    QString Theme() const;
    void SetTheme(const QString& Value);
    bool EnableXPStyles() const;
    void SetEnableXPStyles(bool Value);
    TFlatMenuStyle FlatMenuStyle() const;
    void SetFlatMenuStyle(TFlatMenuStyle Value);

    gui::Event<TTBKSwitcher*> OnThemeChange;

    static int LivingCount();

protected:
    bool event(QEvent* e) override;
};

// Popup open styles: 0 none, 1 unfold, 2 slide, 3 fade.
class TTBKMenuAnimation final {
public:
    // Types: 0 none, 1 follow the system, 2 random, 3 unfold, 4 slide, 5 fade.
    explicit TTBKMenuAnimation(int RequestedType);
    int AnimationType() const { return FType; }
    int ChooseStyle() const;

private:
    int FType = 0;
};

inline TTBKMenuAnimation* MenuAnimation = nullptr;

} // namespace themes

#pragma once
// The registry of theme classes by name with shared, counted instances, and the theme
// manager: it watches the display and the application's activation and tells the themes (and
// the nexus) through WM_THEME_NOTICE. GUI thread only.
#include "themes/Theme.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace themes {

// The virtual constructor of a registered class.
using TTBKThemeClass = std::unique_ptr<TTBKTheme> (*)(const QString& Name);

template <class T>
TTBKThemeClass ThemeClassOf()
{
    return [](const QString& Name) -> std::unique_ptr<TTBKTheme> { return std::make_unique<T>(Name); };
}

// Raises "Cannot register theme" or "Theme %s is already registered" (names compare without
// regard to letter case; longer than 255 characters they are cut).
void AddThemeClass(const QString& Name, TTBKThemeClass ThemeClass);
int IndexOfTheme(const QString& Name);
bool ThemeExists(const QString& Name);
void ListThemeNames(QStringList& List);
// The shared instance, created on the first acquisition; raises "Unknown theme <name>".
TTBKTheme* AcquireTheme(const QString& Name);
// One reference less; at zero the instance is freed and Theme cleared, else Theme stays.
// Raises "Cannot release theme" (no entry holds it) or "Cannot release theme <name>".
void ReleaseTheme(TTBKTheme*& Theme);
// Registered classes and their holders, for tests: empties the registry (instances freed).
void ClearThemeRegistry();
int ThemeReferences(const QString& Name);

// Read by all themes; set by RefreshSystemState.
inline bool VisualStylesInUse = false; // no visual-style library here: always false
inline bool LowColorDisplay = false;
inline bool WhiteButtonFace = false;
inline bool SimpleDrawing = false;
inline bool FlatMenusInEffect = false;
inline TColor MenuBackColor = gui::clMenu;
inline TColor MenuTextColor = gui::clMenuText;
inline TColor ThemedBarColor = gui::clBtnFace;
inline TColor ThemedBarTextColor = gui::clBtnText;
inline TColor HotLightColor = gui::clHotLight;

// Tests decide whether the display counts as low-colour (none: the screen's depth below 12).
void SetLowColorDisplayOverride(std::optional<bool> LowColor);

enum FlatMenuMode : int { fmFollowSystem = 0, fmNeverFlat = 1, fmAlwaysFlat = 2 };

class TTBKThemeManager final : public QObject {
public:
    TTBKThemeManager();
    ~TTBKThemeManager() override;

    bool EnableVisualStyles = true;
    int FlatMenuStyle = fmFollowSystem;

    void AddThemeNotify(MessageTarget* Object);
    void RemoveThemeNotify(MessageTarget* Object);
    int NotifyCount() const { return int(FNotifyList.size()); }

    // One record to every listed object in list order; objects removed while it runs are
    // skipped. Answers the Result the last object left (0 for an empty list).
    std::intptr_t Broadcast(int Msg, std::intptr_t WParam, std::intptr_t LParam);
    // Notices 1, 2, 3, each to all objects before the next.
    void NotifyChange();
    void RefreshSystemState();

    // What the hidden window of the original heard: a display change, and the activation.
    void DisplayChanged();
    void ApplicationActivated(bool Active);

private:
    void watchScreen(class QScreen* screen);

    std::vector<MessageTarget*> FNotifyList;
    bool FActive = false;
};

// Created by themes::initialize(), freed by shutdown().
inline TTBKThemeManager* ThemeManager = nullptr;

// Kind 1: the flat-menu mode; kind 2: 0 enables visual styles, anything else disables them.
void SetThemeSystemParam(int Kind, int Value);
int GetThemeSystemParam(int Kind);

} // namespace themes

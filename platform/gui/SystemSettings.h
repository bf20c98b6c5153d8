#pragma once
// The desktop settings the menu and toolbar code asks the system for. Like the classic
// colour table they are fixed values, so menus look and behave the same on every desktop;
// only the wheel lines follow Qt's style hints. Tests put a fake in place.
#include <QFont>
#include <QString>

#include <optional>

namespace gui {

struct SystemSettings {
    // The stored "MenuShowDelay" text; none when the value is missing.
    std::optional<QString> MenuShowDelay = QStringLiteral("400");
    bool MenuAnimation = true;
    bool MenuFade = true;
    bool FlatMenus = false;
    bool KeyboardCues = true;   // accelerators always underlined
    bool GradientCaptions = true;
    bool HintShortCuts = true;  // hints end in the item's shortcut
    int MenuDropAlignment = 0;  // 0: menus open to the right of their item's left edge
    int MenuCheckWidth = 13;    // SM_CXMENUCHECK
    int SmallCaptionHeight = 16;
    int FrameWidth = 4, FrameHeight = 4;        // SM_CXFRAME, SM_CYFRAME
    int DlgFrameWidth = 3, DlgFrameHeight = 3;  // SM_CXDLGFRAME, SM_CYDLGFRAME
    // Lines one wheel notch scrolls; none: Qt's style hints.
    std::optional<int> WheelScrollLines;
    QFont MenuFont;

    int wheelScrollLines() const;
};

// The settings in effect (the fixed defaults unless a fake is installed).
const SystemSettings& systemSettings();

// Puts its settings in place for its lifetime (tests); starts as the defaults.
class FakeSystemSettings final {
public:
    FakeSystemSettings();
    ~FakeSystemSettings();
    FakeSystemSettings(const FakeSystemSettings&) = delete;
    FakeSystemSettings& operator=(const FakeSystemSettings&) = delete;
    SystemSettings* operator->() { return &FSettings; }
    SystemSettings& operator*() { return FSettings; }

private:
    SystemSettings FSettings;
    const SystemSettings* FPrevious;
};

} // namespace gui

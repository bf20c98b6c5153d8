#include "themes/ThemeManager.h"

#include "platform/gui/SystemSettings.h"
#include "platform/gui/core/Result.h"
#include "themes/Glyphs.h"
#include "themes/core/Brushed.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cassert>

namespace themes {

void TTBKTheme::MarginsFor(int MarginId, EdgeMargins& Margins)
{
    Margins = MarginId >= 1 && MarginId <= 3 ? Table.Margins[std::size_t(MarginId - 1)] : EdgeMargins{};
}

TColor TTBKTheme::ViewBackColor(std::uint32_t ViewKind)
{
    const ViewFaces f = Faces();
    if (IsViewKind(ViewKind, vkMenuBar))
        return f.MenuBar;
    if (IsViewKind(ViewKind, vkAnyToolbar))
        return f.Toolbar;
    if (IsViewKind(ViewKind, vkAnyPopup)) {
        if (IsViewKind(ViewKind, vkPopupMenu))
            return f.PopupMenu;
        if (IsViewKind(ViewKind, vkControlHost))
            return f.ControlHost;
        if (IsViewKind(ViewKind, vkToolBoxPopup))
            return f.ToolBoxPopup;
        if (IsViewKind(ViewKind, vkChevronPopup))
            return f.ChevronPopup;
        return f.OtherPopup;
    }
    if (IsViewKind(ViewKind, vkDockPanel))
        return f.DockPanel;
    if (IsViewKind(ViewKind, vkStatusBar))
        return f.StatusBar;
    return f.Other;
}

TPoint TTBKTheme::ViewBorderSize(std::uint32_t ViewKind)
{
    if (!IsViewKind(ViewKind, vkAnyToolbar) && !IsViewKind(ViewKind, vkDockPanel)) {
        if (!IsViewKind(ViewKind, vkAnyPopup))
            return {0, 0};
        const ViewFaces f = Faces();
        if (IsViewKind(ViewKind, vkPopupMenu))
            return f.PopupMenuBorder;
        return IsViewKind(ViewKind, vkControlHost) ? f.ControlHostBorder : f.OtherPopupBorder;
    }
    if (!IsViewKind(ViewKind, vkFloating))
        return {2, 2};
    const gui::SystemSettings& s = gui::systemSettings();
    const int inset = Faces().FloatingBorderInset;
    if (IsViewKind(ViewKind, vkResizable))
        return {s.FrameWidth - inset, s.FrameHeight - inset};
    return {s.DlgFrameWidth - inset, s.DlgFrameHeight - inset};
}

int TTBKTheme::PopupShadowKind()
{
    return Table.PopupShadowKind;
}

int TTBKTheme::IntMetric(int Id)
{
    for (const auto& [id, value] : Table.IntMetrics)
        if (id == Id)
            return value;
    return -1;
}

bool TTBKTheme::BoolMetric(int Id)
{
    if (Id != 0 && Id == Table.VisualStylesMetric)
        return VisualStylesInUse;
    return std::find(Table.TrueBoolMetrics.begin(), Table.TrueBoolMetrics.end(), Id) != Table.TrueBoolMetrics.end();
}

namespace {

struct RegistryEntry {
    QString name;
    TTBKThemeClass themeClass = nullptr;
    std::unique_ptr<TTBKTheme> instance;
    int references = 0;
};

std::vector<RegistryEntry>& registry()
{
    static std::vector<RegistryEntry> entries;
    return entries;
}

std::optional<bool>& lowColorOverride()
{
    static std::optional<bool> value;
    return value;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void AddThemeClass(const QString& Name, TTBKThemeClass ThemeClass)
{
    if (Name.isEmpty() || !ThemeClass)
        throw gui::Exception(QStringLiteral("Cannot register theme"));
    if (ThemeExists(Name))
        throw gui::Exception(QStringLiteral("Theme %1 is already registered").arg(Name));
    RegistryEntry entry;
    entry.name = Name.left(255);
    entry.themeClass = ThemeClass;
    registry().push_back(std::move(entry));
}

int IndexOfTheme(const QString& Name)
{
    const auto& entries = registry();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (sameName(entries[i].name, Name))
            return int(i);
    return -1;
}

bool ThemeExists(const QString& Name)
{
    return IndexOfTheme(Name) >= 0;
}

void ListThemeNames(QStringList& List)
{
    for (const RegistryEntry& e : registry())
        List.append(e.name);
}

TTBKTheme* AcquireTheme(const QString& Name)
{
    const int index = IndexOfTheme(Name);
    if (index < 0)
        throw gui::Exception(QStringLiteral("Unknown theme ") + Name);
    RegistryEntry& entry = registry()[std::size_t(index)];
    if (entry.references == 0) {
        assert(!entry.instance);
        // The class may register other classes meanwhile, so the entry is looked up again.
        std::unique_ptr<TTBKTheme> made = entry.themeClass(entry.name);
        registry()[std::size_t(index)].instance = std::move(made);
    }
    RegistryEntry& held = registry()[std::size_t(index)];
    ++held.references;
    return held.instance.get();
}

void ReleaseTheme(TTBKTheme*& Theme)
{
    auto& entries = registry();
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [Theme](const RegistryEntry& e) { return Theme && e.instance.get() == Theme; });
    if (it == entries.end())
        throw gui::Exception(QStringLiteral("Cannot release theme"));
    if (it->references < 1)
        throw gui::Exception(QStringLiteral("Cannot release theme ") + it->name);
    if (--it->references == 0) {
        // Freed after the entry is cleared: the destructor may look at the registry.
        std::unique_ptr<TTBKTheme> gone = std::move(it->instance);
        Theme = nullptr;
        gone.reset();
    }
}

void ClearThemeRegistry()
{
    std::vector<RegistryEntry> gone = std::move(registry());
    registry().clear();
    gone.clear();
}

int ThemeReferences(const QString& Name)
{
    const int index = IndexOfTheme(Name);
    return index < 0 ? 0 : registry()[std::size_t(index)].references;
}

void SetLowColorDisplayOverride(std::optional<bool> LowColor)
{
    lowColorOverride() = LowColor;
}

TTBKThemeManager::TTBKThemeManager()
{
    RefreshSystemState();
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        FActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
        for (QScreen* screen : QGuiApplication::screens())
            watchScreen(screen);
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
            watchScreen(screen);
            DisplayChanged();
        });
        connect(app, &QGuiApplication::screenRemoved, this, [this] { DisplayChanged(); });
        connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { DisplayChanged(); });
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { ApplicationActivated(state == Qt::ApplicationActive); });
    }
}

TTBKThemeManager::~TTBKThemeManager() = default;

void TTBKThemeManager::watchScreen(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this] { DisplayChanged(); });
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] { DisplayChanged(); });
}

void TTBKThemeManager::AddThemeNotify(MessageTarget* Object)
{
    FNotifyList.push_back(Object);
}

void TTBKThemeManager::RemoveThemeNotify(MessageTarget* Object)
{
    const auto it = std::find(FNotifyList.begin(), FNotifyList.end(), Object);
    if (it != FNotifyList.end())
        FNotifyList.erase(it);
}

std::intptr_t TTBKThemeManager::Broadcast(int Msg, std::intptr_t WParam, std::intptr_t LParam)
{
    if (FNotifyList.empty())
        return 0;
    gui::MessageEvent message(Msg, WParam, LParam);
    // A receiver may free another (a switcher that selects a theme frees the old one).
    const std::vector<MessageTarget*> snapshot = FNotifyList;
    for (MessageTarget* target : snapshot)
        if (std::find(FNotifyList.begin(), FNotifyList.end(), target) != FNotifyList.end())
            target->Dispatch(message);
    return message.Result;
}

void TTBKThemeManager::NotifyChange()
{
    if (FNotifyList.empty())
        return;
    Broadcast(WM_THEME_NOTICE, ThemeNoticeBeginChange, 0);
    Broadcast(WM_THEME_NOTICE, ThemeNoticeRebuildColors, 0);
    Broadcast(WM_THEME_NOTICE, ThemeNoticeEndChange, 0);
}

void TTBKThemeManager::RefreshSystemState()
{
    RecreateWorkBitmaps();
    if (lowColorOverride()) {
        LowColorDisplay = *lowColorOverride();
    } else {
        const QScreen* screen = QGuiApplication::primaryScreen();
        LowColorDisplay = screen && screen->depth() < 12;
    }
    WhiteButtonFace = gui::ColorToRGB(gui::clBtnFace) == 0xFFFFFF;
    SimpleDrawing = LowColorDisplay || WhiteButtonFace;
    // No visual-style library binds here, whatever EnableVisualStyles says.
    VisualStylesInUse = false;
    ThemedBarColor = gui::clBtnFace;
    ThemedBarTextColor = gui::clBtnText;
    const bool systemFlat = gui::systemSettings().FlatMenus;
    if (systemFlat) {
        FlatMenusInEffect = FlatMenuStyle != fmNeverFlat;
        MenuBackColor = FlatMenusInEffect ? gui::clMenu : ThemedBarColor;
        MenuTextColor = FlatMenusInEffect ? gui::clMenuText : ThemedBarTextColor;
    } else {
        FlatMenusInEffect = FlatMenuStyle == fmAlwaysFlat;
        MenuBackColor = FlatMenusInEffect ? gui::clWindow : gui::clMenu;
        MenuTextColor = FlatMenusInEffect ? gui::clWindowText : gui::clMenuText;
    }
}

void TTBKThemeManager::DisplayChanged()
{
    RefreshSystemState();
    ResetBrushedCache();
    NotifyChange();
}

void TTBKThemeManager::ApplicationActivated(bool Active)
{
    if (Active == FActive)
        return;
    FActive = Active;
    Broadcast(WM_THEME_NOTICE, Active ? ThemeNoticeAppActivated : ThemeNoticeAppDeactivated, 0);
}

void SetThemeSystemParam(int Kind, int Value)
{
    assert(ThemeManager);
    if (!ThemeManager)
        return;
    bool changed = false;
    if (Kind == 1) {
        changed = ThemeManager->FlatMenuStyle != Value;
        ThemeManager->FlatMenuStyle = Value;
    } else if (Kind == 2) {
        changed = ThemeManager->EnableVisualStyles != (Value == 0);
        ThemeManager->EnableVisualStyles = Value == 0;
    }
    if (changed) {
        ThemeManager->RefreshSystemState();
        ThemeManager->NotifyChange();
    }
}

int GetThemeSystemParam(int Kind)
{
    assert(ThemeManager);
    if (!ThemeManager)
        return -1;
    if (Kind == 1)
        return ThemeManager->FlatMenuStyle;
    if (Kind == 2)
        return ThemeManager->EnableVisualStyles ? 0 : 2;
    return -1;
}

TRect FloatingCaptionRect(const FloatingFrameInfo& Info, bool InWindowCoords, bool ExcludeCloseButton)
{
    TRect r = gui::Rect(0, 0, Info.ClientWidth, gui::systemSettings().SmallCaptionHeight - 1);
    if (ExcludeCloseButton)
        r.Right -= r.Height();
    if (InWindowCoords)
        gui::OffsetRect(r, Info.FloatingBorderSize.X, Info.FloatingBorderSize.Y);
    return r;
}

TRect FloatingCloseButtonRect(const FloatingFrameInfo& Info, bool InWindowCoords)
{
    TRect r = FloatingCaptionRect(Info, InWindowCoords, false);
    r.Left = r.Right - r.Height();
    return r;
}

int ToolbarGripSize(const ToolbarFrameInfo& Info)
{
    if (!Info.DragAllowed)
        return 0;
    if (Info.CloseButtonState & 1)
        return 14;
    switch (Info.DragHandleStyle) {
    case dhDouble:
        return 9;
    case dhSingle:
        return 6;
    default:
        return 0;
    }
}

TRect DockedCloseButtonRect(const ToolbarFrameInfo& Info)
{
    const int side = ToolbarGripSize(Info) - 1;
    const int left = Info.Vertical ? Info.BorderSize.X + Info.ClientWidth - side : Info.BorderSize.X;
    return gui::Bounds(left, Info.BorderSize.Y, side, side);
}

int ItemStateFlags(const ItemDrawInfo& Info)
{
    return (Info.Enabled ? 0 : isDisabled) | (Info.HoverKind == 2 ? isHot : 0) | (Info.Pushed ? isPushed : 0) |
           (Info.Checked ? isChecked : 0);
}

} // namespace themes

#include "themes/Nexus.h"

#include "platform/gui/SystemSettings.h"
#include "themes/ThemeManager.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>

namespace themes {

namespace {

int& switcherCount()
{
    static int count = 0;
    return count;
}

} // namespace

TTBKNexus::TTBKNexus(const QString& ThemeName)
{
    FTheme = AcquireTheme(ThemeName);
    if (ThemeManager)
        ThemeManager->AddThemeNotify(this);
}

TTBKNexus::~TTBKNexus()
{
    if (ThemeManager)
        ThemeManager->RemoveThemeNotify(this);
    if (FTheme)
        ReleaseTheme(FTheme);
}

void TTBKNexus::Dispatch(gui::MessageEvent& Message)
{
    if (Message.Msg() == WM_THEME_NOTICE)
        Broadcast(WM_THEME_CHANGED, Message.WParam, 0);
}

void TTBKNexus::AddNotify(QObject* Object)
{
    if (Object && std::find(FList.begin(), FList.end(), Object) == FList.end())
        FList.push_back(Object);
}

void TTBKNexus::RemoveNotify(QObject* Object)
{
    const auto it = std::find(FList.begin(), FList.end(), Object);
    if (it != FList.end())
        FList.erase(it);
}

void TTBKNexus::Broadcast(int Msg, std::intptr_t WParam, std::intptr_t LParam)
{
    gui::MessageEvent message(Msg, WParam, LParam);
    // A receiver may select another theme or free a listed object.
    const std::vector<QObject*> snapshot = FList;
    for (QObject* object : snapshot)
        if (std::find(FList.begin(), FList.end(), object) != FList.end())
            QCoreApplication::sendEvent(object, &message);
}

bool TTBKNexus::Select(const QString& Name)
{
    if (!ThemeExists(Name))
        return false;
    if (FTheme)
        ReleaseTheme(FTheme);
    FTheme = nullptr;
    try {
        FTheme = AcquireTheme(Name);
    } catch (...) {
        // Themed classes paint through the current theme unchecked: never leave none.
        FTheme = AcquireTheme(QStringLiteral("Default"));
        throw;
    }
    for (const int step : {1, 2, 3})
        Broadcast(WM_THEME_CHANGED, step, 1);
    return true;
}

TTBKTheme* CurrentTheme()
{
    return Nexus ? Nexus->Theme() : nullptr;
}

QString CurrentThemeName()
{
    const TTBKTheme* theme = CurrentTheme();
    return theme ? theme->Name : QString();
}

bool SelectCurrentTheme(const QString& Name)
{
    return Nexus && Nexus->Select(Name);
}

void AddNexusNotify(QObject* Object)
{
    if (Nexus)
        Nexus->AddNotify(Object);
}

void RemoveNexusNotify(QObject* Object)
{
    if (Nexus)
        Nexus->RemoveNotify(Object);
}

TTBKSwitcher::TTBKSwitcher(gui::Component* AOwner, QObject* parent) : QObject(parent), gui::Component(AOwner, this)
{
    AddNexusNotify(this);
    ++switcherCount();
}

TTBKSwitcher::~TTBKSwitcher()
{
    --switcherCount();
    RemoveNexusNotify(this);
}

int TTBKSwitcher::LivingCount()
{
    return switcherCount();
}

QString TTBKSwitcher::Theme() const
{
    return CurrentThemeName();
}

void TTBKSwitcher::SetTheme(const QString& Value)
{
    SelectCurrentTheme(Value);
}

bool TTBKSwitcher::EnableXPStyles() const
{
    return ThemeManager && ThemeManager->EnableVisualStyles;
}

void TTBKSwitcher::SetEnableXPStyles(bool Value)
{
    SetThemeSystemParam(2, Value ? 0 : 1);
}

TFlatMenuStyle TTBKSwitcher::FlatMenuStyle() const
{
    switch (GetThemeSystemParam(1)) {
    case fmAlwaysFlat:
        return fmsEnable;
    case fmNeverFlat:
        return fmsDisable;
    default:
        return fmsAuto;
    }
}

void TTBKSwitcher::SetFlatMenuStyle(TFlatMenuStyle Value)
{
    SetThemeSystemParam(1, Value == fmsEnable ? fmAlwaysFlat : Value == fmsDisable ? fmNeverFlat : fmFollowSystem);
}

bool TTBKSwitcher::event(QEvent* e)
{
    if (e->type() == static_cast<QEvent::Type>(WM_THEME_CHANGED)) {
        OnThemeChange(this);
        return true;
    }
    return QObject::event(e);
}

TTBKMenuAnimation::TTBKMenuAnimation(int RequestedType)
{
    // Every type is allowed here (the fade included).
    FType = std::clamp(RequestedType, 0, 5);
    if (FType == 1 && !gui::systemSettings().MenuAnimation)
        FType = 0;
}

int TTBKMenuAnimation::ChooseStyle() const
{
    switch (FType) {
    case 1:
        if (!gui::systemSettings().MenuAnimation)
            return 0;
        return gui::systemSettings().MenuFade ? 3 : 2;
    case 2:
        return QRandomGenerator::global()->bounded(1, 4);
    case 3:
        return 1;
    case 4:
        return 2;
    case 5:
        return 3;
    default:
        return 0;
    }
}

} // namespace themes

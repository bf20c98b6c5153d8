#include "skin/SysTrayIcon.h"

#include "platform/gui/Platform.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace skin {

TSysTrayIcon::TSysTrayIcon(QWidget* owner) : QObject(owner), FOwner(owner)
{
    FTray = new QSystemTrayIcon(this);
    FCycleTimer = new TSimpleTimer([this] { cycleTick(); }, 1000, this);
    FClickTimer = new TSimpleTimer([this] { clickTick(); }, 1000, this);
    FBalloonTimer = new TSimpleTimer([this] { TrayMessage(tnBalloonTimeout); }, 1000, this);
    FBalloonTimer->SetAutoDisable(true);
    connect(FTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            TrayMessage(tnLeftDown);
            TrayMessage(tnLeftUp);
            break;
        case QSystemTrayIcon::DoubleClick:
            TrayMessage(tnLeftDouble);
            break;
        case QSystemTrayIcon::Context:
            TrayMessage(tnRightDown);
            TrayMessage(tnRightUp);
            break;
        case QSystemTrayIcon::MiddleClick:
            TrayMessage(tnMiddleDown);
            TrayMessage(tnMiddleUp);
            break;
        default:
            break;
        }
    });
    connect(FTray, &QSystemTrayIcon::messageClicked, this, [this] { TrayMessage(tnBalloonClick); });
    if (FOwner)
        FOwner->installEventFilter(this);
}

TSysTrayIcon::~TSysTrayIcon()
{
    FTray->hide();
}

bool TSysTrayIcon::available()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TSysTrayIcon::refreshIconData()
{
    FShownTip = (!FHint.isEmpty() && FShowHint) ? FHint.left(127) : QString();
}

bool TSysTrayIcon::ShowIcon()
{
    FIconVisible = true;
    refreshIconData();
    FTray->setIcon(FIcon);
    FTray->setToolTip(FShownTip);
    // Under XWayland the pointer position over the panel is unknown: let the tray show the menu.
    FTray->setContextMenu(gui::Platform::isXWayland() ? FPopupMenu.data() : nullptr);
    FTray->show();
    return available();
}

bool TSysTrayIcon::HideIcon()
{
    FIconVisible = false;
    FTray->hide();
    return true;
}

bool TSysTrayIcon::ModifyIcon()
{
    applyIcon();
    return FIconVisible && available();
}

void TSysTrayIcon::applyIcon()
{
    refreshIconData();
    // Each change repaints the icon in the tray: what stays the same is not handed on.
    if (FTray->icon().cacheKey() != FIcon.cacheKey())
        FTray->setIcon(FIcon);
    if (FTray->toolTip() != FShownTip)
        FTray->setToolTip(FShownTip);
}

void TSysTrayIcon::SetIconList(const QList<QIcon>& list)
{
    FIconList = list;
    FIconIndex = 0;
}

void TSysTrayIcon::SetCycleIcons(bool value)
{
    FCycleIcons = value;
    if (value) {
        FIconIndex = 0;
        FCycleTimer->SetInterval(FCycleInterval);
        FCycleTimer->SetEnabled(true);
    } else {
        FCycleTimer->SetEnabled(false);
    }
}

void TSysTrayIcon::SetCycleInterval(unsigned value)
{
    FCycleInterval = value;
    SetCycleIcons(FCycleIcons);
}

void TSysTrayIcon::SetHint(const QString& value)
{
    FHint = value;
    applyIcon();
}

void TSysTrayIcon::SetShowHint(bool value)
{
    FShowHint = value;
    applyIcon();
}

void TSysTrayIcon::SetIcon(const QIcon& icon)
{
    FIcon = icon;
    applyIcon();
}

void TSysTrayIcon::SetIconVisible(bool value)
{
    if (value)
        ShowIcon();
    else
        HideIcon();
}

void TSysTrayIcon::SetIconIndex(int value)
{
    if (!FIconList.isEmpty()) {
        FIconIndex = std::clamp(value, 0, static_cast<int>(FIconList.size()) - 1);
        FIcon = FIconList[FIconIndex];
    } else {
        FIconIndex = 0;  // an empty list keeps the current icon
    }
    applyIcon();
}

void TSysTrayIcon::cycleTick()
{
    if (FIconList.isEmpty())
        return;
    if (FIconIndex >= FIconList.size())
        FIconIndex = 0;
    SetIcon(FIconList[FIconIndex]);
    const int next = FIconIndex + 1 >= FIconList.size() ? 0 : FIconIndex + 1;
    OnCycle(this, next);
    FIconIndex = next;
}

void TSysTrayIcon::clickTick()
{
    FClickTimer->SetEnabled(false);
    if (!FDblClicked && FClickPending) {
        FClickPending = false;
        OnClick(this);
    }
    FDblClicked = false;
}

void TSysTrayIcon::TrayMessage(int notification)
{
    const bool pointer = notification >= tnMouseMove && notification <= tnMiddleUp;
    if (pointer && !FEnabled)
        return;
    switch (notification) {
    case tnMouseMove: {
        const QPoint p = QCursor::pos();
        OnMouseMove(this, p.x(), p.y());
        break;
    }
    case tnLeftDown:
        if (OnDblClick.Assigned()) {
            FClickTimer->SetInterval(static_cast<unsigned>(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
            FClickTimer->SetEnabled(true);
        }
        OnMouseDown(this, Qt::LeftButton);
        FButtonDown = true;
        if (FLeftPopup)
            PopupAtCursor();
        break;
    case tnLeftUp:
        if (FButtonDown)
            FClickPending = true;
        if (FButtonDown && !FClickTimer->running()) {
            FButtonDown = false;
            FClickPending = false;
            OnClick(this);
        }
        FButtonDown = false;
        OnMouseUp(this, Qt::LeftButton);
        break;
    case tnLeftDouble:
        FClickPending = false;
        FDblClicked = true;
        OnDblClick(this);
        if (FPopupMenu && !FLeftPopup && FPopupMenu->defaultAction())
            FPopupMenu->defaultAction()->trigger();
        break;
    case tnRightDown:
        OnMouseDown(this, Qt::RightButton);
        PopupAtCursor();
        break;
    case tnRightUp:
        OnMouseUp(this, Qt::RightButton);
        break;
    case tnMiddleDown:
        OnMouseDown(this, Qt::MiddleButton);
        break;
    case tnMiddleUp:
        OnMouseUp(this, Qt::MiddleButton);
        break;
    case tnBalloonHide:
        OnBalloonHintHide(this);
        break;
    case tnBalloonTimeout:
        OnBalloonHintTimeout(this);
        break;
    case tnBalloonClick:
        FBalloonTimer->SetEnabled(false);
        OnBalloonHintClick(this);
        break;
    default:
        break;
    }
}

bool TSysTrayIcon::ShowBalloonHint(const QString& title, const QString& text, TBalloonHintIcon iconType,
                                   int timeoutSeconds)
{
    HideBalloonHint();
    FBalloonText = text.left(255);
    FBalloonTitle = title.left(63);
    FBalloonTimeoutMs = timeoutSeconds * 1000;
    static constexpr QSystemTrayIcon::MessageIcon icons[] = {QSystemTrayIcon::NoIcon, QSystemTrayIcon::Information,
                                                             QSystemTrayIcon::Warning, QSystemTrayIcon::Critical};
    FTray->showMessage(FBalloonTitle, FBalloonText, icons[std::clamp(int(iconType), 0, 3)], FBalloonTimeoutMs);
    if (FBalloonTimeoutMs > 0) {
        FBalloonTimer->SetInterval(static_cast<unsigned>(FBalloonTimeoutMs));
        FBalloonTimer->SetEnabled(true);
    }
    return ModifyIcon();
}

bool TSysTrayIcon::HideBalloonHint()
{
    FBalloonTimer->SetEnabled(false);
    FBalloonText.clear();
    FBalloonTitle.clear();
    return ModifyIcon();
}

void TSysTrayIcon::PopupAtCursor()
{
    if (!FPopupMenu || gui::Platform::isXWayland())
        return;
    if (FOwner)
        FOwner->activateWindow();
    FPopupMenu->popup(QCursor::pos());
}

void TSysTrayIcon::HideMainForm()
{
    if (FOwner)
        FOwner->hide();
}

void TSysTrayIcon::minimizeToTray()
{
    HideMainForm();
    SetIconVisible(true);
}

bool TSysTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FOwner && event->type() == QEvent::WindowStateChange && FMinimizeToTray
        && FOwner->isMinimized()) {
        OnMinimizeToTray(this);
        // Leave the window-state change first, then take the window off the screen.
        QMetaObject::invokeMethod(this, [this] { minimizeToTray(); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace skin

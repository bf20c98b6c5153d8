#include "skin/SysTrayIcon.h"

#include "platform/gui/Platform.h"
#include "platform/gui/x11/TrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleHints>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace skin {
namespace {

// The native icon's balloon: title, text and an icon beside the tray; a click on it is the
// balloon's click.
class Balloon final : public QWidget {
public:
    explicit Balloon(std::function<void()> clicked)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FClicked(std::move(clicked))
    {
        setObjectName(QStringLiteral("TrayBalloon"));
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* grid = new QGridLayout(this);
        FIcon = new QLabel(this);
        FTitle = new QLabel(this);
        FText = new QLabel(this);
        QFont bold = FTitle->font();
        bold.setBold(true);
        FTitle->setFont(bold);
        FText->setWordWrap(true);
        FText->setMaximumWidth(320);
        grid->addWidget(FIcon, 0, 0, 2, 1, Qt::AlignTop);
        grid->addWidget(FTitle, 0, 1);
        grid->addWidget(FText, 1, 1);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::ToolTipBase);
        setForegroundRole(QPalette::ToolTipText);
    }
    void set(const QString& title, const QString& text, const QIcon& icon)
    {
        FTitle->setText(title);
        FTitle->setVisible(!title.isEmpty());
        FText->setText(text);
        FIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(32, 32));
        FIcon->setVisible(!icon.isNull());
        adjustSize();
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        hide();
        FClicked();
    }

private:
    std::function<void()> FClicked;
    QLabel* FIcon = nullptr;
    QLabel* FTitle = nullptr;
    QLabel* FText = nullptr;
};

} // namespace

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

void TSysTrayIcon::makeNative()
{
    if (FNative || !gui::x11::TrayIcon::usable())
        return;
    FNative = new gui::x11::TrayIcon(QCoreApplication::applicationName() + QStringLiteral(" tray icon"), this);
    FNativeIconKey = 0;
    // The tray's notification for a press or a release of a button, as the shell numbered them.
    auto notify = [this](Qt::MouseButton button, int left, int right, int middle) {
        if (button == Qt::LeftButton)
            TrayMessage(left);
        else if (button == Qt::RightButton)
            TrayMessage(right);
        else if (button == Qt::MiddleButton)
            TrayMessage(middle);
    };
    connect(FNative, &gui::x11::TrayIcon::pressed, this, [notify](Qt::MouseButton button, bool doubleClick) {
        notify(button, doubleClick ? tnLeftDouble : tnLeftDown, tnRightDown, tnMiddleDown);
    });
    connect(FNative, &gui::x11::TrayIcon::released, this,
            [notify](Qt::MouseButton button) { notify(button, tnLeftUp, tnRightUp, tnMiddleUp); });
    connect(FNative, &gui::x11::TrayIcon::hovered, this, [this](QPoint at) {
        // The balloon stands where the tip would: while it shows, it says more than the tip.
        if (!FShownTip.isEmpty() && !(FBalloon && FBalloon->isVisible()))
            QToolTip::showText(at, FShownTip);
    });
    connect(FNative, &gui::x11::TrayIcon::left, this, [] { QToolTip::hideText(); });
}

void TSysTrayIcon::syncNative()
{
    if (!FNative)
        return;
    if (FNativeCycle) {
        if (FNativeIconKey != -1) {
            FNative->setFrames(FIconList, int(FCycleInterval), FCycleStart);
            FNativeIconKey = -1;
        }
    } else if (FNativeIconKey != FIcon.cacheKey()) {
        FNative->setIcon(FIcon);
        FNativeIconKey = FIcon.cacheKey();
    }
}

int TSysTrayIcon::IconIndex() const
{
    if (!FNativeCycle || FIconList.isEmpty())
        return FIconIndex;
    // The native icon shows frame (elapsed / interval) from the start: the next one is due.
    const qint64 ticks = (QDeadlineTimer::current().deadline() - FCycleStart) / qint64(FCycleInterval);
    return int((ticks + 1) % FIconList.size());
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
    makeNative();
    if (FNative) {
        syncNative();
        FNative->setVisible(true);
        return available();
    }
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
    if (FNative) {
        FNative->setVisible(false);
        hideOwnBalloon();
        return true;
    }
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
    if (FNative) {
        syncNative();
        return;
    }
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
    if (FCycleIcons)
        SetCycleIcons(true);  // the native icon gets the new frames
}

void TSysTrayIcon::SetCycleIcons(bool value)
{
    if (FNativeCycle && !value)
        FIconIndex = IconIndex();
    FCycleIcons = value;
    // Without a listener to each step, the native icon animates by itself: the GUI thread
    // is not woken for a frame.
    const bool nativeCycle = value && !OnCycle.Assigned() && FCycleInterval > 0 && !FIconList.isEmpty()
                             && gui::x11::TrayIcon::usable();
    if (nativeCycle != FNativeCycle || value)
        FNativeIconKey = 0;
    FNativeCycle = nativeCycle;
    if (value) {
        FIconIndex = 0;
        FCycleStart = QDeadlineTimer::current().deadline();
        FCycleTimer->SetInterval(FCycleInterval);
        FCycleTimer->SetEnabled(!FNativeCycle);
    } else {
        FCycleTimer->SetEnabled(false);
    }
    syncNative();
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
        hideOwnBalloon();
        OnBalloonHintTimeout(this);
        break;
    case tnBalloonClick:
        hideOwnBalloon();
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
    if (FNative)
        showOwnBalloon(iconType);
    else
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
    hideOwnBalloon();
    FBalloonText.clear();
    FBalloonTitle.clear();
    return ModifyIcon();
}

void TSysTrayIcon::showOwnBalloon(TBalloonHintIcon iconType)
{
    if (!FBalloon)
        FBalloon = std::make_unique<Balloon>([this] { TrayMessage(tnBalloonClick); });
    static constexpr QStyle::StandardPixmap pictures[] = {QStyle::SP_CustomBase, QStyle::SP_MessageBoxInformation,
                                                          QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
    const int type = std::clamp(int(iconType), 0, 3);
    const QIcon icon = type == bitNone ? QIcon() : FBalloon->style()->standardIcon(pictures[type]);
    auto* balloon = static_cast<Balloon*>(FBalloon.get());
    balloon->set(FBalloonTitle, FBalloonText, icon);
    // Beside the icon, on the screen's side away from the tray's edge.
    QRect at = FNative->geometry();
    QScreen* screen = at.isEmpty() ? QGuiApplication::primaryScreen() : QGuiApplication::screenAt(at.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    if (at.isEmpty())
        at = QRect(area.right() - 24, area.top(), 24, 24);
    const QSize size = balloon->sizeHint();
    QPoint pos(at.right() - size.width(), at.center().y() < area.center().y() ? at.bottom() + 4 : at.top() - size.height() - 4);
    pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    pos.setY(std::clamp(pos.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    balloon->move(pos);
    QToolTip::hideText();
    balloon->show();
}

void TSysTrayIcon::hideOwnBalloon()
{
    if (FBalloon)
        FBalloon->hide();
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

#pragma once
// An icon in the desktop's notification area that turns the tray's callbacks into component
// events: click (told apart from a double click by our own timing), double click (which also
// runs the menu's default item), mouse down and up, balloon events; it pops up its menu at the
// pointer, cycles through a list of icons, shows balloon tips and hides its form on minimize.
#include "platform/gui/core/Event.h"
#include "skin/core/SimpleTimer.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace gui::x11 {
class TrayIcon;
}

namespace skin {

// The tray's notifications (as the shell numbered them).
enum TrayNotification : int {
    tnMouseMove = 0x200,
    tnLeftDown = 0x201,
    tnLeftUp = 0x202,
    tnLeftDouble = 0x203,
    tnRightDown = 0x204,
    tnRightUp = 0x205,
    tnMiddleDown = 0x207,
    tnMiddleUp = 0x208,
    tnBalloonHide = 0x403,
    tnBalloonTimeout = 0x404,
    tnBalloonClick = 0x405,
};

enum TBalloonHintIcon : int { bitNone = 0, bitInfo = 1, bitWarning = 2, bitError = 3 };

class TSysTrayIcon final : public QObject {
public:
    // owner: the form this icon belongs to (hidden on minimize to tray).
    explicit TSysTrayIcon(QWidget* owner);
    ~TSysTrayIcon() override;

    // True when the desktop offers a notification area at all.
    static bool available();

    const QList<QIcon>& IconList() const { return FIconList; }
    void SetIconList(const QList<QIcon>& list);
    bool CycleIcons() const { return FCycleIcons; }
    void SetCycleIcons(bool value);
    unsigned CycleInterval() const { return FCycleInterval; }
    void SetCycleInterval(unsigned value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    const QIcon& Icon() const { return FIcon; }
    void SetIcon(const QIcon& icon);
    bool IconVisible() const { return FIconVisible; }
    void SetIconVisible(bool value);
    int IconIndex() const;
    void SetIconIndex(int value);
    QMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
    bool LeftPopup() const { return FLeftPopup; }
    void SetLeftPopup(bool value) { FLeftPopup = value; }
    bool MinimizeToTray() const { return FMinimizeToTray; }
    void SetMinimizeToTray(bool value) { FMinimizeToTray = value; }

    gui::Event<QObject*> OnClick;
    gui::Event<QObject*> OnDblClick;
    gui::Event<QObject*, Qt::MouseButton> OnMouseDown;
    gui::Event<QObject*, Qt::MouseButton> OnMouseUp;
    gui::Event<QObject*, int, int> OnMouseMove;
    gui::Event<QObject*, int> OnCycle;  // Sender, NextIndex
    gui::Event<QObject*> OnBalloonHintClick;
    gui::Event<QObject*> OnBalloonHintHide;
    gui::Event<QObject*> OnBalloonHintTimeout;
    gui::Event<QObject*> OnMinimizeToTray;

    bool ShowIcon();
    bool HideIcon();
    bool ModifyIcon();
    bool ShowBalloonHint(const QString& title, const QString& text, TBalloonHintIcon iconType, int timeoutSeconds);
    bool HideBalloonHint();
    void PopupAtCursor();
    void HideMainForm();

    // One notification of the tray, as the tray integration delivers them.
    void TrayMessage(int notification);

    // What the tray shows now: the tooltip (at most 127 characters) and the balloon.
    QString shownTip() const { return FShownTip; }
    QString shownBalloonTitle() const { return FBalloonTitle; }
    QString shownBalloonText() const { return FBalloonText; }
    int shownBalloonTimeoutMs() const { return FBalloonTimeoutMs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshIconData();
    // ModifyIcon without asking whether a tray is there (a question to the display server).
    void applyIcon();
    void cycleTick();
    void clickTick();
    void minimizeToTray();
    // The icon in an XEmbed tray of our own (X11): it animates off the GUI thread.
    void makeNative();
    void syncNative();
    void showOwnBalloon(TBalloonHintIcon iconType);
    void hideOwnBalloon();

    QPointer<QWidget> FOwner;
    QSystemTrayIcon* FTray = nullptr;  // child
    gui::x11::TrayIcon* FNative = nullptr;  // child, made at the first show where it serves
    std::unique_ptr<QWidget> FBalloon;    // the native icon's balloon
    bool FNativeCycle = false;            // the native icon runs the cycle itself
    qint64 FCycleStart = 0;
    qint64 FNativeIconKey = 0;            // the still icon handed to the native icon
    TSimpleTimer* FCycleTimer = nullptr;
    TSimpleTimer* FClickTimer = nullptr;
    TSimpleTimer* FBalloonTimer = nullptr;
    QList<QIcon> FIconList;
    bool FCycleIcons = false;
    unsigned FCycleInterval = 0;
    bool FEnabled = true;
    QString FHint;
    bool FShowHint = true;
    QIcon FIcon;
    bool FIconVisible = false;
    int FIconIndex = 0;
    QPointer<QMenu> FPopupMenu;
    bool FLeftPopup = false;
    bool FMinimizeToTray = false;
    bool FButtonDown = false;
    bool FClickPending = false;
    bool FDblClicked = false;
    QString FShownTip;
    QString FBalloonTitle;
    QString FBalloonText;
    int FBalloonTimeoutMs = 0;
};

} // namespace skin

// The main window's hot keys, its tray icon and hiding to the tray and back.
#include "recorder/frmmain.h"

#include "platform/gui/Platform.h"
#include "platform/gui/core/Keys.h"
#include "platform/shell/HotKeys.h"
#include "recorder/core/Settings.h"
#include "skin/BarPopupMenu.h"
#include "skin/SkinArt.h"
#include "skin/SysTrayIcon.h"

#include <QEvent>
#include <QLabel>

namespace recorder {

namespace {

// The hot keys' key table: "0".."9", "A".."Z", F1..F12.
int HotKeyTableVk(int index)
{
    if (index >= 0 && index <= 9)
        return '0' + index;
    if (index >= 10 && index <= 35)
        return 'A' + (index - 10);
    if (index >= 36 && index <= 47)
        return gui::VK_F1 + (index - 36);
    return 0;  // outside the table: nothing is registered
}

} // namespace

void Tfrmmain::RegisterHotKeys()
{
    const gui::IniFile ini = SettingsFile();
    const std::pair<int, THotKeyAction> keys[] = {{FRecordAtom, haStart}, {FPauseAtom, haPause}, {FStopAtom, haStop}};
    for (const auto& [id, action] : keys) {
        const THotKeySettings k = ReadHotKeyForRegistering(ini, action);
        const unsigned modifiers = (k.keyctrl ? gui::MOD_CONTROL : 0) | (k.keyshift ? gui::MOD_SHIFT : 0)
                                   | (k.keyalt ? gui::MOD_ALT : 0);
        const int vk = HotKeyTableVk(k.hotkey);
        if (vk != 0)
            FHotKeys->RegisterHotKey(id, modifiers, vk);
    }
}

void Tfrmmain::UnregisterHotKeys()
{
    if (!FHotKeys)
        return;
    for (int id : {FRecordAtom, FPauseAtom, FStopAtom})
        FHotKeys->UnregisterHotKey(id);
}

void Tfrmmain::ReRegisterHotKeys()
{
    UnregisterHotKeys();
    RegisterHotKeys();
}

bool Tfrmmain::HotKeyRegistered(int id) const
{
    return FHotKeys && FHotKeys->isRegistered(id);
}

void Tfrmmain::WMHotKey(int id)
{
    if (id == FRecordAtom) {
        if (!Recording())
            btnrecordClick();
    } else if (id == FPauseAtom) {
        if (Recording())
            btnpauseClick();
    } else if (id == FStopAtom) {
        if (Recording())
            btnstopClick();
    }
    UpdateTrayIcon();
}

bool Tfrmmain::TrayAvailable() const
{
    return skin::TSysTrayIcon::available();
}

void Tfrmmain::UpdateTrayIcon()
{
    if (!SysTrayIcon1)
        return;
    // It runs at every change of the engine; only what differs reaches the tray, each change
    // there repaints the icon (and a new list would restart the animation).
    const bool paused = FEngine && FEngine->Paused();
    if (isVisible() || !Recording() || paused) {
        const QString hint = Recording() && paused ? tr("Pasue Recording") : FPlaying ? tr("Playing") : tr("Stop Recording");
        if (SysTrayIcon1->CycleIcons() || !SysTrayIcon1->IconList().isEmpty()) {
            SysTrayIcon1->SetCycleIcons(false);
            SysTrayIcon1->SetIconList({});
        }
        const QIcon icon = windowIcon();
        if (SysTrayIcon1->Icon().cacheKey() != icon.cacheKey())
            SysTrayIcon1->SetIcon(icon);
        if (SysTrayIcon1->Hint() != hint)
            SysTrayIcon1->SetHint(hint);
    } else {
        if (!SysTrayIcon1->CycleIcons()) {
            if (FTrayFrames.isEmpty())
                for (int i = 0; i < 4; ++i)
                    FTrayFrames << QIcon(QPixmap::fromImage(skin::skinPicture(QStringLiteral("tray_recording_%1").arg(i))));
            SysTrayIcon1->SetIconList(FTrayFrames);
            SysTrayIcon1->SetCycleInterval(400);
            SysTrayIcon1->SetCycleIcons(true);
        }
        if (SysTrayIcon1->Hint() != tr("Recording"))
            SysTrayIcon1->SetHint(tr("Recording"));
    }
}

void Tfrmmain::TBItem11Click()
{
    FRestoring = false;
    if (!TrayAvailable()) {
        showMinimized();  // no notification area: the task bar brings the window back
        return;
    }
    SysTrayIcon1->SetMinimizeToTray(true);
    SysTrayIcon1->SetIconVisible(true);
    hide();
    if (FPlaying)
        SysTrayIcon1->SetHint(tr("Playing"));
    UpdateTrayIcon();
}

void Tfrmmain::btnrestoryClick()
{
    SysTrayIcon1->SetMinimizeToTray(false);
    SysTrayIcon1->SetIconVisible(false);
    SysTrayIcon1->SetCycleIcons(false);
    // Until the window is active again, a late report of the old minimized state (the window
    // manager's, after a hide or an earlier restore) is undone rather than obeyed.
    FRestoring = true;
    FRestoreTries = 0;
    BringBack();
    UpdateTrayIcon();
}

void Tfrmmain::BringBack()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    gui::Platform::activateForUser(this);
}

void Tfrmmain::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        DisplayShownChanged();
    // Restored by the window manager before the toolkit saw it minimized: the toolkit would
    // go on calling it minimized, and the minimize button would do nothing.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isMinimized() && gui::Platform::shownNormally(this))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!FRestoring)
        return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized()) {
        FRestoring = false;
        return;
    }
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        QMetaObject::invokeMethod(this, [this] {
            if (FRestoring && (isMinimized() || !isVisible() || !isActiveWindow()) && ++FRestoreTries <= 5)
                BringBack();
        }, Qt::QueuedConnection);
}

void Tfrmmain::SysTrayIcon1Click()
{
    QString title;
    if (Recording())
        title = tr("Recording file information");
    else if (FPlaying)
        title = tr("Playing file information");
    else
        return;
    const QString text = QStringLiteral("size:") + lsize->text() + QStringLiteral(" ") + QStringLiteral("time:")
                         + ltime->text() + QStringLiteral("\n") + QStringLiteral("formation infomation:") + linfo->text();
    SysTrayIcon1->ShowBalloonHint(title, text, skin::bitInfo, 10);
}

} // namespace recorder

// The main window's sound source menu and the input's volume.
#include "recorder/frmmain.h"

#include "platform/audio/Backend.h"
#include "recorder/core/Settings.h"
#include "skin/BarPopupMenu.h"
#include "skin/CorvelControls.h"
#include "skin/SkinArt.h"

#include <QAction>
#include <QCursor>
#include <QLabel>

namespace recorder {

void Tfrmmain::BuildSourceMenu()
{
    QStringList names;
    FSelectedInput = -1;
    for (int i = 0;; ++i) {
        const std::optional<QString> name = audio::BASS_RecordGetInputName(i);
        if (!name)
            break;
        names << *name;
        const audio::DWORD state = audio::BASS_RecordGetInput(i);
        if (state != audio::kError && !(state & audio::kInputOff))
            FSelectedInput = i;  // the last input that is on wins
    }
    RebuildSourceMenu(names, FSelectedInput);
}

void Tfrmmain::btnsourceClick()
{
    // Inputs come and go while the program runs: the menu shows the sound server's list as it is now.
    BuildSourceMenu();
    // The source menu is right-aligned: its right edge at the pointer.
    sourcepopmenu->Popup(QCursor::pos().x() - sourcepopmenu->sizeHint().width(), QCursor::pos().y());
}

void Tfrmmain::SourceItemClick(int index)
{
    for (int i = 0; i < FSourceItems.size(); ++i)
        FSourceItems[i]->setIcon(SourceIcon(i == index));
    // The volume buttons act on the input that records from now on.
    FSelectedInput = index;
    audio::BASS_RecordSetInput(index, static_cast<audio::DWORD>(sourcevoluem->Progress()) | 0x60000);
    ShowInputVolume();
}

void Tfrmmain::ShowInputVolume()
{
    if (FPlaying || !FDevicesOpen)
        return;  // while playing the gauge is the playback's volume
    const audio::DWORD state = audio::BASS_RecordGetInput(FSelectedInput);
    if (state != audio::kError)
        FRecordVolume = int(state & audio::kInputVolumeMask);
    else if (!FInputVolumeShown)
        FRecordVolume = ReadRecordVolume(SettingsFile());  // only for an input without a volume of its own
    else
        return;  // the device is closed meanwhile (the wizard's first step): the gauge keeps its value
    FInputVolumeShown = true;
    if (FRecordVolume != sourcevoluem->Progress())
        ShowVolume(FRecordVolume);
}

void Tfrmmain::SetRecordVolume(int volume)
{
    ShowVolume(volume);
    FRecordVolume = sourcevoluem->Progress();
}

QIcon Tfrmmain::SourceIcon(bool on)
{
    return QIcon(QPixmap::fromImage(skin::skinPicture(on ? QStringLiteral("source_on") : QStringLiteral("source_off"))));
}

void Tfrmmain::RebuildSourceMenu(const QStringList& names, int chosen)
{
    sourcepopmenu->clear();
    FSourceItems.clear();
    for (int i = 0; i < names.size(); ++i) {
        QAction* a = sourcepopmenu->addAction(SourceIcon(i == chosen), names[i]);
        a->setObjectName(QStringLiteral("source%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { SourceItemClick(i); });
        FSourceItems << a;
    }
}

void Tfrmmain::SetFaceText(QLabel* label, const QString& text)
{
    // A long name loses letters in its middle, marked, never half a letter at the edge.
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
    label->setToolTip(text);
}

void Tfrmmain::ShowVolume(int volume)
{
    sourcevoluem->SetProgress(volume);
    sourcevoluem->setToolTip(QString::number(sourcevoluem->Progress()));
}

void Tfrmmain::btnvupClick()
{
    if (sourcevoluem->Progress() < 100)
        ShowVolume(std::min(100, sourcevoluem->Progress() + 5));
    ApplyVolume();
}

void Tfrmmain::btnvdownClick()
{
    if (sourcevoluem->Progress() > 0)
        ShowVolume(std::max(0, sourcevoluem->Progress() - 5));
    ApplyVolume();
}

void Tfrmmain::ApplyVolume()
{
    const int progress = sourcevoluem->Progress();
    if (FPlaying) {
        audio::BASS_SetVolume(static_cast<audio::DWORD>(progress));
        return;
    }
    audio::BASS_RecordSetInput(FSelectedInput, static_cast<audio::DWORD>(progress) | 0x40000);
    FRecordVolume = progress;
    gui::IniFile ini = SettingsFile();
    WriteRecordVolume(ini, progress);
}

} // namespace recorder

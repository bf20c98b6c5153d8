// The main window playing the last recording: loading, the position slider, stopping.
#include "recorder/frmmain.h"

#include "platform/audio/Backend.h"
#include "platform/gui/MessageBox.h"
#include "recorder/core/RecordingInfo.h"
#include "recorder/core/Settings.h"
#include "skin/CorvelControls.h"
#include "skin/Slider.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

#include <cmath>

namespace recorder {

namespace {

QString TimeText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

void Tfrmmain::LoadPlaybackFile(const QString& path)
{
    SetFaceText(lname, QFileInfo(path).fileName());
    const TRecordingInfo file = ReadRecordingInfo(path);
    if (file.format >= 0) {
        if (file.valid)
            lsize->setText(FileSizeText(file.size));
        ltime->setText(TimeText(static_cast<qint64>(file.duration * 1000.0)));
        SetFaceText(linfo, file.info);
    }
    if (FPlayStream)
        audio::BASS_StreamFree(FPlayStream);
    FPlayStream = file.format == rfWma ? audio::BASS_WMA_StreamCreateFile(audio::kFalse, path, 0, 0, 0)
                                       : audio::BASS_StreamCreateFile(audio::kFalse, path, 0, 0, 0);
    if (!FPlayStream)
        gui::errorBox(tr("Can not create stream"), this);
}

void Tfrmmain::btnplayClick()
{
    PlayFile(FLastFile);
}

void Tfrmmain::PlayFile(const QString& path)
{
    if (Recording())
        return;  // a playback would orphan the capture and lose the file
    LoadPlaybackFile(path);
    // Without a stream the loader has said so already; the message comes a second time here.
    if (!FPlayStream || !audio::BASS_ChannelPlay(FPlayStream, audio::kFalse)) {
        gui::errorBox(tr("Can not create stream"), this);
        return;
    }
    FPlaying = true;  // first: the switch below makes the engine report, which must not repaint the labels
    FEngine->SetPlaying(true, FPlayStream);
    soundcheck->SetState(skin::sOff);
    SetPlayControls(true);
    ShowVolume(static_cast<int>(audio::BASS_GetVolume()));
    lstatus->setText(tr("Playing"));
    UpdateTrayIcon();
}

void Tfrmmain::SetPlayControls(bool playing)
{
    for (QWidget* w : std::initializer_list<QWidget*>{playvol, btnpause, btnstop})
        w->setEnabled(playing);
    btnpause1->setEnabled(playing);
    btnstop1->setEnabled(playing);
    for (QWidget* w : std::initializer_list<QWidget*>{btnplay, btnrecord, btnwiz})
        w->setEnabled(!playing);
    btnrecord1->setEnabled(!playing);
    btnwiz1->setEnabled(!playing);
}

qint64 Tfrmmain::PlayPositionMs() const
{
    const audio::QWORD bytes = audio::BASS_ChannelGetPosition(FPlayStream);
    const double seconds = audio::BASS_ChannelBytes2Seconds(FPlayStream, bytes);
    return std::max<qint64>(0, std::llround(seconds * 1000.0));
}

qint64 Tfrmmain::PlayLengthMs() const
{
    const audio::QWORD bytes = audio::BASS_ChannelGetLength(FPlayStream);
    const double seconds = audio::BASS_ChannelBytes2Seconds(FPlayStream, bytes);
    return std::max<qint64>(0, std::llround(seconds * 1000.0));
}

void Tfrmmain::PlayPositionTick()
{
    if (!FPlaying)
        return;
    const qint64 position = PlayPositionMs();
    ltime->setText(TimeText(position));
    ltime->repaint();
    if (FSeeking)
        return;
    const qint64 length = PlayLengthMs();
    // An empty file has nothing to play: it shows as finished.
    const qint64 value = length > 0 ? position * playvol->MaxValue() / length : playvol->MaxValue();
    playvol->setValue(static_cast<int>(std::min<qint64>(value, playvol->MaxValue())));
    if (playvol->value() >= playvol->MaxValue()) {
        StopPlayback();
        return;
    }
    // Less than a tick left: look again when the file should end, so the window is idle
    // as soon as the sound is, not up to a second later.
    const qint64 left = length - position;
    if (length > 0 && left < 1000 && !FEndCheckPending) {
        FEndCheckPending = true;
        QTimer::singleShot(std::chrono::milliseconds(left + 30), this, [this] {
            FEndCheckPending = false;
            PlayPositionTick();
        });
    }
}

void Tfrmmain::playvolStartTracking()
{
    FSeeking = true;
}

void Tfrmmain::playvolStopTracking()
{
    if (FPlaying && playvol->MaxValue() > 0) {
        const qint64 ms = static_cast<qint64>(double(playvol->value()) * double(PlayLengthMs()) / playvol->MaxValue());
        audio::BASS_ChannelSetPosition(FPlayStream, audio::BASS_ChannelSeconds2Bytes(FPlayStream, double(ms) / 1000.0));
    }
    FSeeking = false;
}

void Tfrmmain::StopPlayback()
{
    if (!FPlaying)
        return;
    audio::BASS_ChannelStop(FPlayStream);
    playvol->setValue(0);
    FPlaying = false;
    FPlayPaused = false;
    FEngine->SetPlaying(false);
    SetPlayControls(false);
    lstatus->setText(tr("Stop Playing"));
    ClearSpectrum();
    ShowInputVolume();
    UpdateTrayIcon();
}

} // namespace recorder

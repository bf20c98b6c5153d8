#pragma once
// The mixer lines of the input or the output device, one frame per line, and a line's
// further controls.
#include <QDialog>
#include <QFrame>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace audioeditor {
class IAudioEditor2Device;
}

namespace editor {

class TTrackBar;
class Tfrmmain;

class TsrcFrame final : public QFrame {
public:
    TsrcFrame(int line, QWidget* parent);
    QLabel* lblName = nullptr;
    TTrackBar* tbVolume = nullptr;
    QCheckBox* chSwitch = nullptr;
    QPushButton* btnAdvanced = nullptr;
    TTrackBar* tbBalance = nullptr;
    int Tag() const { return FLine; }

private:
    int FLine;
};

class TfrmDevices final : public QDialog {
public:
    static constexpr int FramePitch = 79;

    explicit TfrmDevices(Tfrmmain& main);

    // Set by the command before showing.
    audioeditor::IAudioEditor2Device* DeviceInterface = nullptr;
    QString SwitchCaption;

    QComboBox* Device = nullptr;
    const std::vector<TsrcFrame*>& Frames() const { return FFrames; }

    void FormShow();
    void DeviceChange();
    void BuildLines();

    // Frame events.
    void VolumeChange(TsrcFrame& frame);
    void BalanceChange(TsrcFrame& frame);
    void SwitchClick(TsrcFrame& frame);
    void AdvancedClick(TsrcFrame& frame);

    // Where the volume hint shows (the mouse; tests read it).
    std::function<void(const QString& hint)> ShowHint;

private:
    bool Checked(int switchValue) const;

    Tfrmmain& FMain;
    std::vector<TsrcFrame*> FFrames;
    bool FBuilding = false;
    bool FInSwitchClick = false;
};

class TfrmAdv final : public QDialog {
public:
    TfrmAdv(audioeditor::IAudioEditor2Device& device, QWidget* parent);
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* btnClose = nullptr;
    void FormShow();

private:
    audioeditor::IAudioEditor2Device& FDevice;
};

} // namespace editor

#include "editor/frmdevices.h"

#include "editor/DialogParts.h"
#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>

namespace editor {

namespace {

constexpr int kFrameTop = 48;
constexpr int kFrameWidth = 81;
constexpr int kFrameHeight = 250;
constexpr int kMaxVolume = 65535;

} // namespace

TsrcFrame::TsrcFrame(int line, QWidget* parent) : QFrame(parent), FLine(line)
{
    setObjectName(QStringLiteral("sfr%1").arg(line));
    setFrameShape(QFrame::StyledPanel);
    setGeometry(line * TfrmDevices::FramePitch + 4, kFrameTop, kFrameWidth, kFrameHeight);
    lblName = new QLabel(this);
    lblName->setGeometry(4, 4, 73, 30);
    lblName->setWordWrap(true);
    lblName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    tbVolume = new TTrackBar(Qt::Vertical, this);
    tbVolume->setRange(0, kMaxVolume);
    // The minimum at the top: full volume is the highest thumb.
    tbVolume->setInvertedAppearance(true);
    tbVolume->SetFrequency(5000);
    tbVolume->setGeometry(24, 36, 33, 120);
    chSwitch = new QCheckBox(this);
    chSwitch->setGeometry(8, 160, 70, 20);
    btnAdvanced = new QPushButton(tr("Advanced"), this);
    btnAdvanced->setGeometry(4, 184, 73, 24);
    btnAdvanced->setAutoDefault(false);
    tbBalance = new TTrackBar(Qt::Horizontal, this);
    tbBalance->setRange(0, 100);
    tbBalance->setValue(50);
    tbBalance->SetFrequency(25);
    tbBalance->setGeometry(4, 212, 73, 30);
}

TfrmDevices::TfrmDevices(Tfrmmain& main) : QDialog(&main), FMain(main)
{
    setObjectName(QStringLiteral("frmDevices"));
    setWindowTitle(tr("Devices"));
    Device = new QComboBox(this);
    Device->setObjectName(QStringLiteral("Device"));
    Device->setGeometry(8, 12, 239, 24);
    setFixedSize(255, kFrameTop + kFrameHeight + 12);
    gui::keepEveryTitleWhole(this);
    connect(Device, &QComboBox::activated, this, [this] { gui::guarded([this] { DeviceChange(); }); });
}

bool TfrmDevices::Checked(int switchValue) const
{
    // Mute is on when the switch reads 0; Select when it reads non-zero.
    return SwitchCaption == QLatin1String("Mute") ? switchValue == 0 : switchValue != 0;
}

void TfrmDevices::FormShow()
{
    audioeditor::IAudioEditor2Device& device = *DeviceInterface;
    const int n = device.HighestDevice();
    int current = device.CurrentDevice();
    Device->clear();
    for (int i = 0; i <= n; ++i) {
        device.SelectDevice(i);
        Device->addItem(device.DeviceName(), i);
        if (device.Line().HighestLine() < 1 && i == current)
            current += 1;
    }
    if (current > n)
        current = 0;
    device.SelectDevice(current);
    Device->setCurrentIndex(current);
    BuildLines();
}

void TfrmDevices::DeviceChange()
{
    DeviceInterface->SelectDevice(Device->currentData().toInt());
    BuildLines();
}

void TfrmDevices::BuildLines()
{
    for (TsrcFrame* frame : FFrames)
        delete frame;
    FFrames.clear();
    audioeditor::IAudioEditor2DeviceLine& line = DeviceInterface->Line();
    const int highest = line.HighestLine();
    const int width = highest > 2 ? highest * FramePitch + 94 : 255;
    setFixedSize(width, height());
    // Over the main window, as wide as its lines need.
    const QRect main = FMain.frameGeometry();
    move(main.center().x() - width / 2, main.center().y() - frameGeometry().height() / 2);
    if (highest <= 0)
        return;
    FBuilding = true;
    for (int i = 0; i <= highest; ++i) {
        auto* frame = new TsrcFrame(i, this);
        line.SelectLine(i);
        frame->lblName->setText(line.LineName());
        frame->tbVolume->setValue(kMaxVolume - line.Volume());
        frame->tbBalance->setValue(line.Balance());
        frame->chSwitch->setText(SwitchCaption);
        frame->chSwitch->setChecked(Checked(line.Switch()));
        frame->btnAdvanced->setVisible(line.HighestControl() >= 0);
        connect(frame->tbVolume, &QSlider::valueChanged, this,
                [this, frame] { gui::guarded([this, frame] { VolumeChange(*frame); }); });
        connect(frame->tbBalance, &QSlider::valueChanged, this,
                [this, frame] { gui::guarded([this, frame] { BalanceChange(*frame); }); });
        connect(frame->chSwitch, &QCheckBox::clicked, this,
                [this, frame] { gui::guarded([this, frame] { SwitchClick(*frame); }); });
        connect(frame->btnAdvanced, &QPushButton::clicked, this,
                [this, frame] { gui::guarded([this, frame] { AdvancedClick(*frame); }); });
        frame->show();
        FFrames.push_back(frame);
    }
    FBuilding = false;
}

void TfrmDevices::VolumeChange(TsrcFrame& frame)
{
    if (FBuilding)
        return;
    audioeditor::IAudioEditor2DeviceLine& line = DeviceInterface->Line();
    line.SelectLine(frame.Tag());
    const QString hint = QString::number(kMaxVolume - frame.tbVolume->value());
    frame.tbVolume->setToolTip(hint);
    if (ShowHint)
        ShowHint(hint);
    else
        QToolTip::showText(QCursor::pos(), hint, frame.tbVolume);
    line.SetVolume(kMaxVolume - frame.tbVolume->value());
}

void TfrmDevices::BalanceChange(TsrcFrame& frame)
{
    if (FBuilding)
        return;
    audioeditor::IAudioEditor2DeviceLine& line = DeviceInterface->Line();
    line.SelectLine(frame.Tag());
    line.SetBalance(frame.tbBalance->value());
}

void TfrmDevices::SwitchClick(TsrcFrame& frame)
{
    if (FInSwitchClick)
        return;
    FInSwitchClick = true;
    audioeditor::IAudioEditor2DeviceLine& line = DeviceInterface->Line();
    try {
        line.SelectLine(frame.Tag());
        const bool checked = frame.chSwitch->isChecked();
        line.SetSwitch(SwitchCaption == QLatin1String("Mute") ? (checked ? 0 : 1) : (checked ? 1 : 0));
        // Choosing one input may switch others off: every box shows its line again.
        for (TsrcFrame* f : FFrames) {
            line.SelectLine(f->Tag());
            f->chSwitch->setChecked(Checked(line.Switch()));
        }
    } catch (...) {
        FInSwitchClick = false;
        throw;
    }
    FInSwitchClick = false;
}

void TfrmDevices::AdvancedClick(TsrcFrame& frame)
{
    DeviceInterface->Line().SelectLine(frame.Tag());
    TfrmAdv adv(*DeviceInterface, this);
    adv.FormShow();
    FMain.Modal(adv);
}

TfrmAdv::TfrmAdv(audioeditor::IAudioEditor2Device& device, QWidget* parent) : QDialog(parent), FDevice(device)
{
    setObjectName(QStringLiteral("frmAdv"));
    GroupBox1 = new QGroupBox(tr("Other Controls"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 470, 113);
    auto* fine = new QLabel(tr("These settings can be used to make fine adjustments to your audio."), GroupBox1);
    fine->setGeometry(16, 20, 446, 18);
    auto* other = new QLabel(
        tr("These settings make other changes to how your audio sounds. See your hardware documentation for details."),
        GroupBox1);
    other->setWordWrap(true);
    other->setGeometry(16, 40, 446, 36);
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    btnClose->setGeometry(403, GroupBox1->geometry().bottom() + 1 + 8, 75, 25);
    setFixedSize(486, GroupBox1->geometry().bottom() + 1 + 70);
    gui::keepEveryTitleWhole(this);
}

void TfrmAdv::FormShow()
{
    audioeditor::IAudioEditor2DeviceLine& line = FDevice.Line();
    setWindowTitle(tr("Advanced Properties for ") + line.LineName());
    const int highest = line.HighestControl();
    for (int k = 0; k <= highest; ++k) {
        const QVariant value = line.ControlValue(k);
        const QString text = QString::number(k + 1) + u' ' + line.ControlName(k);
        const int top = k * 23 + 80;
        if (value.typeId() == QMetaType::Bool) {
            auto* box = new QCheckBox(text, GroupBox1);
            box->setObjectName(QStringLiteral("ch%1").arg(k));
            box->setGeometry(16, top, 220, 17);
            box->setChecked(value.toBool());
            connect(box, &QCheckBox::clicked, this, [this, k](bool checked) {
                gui::guarded([&] { FDevice.Line().SetControlValue(k, QVariant(checked)); });
            });
        } else {
            auto* bar = new TTrackBar(Qt::Horizontal, GroupBox1);
            bar->setObjectName(QStringLiteral("tb%1").arg(k));
            bar->setGeometry(16, top, 109, 17);
            bar->setRange(0, 65535);
            bar->SetFrequency(5000);
            bar->setTickPosition(QSlider::NoTicks);
            bar->setValue(value.toInt());
            auto* label = new QLabel(text, GroupBox1);
            label->setGeometry(145, top, 190, 17);
            connect(bar, &QSlider::valueChanged, this, [this, k](int position) {
                gui::guarded([&] { FDevice.Line().SetControlValue(k, QVariant(position)); });
            });
        }
        GroupBox1->resize(GroupBox1->width(), highest * 23 + 113);
        btnClose->move(btnClose->x(), GroupBox1->geometry().bottom() + 1 + 8);
        setFixedSize(width(), GroupBox1->geometry().bottom() + 1 + 70);
    }
}

} // namespace editor

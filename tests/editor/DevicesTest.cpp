// The device dialog's frames per line and their controls, and a line's further controls.
#include "editor/DialogParts.h"
#include "editor/frmdevices.h"
#include "tests/editor/DialogFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using editortest::DialogFixture;

namespace {

void setLines(DialogFixture& f, const QString& device, int highestLine, int highestControl)
{
    f.fake.SetValue(device + QStringLiteral("[0].Line.HighestLine"), highestLine);
    for (int i = 0; i <= 4; ++i) {
        const QString line = device + QStringLiteral("[0].Line[%1].").arg(i);
        f.fake.SetValue(line + QStringLiteral("LineName"), QStringLiteral("line %1").arg(i));
        f.fake.SetValue(line + QStringLiteral("HighestControl"), highestControl);
        f.fake.SetValue(line + QStringLiteral("Volume"), 65535 - 1000 * i);
        f.fake.SetValue(line + QStringLiteral("Balance"), 10 * i);
        f.fake.SetValue(line + QStringLiteral("Switch"), i % 2);
    }
}

} // namespace

TEST(Devices, FramesPerLineWidthAdvancedAndTheSwitchRule)
{
    struct Row {
        int highestLine;
        int highestControl;
        int frames;
        int width;
        bool advanced;
    };
    const Row rows[] = {
        {-1, -1, 0, 255, false}, {-1, 3, 0, 255, false}, {0, 0, 0, 255, false},  {0, 3, 0, 255, false},
        {3, -1, 4, 331, false},  {3, 0, 4, 331, true},   {3, 3, 4, 331, true},   {2, 0, 3, 255, true},
    };
    for (const bool output : {false, true}) {
        const QString device = output ? QStringLiteral("OutputDevice") : QStringLiteral("InputDevice");
        for (const Row& row : rows) {
            SCOPED_TRACE(device.toStdString() + " lines " + std::to_string(row.highestLine) + " controls " +
                         std::to_string(row.highestControl));
            DialogFixture f;
            f.start();
            setLines(f, device, row.highestLine, row.highestControl);
            f.fake.SetValue(device + QStringLiteral("[0].DeviceName"), QStringLiteral("card"));
            f.use(output ? QStringLiteral("mnuOutputDevice_OLD") : QStringLiteral("mnuInputDevice_OLD"), [&](QDialog& d) {
                auto& dev = dynamic_cast<editor::TfrmDevices&>(d);
                EXPECT_EQ(dev.Device->count(), 1);
                EXPECT_EQ(dev.Device->currentText(), QStringLiteral("card"));
                EXPECT_EQ(int(dev.Frames().size()), row.frames);
                EXPECT_EQ(dev.width(), row.width);
                for (const editor::TsrcFrame* frame : dev.Frames()) {
                    const int i = frame->Tag();
                    EXPECT_EQ(frame->objectName(), QStringLiteral("sfr%1").arg(i));
                    EXPECT_EQ(frame->geometry().left(), i * 79 + 4);
                    EXPECT_EQ(frame->geometry().top(), 48);
                    EXPECT_EQ(frame->width(), 81);
                    EXPECT_EQ(frame->lblName->text(), QStringLiteral("line %1").arg(i));
                    EXPECT_EQ(frame->tbVolume->value(), 1000 * i);
                    EXPECT_EQ(frame->tbBalance->value(), 10 * i);
                    EXPECT_EQ(frame->chSwitch->text(), output ? QStringLiteral("Mute") : QStringLiteral("Select"));
                    // Mute is on when the switch reads 0, Select when it reads non-zero.
                    EXPECT_EQ(frame->chSwitch->isChecked(), output ? i % 2 == 0 : i % 2 != 0);
                    EXPECT_EQ(frame->btnAdvanced->isVisibleTo(frame), row.advanced);
                }
                return int(QDialog::Rejected);
            });
            EXPECT_TRUE(f.actions().filter(QStringLiteral(".Set")).isEmpty()) << "showing writes nothing";
        }
    }
}

TEST(Devices, TheCurrentDeviceIsSkippedWhenItHasNoLinesAndAnotherCanBeChosen)
{
    DialogFixture f;
    f.start();
    f.fake.SetValue(QStringLiteral("InputDevice.HighestDevice"), 2);
    f.fake.SetValue(QStringLiteral("InputDevice.CurrentDevice"), 1);
    for (int i = 0; i <= 2; ++i)
        f.fake.SetValue(QStringLiteral("InputDevice[%1].DeviceName").arg(i), QStringLiteral("card %1").arg(i));
    f.fake.SetValue(QStringLiteral("InputDevice[1].Line.HighestLine"), 0);
    f.fake.SetValue(QStringLiteral("InputDevice[2].Line.HighestLine"), 1);
    f.fake.SetValue(QStringLiteral("InputDevice[0].Line.HighestLine"), 4);
    f.use(QStringLiteral("mnuInputDevice_OLD"), [&](QDialog& d) {
        auto& dev = dynamic_cast<editor::TfrmDevices&>(d);
        EXPECT_EQ(dev.Device->currentIndex(), 2);
        EXPECT_EQ(dev.Frames().size(), 2u);
        dev.Device->setCurrentIndex(0);
        emit dev.Device->activated(0);
        EXPECT_EQ(dev.Frames().size(), 5u);
        EXPECT_EQ(dev.width(), 4 * 79 + 94);
        return int(QDialog::Rejected);
    });
}

TEST(Devices, VolumeBalanceAndSwitchWriteTheirLine)
{
    DialogFixture f;
    f.start();
    setLines(f, QStringLiteral("InputDevice"), 3, -1);
    QStringList hints;
    f.dialogs->Devices()->ShowHint = [&](const QString& hint) { hints << hint; };
    f.use(QStringLiteral("mnuInputDevice_OLD"), [&](QDialog& d) {
        auto& dev = dynamic_cast<editor::TfrmDevices&>(d);
        f.fake.ClearCalls();
        dev.Frames()[2]->tbVolume->setValue(5000);
        dev.Frames()[1]->tbBalance->setValue(75);
        EXPECT_EQ(f.actions(), (QStringList{"InputDevice.Line.SelectLine(2)", "InputDevice.Line.SetVolume(60535)",
                                            "InputDevice.Line.SelectLine(1)", "InputDevice.Line.SetBalance(75)"}));
        EXPECT_EQ(hints, QStringList{QStringLiteral("60535")});
        EXPECT_EQ(dev.Frames()[2]->tbVolume->toolTip(), QStringLiteral("60535"));
        // Selecting line 2 switches line 1 off in the engine: every box reads its line again.
        f.fake.ClearCalls();
        f.fake.SetValue(QStringLiteral("InputDevice[0].Line[1].Switch"), 0);
        dev.Frames()[2]->chSwitch->click();
        EXPECT_EQ(f.actions(), (QStringList{"InputDevice.Line.SelectLine(2)", "InputDevice.Line.SetSwitch(1)",
                                            "InputDevice.Line.SelectLine(0)", "InputDevice.Line.SelectLine(1)",
                                            "InputDevice.Line.SelectLine(2)", "InputDevice.Line.SelectLine(3)"}));
        EXPECT_TRUE(dev.Frames()[2]->chSwitch->isChecked());
        EXPECT_FALSE(dev.Frames()[1]->chSwitch->isChecked());
        return int(QDialog::Rejected);
    });
    // Mute: checking it writes 0.
    setLines(f, QStringLiteral("OutputDevice"), 1, -1);
    f.use(QStringLiteral("mnuOutputDevice_OLD"), [&](QDialog& d) {
        auto& dev = dynamic_cast<editor::TfrmDevices&>(d);
        f.fake.ClearCalls();
        EXPECT_FALSE(dev.Frames()[1]->chSwitch->isChecked());
        dev.Frames()[1]->chSwitch->click();
        EXPECT_EQ(f.actions().mid(0, 2),
                  (QStringList{"OutputDevice.Line.SelectLine(1)", "OutputDevice.Line.SetSwitch(0)"}));
        return int(QDialog::Rejected);
    });
}

TEST(Devices, AdvancedShowsTheLinesFurtherControlsAndWritesThem)
{
    DialogFixture f;
    f.start();
    setLines(f, QStringLiteral("OutputDevice"), 1, 1);
    const QString line = QStringLiteral("OutputDevice[0].Line[1].");
    f.fake.SetValue(line + QStringLiteral("ControlValue[0]"), true);
    f.fake.SetValue(line + QStringLiteral("ControlName[0]"), QStringLiteral("Loudness"));
    f.fake.SetValue(line + QStringLiteral("ControlValue[1]"), 300);
    f.fake.SetValue(line + QStringLiteral("ControlName[1]"), QStringLiteral("Bass"));
    bool advancedShown = false;
    f.use(QStringLiteral("mnuOutputDevice_OLD"), [&](QDialog& d) {
        auto& dev = dynamic_cast<editor::TfrmDevices&>(d);
        f.onModal = [&](QDialog& adv) {
            advancedShown = true;
            EXPECT_EQ(adv.objectName(), QStringLiteral("frmAdv"));
            EXPECT_EQ(adv.windowTitle(), QStringLiteral("Advanced Properties for line 1"));
            auto* box = adv.findChild<QCheckBox*>(QStringLiteral("ch0"));
            auto* bar = adv.findChild<QSlider*>(QStringLiteral("tb1"));
            EXPECT_TRUE(box && box->isChecked());
            EXPECT_EQ(box ? box->text() : QString(), QStringLiteral("1 Loudness"));
            EXPECT_EQ(bar ? bar->value() : -1, 300);
            EXPECT_EQ(bar ? bar->geometry().top() : -1, 1 * 23 + 80);
            auto* group = adv.findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
            EXPECT_EQ(group->height(), 1 * 23 + 113);
            EXPECT_EQ(adv.height(), group->geometry().bottom() + 1 + 70);
            f.fake.ClearCalls();
            box->click();
            bar->setValue(4000);
            EXPECT_EQ(f.actions(), (QStringList{"OutputDevice.Line.SetControlValue(0,false)",
                                                "OutputDevice.Line.SetControlValue(1,4000)"}));
            return int(QDialog::Accepted);
        };
        dev.Frames()[1]->btnAdvanced->click();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(advancedShown);
}

// The device dialogs over our own PulseAudio: what the frames set reaches the sink and the source.
#include "editor/DialogParts.h"
#include "editor/frmdevices.h"
#include "tests/editor/RealDialogFixture.h"
#include "tests/support/Wait.h"

#include <QCheckBox>
#include <QLabel>

using namespace editortest;
using testsupport::waitUntil;

namespace {

// Shows the device dialog of the menu item and runs `use` on it with its frames built.
void inDevices(RealDialogs& t, std::function<int(QDialog&)>& onModal, editor::Tfrmmain& w, const QString& item,
               const std::function<void(editor::TfrmDevices&)>& use)
{
    onModal = [&](QDialog& d) {
        use(dynamic_cast<editor::TfrmDevices&>(d));
        return int(QDialog::Accepted);
    };
    w.Menus().click(w.Menus().find(item));
    onModal = nullptr;
    (void)t;
}

bool chooseDevice(editor::TfrmDevices& d, const QString& name)
{
    for (int i = 0; i < d.Device->count(); ++i) {
        d.Device->setCurrentIndex(i);
        emit d.Device->activated(i);
        if (!d.Frames().empty() && d.Frames()[0]->lblName->text().contains(name))
            return true;
    }
    return false;
}

} // namespace

TEST_F(RealDialogs, TheOutputFramesMoveTheSinksVolumeBalanceAndMute)
{
    sharedPulse().pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")});
    start(tone());
    auto sink = [](const char* what) {
        return sharedPulse().pactl({QString::fromLatin1(what), QStringLiteral("speakers")});
    };
    inDevices(*this, onModal, *w, QStringLiteral("mnuOutputDevice_OLD"), [&](editor::TfrmDevices& d) {
        ASSERT_TRUE(chooseDevice(d, QStringLiteral("speakers")) || !d.Frames().empty()) << "no frames";
        editor::TsrcFrame& device = *d.Frames()[0];
        EXPECT_EQ(device.chSwitch->text(), QStringLiteral("Mute"));
        // Half the bar's travel from the top: half volume.
        device.tbVolume->setValue(65535 - 32768);
        EXPECT_TRUE(waitUntil([&] { return sink("get-sink-volume").contains(QLatin1String("50%")); }, 3000))
            << sink("get-sink-volume").toStdString();
        device.tbBalance->setValue(0);
        EXPECT_TRUE(waitUntil([&] { return sink("get-sink-volume").contains(QLatin1String("/   0%")); }, 3000))
            << sink("get-sink-volume").toStdString();
        EXPECT_FALSE(device.chSwitch->isChecked());
        device.chSwitch->click();
        EXPECT_TRUE(waitUntil([&] { return sink("get-sink-mute").contains(QLatin1String("yes")); }, 3000))
            << sink("get-sink-mute").toStdString();
        device.chSwitch->click();
        EXPECT_TRUE(waitUntil([&] { return sink("get-sink-mute").contains(QLatin1String("no")); }, 3000));
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(RealDialogs, TheInputFramesReachTheSource)
{
    const int mic = sharedPulse().addNullSource(QStringLiteral("mic"));
    sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    start(tone());
    auto source = [](const char* what) { return sharedPulse().pactl({QString::fromLatin1(what), QStringLiteral("mic")}); };
    inDevices(*this, onModal, *w, QStringLiteral("mnuInputDevice_OLD"), [&](editor::TfrmDevices& d) {
        ASSERT_TRUE(chooseDevice(d, QStringLiteral("mic")) || !d.Frames().empty()) << "no frames";
        editor::TsrcFrame& device = *d.Frames()[0];
        EXPECT_EQ(device.chSwitch->text(), QStringLiteral("Select"));
        device.tbVolume->setValue(65535 - 16384);
        EXPECT_TRUE(waitUntil([&] { return source("get-source-volume").contains(QLatin1String("25%")); }, 3000))
            << source("get-source-volume").toStdString();
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    sharedPulse().unloadModule(mic);
}

// The input side of a source without ports: its master and the source itself, each once, no
// "Advanced" (the server gives no further controls); the dialog opens over the main window.
TEST_F(RealDialogs, TheInputLinesShowEachSourceOnceInADialogOverTheMainWindow)
{
    const int sine = sharedPulse().loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=sine"));
    sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("sine")});
    start(tone());
    bool shown = false;
    inDevices(*this, onModal, *w, QStringLiteral("mnuInputDevice_OLD"), [&](editor::TfrmDevices& d) {
        shown = true;
        EXPECT_TRUE(d.Device->currentText().contains(QLatin1String("Sine"))) << "the default source is chosen";
        QStringList names;
        for (const editor::TsrcFrame* frame : d.Frames()) {
            names << frame->lblName->text();
            EXPECT_FALSE(frame->btnAdvanced->isVisibleTo(frame));
            EXPECT_EQ(frame->chSwitch->text(), QStringLiteral("Select"));
        }
        EXPECT_EQ(names, (QStringList{QStringLiteral("Master"), d.Device->currentText()}));
        EXPECT_TRUE(d.Frames()[1]->chSwitch->isChecked()) << "the source is its own selected input";
        const QPoint off = d.frameGeometry().center() - w->frameGeometry().center();
        EXPECT_LE(off.manhattanLength(), 30) << "dialog centre " << d.frameGeometry().center().x() << ','
                                             << d.frameGeometry().center().y() << " main centre "
                                             << w->frameGeometry().center().x() << ','
                                             << w->frameGeometry().center().y();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    sharedPulse().unloadModule(sine);
}

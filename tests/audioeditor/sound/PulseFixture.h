#pragma once
// A test on the private sound server through the real audio layer: modules loaded by a test
// are unloaded after it, and devices are found by the names the server gives them.
#include "platform/audio/PulseBackend.h"
#include "audioeditor/IAudioEditor2.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace audioeditor::testing {

class PulseFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::sharedPulse().running()) << "apt-get install pulseaudio pulseaudio-utils";
        audio::setBackend(std::make_unique<audio::PulseBackend>());
    }
    void TearDown() override
    {
        audio::setBackend(nullptr);
        for (int module : modules)
            testsupport::sharedPulse().unloadModule(module);
    }
    QString pactl(const QStringList& args) { return testsupport::sharedPulse().pactl(args); }
    void load(const QString& module, const QString& arguments)
    {
        modules.push_back(testsupport::sharedPulse().loadModule(module, arguments));
    }
    // The device of that server name, once the layer lists it.
    void selectDevice(IAudioEditor2Device& device, const QString& description)
    {
        ASSERT_TRUE(testsupport::waitUntil([&] {
            for (int i = 0; i <= device.HighestDevice(); ++i) {
                device.SelectDevice(i);
                if (device.DeviceName() == description)
                    return true;
            }
            return false;
        })) << description.toStdString();
    }

    std::vector<int> modules;
};

} // namespace audioeditor::testing

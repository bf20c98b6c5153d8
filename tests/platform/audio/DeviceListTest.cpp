#include "platform/audio/DeviceList.h"

#include <gtest/gtest.h>

using namespace audio;

namespace {

ServerSource source(std::uint32_t index, const char* name, const char* description, std::uint32_t card,
                    std::vector<ServerPort> ports = {}, bool monitor = false)
{
    ServerSource s;
    s.index = index;
    s.name = name;
    s.description = QString::fromUtf8(description);
    s.card = card;
    s.ports = std::move(ports);
    s.monitor = monitor;
    return s;
}

QStringList namesOf(const DeviceEntry& d)
{
    QStringList names;
    for (const InputEntry& in : d.inputs)
        names << in.name;
    return names;
}

// Two cards (the second owns the default source), a card without sources, and loose sources.
ServerSnapshot desktop()
{
    ServerSnapshot snap;
    snap.cards = {{1, "alsa_card.usb", QStringLiteral("USB Headset")},
                  {2, "alsa_card.pci", QStringLiteral("Built-in Audio")},
                  {3, "alsa_card.hdmi", QStringLiteral("HDMI only")}};
    snap.sources = {
        source(10, "alsa_output.usb.monitor", "Monitor of USB Headset", 1, {}, true),
        source(11, "alsa_input.usb", "USB Headset Mono", 1, {{"analog-input-mic", QStringLiteral("Microphone"), itMicrophone}}),
        source(12, "alsa_input.pci", "Built-in Audio Analog Stereo", 2,
               {{"analog-input-front-mic", QStringLiteral("Front Microphone"), itMicrophone},
                {"analog-input-linein", QStringLiteral("Line In"), itLine},
                {"iec958-input", QStringLiteral("Digital Input"), itDigital}}),
        source(13, "alsa_output.pci.monitor", "Monitor of Built-in Audio", 2, {}, true),
        source(20, "null.monitor", "Monitor of Null Output", kNoCard, {}, true),
        source(21, "network_source", "Tunnel to studio", kNoCard),
    };
    snap.defaultSource = "alsa_input.pci";
    return snap;
}

TEST(DeviceList, CardOfTheDefaultSourceFirstThenOtherCardsThenVirtualInputs)
{
    const auto devices = devicesOf(desktop());
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].description, QStringLiteral("Built-in Audio"));
    EXPECT_EQ(devices[1].description, QStringLiteral("USB Headset"));
    EXPECT_EQ(devices[2].description, QStringLiteral("Virtual inputs"));
    EXPECT_TRUE(devices[2].key.isEmpty());
}

TEST(DeviceList, PortsAreInputsWithTheirTypesAndMonitorsComeLast)
{
    const auto devices = devicesOf(desktop());
    EXPECT_EQ(namesOf(devices[0]), (QStringList{QStringLiteral("Front Microphone"), QStringLiteral("Line In"),
                                                QStringLiteral("Digital Input"), QStringLiteral("Monitor of Built-in Audio")}));
    const std::vector<InputType> types{itMicrophone, itLine, itDigital, itWave};
    for (std::size_t i = 0; i < types.size(); ++i)
        EXPECT_EQ(devices[0].inputs[i].type, types[i]) << i;
    EXPECT_EQ(devices[0].inputs[1].source, QByteArray("alsa_input.pci"));
    EXPECT_EQ(devices[0].inputs[1].port, QByteArray("analog-input-linein"));
    EXPECT_EQ(namesOf(devices[1]), (QStringList{QStringLiteral("Microphone"), QStringLiteral("Monitor of USB Headset")}));
}

TEST(DeviceList, SourcesWithoutPortsAreInputsThemselves)
{
    const auto devices = devicesOf(desktop());
    EXPECT_EQ(namesOf(devices[2]), (QStringList{QStringLiteral("Tunnel to studio"), QStringLiteral("Monitor of Null Output")}));
    EXPECT_EQ(devices[2].inputs[0].type, itUndefined);
    EXPECT_TRUE(devices[2].inputs[0].port.isEmpty());
    EXPECT_EQ(devices[2].inputs[1].type, itWave);
}

TEST(DeviceList, DefaultSourceWithoutACardKeepsTheCardsInServerOrder)
{
    ServerSnapshot snap = desktop();
    snap.defaultSource = "null.monitor";
    const auto devices = devicesOf(snap);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].description, QStringLiteral("USB Headset"));
    EXPECT_EQ(devices[1].description, QStringLiteral("Built-in Audio"));
    EXPECT_TRUE(devicesOf(ServerSnapshot{}).empty());
}

} // namespace

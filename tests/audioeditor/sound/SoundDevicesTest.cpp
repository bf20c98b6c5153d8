// The device dialog's view of the sound server: devices, lines, volumes and switches.
#include "platform/audio/FakeBackend.h"
#include "platform/audio/PulseBackend.h"
#include "audioeditor/sound/SoundDevices.h"
#include "tests/audioeditor/sound/PulseFixture.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

using namespace audioeditor;
using testsupport::sharedPulse;
using testsupport::waitUntil;

namespace {

class ServerDevices : public audioeditor::testing::PulseFixture {
protected:
    PlaybackLevel playback;
};

TEST_F(ServerDevices, LineVolumeBalanceAndSwitchShowInPactl)
{
    load(QStringLiteral("module-null-sink"), QStringLiteral("sink_name=line_sink sink_properties=device.description=LineSink"));
    SoundDevice out(true, playback, {});
    selectDevice(out, QStringLiteral("LineSink"));
    IAudioEditor2DeviceLine& line = out.Line();
    ASSERT_GE(line.HighestLine(), 1) << "the sink and our playback";
    line.SelectLine(0);
    EXPECT_EQ(line.LineName(), QStringLiteral("LineSink"));
    EXPECT_EQ(line.HighestControl(), -1);
    line.SetVolume(32768);
    EXPECT_EQ(line.Volume(), 32768) << "read back at once";
    EXPECT_TRUE(waitUntil([&] { return pactl({QStringLiteral("get-sink-volume"), QStringLiteral("line_sink")}).contains(QStringLiteral("50%")); }));
    line.SetBalance(0);
    EXPECT_EQ(line.Balance(), 0);
    EXPECT_TRUE(waitUntil([&] {
        const QString v = pactl({QStringLiteral("get-sink-volume"), QStringLiteral("line_sink")});
        return v.contains(QStringLiteral("50%")) && v.contains(QStringLiteral(" 0%"));
    }));
    EXPECT_EQ(line.Switch(), 1);
    line.SetSwitch(0);
    EXPECT_EQ(line.Switch(), 0) << "muted";
    EXPECT_TRUE(waitUntil([&] { return pactl({QStringLiteral("get-sink-mute"), QStringLiteral("line_sink")}).contains(QStringLiteral("yes")); }));

    // Line 1 is our playback: kept for the streams we play.
    line.SelectLine(1);
    line.SetVolume(65535 / 4);
    line.SetBalance(100);
    EXPECT_EQ(line.Volume(), 65535 / 4);
    EXPECT_EQ(line.Balance(), 100);
    EXPECT_EQ(line.Switch(), 1);
    EXPECT_EQ(pactl({QStringLiteral("get-default-sink")}).trimmed(), QStringLiteral("testsink")) << "never changed";
    EXPECT_NEAR(playback.volume, 0.25, 0.001);
    EXPECT_NEAR(playback.balance, 1.0, 0.001);
    EXPECT_THROW(line.SelectLine(99), gui::Exception);
}


TEST_F(ServerDevices, AnInputLineIsTheSourceAndItsVolumeIsTheServersPercent)
{
    load(QStringLiteral("module-null-source"), QStringLiteral("source_name=line_src description=LineSource"));
    SoundDevice in(false, playback, {});
    selectDevice(in, QStringLiteral("LineSource"));
    EXPECT_EQ(in.serverName(), QByteArray("line_src"));
    IAudioEditor2DeviceLine& line = in.Line();
    EXPECT_EQ(line.HighestLine(), 1) << "the source, and the source itself as its one input";
    line.SelectLine(0);
    EXPECT_EQ(line.LineName(), QStringLiteral("Master"));
    line.SelectLine(1);
    EXPECT_EQ(line.LineName(), QStringLiteral("LineSource")) << "named once, by its own line";
    EXPECT_EQ(line.Switch(), 1) << "its one input is always selected";
    line.SelectLine(1);
    line.SetVolume(65535 * 3 / 10);
    EXPECT_TRUE(waitUntil([&] { return pactl({QStringLiteral("get-source-volume"), QStringLiteral("line_src")}).contains(QStringLiteral("30%")); }));
    line.SelectLine(0);
    EXPECT_NEAR(line.Volume(), 65535 * 3 / 10, 2) << "one source behind both lines";
    line.SetSwitch(0);
    EXPECT_TRUE(waitUntil([&] { return pactl({QStringLiteral("get-source-mute"), QStringLiteral("line_src")}).contains(QStringLiteral("yes")); }));
}

// Line numbering on a scripted server: other programs' streams follow our own playback, ports
// follow the source, and a line that went away does nothing until the lines are read again.
TEST(SoundDeviceLines, NumberingOfStreamsAndPortsHoldsUntilReadAgain)
{
    auto fake = std::make_unique<audio::FakeBackend>();
    audio::FakeBackend* server = fake.get();
    audio::setBackend(std::move(fake));
    audio::ServerSnapshot snap;
    snap.defaultSink = "speakers";
    snap.defaultSource = "mic";
    audio::ServerSink speakers;
    speakers.index = 1;
    speakers.name = "speakers";
    speakers.description = QStringLiteral("Speakers");
    audio::ServerSink hdmi = speakers;
    hdmi.index = 2;
    hdmi.name = "hdmi";
    hdmi.description = QStringLiteral("HDMI");
    snap.sinks = {speakers, hdmi};
    audio::ServerSinkInput music, ours, elsewhere;
    music.index = 10, music.sink = 1, music.name = QStringLiteral("player: music");
    ours.index = 11, ours.sink = 1, ours.ownStream = 5, ours.name = QStringLiteral("tarnix");
    elsewhere.index = 12, elsewhere.sink = 2, elsewhere.name = QStringLiteral("other");
    snap.sinkInputs = {music, ours, elsewhere};
    audio::ServerSource mic;
    mic.name = "mic";
    mic.description = QStringLiteral("Microphone");
    mic.ports = {{"front", QStringLiteral("Front"), audio::itMicrophone}, {"rear", QStringLiteral("Rear"), audio::itLine}};
    mic.activePort = "front";
    snap.sources = {mic};
    server->setServer(snap);

    PlaybackLevel playback;
    int playbackChanges = 0;
    SoundDevice out(true, playback, [&] { ++playbackChanges; });
    EXPECT_EQ(out.HighestDevice(), 1);
    EXPECT_EQ(out.CurrentDevice(), 0) << "the default sink";
    IAudioEditor2DeviceLine& lines = out.Line();
    ASSERT_EQ(lines.HighestLine(), 2);
    const std::vector<QString> names = [&] {
        std::vector<QString> n;
        for (int i = 0; i <= 2; ++i) {
            lines.SelectLine(i);
            n.push_back(lines.LineName());
        }
        return n;
    }();
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("Speakers"), QStringLiteral("Wave"), QStringLiteral("player: music")}));
    lines.SelectLine(1);
    lines.SetVolume(0);
    EXPECT_EQ(playbackChanges, 1);
    EXPECT_EQ(playback.volume, 0.0);

    // The music stream ends: its line stays, reads silent and takes changes without effect.
    snap.sinkInputs = {ours, elsewhere};
    server->setServer(snap);
    lines.SelectLine(2);
    EXPECT_EQ(lines.Volume(), 0);
    lines.SetVolume(1000);
    EXPECT_EQ(lines.HighestLine(), 1) << "read again: gone";
    EXPECT_THROW(lines.SelectLine(2), gui::Exception);

    out.SelectDevice(1);
    EXPECT_EQ(out.DeviceName(), QStringLiteral("HDMI"));
    EXPECT_EQ(out.serverName(), QByteArray("hdmi"));
    EXPECT_EQ(out.Line().HighestLine(), 2) << "HDMI, ours, other";
    EXPECT_THROW(out.SelectDevice(2), gui::Exception);

    SoundDevice in(false, playback, {});
    IAudioEditor2DeviceLine& inputs = in.Line();
    ASSERT_EQ(inputs.HighestLine(), 2) << "the source and its two ports";
    inputs.SelectLine(1);
    EXPECT_EQ(inputs.Switch(), 1);
    inputs.SelectLine(2);
    EXPECT_EQ(inputs.Switch(), 0);
    inputs.SetSwitch(1);
    EXPECT_EQ(inputs.Switch(), 1) << "switched on";
    inputs.SelectLine(1);
    EXPECT_EQ(inputs.Switch(), 0) << "and the other port off";
    EXPECT_EQ(server->serverSnapshot()->sources[0].activePort, QByteArray("rear"));
    audio::setBackend(nullptr);
}

} // namespace

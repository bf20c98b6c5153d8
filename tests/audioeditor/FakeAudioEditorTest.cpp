#include "tests/support/FakeAudioEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using audioeditor::FakeAudioEditor;

namespace {

struct LogCase {
    const char* text;
    std::function<void(FakeAudioEditor&)> call;
};

TEST(FakeAudioEditor, LogsEachCallWithItsArguments)
{
    const float envelope[3] = {0, 0.5f, 1};
    const std::vector<LogCase> cases = {
        {"Transform.Notch(441,100)", [](FakeAudioEditor& e) { e.Transform().Notch(441, 100); }},
        {"Transform.Normalize(80,true)", [](FakeAudioEditor& e) { e.Transform().Normalize(80, true); }},
        {"Transform.LowPass(220.5,0.01)", [](FakeAudioEditor& e) { e.Transform().LowPass(220.5f, 0.01f); }},
        {"Transform.Envelope([3])", [&](FakeAudioEditor& e) { e.Transform().Envelope(envelope); }},
        {"OpenFile(\"/tmp/a b.wav\",0)", [](FakeAudioEditor& e) { e.OpenFile(QStringLiteral("/tmp/a b.wav"), 0); }},
        {"SaveFile(\"x.mp3\",true,0)", [](FakeAudioEditor& e) { e.SaveFile(QStringLiteral("x.mp3"), true, 0); }},
        {"MixFromFile(\"m.wav\",50,50)", [](FakeAudioEditor& e) { e.MixFromFile(QStringLiteral("m.wav"), 50, 50); }},
        {"FileFormat.SetOgg(44100,2,128,-1,-1,400)",
         [](FakeAudioEditor& e) { e.FileFormat().SetOgg(44100, 2, 128, -1, -1, 400); }},
        {"Channel.SelectChannel(2)", [](FakeAudioEditor& e) { e.Channel().SelectChannel(2); }},
        {"Recorder.SetAgcEnabled(true)", [](FakeAudioEditor& e) { e.Recorder().SetAgcEnabled(true); }},
        {"OutputDevice.Line.SetVolume(65535)", [](FakeAudioEditor& e) { e.OutputDevice().Line().SetVolume(65535); }},
        {"Markers.Add(10,0,\"L\",\"N\",\"T\",-1,-1,-1,-1)",
         [](FakeAudioEditor& e) {
             e.Markers().Add(10, 0, QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("T"), -1, -1, -1, -1);
         }},
        {"SetUndoRedoCount(5)", [](FakeAudioEditor& e) { e.SetUndoRedoCount(5); }},
        {"Play(3)", [](FakeAudioEditor& e) { e.Play(3); }},
    };
    for (const LogCase& c : cases) {
        FakeAudioEditor e;
        e.SetValue(QStringLiteral("Position.Length"), 1000);
        c.call(e);
        EXPECT_EQ(e.Actions(), QStringList{QString::fromUtf8(c.text)}) << c.text;
    }
}

TEST(FakeAudioEditor, GettersAnswerConfiguredThenSetValues)
{
    FakeAudioEditor e;
    e.SetValue(QStringLiteral("FileInfo.SampleRate"), 22050);
    e.SetValue(QStringLiteral("Channel.ChannelCount"), 1);
    EXPECT_EQ(e.FileInfo().SampleRate(), 22050u);
    EXPECT_EQ(e.Channel().ChannelCount(), 1);
    EXPECT_EQ(e.InputDevice().BufferSize(), 500);
    e.InputDevice().SetBufferSize(1200);
    EXPECT_EQ(e.InputDevice().BufferSize(), 1200);
    EXPECT_EQ(e.OutputDevice().BufferSize(), 500);  // each device keeps its own
    e.Channel().SelectChannel(2);
    e.Channel().SetEnableChannel(false);
    EXPECT_FALSE(e.Channel().EnableChannel());
    e.Channel().SelectChannel(1);
    EXPECT_TRUE(e.Channel().EnableChannel());
    EXPECT_TRUE(e.Calls().contains(QStringLiteral("FileInfo.SampleRate()")));
    EXPECT_FALSE(e.Actions().contains(QStringLiteral("FileInfo.SampleRate()")));
}

TEST(FakeAudioEditor, DeviceValuesFollowTheSelectedDeviceAndLine)
{
    FakeAudioEditor e;
    e.SetValue(QStringLiteral("OutputDevice.HighestDevice"), 1);
    e.SetValue(QStringLiteral("OutputDevice[1].DeviceName"), QStringLiteral("Null"));
    e.SetValue(QStringLiteral("OutputDevice[1].Line.HighestLine"), 2);
    e.SetValue(QStringLiteral("OutputDevice[1].Line[2].Volume"), 100);
    auto& dev = e.OutputDevice();
    dev.SelectDevice(1);
    EXPECT_EQ(dev.DeviceName(), QStringLiteral("Null"));
    EXPECT_EQ(dev.Line().HighestLine(), 2);
    dev.Line().SelectLine(2);
    EXPECT_EQ(dev.Line().Volume(), 100);
    dev.Line().SelectLine(1);
    EXPECT_EQ(dev.Line().Volume(), 65535);
    dev.Line().SetControlValue(0, true);
    EXPECT_EQ(dev.Line().ControlValue(0), QVariant(true));
}

TEST(FakeAudioEditor, JobsEndWithOnEndOperationAlsoWhenTheyFail)
{
    FakeAudioEditor e;
    QStringList events;
    e.OnBlockOperation = [&](int p) { events << QStringLiteral("block %1").arg(p); };
    e.OnEndOperation = [&] { events << QStringLiteral("end"); };
    e.Transform().Invert();
    EXPECT_EQ(events, (QStringList{QStringLiteral("block 100"), QStringLiteral("end")}));
    events.clear();
    e.FailNext(QStringLiteral("OpenFile"), QStringLiteral("Unknown file format"));
    try {
        e.OpenFile(QStringLiteral("x.bin"));
        FAIL() << "no exception";
    } catch (const gui::Exception& x) {
        EXPECT_EQ(x.Message(), QStringLiteral("Unknown file format"));
    }
    EXPECT_EQ(events, QStringList{QStringLiteral("end")});
    e.OpenFile(QStringLiteral("x.bin"));  // the failure was for one call only
    EXPECT_EQ(e.JobCount(), 3);
    // A plain call fails without an end event.
    events.clear();
    e.FailNext(QStringLiteral("Markers.SelectCue"), QStringLiteral("no"));
    EXPECT_THROW(e.Markers().SelectCue(1), gui::Exception);
    EXPECT_TRUE(events.isEmpty());
}

TEST(FakeAudioEditor, KeepsArraysAndMarkers)
{
    FakeAudioEditor e;
    std::vector<float> env(999);
    for (int i = 0; i < 999; ++i)
        env[std::size_t(i)] = float(std::sin(i * M_PI / 1000));
    e.Transform().Envelope(env);
    ASSERT_EQ(e.LastArrays().size(), 1u);
    EXPECT_EQ(e.LastArrays()[0], env);

    auto& m = e.Markers();
    m.Add(100, 0, QStringLiteral("a"), {}, {});
    m.Add(200, 50, QStringLiteral("b"), {}, {});
    EXPECT_EQ(m.Count(), 2);
    m.SelectCue(1);
    EXPECT_EQ(m.Position(), 100);
    m.Delete();
    EXPECT_EQ(m.Count(), 1);
    EXPECT_THROW(m.SelectCue(2), gui::Exception);
}

} // namespace

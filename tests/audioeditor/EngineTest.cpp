// The engine's document, jobs and undo, on files the tests make with sox.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/Transport.h"
#include "platform/gui/core/FileIO.h"
#include "tests/audioeditor/EngineFiles.h"
#include "audioeditor/formats/SaveFormat.h"
#include "tests/support/Oracle.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace audioeditor;
using namespace audioeditortest;

namespace {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        spill = dir.filePath(QStringLiteral("spill"));
        QDir().mkpath(spill);
        engine.SetTempDirectory(spill);
        engine.OnEndOperation = [this] { ++ends; };
    }
    void TearDown() override { gui::testhooks::failWritesAfter(-1); }
    QString sine(const QString& name, double seconds = 3.0, int rate = 44100, int channels = 2)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QString::number(seconds), QStringLiteral("sine"),
                                                  QStringLiteral("440"), QStringLiteral("sine"), QStringLiteral("660")},
                                           rate, channels));
        return path;
    }
    QTemporaryDir dir;
    QString spill;
    Engine engine;
    int ends = 0;
};

TEST_F(EngineTest, EditsUndoToTheSameSamplesAndRedoAgain)
{
    engine.OpenFile(sine(QStringLiteral("a.wav")));
    const QByteArray opened = documentHash(*engine.document());
    const std::int64_t length = engine.Position().Length();
    ASSERT_EQ(length, 3 * 44100);

    engine.Position().SetSelectionStart(1000);
    engine.Position().SetSelectionEnd(70000);  // across a block boundary
    engine.Cut();
    EXPECT_EQ(engine.Position().Length(), length - 69000);
    const QByteArray cut = documentHash(*engine.document());
    engine.Position().SetCursor(100000);
    engine.Paste();
    engine.Transform().Normalize(50, false);
    EXPECT_EQ(engine.Position().Length(), length);
    EXPECT_NE(documentHash(*engine.document()), opened);

    engine.Undo();
    engine.Undo();
    EXPECT_EQ(documentHash(*engine.document()), cut);
    engine.Undo();
    EXPECT_EQ(documentHash(*engine.document()), opened);
    EXPECT_FALSE(engine.CanUndo());
    EXPECT_THROW(engine.Undo(), gui::Exception);
    engine.Redo();
    EXPECT_EQ(documentHash(*engine.document()), cut);
}

TEST_F(EngineTest, UndoDepthHoldsAndDropsTheOldest)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 1.0));
    engine.SetUndoRedoCount(3);
    std::vector<QByteArray> states{documentHash(*engine.document())};
    for (int i = 0; i < 5; ++i) {
        engine.Position().SetSelectionStart(0);
        engine.Position().SetSelectionEnd(1000);
        engine.Cut();
        states.push_back(documentHash(*engine.document()));
    }
    int undone = 0;
    while (engine.CanUndo()) {
        engine.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(documentHash(*engine.document()), states[2]);
}

TEST_F(EngineTest, ChannelMaskLimitsEditsAndKeepsTheLength)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 1.0));
    const DocumentPtr before = engine.document();
    engine.Channel().SelectChannel(2);
    engine.Channel().SetEnableChannel(false);
    engine.Position().SetSelectionStart(100);
    engine.Position().SetSelectionEnd(600);
    engine.Cut();
    const DocumentPtr after = engine.document();
    EXPECT_EQ(after->frames(), before->frames());
    EXPECT_EQ(trackHash(*after, 1), trackHash(*before, 1));
    // The left channel's range became silence, so both channels stay in step.
    std::vector<float> a(500), b(500);
    after->read(0, 100, 500, a.data());
    EXPECT_EQ(a, std::vector<float>(500, 0.0f));
    after->read(0, 600, 500, a.data());
    before->read(0, 600, 500, b.data());
    EXPECT_EQ(a, b);
    // Paste goes back into the left channel only, and the right one gets silence beside it.
    engine.Position().SetCursor(0);
    engine.Paste();
    EXPECT_EQ(engine.document()->frames(), before->frames() + 500);
    engine.document()->read(0, 0, 500, a.data());
    before->read(0, 100, 500, b.data());
    EXPECT_EQ(a, b);
    engine.document()->read(1, 0, 500, a.data());
    EXPECT_EQ(a, std::vector<float>(500, 0.0f));
}

TEST_F(EngineTest, ChannelTwoOfAMonoDocumentGovernsNothing)
{
    engine.OpenFile(sine(QStringLiteral("mono.wav"), 1.0, 44100, 1));
    engine.Channel().SelectChannel(2);
    engine.Channel().SetEnableChannel(false);
    EXPECT_FALSE(engine.Channel().EnableChannel());
    EXPECT_EQ(engine.enabledChannels(), std::vector<int>{0});
    engine.Position().SetSelectionStart(0);
    engine.Position().SetSelectionEnd(441);
    engine.Cut();
    EXPECT_EQ(engine.Position().Length(), 44100 - 441);
    EXPECT_THROW(engine.Channel().SelectChannel(3), gui::Exception);
    EXPECT_THROW(engine.Channel().SelectChannel(0), gui::Exception);
}

using Spots = std::vector<std::pair<std::int64_t, std::int64_t>>;  // position, length

Spots spotsOf(const Engine& engine)
{
    Spots out;
    for (const Marker& m : engine.markerList().items())
        out.emplace_back(m.position, m.length);
    return out;
}

TEST_F(EngineTest, MarkersFollowEditsAndComeBackWithUndo)
{
    engine.OpenFile(sine(QStringLiteral("m.wav"), 3.0));
    IAudioEditor2Markers& m = engine.Markers();
    m.Add(1000, 0, QStringLiteral("a"), {}, {});
    m.Add(50000, 0, QStringLiteral("b"), {}, {});
    m.Add(100000, 20000, QStringLiteral("r"), {}, {});
    const Spots added = spotsOf(engine);
    auto select = [&](std::int64_t a, std::int64_t b) {
        engine.Position().SetSelectionStart(a);
        engine.Position().SetSelectionEnd(b);
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
        Spots expected;
    };
    const std::vector<Case> cases{
        {"cut before them", [&] { select(2000, 12000); engine.Cut(); }, {{1000, 0}, {40000, 0}, {90000, 20000}}},
        {"cut over a cue", [&] { select(40000, 60000); engine.Cut(); }, {{1000, 0}, {40000, 0}, {80000, 20000}}},
        {"cut inside a range", [&] { select(105000, 110000); engine.Cut(); }, {{1000, 0}, {50000, 0}, {100000, 15000}}},
        {"cut over a range's start", [&] { select(90000, 110000); engine.Cut(); }, {{1000, 0}, {50000, 0}, {90000, 10000}}},
        {"paste at the start",
         [&] {
             select(0, 5000);
             engine.Copy();
             select(0, 0);
             engine.Position().SetCursor(0);
             engine.Paste();
         },
         {{6000, 0}, {55000, 0}, {105000, 20000}}},
        {"an effect keeping the length", [&] { select(0, 60000); engine.Transform().Normalize(50, false); }, added},
        {"half the rate", [&] { engine.ConvertFormat(22050, 2); }, {{500, 0}, {25000, 0}, {50000, 10000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.edit();
        EXPECT_EQ(spotsOf(engine), c.expected);
        engine.Undo();
        EXPECT_EQ(spotsOf(engine), added);
        engine.Redo();
        EXPECT_EQ(spotsOf(engine), c.expected);
        engine.Undo();
        select(0, 0);
    }
    EXPECT_EQ(engine.markerList().items()[2].label, QStringLiteral("r"));
}

// A WAV with cue points, labels and a region, as other editors write it.
TEST_F(EngineTest, AWavsCuePointsBecomeItsMarkers)
{
    const QString path = sine(QStringLiteral("cues.wav"), 1.0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray wav = f.readAll();
    auto le32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    auto chunk = [&](const char* id, const QByteArray& body) {
        QByteArray b = QByteArray(id, 4) + le32(std::uint32_t(body.size())) + body;
        return body.size() % 2 ? b + '\0' : b;
    };
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> points{{1, 4410}, {2, 22050}, {3, 999999}};
    QByteArray cue = le32(std::uint32_t(points.size()));
    for (auto [id, at] : points)
        cue += le32(id) + le32(at) + QByteArray("data") + le32(0) + le32(0) + le32(at);
    const QByteArray adtl = QByteArray("adtl") + chunk("labl", le32(1) + QByteArray("one", 4)) +
                            chunk("labl", le32(2) + QByteArray("two", 4)) + chunk("note", le32(2) + QByteArray("n2", 3)) +
                            chunk("ltxt", le32(2) + le32(4410) + QByteArray("rgn ") + QByteArray(8, '\0') +
                                              QByteArray("region", 7));
    wav += chunk("cue ", cue) + chunk("LIST", adtl);
    wav.replace(4, 4, le32(std::uint32_t(wav.size() - 8)));
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(wav), wav.size());
    f.close();

    engine.OpenFile(path);
    ASSERT_EQ(engine.Position().Length(), 44100);
    // The cue past the end is left out.
    const std::vector<Marker> expected{{4410, 0, QStringLiteral("one"), {}, {}},
                                       {22050, 4410, QStringLiteral("two"), QStringLiteral("n2"), QStringLiteral("region")}};
    EXPECT_EQ(engine.markerList().items(), expected);
    engine.NewFile(44100, 2);
    EXPECT_TRUE(engine.markerList().items().empty());
}

// Other programs write a marker per beat or per word: a file may hold hundreds of thousands, more
// than one chunk of any usual size holds, and every one opens with its label.
TEST_F(EngineTest, AWavWithSevenHundredThousandCuePointsOpensWithEveryMarker)
{
    const QString path = sine(QStringLiteral("many cues.wav"), 20.0, 44100, 1);
    constexpr std::int64_t kCount = 700000;
    ASSERT_TRUE(addCuePoints(path, kCount, 20 * 44100));
    engine.OpenFile(path);
    const std::vector<Marker>& items = engine.markerList().items();
    ASSERT_EQ(items.size(), std::size_t(kCount));
    for (const std::int64_t i : {std::int64_t(0), std::int64_t(1), kCount / 2, kCount - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[std::size_t(i)].position, i * 20 * 44100 / kCount);
        EXPECT_EQ(items[std::size_t(i)].label, QStringLiteral("m%1").arg(i + 1));
    }
}

// Normalize finds its peak through the block summaries: it must be the samples' own peak,
// wherever the range starts and ends inside a block or a summary cell.
TEST_F(EngineTest, ThePeakFromSummariesIsThePeakOfTheSamples)
{
    const QString path = dir.filePath(QStringLiteral("noise.wav"));
    ASSERT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("5"), QStringLiteral("whitenoise"),
                                              QStringLiteral("vol"), QStringLiteral("0.7")}));
    engine.OpenFile(path);
    engine.Position().SetSelectionStart(1001);  // sliced blocks: cells no longer on the old grid
    engine.Position().SetSelectionEnd(70001);
    engine.Cut();
    const DocumentPtr doc = engine.document();
    const std::int64_t all = doc->frames();
    const std::vector<std::pair<std::int64_t, std::int64_t>> ranges{
        {0, all}, {1, 255}, {100, 70000}, {65530, 16}, {4095, 8193}, {all - 1, 1}, {0, 0}, {999, 3}, {60000, 65536 + 77}};
    for (auto [frame, count] : ranges)
        for (int c = 0; c < doc->channels(); ++c) {
            SCOPED_TRACE(testing::Message() << frame << "+" << count << " channel " << c);
            EXPECT_EQ(doc->peakAbs(c, frame, count), doc->AudioSource::peakAbs(c, frame, count));
            RangeSource range(doc, {frame, frame + count}, {c});
            EXPECT_EQ(range.peakAbs(0, 0, count), doc->AudioSource::peakAbs(c, frame, count));
        }
    EXPECT_GT(doc->peakAbs(0, 0, all), 0.5f);
}

TEST_F(EngineTest, ConvertFormatChangesRateAndChannelsAndUndoes)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 2.0));  // 440 Hz left, 660 Hz right
    const QByteArray before = documentHash(*engine.document());
    engine.ConvertFormat(22050, 2);
    EXPECT_EQ(engine.FileInfo().SampleRate(), 22050u);
    EXPECT_EQ(engine.Position().Length(), 44100);
    EXPECT_NEAR(dominantFrequency(*engine.document(), 0), 440.0, 3.0);
    EXPECT_NEAR(dominantFrequency(*engine.document(), 1), 660.0, 3.0);
    const DocumentPtr stereo = engine.document();
    engine.ConvertFormat(22050, 1);
    EXPECT_EQ(engine.FileInfo().Channels(), 1);
    EXPECT_EQ(engine.Channel().ChannelCount(), 1);
    std::vector<float> l(100), r(100), m(100);
    stereo->read(0, 5000, 100, l.data());
    stereo->read(1, 5000, 100, r.data());
    engine.document()->read(0, 5000, 100, m.data());
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_FLOAT_EQ(m[i], (l[i] + r[i]) / 2);
    engine.Undo();
    engine.Undo();
    EXPECT_EQ(engine.FileInfo().SampleRate(), 44100u);
    EXPECT_EQ(documentHash(*engine.document()), before);
}

TEST_F(EngineTest, NormalizeReachesThePeakAndAdjustRemovesTheOffset)
{
    const QString path = dir.filePath(QStringLiteral("dc.wav"));
    ASSERT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                              QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.25"),
                                              QStringLiteral("dcshift"), QStringLiteral("0.25")},
                                       44100, 1));
    engine.OpenFile(path);
    // Over a selection: scaled where it lies, every sample times the one gain, the rest as it was.
    const DocumentPtr opened = engine.document();
    std::vector<float> before(44100), after(44100);
    opened->read(0, 0, 44100, before.data());
    const float selectedPeak = opened->AudioSource::peakAbs(0, 1000, 29001);
    engine.Position().SetSelectionStart(1000);
    engine.Position().SetSelectionEnd(30001);
    engine.Transform().Normalize(80, false);
    EXPECT_EQ(engine.CloseGuard(), 0);  // nothing copied
    engine.document()->read(0, 0, 44100, after.data());
    int wrong = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        wrong += after[i] != (i >= 1000 && i < 30001 ? before[i] * (80 / 100.0f / selectedPeak) : before[i]);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(engine.document()->peakAbs(0, 0, 44100), engine.document()->AudioSource::peakAbs(0, 0, 44100));
    engine.Undo();
    engine.Position().SetSelectionStart(0);
    engine.Position().SetSelectionEnd(0);
    engine.Transform().Normalize(80, false);
    Peak p = wholePeak(*engine.document(), 0);
    EXPECT_NEAR(std::max(-p.min, p.max), 0.8, 0.001);
    engine.Undo();
    engine.Transform().Normalize(80, true);
    p = wholePeak(*engine.document(), 0);
    EXPECT_NEAR(p.max, 0.8, 0.01);
    EXPECT_NEAR(p.min, -0.8, 0.01);
}

TEST_F(EngineTest, EveryJobEndsWithOnEndOperation)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 2.0));
    EXPECT_EQ(ends, 1);  // success

    EXPECT_THROW(engine.OpenFile(dir.filePath(QStringLiteral("missing.wav"))), gui::Exception);
    EXPECT_EQ(ends, 2);  // failure, before the error reached the caller
    EXPECT_EQ(engine.Position().Length(), 2 * 44100);

    const QByteArray before = documentHash(*engine.document());
    std::vector<int> progress;
    engine.OnBlockOperation = [&](int p) {
        progress.push_back(p);
        engine.Stop();  // the user's Cancel
    };
    engine.Transform().Normalize(100, true);  // cancelled: no error
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(documentHash(*engine.document()), before);
    EXPECT_FALSE(engine.CanUndo());
}

TEST_F(EngineTest, AFailingSpillWriteFailsTheJobAndKeepsTheDocument)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 3.0));
    const QByteArray before = documentHash(*engine.document());
    gui::testhooks::failWritesAfter(100000);
    EXPECT_THROW(engine.Transform().Normalize(90, true), gui::Exception);
    EXPECT_EQ(documentHash(*engine.document()), before);
    EXPECT_FALSE(engine.CanUndo());
    EXPECT_THROW(engine.OpenFile(makeMp3(dir.path(), sine(QStringLiteral("b.wav"), 3.0))), gui::Exception);
    EXPECT_EQ(documentHash(*engine.document()), before);
    EXPECT_EQ(ends, 3);
    gui::testhooks::failWritesAfter(-1);
    engine.Transform().Normalize(90, true);
    EXPECT_TRUE(engine.CanUndo());
}

TEST_F(EngineTest, AFullDiskGivesUpOldUndoStepsFirst)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 2.0));
    engine.Transform().Normalize(90, true);
    engine.Transform().Normalize(80, true);
    ASSERT_TRUE(engine.CanUndo());
    // Room for half a copy more of the document's floats: old undo steps must make way.
    const std::int64_t oneCopy = 2 * 44100 * 2 * 4;
    gui::testhooks::failWritesAfter(2 * oneCopy + oneCopy / 2);
    engine.Transform().Normalize(70, true);
    const Peak p = wholePeak(*engine.document(), 0);
    EXPECT_NEAR(std::max(-p.min, p.max), 0.7, 0.001);
    int steps = 0;
    while (engine.CanUndo()) {
        engine.Undo();
        ++steps;
    }
    EXPECT_LT(steps, 3);
}

class BusyTransport : public Transport {
public:
    void Play(int) override { busy = true; }
    void Record(int) override { busy = true; }
    void Stop() override { busy = false; }
    void Pause() override {}
    void Resume() override {}
    IAudioEditor2Device& InputDevice() override { throw gui::Exception(QStringLiteral("none")); }
    IAudioEditor2Device& OutputDevice() override { throw gui::Exception(QStringLiteral("none")); }
    IAudioEditor2Recorder& Recorder() override { throw gui::Exception(QStringLiteral("none")); }
    bool Busy() const override { return busy; }
    bool Recording() const override { return false; }
    bool busy = false;
};

TEST_F(EngineTest, CloseGuardInEachState)
{
    auto owned = std::make_unique<BusyTransport>();
    BusyTransport* transport = owned.get();
    engine.SetTransport(std::move(owned));
    EXPECT_EQ(engine.CloseGuard(), 0);  // empty document
    engine.OpenFile(sine(QStringLiteral("a.wav"), 2.0));
    EXPECT_EQ(engine.CloseGuard(), 0);  // read in place: no spill data
    engine.Play(1);
    EXPECT_NE(engine.CloseGuard(), 0);
    engine.Stop();
    EXPECT_FALSE(transport->busy);
    EXPECT_EQ(engine.CloseGuard(), 0);
    int during = 0;
    engine.OnBlockOperation = [&](int) { during = engine.CloseGuard(); };
    engine.Transform().Normalize(90, true);
    EXPECT_NE(during, 0);  // a running job
    EXPECT_NE(engine.CloseGuard(), 0);  // spill data
    engine.FinishBeforeClose();
    EXPECT_EQ(engine.CloseGuard(), 0);
}

TEST_F(EngineTest, PasteFromFileConvertsToTheDocumentsFormat)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 1.0));
    engine.Position().SetCursor(22050);
    engine.PasteFromFile(sine(QStringLiteral("m.wav"), 1.0, 22050, 1));
    EXPECT_EQ(engine.Position().Length(), 2 * 44100);
    EXPECT_EQ(engine.Position().SelectionStart(), 22050);
    EXPECT_EQ(engine.Position().SelectionEnd(), 22050 + 44100);
    EXPECT_EQ(engine.FileInfo().SampleRate(), 44100u);
    engine.Undo();
    EXPECT_EQ(engine.Position().Length(), 44100);
    // Mix: both at half, over the document's own samples.
    engine.Position().SetCursor(0);
    engine.MixFromFile(sine(QStringLiteral("b.wav"), 0.5), 50, 50);
    EXPECT_EQ(engine.Position().Length(), 44100);
    std::vector<float> mixed(10), orig(10);
    engine.document()->read(0, 100, 10, mixed.data());
    engine.Undo();
    engine.document()->read(0, 100, 10, orig.data());
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(mixed[std::size_t(i)], orig[std::size_t(i)], 1e-4);  // the same sine (sox dithers) at half twice
}

TEST_F(EngineTest, ClipboardWavRoundTripsThroughPaste)
{
    engine.OpenFile(sine(QStringLiteral("a.wav"), 1.0));
    engine.Position().SetSelectionStart(500);
    engine.Position().SetSelectionEnd(1500);
    const QByteArray wav = engine.SelectionAsWav();
    std::vector<float> copied(1000);
    engine.document()->read(1, 500, 1000, copied.data());
    engine.Position().SetSelectionStart(0);
    engine.Position().SetSelectionEnd(0);
    engine.PasteWav(wav);
    std::vector<float> pasted(1000);
    engine.document()->read(1, 0, 1000, pasted.data());
    EXPECT_EQ(pasted, copied);
    EXPECT_TRUE(QDir(spill).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A job works with the format of its start: format calls made while a save or an open runs (the
// format dialogs stay usable meanwhile) change neither the file written nor the document read.
TEST_F(EngineTest, FormatCallsWhileAJobRunsDoNotReachIt)
{
    engine.OpenFile(sine(QStringLiteral("long.wav"), 20.0));
    const QString saved = dir.filePath(QStringLiteral("saved.wav"));
    engine.FileFormat().SetPcm(22050, 1, 8);
    int calls = 0;
    engine.SetJobWaiter([&](JobTicket& ticket) {
        ++calls;
        EXPECT_FALSE(ticket.finished());
        engine.FileFormat().SetPcm(48000, 2, 16);
        engine.FileFormat().SetRaw(rcPcm, 8000, 1, 8);
    });
    engine.SaveFile(saved, false);
    const QJsonObject stream = testsupport::ffprobe(saved).value(QStringLiteral("streams")).toArray().at(0).toObject();
    EXPECT_EQ(stream.value(QStringLiteral("codec_name")).toString(), QStringLiteral("pcm_u8"));
    EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("22050"));
    EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), 1);

    // 20 s of 16-bit stereo without a header, opened with the settings of the call.
    const QString raw = dir.filePath(QStringLiteral("long.raw"));
    {
        QFile f(raw);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20 * 44100 * 4, '\x10'));
    }
    engine.FileFormat().SetRaw(rcPcm, 44100, 2, 16);
    engine.OpenFile(raw);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(engine.FileInfo().SampleRate(), 44100u);
    EXPECT_EQ(engine.FileInfo().Channels(), 2);
    EXPECT_EQ(engine.Position().Length(), 20 * 44100);
}

} // namespace

// The transform slots on the engine: each runs on the job thread over the selection and the
// enabled channels as one undo step; length-changing ones take every channel.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/dsp/CallTransform.h"
#include "audioeditor/dsp/Contract.h"
#include "audioeditor/dsp/Transforms.h"
#include "audioeditor/SampleStorage.h"
#include "tests/audioeditor/EngineFiles.h"
#include "tests/support/Oracle.h"

#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <malloc.h>
#include <string_view>

using namespace audioeditor;
using namespace audioeditortest;

namespace {

constexpr FrameRange kSelection{10000, 30000};
constexpr FrameRange kAcross{30000, 150000};  // over two block boundaries of the long sound

class TransformSlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        engine.SetTempDirectory(dir.path());
        engine.OnBlockOperation = [this](int) { ++progress; };
        engine.OnEndOperation = [this] { ++ends; };
    }
    void open(int channels = 2)
    {
        const QString path = dir.filePath(QStringLiteral("tone%1.wav").arg(channels));
        if (!QFile::exists(path)) {
            ASSERT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                                      QStringLiteral("440"), QStringLiteral("sine"), QStringLiteral("660"),
                                                      QStringLiteral("vol"), QStringLiteral("0.5")},
                                               44100, channels));
        }
        engine.OpenFile(path);
    }
    // Four seconds of a tone in pink noise: blocks enough for ranges across their boundaries.
    QString longSound()
    {
        const QString path = dir.filePath(QStringLiteral("long.wav"));
        const QStringList effects{QStringLiteral("synth"), QStringLiteral("4"),         QStringLiteral("sine"),
                                  QStringLiteral("440"),   QStringLiteral("pinknoise"), QStringLiteral("vol"),
                                  QStringLiteral("0.7")};
        if (!QFile::exists(path) && !testsupport::makeSound(path, effects, 44100, 2))
            return {};
        return path;
    }
    void select(FrameRange r)
    {
        engine.Position().SetSelectionStart(r.start);
        engine.Position().SetSelectionEnd(r.end);
    }
    void apply(const char* call) { callTransform(engine.Transform(), dsp::parseCall(call)); }
    std::vector<float> samples(const Document& doc, int channel, std::int64_t from, std::int64_t to)
    {
        std::vector<float> out(static_cast<std::size_t>(to - from));
        doc.read(channel, from, to - from, out.data());
        return out;
    }
    // Each cell of each size of every block holds its samples' least and greatest; the document's
    // peak is its largest sample.
    void summariesHoldTheSamples(const Document& doc)
    {
        for (int ch = 0; ch < doc.channels(); ++ch) {
            const Track& track = doc.track(ch);
            float peak = 0;
            for (float v : samples(doc, ch, 0, track.length()))
                peak = std::max(peak, std::abs(v));
            EXPECT_EQ(track.peakAbs(0, track.length()), peak);
            for (const BlockPtr& b : track.blocks()) {
                std::vector<float> own(static_cast<std::size_t>(b->frames()));
                b->read(0, b->frames(), own.data());
                for (const std::int64_t size : {kPeakFine, kPeakCoarse}) {
                    const auto cells = size == kPeakFine ? b->fineCells() : b->coarseCells();
                    ASSERT_EQ(cells, std::size_t((b->frames() + size - 1) / size));
                    for (std::size_t i = 0; i < cells; ++i) {
                        const auto first = own.begin() + std::ptrdiff_t(i) * size;
                        const auto last = first + std::min<std::ptrdiff_t>(size, own.end() - first);
                        const auto [lo, hi] = std::minmax_element(first, last);
                        const Peak cell = size == kPeakFine ? b->fine(i) : b->coarse(i);
                        ASSERT_EQ(cell.min, *lo) << "cell " << i << " of " << size << " in a block of " << b->frames();
                        ASSERT_EQ(cell.max, *hi) << "cell " << i << " of " << size << " in a block of " << b->frames();
                    }
                }
            }
        }
    }
    QTemporaryDir dir;
    Engine engine;
    int progress = 0;
    int ends = 0;
};

struct SlotCase {
    const char* call;
    bool everyChannel;  // length-changing: acts on both channels whatever the mask
};

void PrintTo(const SlotCase& c, std::ostream* os) { *os << c.call; }

class EverySlot : public TransformSlots, public ::testing::WithParamInterface<SlotCase> {};

// The left channel is enabled, the right one masked off; a selection in the middle.
TEST_P(EverySlot, ChangesOnlyItsRangeAndUndoesAndRedoesBitForBit)
{
    const SlotCase c = GetParam();
    open();
    engine.Channel().SelectChannel(2);
    engine.Channel().SetEnableChannel(false);
    select(kSelection);
    const DocumentPtr before = engine.document();
    const QByteArray opened = documentHash(*before);

    apply(c.call);
    const DocumentPtr after = engine.document();
    const QByteArray result = documentHash(*after);
    EXPECT_GT(progress, 0);
    EXPECT_EQ(ends, 2);  // the open and the transform

    // The new region is selected; what lies before and after it is untouched.
    const FrameRange sel = engine.selection();
    EXPECT_EQ(sel.start, kSelection.start);
    EXPECT_EQ(after->frames() - sel.end, before->frames() - kSelection.end);
    for (int ch = 0; ch < 2; ++ch) {
        EXPECT_EQ(samples(*after, ch, 0, sel.start), samples(*before, ch, 0, kSelection.start)) << "channel " << ch;
        EXPECT_EQ(samples(*after, ch, sel.end, after->frames()), samples(*before, ch, kSelection.end, before->frames()))
            << "channel " << ch;
    }
    if (!c.everyChannel) {
        EXPECT_EQ(trackHash(*after, 1), trackHash(*before, 1));
    }
    EXPECT_EQ(after->track(0).length(), after->track(1).length());

    engine.Undo();
    EXPECT_EQ(documentHash(*engine.document()), opened);
    engine.Redo();
    EXPECT_EQ(documentHash(*engine.document()), result);
    engine.Undo();
    EXPECT_FALSE(engine.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Table, EverySlot,
    ::testing::Values(SlotCase{"Amplify(140)", false}, SlotCase{"Fade(0, 100)", false}, SlotCase{"Invert", false},
                      SlotCase{"Reverse", false}, SlotCase{"MixChannels(30, 40, 30, 40)", false},
                      SlotCase{"Envelope([0, 1, 0.5, 0])", false}, SlotCase{"AddNoise(-30, 2)", false},
                      SlotCase{"LowPass(441, 100)", false}, SlotCase{"HighPass(441, 100)", false},
                      SlotCase{"BandPass(441, 100)", false}, SlotCase{"Notch(441, 100)", false},
                      SlotCase{"LowShelf(441, -10, 100)", false}, SlotCase{"HighShelf(441, -10, 100)", false},
                      SlotCase{"PeakEq(50, 441, 100)", false}, SlotCase{"Compress(-10, 50, 100)", false},
                      SlotCase{"Expand(-10, 50, 100)", false}, SlotCase{"Delay(120, 30, 100)", false},
                      SlotCase{"Flanger(20, 30, 100, 50, 5, 0)", false}, SlotCase{"Chorus(20, 30, 10, 50, 5, 25)", false},
                      SlotCase{"Vibrato(30, 3, 0)", false}, SlotCase{"Normalize(50, 1)", false},
                      SlotCase{"PitchShift(150)", false}, SlotCase{"Equalize([3], [-50, 0, 0, 30])", false},
                      SlotCase{"FftFilter([0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -50])", false},
                      SlotCase{"FirFilter([0, 1000, -1, 1100, 22050], [1, 1, -1, 0, 0], [1000, 1000, -1, 1000, 1000], 101)", false},
                      SlotCase{"Trim(-10, 100, 2)", true}, SlotCase{"DeleteSilence", true},
                      SlotCase{"TimeStretch(150)", true}, SlotCase{"TimeStretch(40)", true},
                      SlotCase{"Resample(125)", true}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(TransformSlots, LengthChangesReachEveryChannelAndSelectTheNewRegion)
{
    open();
    engine.Channel().SelectChannel(2);
    engine.Channel().SetEnableChannel(false);
    select(kSelection);
    const DocumentPtr before = engine.document();
    apply("TimeStretch(50)");
    const std::int64_t stretched = dsp::stretchedFrames(kSelection.frames(), 50);
    EXPECT_EQ(engine.selection(), (FrameRange{kSelection.start, kSelection.start + stretched}));
    EXPECT_EQ(engine.document()->frames(), before->frames() + stretched - kSelection.frames());
    EXPECT_NE(trackHash(*engine.document(), 1), trackHash(*before, 1));

    // Without a selection the whole document is the region, and it ends up selected.
    engine.Undo();
    select({0, 0});
    apply("Resample(200)");
    EXPECT_EQ(engine.selection(), (FrameRange{0, engine.document()->frames()}));
    EXPECT_EQ(engine.document()->frames(), dsp::stretchedFrames(before->frames(), 200));

    // InsertSilence goes in at the cursor on both channels and is selected.
    engine.Undo();
    engine.Position().SetCursor(5000);
    apply("InsertSilence(10)");
    EXPECT_EQ(engine.selection(), (FrameRange{5000, 5441}));
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(samples(*engine.document(), ch, 5000, 5441), std::vector<float>(441, 0.0f));

    // A new, empty document takes silence too, and then a transform over it.
    engine.NewFile(8000, 1);
    for (const char* call : {"Amplify(50)", "Reverse", "TimeStretch(50)", "LowPass(441, 100)", "DeleteSilence"})
        EXPECT_NO_THROW(apply(call)) << call;
    EXPECT_EQ(engine.document()->frames(), 0);
    apply("InsertSilence(500)");
    EXPECT_EQ(engine.document()->frames(), 4000);
    EXPECT_EQ(engine.selection(), (FrameRange{0, 4000}));
    apply("TimeStretch(200)");
    EXPECT_EQ(engine.document()->frames(), 2000);
}

TEST_F(TransformSlots, MixChannelsReadsBothChannelsAndWritesTheEnabledOnes)
{
    open();
    const DocumentPtr before = engine.document();
    const auto l = samples(*before, 0, 0, 1000);
    const auto r = samples(*before, 1, 0, 1000);
    engine.Channel().SelectChannel(2);
    engine.Channel().SetEnableChannel(false);
    apply("MixChannels(0, 100, 100, 0)");  // would swap the channels
    EXPECT_EQ(samples(*engine.document(), 0, 0, 1000), r);
    EXPECT_EQ(samples(*engine.document(), 1, 0, 1000), r);

    engine.Undo();
    engine.Channel().SetEnableChannel(true);
    apply("MixChannels(0, 100, 100, 0)");
    EXPECT_EQ(samples(*engine.document(), 0, 0, 1000), r);
    EXPECT_EQ(samples(*engine.document(), 1, 0, 1000), l);

    // Mono: nothing to mix with.
    open(1);
    const QByteArray mono = documentHash(*engine.document());
    apply("MixChannels(0, 100, 100, 0)");
    EXPECT_EQ(documentHash(*engine.document()), mono);
}

// A swap, or one channel copied to both, reads the samples from where they lie: the samples the
// computed mix gives, across block boundaries and over a fade read through the samples, with no
// temporary data written. A mix of both, or one with smoothing on, is computed and stored; a mix
// that gives both channels the same samples stores them once.
TEST_F(TransformSlots, ChannelSwapsAndCopiesReadTheOtherChannelWithoutWritingAny)
{
    const QString path = longSound();
    ASSERT_FALSE(path.isEmpty());
    struct MixCase {
        float ll, lr, rl, rr;
        bool smoothing;
        std::int64_t written;  // bytes of temporary data, -1: some
    };
    const std::int64_t oneChannelOfFloats = kAcross.frames() * 4;
    const MixCase cases[] = {
        {0, 100, 100, 0, false, 0},
        {100, 0, 100, 0, false, 0},
        {0, 100, 0, 100, false, 0},
        {50, 50, 50, 50, false, oneChannelOfFloats},
        {50, 50, 40, 60, false, 2 * oneChannelOfFloats},
        {0, 100, 100, 0, true, -1},
    };
    for (const MixCase& c : cases) {
        const std::string call = QString::asprintf("MixChannels(%g, %g, %g, %g)", c.ll, c.lr, c.rl, c.rr).toStdString();
        SCOPED_TRACE(call + (c.smoothing ? " smoothed" : ""));
        engine.OpenFile(path);
        engine.Transform().SetSmoothing(c.smoothing);
        select({60000, 120000});
        apply("Fade(100, 0)");  // the left of the fade's ramp lies in the range, some of it swapped
        const DocumentPtr before = engine.document();
        const std::int64_t spilled = engine.spillArea().bytesInUse();
        select(kAcross);
        apply(call.c_str());
        if (c.written < 0) {
            EXPECT_GT(engine.spillArea().bytesInUse(), spilled);
        } else {
            EXPECT_EQ(engine.spillArea().bytesInUse() - spilled, c.written);
        }
        std::vector<float> l = samples(*before, 0, kAcross.start, kAcross.end);
        std::vector<float> r = samples(*before, 1, kAcross.start, kAcross.end);
        const dsp::StreamPtr mix = dsp::makeMixChannels(dsp::Format{44100, 2, kAcross.frames()}, c.ll, c.lr, c.rl, c.rr);
        const float* planes[] = {l.data(), r.data()};
        dsp::Planar out(2);
        mix->push(planes, l.size(), out);
        mix->finish(out);
        if (!c.smoothing) {
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_EQ(samples(*engine.document(), ch, kAcross.start, kAcross.end), out[std::size_t(ch)])
                    << "channel " << ch;
        }
        summariesHoldTheSamples(*engine.document());
        engine.Undo();
        EXPECT_EQ(documentHash(*engine.document()), documentHash(*before));
    }
    engine.Transform().SetSmoothing(false);
}

TEST_F(TransformSlots, SmoothingChangesOnlyTheCrossfadeSpanAtEachEdge)
{
    open();
    select(kSelection);
    const DocumentPtr original = engine.document();
    constexpr std::int64_t kFade = 441;  // 10 ms
    for (const char* call : {"Amplify(300)", "Invert", "TimeStretch(150)", "Normalize(20, 0)"}) {
        SCOPED_TRACE(call);
        engine.Transform().SetSmoothing(false);
        apply(call);
        const DocumentPtr hard = engine.document();
        engine.Undo();
        engine.Transform().SetSmoothing(true);
        engine.Transform().SetCrossfadeTime(10);
        apply(call);
        const DocumentPtr soft = engine.document();
        engine.Undo();
        select(kSelection);
        ASSERT_EQ(soft->frames(), hard->frames());
        const std::int64_t newEnd = kSelection.end + hard->frames() - original->frames();
        for (int ch = 0; ch < 2; ++ch) {
            const auto a = samples(*hard, ch, 0, hard->frames());
            const auto b = samples(*soft, ch, 0, soft->frames());
            int outside = 0;
            for (std::int64_t p = 0; p < std::int64_t(a.size()); ++p)
                if (a[std::size_t(p)] != b[std::size_t(p)] && !(p >= kSelection.start && p < kSelection.start + kFade) &&
                    !(p >= newEnd - kFade && p < newEnd))
                    ++outside;
            EXPECT_EQ(outside, 0) << "channel " << ch;
            // The edges start and end on the input's own frames, so they join what is around them.
            EXPECT_EQ(b[std::size_t(kSelection.start)], samples(*original, ch, kSelection.start, kSelection.start + 1)[0]);
            EXPECT_EQ(b[std::size_t(newEnd - 1)], samples(*original, ch, kSelection.end - 1, kSelection.end)[0]);
            // Inside the span the result blends the input into the effect's output: it differs
            // from the output exactly where the output differs from the input (a tempo change
            // starts on the input's own frames).
            const std::int64_t mid = kSelection.start + kFade / 2;
            const float input = samples(*original, ch, mid, mid + 1)[0];
            EXPECT_EQ(a[std::size_t(mid)] != input, b[std::size_t(mid)] != a[std::size_t(mid)]);
            if (std::string_view(call) != "TimeStretch(150)") {
                EXPECT_NE(a[std::size_t(mid)], b[std::size_t(mid)]);
            }
        }
    }
    engine.Transform().SetCrossfadeTime(1000);
    EXPECT_EQ(engine.Transform().CrossfadeTime(), dsp::kMaxCrossfadeMs);
    engine.Transform().SetCrossfadeTime(1);
    EXPECT_EQ(engine.Transform().CrossfadeTime(), dsp::kMinCrossfadeMs);
}

TEST_F(TransformSlots, MixPasteSpansTheLongerOfSelectionAndClipboard)
{
    open();
    const DocumentPtr original = engine.document();
    select({0, 4000});
    engine.Copy();
    // A longer selection: the clip mixes into its start, the rest is scaled by its own share.
    select(kSelection);
    engine.MixPaste(50, 100);
    EXPECT_EQ(engine.selection(), kSelection);
    EXPECT_EQ(engine.document()->frames(), original->frames());
    for (int ch = 0; ch < 2; ++ch) {
        const auto mixed = samples(*engine.document(), ch, kSelection.start, kSelection.end);
        const auto mine = samples(*original, ch, kSelection.start, kSelection.end);
        const auto clip = samples(*original, ch, 0, 4000);
        for (std::size_t k = 0; k < mixed.size(); ++k) {
            const float expected = mine[k] * 0.5f + (k < clip.size() ? clip[k] : 0.0f);
            ASSERT_FLOAT_EQ(mixed[k], expected) << "frame " << k << " of channel " << ch;
        }
        EXPECT_EQ(samples(*engine.document(), ch, kSelection.end, original->frames()),
                  samples(*original, ch, kSelection.end, original->frames()));
    }
    // A shorter one: the clip runs on past it.
    engine.Undo();
    select({10000, 11000});
    engine.MixPaste(100, 100);
    EXPECT_EQ(engine.selection(), (FrameRange{10000, 14000}));
    EXPECT_EQ(samples(*engine.document(), 0, 13999, 14000)[0],
              samples(*original, 0, 13999, 14000)[0] + samples(*original, 0, 3999, 4000)[0]);
}

struct JoinCase {
    const char* name;
    std::function<void(Engine&)> edit;
    std::int64_t at;        // where the edit's region starts afterwards
    std::int64_t inserted;  // frames it holds (0: a removal, one join)
    std::int64_t before;    // the original frame the region starts from (left join)
    std::int64_t after;     // the original frame its end runs into (right join), -1: none
};

// Each of the engine's own edits with smoothing on against the same edit with it off: only the
// crossfade spans at the joins differ, and they start and end on the original audio.
TEST_F(TransformSlots, EditJoinsAreCrossfadedWhenSmoothingIsOn)
{
    open();
    const DocumentPtr original = engine.document();
    constexpr std::int64_t kFade = 882;  // 20 ms
    auto recording = [this](Engine& e) {
        TrackBuilder b(e.spillArea(), 2);
        const std::vector<float> level(4410, 0.25f);
        const float* planes[] = {level.data(), level.data()};
        b.append(planes, 4410);
        e.ReplaceBlocks({5000, 5000}, b.finish());
    };
    const std::vector<JoinCase> cases{
        {"cut", [this](Engine& e) { select(kSelection); e.Cut(); }, 10000, 0, 10000, -1},
        {"paste at the cursor", [this](Engine& e) { select(kSelection); e.Copy(); e.Position().SetCursor(5000); select({5000, 5000}); e.Paste(); },
         5000, 20000, 5000, 4999},
        {"paste over a selection", [this](Engine& e) { select({0, 2000}); e.Copy(); select(kSelection); e.Paste(); },
         10000, 2000, 10000, 29999},
        {"mix paste", [this](Engine& e) { select({0, 4000}); e.Copy(); select(kSelection); e.MixPaste(50, 50); },
         10000, 20000, 10000, 29999},
        {"recording insert", recording, 5000, 4410, 5000, 4999},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine.Transform().SetSmoothing(false);
        c.edit(engine);
        const DocumentPtr hard = engine.document();
        engine.Undo();
        engine.Transform().SetSmoothing(true);
        engine.Transform().SetCrossfadeTime(20);
        c.edit(engine);
        const DocumentPtr soft = engine.document();
        engine.Undo();
        ASSERT_EQ(soft->frames(), hard->frames());
        const std::int64_t end = c.at + c.inserted;
        for (int ch = 0; ch < 2; ++ch) {
            const auto a = samples(*hard, ch, 0, hard->frames());
            const auto b = samples(*soft, ch, 0, soft->frames());
            int outside = 0, inside = 0;
            for (std::int64_t p = 0; p < std::int64_t(a.size()); ++p) {
                const bool span = (p >= c.at && p < c.at + kFade) || (c.after >= 0 && p >= end - kFade && p < end);
                if (a[std::size_t(p)] != b[std::size_t(p)])
                    ++(span ? inside : outside);
            }
            EXPECT_EQ(outside, 0) << "channel " << ch;
            EXPECT_GT(inside, 0) << "channel " << ch;
            EXPECT_EQ(b[std::size_t(c.at)], samples(*original, ch, c.before, c.before + 1)[0]) << "channel " << ch;
            if (c.after >= 0) {
                EXPECT_EQ(b[std::size_t(end - 1)], samples(*original, ch, c.after, c.after + 1)[0]) << "channel " << ch;
            }
        }
    }
}

// Amplify, Invert, Fade and Reverse read the old samples through a gain or backwards instead of
// storing new ones: the samples are those the computed effect gives, bit for bit, across block
// boundaries, and no temporary data is written. A second fade over the result, and a reverse of a
// faded range, are computed from its samples; every block's summary cells hold its samples' own
// least and greatest values, gains on a fade included.
TEST_F(TransformSlots, GainEditsGiveTheComputedSamplesWithoutWritingAny)
{
    const QString path = longSound();
    ASSERT_FALSE(path.isEmpty());
    using Make = std::function<dsp::StreamPtr(const dsp::Format&)>;
    struct GainCase {
        const char* call;
        Make make;
    };
    const GainCase cases[] = {
        {"Amplify(140)", [](const dsp::Format& f) { return dsp::makeAmplify(f, 140); }},
        {"Amplify(33.3)", [](const dsp::Format& f) { return dsp::makeAmplify(f, 33.3); }},
        {"Invert", [](const dsp::Format& f) { return dsp::makeInvert(f); }},
        {"Fade(0, 100)", [](const dsp::Format& f) { return dsp::makeFade(f, 0, 100); }},
        {"Fade(120, 7)", [](const dsp::Format& f) { return dsp::makeFade(f, 120, 7); }},
        {"Reverse", [](const dsp::Format& f) { return dsp::makeReverse(f); }},
    };
    const auto computed = [](std::vector<float> in, const Make& make) {
        const dsp::StreamPtr stream = make(dsp::Format{44100, 1, std::int64_t(in.size())});
        const float* planes[] = {in.data()};
        dsp::Planar out(1);
        stream->push(planes, in.size(), out);
        stream->finish(out);
        return out[0];
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.call);
        engine.OpenFile(path);
        const DocumentPtr before = engine.document();
        const std::int64_t spilled = engine.spillArea().bytesInUse();
        select(kAcross);
        apply(c.call);
        EXPECT_EQ(engine.spillArea().bytesInUse(), spilled);
        const DocumentPtr once = engine.document();
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(samples(*once, ch, kAcross.start, kAcross.end),
                      computed(samples(*before, ch, kAcross.start, kAcross.end), c.make))
                << "channel " << ch;

        // Again over part of the result and beyond it.
        const FrameRange again{100000, 170000};
        select(again);
        apply("Fade(100, 0)");
        const auto fadeOut = [](const dsp::Format& f) { return dsp::makeFade(f, 100, 0); };
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(samples(*engine.document(), ch, again.start, again.end),
                      computed(samples(*once, ch, again.start, again.end), fadeOut))
                << "channel " << ch;

        // Reversed over the faded part and beyond it: computed where a ramp lies.
        const FrameRange back{90000, 175000};
        select(back);
        const DocumentPtr faded = engine.document();
        apply("Reverse");
        const auto reverse = [](const dsp::Format& f) { return dsp::makeReverse(f); };
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ(samples(*engine.document(), ch, back.start, back.end),
                      computed(samples(*faded, ch, back.start, back.end), reverse))
                << "channel " << ch;

        // The waveform's summaries follow the samples.
        summariesHoldTheSamples(*once);
        summariesHoldTheSamples(*engine.document());
    }

    // Reversed twice, the document reads as it did.
    engine.OpenFile(path);
    const QByteArray opened = documentHash(*engine.document());
    select({0, 0});
    apply("Reverse");
    EXPECT_NE(documentHash(*engine.document()), opened);
    apply("Reverse");
    EXPECT_EQ(documentHash(*engine.document()), opened);

    // Gains on gains, turned round between them, and on a fade, over parts whose edges cut cells.
    for (const FrameRange r : {FrameRange{0, 0}, FrameRange{1000, 150001}, FrameRange{70001, 140000}}) {
        select(r);
        for (const char* call : {"Amplify(140)", "Reverse", "Amplify(33.3)", "Fade(30, 170)", "Amplify(71.7)", "Invert"})
            apply(call);
        summariesHoldTheSamples(*engine.document());
    }
}

std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A gain or a reverse of hours keeps little for each block in its undo step: the new blocks
// share the summaries of the blocks they read through (2 KB and more a block).
TEST_F(TransformSlots, WholeDocumentGainsAndReversesShareTheSummariesOfTheBlocksTheyRead)
{
    constexpr std::int64_t kBlocks = 2000;  // a channel: 50 minutes
    engine.NewFile(44100, 2);
    auto silent = std::make_shared<Block>(SilenceStorage::instance(), 0, 0, kBlockFrames);
    silent->summarize();
    std::vector<std::vector<BlockPtr>> blocks(2, std::vector<BlockPtr>(std::size_t(kBlocks), silent));
    engine.ReplaceBlocks({0, 0}, std::move(blocks));
    select({0, 0});
    for (const char* call : {"Amplify(50)", "Invert", "Reverse", "Amplify(300)"}) {
        const std::size_t before = heapInUse();
        apply(call);
        const std::size_t after = heapInUse();
        const std::size_t grown = after - std::min(after, before);
        EXPECT_LT(grown, std::size_t(2 * kBlocks * 512)) << call;
    }
    EXPECT_EQ(engine.spillArea().bytesInUse(), 0);
}

TEST_F(TransformSlots, ALongerResultThanTheTemporaryFolderHoldsIsRefusedBeforeItStarts)
{
    // A silent document as long as the free space, held without spill data.
    const std::int64_t available = QStorageInfo(dir.path()).bytesAvailable();
    ASSERT_GT(available, 0);
    const std::int64_t frames = available / (2 * 4 * 100) + 44100;
    engine.NewFile(44100, 2);
    std::vector<std::vector<BlockPtr>> blocks(2);
    auto silent = std::make_shared<Block>(SilenceStorage::instance(), 0, 0, kBlockFrames);
    silent->summarize();
    for (auto& b : blocks)
        for (std::int64_t at = 0; at < frames; at += kBlockFrames)
            b.push_back(silent->slice(0, std::min(kBlockFrames, frames - at)));
    engine.ReplaceBlocks({0, 0}, std::move(blocks));
    select({0, 0});
    const int endsBefore = ends;
    try {
        apply("TimeStretch(1)");
        FAIL() << "no error";
    } catch (const gui::Exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("free space"))) << e.what();
    }
    EXPECT_EQ(ends, endsBefore);  // no job ran
    EXPECT_EQ(engine.document()->frames(), frames);
    EXPECT_EQ(engine.spillArea().bytesInUse(), 0);
}

} // namespace

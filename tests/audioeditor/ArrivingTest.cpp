// A file being opened as the view sees it before the open's end: the document as far as the
// decoders have made it, at the file's full length. What has arrived carries the very peaks of
// the opened document; what has not carries none. A 60 s MP3 made by lame, cut into spans.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/Open.h"
#include "audioeditor/OutputFormat.h"
#include "audioeditor/Parallel.h"
#include "tests/audioeditor/EngineFiles.h"
#include "tests/support/Oracle.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <mutex>

using namespace audioeditor;

namespace {

// The blocks of shown that have arrived; each of them has, cell for cell, the peaks of the
// opened document, and each other block has no peaks at all.
std::int64_t arrivedBlocks(const Document& shown, const Document& opened)
{
    // The file's stated length, which may count its encoder's padding.
    EXPECT_GE(shown.frames(), opened.frames());
    EXPECT_LE(shown.frames(), opened.frames() + opened.rate() / 10);
    EXPECT_EQ(shown.channels(), opened.channels());
    EXPECT_EQ(shown.rate(), opened.rate());
    std::int64_t arrived = 0;
    std::vector<Peak> seen, wanted;
    for (std::int64_t at = 0; at < opened.frames() && shown.frames() >= opened.frames(); at += kBlockFrames) {
        const std::int64_t end = std::min(at + kBlockFrames, opened.frames());
        // Cells of 512 frames: read from the summaries, as the view reads them.
        const int cells = int(std::max<std::int64_t>((end - at) / (2 * kPeakFine), 1));
        seen.resize(std::size_t(cells));
        wanted.resize(std::size_t(cells));
        const Peak block = shown.track(0).blocks()[std::size_t(at / kBlockFrames)]->whole();
        const bool here = block.min <= block.max;
        arrived += here;
        for (int c = 0; c < opened.channels(); ++c) {
            shown.track(c).peaks(at, end, cells, seen.data());
            opened.track(c).peaks(at, end, cells, wanted.data());
            for (int k = 0; k < cells; ++k) {
                const Peak s = seen[std::size_t(k)], w = wanted[std::size_t(k)];
                if (here)
                    EXPECT_TRUE(s.min == w.min && s.max == w.max)
                        << "channel " << c << ", frame " << at << ", cell " << k << ": " << s.min << ".." << s.max
                        << " shown, " << w.min << ".." << w.max << " opened";
                else
                    EXPECT_GT(s.min, s.max) << "channel " << c << ", frame " << at << ": peaks before its audio arrived";
            }
        }
    }
    return arrived;
}

class Arriving : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString wav = dir.filePath(QStringLiteral("in.wav"));
        ASSERT_TRUE(testsupport::makeSound(wav, {QStringLiteral("synth"), QStringLiteral("60"), QStringLiteral("sine"),
                                                 QStringLiteral("200-3000"), QStringLiteral("tremolo"), QStringLiteral("3"),
                                                 QStringLiteral("90"), QStringLiteral("vol"), QStringLiteral("0.7")}));
        mp3 = audioeditortest::makeMp3(dir.path(), wav);
        ASSERT_GE(usableCores(), 2u) << "a file is cut into spans only where two decoders can run";
    }
    std::int64_t blocks() const { return (60 * 44100 + kBlockFrames - 1) / kBlockFrames; }
    QTemporaryDir dir;
    QString mp3;
};

// A picture taken at each progress report, on the decoder thread that reports, one at a time.
// A decoder reports each block right after putting it, so when the first picture is taken no
// decoder has put more than one block.
class Watching final : public JobContext {
public:
    void showArriving(std::shared_ptr<const ArrivingAudio> audio) override
    {
        std::lock_guard lock(mutex);
        arriving = std::move(audio);
    }
    void progress(std::int64_t, std::int64_t) override
    {
        std::lock_guard lock(mutex);
        if (arriving)
            pictures.push_back(arriving->snapshot());
    }
    bool cancelled() const override { return false; }
    std::mutex mutex;
    std::shared_ptr<const ArrivingAudio> arriving;
    std::vector<DocumentPtr> pictures;
};

TEST_F(Arriving, WhatTheDecodersMadeSoFarHasTheOpenedFilesPeaksAndTheRestNone)
{
    SpillArea area(dir.path());
    Watching job;
    OpenedAudio opened = openAudio(mp3, area, *makeFileFormat(), job);
    std::vector<Track> tracks;
    for (auto& list : opened.blocks)
        tracks.emplace_back(std::move(list));
    const Document whole(opened.rate, std::move(tracks));
    ASSERT_GE(job.pictures.size(), std::size_t(blocks()));
    const std::int64_t first = arrivedBlocks(*job.pictures.front(), whole);
    EXPECT_GE(first, 1);
    EXPECT_LE(first, std::int64_t(usableCores())) << "one block of each span at most";
    EXPECT_EQ(arrivedBlocks(*job.pictures.back(), whole), blocks());
    for (std::size_t i = 1; i + 1 < job.pictures.size(); ++i) {
        SCOPED_TRACE(i);
        arrivedBlocks(*job.pictures[i], whole);
    }
}

// The engine as the view uses it: told with the open's progress, and once more at its end, when
// nothing is arriving any more; a cancelled open leaves the document it had.
class Watched final : public Engine {
public:
    int told = 0;
    bool arrivingAtLastNews = false;

protected:
    void arrivingChanged(bool ended) override
    {
        ++told;
        EXPECT_EQ(ended, arrivingDocument() == nullptr);
        arrivingAtLastNews = arrivingDocument() != nullptr;
    }
};

TEST_F(Arriving, TheEngineShowsTheOpenAsItArrivesUntilItsEnd)
{
    Watched engine;
    engine.SetTempDirectory(dir.path());
    std::vector<DocumentPtr> pictures;
    engine.OnBlockOperation = [&](int) {
        if (DocumentPtr doc = engine.arrivingDocument())
            pictures.push_back(doc);
    };
    engine.OpenFile(mp3);
    ASSERT_FALSE(pictures.empty()) << "nothing was shown before the open's end";
    for (const DocumentPtr& doc : pictures)
        EXPECT_GE(arrivedBlocks(*doc, *engine.document()), 1);
    EXPECT_EQ(engine.arrivingDocument(), nullptr);
    EXPECT_GE(engine.told, 2);
    EXPECT_FALSE(engine.arrivingAtLastNews) << "the view was not told of the open's end";

    const DocumentPtr before = engine.document();
    engine.told = 0;
    engine.OnBlockOperation = [&](int) {
        EXPECT_NE(engine.arrivingDocument(), nullptr);
        engine.Stop();
    };
    engine.OpenFile(mp3);
    EXPECT_EQ(engine.document(), before) << "a cancelled open changed the document";
    EXPECT_EQ(engine.arrivingDocument(), nullptr);
    EXPECT_GE(engine.told, 1);
    EXPECT_FALSE(engine.arrivingAtLastNews) << "the view was not told of the cancelled open's end";
}

} // namespace

#pragma once
// The document: per channel, a list of immutable blocks (about 64 Ki frames each) with min/max
// summaries at three levels. Samples live in spill files in the temporary folder (unlinked at
// creation), or in place in the opened 16-bit WAV; RAM holds only summaries and a small cache.
// An edit builds new block lists that share the unchanged blocks, so a Document value is a
// cheap, thread-safe snapshot.
#include "audioeditor/AudioSource.h"

#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace audioeditor {

constexpr std::int64_t kBlockFrames = 65536;
// Summary levels: one min/max pair per this many frames.
constexpr std::int64_t kPeakFine = 256;
constexpr std::int64_t kPeakCoarse = 4096;

struct Peak {
    float min = 0;
    float max = 0;
};

// The summary of frames that have not arrived: min above max, and merging it changes nothing.
constexpr Peak kNoPeak{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

class Storage;

// A gain running along a region: start + (end - start) * p / last at the region's frame p.
struct GainRamp {
    double start = 1;
    double end = 1;
    double last = 1;
    std::int64_t at = 0;  // the region's frame of the block's frame 0
};

class Block {
public:
    // frames [offset, offset + frames) of channel (a plane) of storage; peaks computed by the caller.
    Block(std::shared_ptr<Storage> storage, int plane, std::int64_t offset, std::int64_t frames);
    std::int64_t frames() const { return FFrames; }
    void read(std::int64_t from, std::int64_t count, float* out) const;
    // Fine and coarse summaries of the whole block (cell i of each), and its own min/max.
    std::size_t fineCells() const { return FSummary->fine.size(); }
    Peak fine(std::size_t i) const { return seen(FSummary->fine[FSummaryReversed ? fineCells() - 1 - i : i]); }
    std::size_t coarseCells() const { return FSummary->coarse.size(); }
    Peak coarse(std::size_t i) const { return seen(FSummary->coarse[FSummaryReversed ? coarseCells() - 1 - i : i]); }
    Peak whole() const { return seen(FSummary->whole); }
    // A block over part of this one (summaries made again from the samples).
    std::shared_ptr<const Block> slice(std::int64_t from, std::int64_t count) const;
    // The same samples times gain, read through this block's storage: nothing is written, and the
    // summaries are this block's, read times the gain (exact for the samples the gain gives, as
    // rounding keeps the order). A ramped block's are left to the caller's summarize(): the gain
    // joins its ramp, whose samples are rounded once, after both.
    std::shared_ptr<Block> scaled(float gain) const;
    // The same samples times ramp (after any gain), read through this block's storage: nothing is
    // written. Its summaries are left to the caller's summarize(), which reads the samples. A
    // block carries one ramp at most: ramped() says whether it has one.
    std::shared_ptr<Block> withRamp(const GainRamp& ramp) const;
    bool ramped() const { return FRamp.has_value(); }
    // The same samples last to first, read through this block's storage: nothing is written, and
    // the summaries are this block's read from the end where whole cells allow (made again where
    // not). A ramped block is refused: its ramp would be computed in other arithmetic than the
    // samples it turns round.
    std::shared_ptr<const Block> reversed() const;
    // Builds the summaries from samples [0, frames) that the caller has at hand.
    void summarize(const float* samples);
    void summarize();  // reads them
    // A block of frames that have not arrived yet: it reads as silence and its summaries are kNoPeak.
    static std::shared_ptr<const Block> missing(std::int64_t frames);

private:
    // Summaries are shared by the blocks that read the same samples another way (a gain, the
    // other direction), so such an edit of hours copies no summary.
    struct Summary {
        std::vector<Peak> fine;
        std::vector<Peak> coarse;
        Peak whole;
    };
    void readStored(std::int64_t from, std::int64_t count, float* out) const;  // before gain and ramp
    Peak seen(Peak p) const
    {
        if (FSummaryGain == 1.0f)
            return p;
        const float g = FSummaryGain;
        return g >= 0 ? Peak{p.min * g, p.max * g} : Peak{p.max * g, p.min * g};
    }
    std::shared_ptr<Storage> FStorage;
    int FPlane = 0;
    std::int64_t FOffset = 0;
    std::int64_t FFrames = 0;
    bool FReversed = false;  // storage read last to first, before the gain and ramp
    float FGain = 1.0f;
    std::optional<GainRamp> FRamp;
    std::shared_ptr<const Summary> FSummary;
    float FSummaryGain = 1.0f;      // its cells read times this
    bool FSummaryReversed = false;  // its cells read from the end
};

using BlockPtr = std::shared_ptr<const Block>;

// One channel: blocks in order and where each starts.
class Track {
public:
    Track() = default;
    explicit Track(std::vector<BlockPtr> blocks);
    std::int64_t length() const { return FStarts.empty() ? 0 : FStarts.back(); }
    const std::vector<BlockPtr>& blocks() const { return FBlocks; }
    bool ramped() const { return FRamped; }  // a block carries a gain ramp
    void read(std::int64_t frame, std::int64_t count, float* out) const;
    // min/max of each of buckets equal parts of [from, to).
    void peaks(std::int64_t from, std::int64_t to, int buckets, Peak* out) const;
    // The exact largest |sample| of [from, to): summaries where whole cells lie inside.
    float peakAbs(std::int64_t from, std::int64_t to) const;
    // The blocks of [from, to), boundary blocks sliced.
    std::vector<BlockPtr> range(std::int64_t from, std::int64_t to) const;
    // [0, at) + inserted + [at + removed, end).
    Track replaced(std::int64_t at, std::int64_t removed, const std::vector<BlockPtr>& inserted) const;

private:
    std::size_t blockAt(std::int64_t frame) const;
    std::vector<BlockPtr> FBlocks;
    std::vector<std::int64_t> FStarts;  // FBlocks.size() + 1 entries
    bool FRamped = false;
};

class Document : public AudioSource {
public:
    Document(int rate, std::vector<Track> tracks);
    int rate() const override { return FRate; }
    int channels() const override { return int(FTracks.size()); }
    std::int64_t frames() const override;
    void read(int channel, std::int64_t frame, std::int64_t count, float* out) const override;
    float peakAbs(int channel, std::int64_t frame, std::int64_t count, float offset = 0) const override;
    const Track& track(int channel) const { return FTracks[std::size_t(channel)]; }
    const std::vector<Track>& tracks() const { return FTracks; }

private:
    int FRate;
    std::vector<Track> FTracks;
};

using DocumentPtr = std::shared_ptr<const Document>;

// A view of frames [range) of some channels of a document.
class RangeSource : public AudioSource {
public:
    RangeSource(DocumentPtr doc, FrameRange range, std::vector<int> channels);
    int rate() const override { return FDoc->rate(); }
    int channels() const override { return int(FChannels.size()); }
    std::int64_t frames() const override { return FRange.frames(); }
    void read(int channel, std::int64_t frame, std::int64_t count, float* out) const override;
    float peakAbs(int channel, std::int64_t frame, std::int64_t count, float offset = 0) const override;

private:
    DocumentPtr FDoc;
    FrameRange FRange;
    std::vector<int> FChannels;
};

// A document whose blocks arrive out of order from the threads that make it, to be shown while
// it is made. Thread: arrived() and snapshot() from any thread, each under a short lock.
class ArrivingAudio {
public:
    ArrivingAudio(int rate, int channels, std::int64_t length);
    // The blocks (one per channel) of frames [at, at + their frames); again at the same frame
    // replaces them.
    void arrived(std::int64_t at, std::vector<BlockPtr> blocks);
    // The document at its stated length as far as it has arrived, missing blocks elsewhere. For
    // showing only: its missing frames read as silence and have no peaks.
    DocumentPtr snapshot() const;

private:
    const int FRate;
    const int FChannels;
    const std::int64_t FLength;
    mutable std::mutex FMutex;
    std::map<std::int64_t, std::vector<BlockPtr>> FBlocks;
};

class SpillFile;

// Spill space in one folder: where new samples go. Thread-safe.
class SpillArea {
public:
    explicit SpillArea(QString folder);
    ~SpillArea();
    QString folder() const;
    // Bytes of spill data held by living blocks.
    std::int64_t bytesInUse() const;
    // While one lasts, the space given back waits: what a drop of several steps frees goes to
    // the disk as one batch, however long the drop is kept from running.
    class ReleaseHold {
    public:
        explicit ReleaseHold(std::shared_ptr<SpillFile> file);
        ~ReleaseHold();
        ReleaseHold(const ReleaseHold&) = delete;
        ReleaseHold& operator=(const ReleaseHold&) = delete;

    private:
        std::shared_ptr<SpillFile> FFile;
    };
    ReleaseHold holdReleases() const;
    struct Private;
    std::shared_ptr<Private> d;
};

// Appends planar frames and cuts them into blocks with summaries; used by decoders, effects and
// the recorder. A failing disk write raises gui::Exception.
// Either appends in order on one thread, or puts pieces at their places from several threads
// at once (put() alone is thread-safe); a builder does not mix the two.
class TrackBuilder {
public:
    TrackBuilder(SpillArea& area, int channels);
    ~TrackBuilder();
    void append(const float* const* planes, std::int64_t frames);
    void appendInterleaved(const float* samples, std::int64_t frames);
    void appendSilence(std::int64_t frames);
    // Frames [at, at + frames) of the result, at most kBlockFrames; the pieces put must tile the
    // result from frame 0 without gaps by the time finish() is called. A piece put again at the
    // same frame replaces the earlier one.
    void put(std::int64_t at, const float* const* planes, std::int64_t frames);
    // Every piece put from now on is handed to arrivals as well.
    void reportTo(std::shared_ptr<ArrivingAudio> arrivals);
    std::int64_t frames() const;
    // The blocks of each channel; the builder is empty afterwards.
    std::vector<std::vector<BlockPtr>> finish();

private:
    template <typename Copy>
    void appendWith(std::int64_t frames, Copy copy);
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace audioeditor

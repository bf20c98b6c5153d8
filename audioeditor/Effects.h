#pragma once
// The transform side: IAudioEditor2Transform's slots build effects, the engine runs each as an
// undoable job over a range of the enabled channels. The engine makes its Transform() through
// makeTransform().
#include "audioeditor/AudioSource.h"
#include "audioeditor/IAudioEditor2.h"

#include <memory>

namespace audioeditor {

// Receives the frames that replace the effect's range, planar, one plane per input channel;
// as many frames as the effect makes (a different length changes the document's length).
class EffectOutput {
public:
    virtual ~EffectOutput() = default;
    // The next frames, in order, from the job thread.
    virtual void write(const float* const* planes, std::int64_t frames) = 0;
    // Or frames [at, at + frames) (at most kBlockFrames) from any thread in any order, by an effect
    // that works in pieces; together they cover the output from frame 0. An effect uses one
    // of the two ways, never both.
    virtual void writeAt(std::int64_t at, const float* const* planes, std::int64_t frames) = 0;
};

// Runs on the job thread. input holds the range of the channels the run chose (in document order);
// output takes as many planes.
using Effect = std::function<void(const AudioSource& input, EffectOutput& output, JobContext& job)>;

// Which channels an effect reads and replaces.
enum class EffectChannels : std::uint8_t {
    Enabled,  // the channels the mask enables
    All,      // every channel whatever the mask (an effect that changes the length: one length for all)
    ReadAll,  // reads every channel, replaces only the enabled ones (a mix across channels)
};

class EffectRunner {
public:
    virtual ~EffectRunner() = default;
    // The selection, or the whole document when nothing is selected.
    virtual FrameRange EffectRange() const = 0;
    virtual std::int64_t CursorFrame() const = 0;
    virtual int DocumentRate() const = 0;
    virtual int DocumentChannels() const = 0;
    // Where the effect's output is spilled (TempDirectory).
    virtual QString SpillFolder() const = 0;
    // Replaces range of the chosen channels as one undoable step and selects the result when
    // there was a selection or the length changed; raises on failure.
    virtual void RunEffect(FrameRange range, Effect effect, EffectChannels channels) = 0;
    // Normalize without adjusting: the enabled channels of range scaled so their peak is percent
    // of full scale. The new blocks read the old samples times the gain, so nothing is copied.
    virtual void RunGainToPeak(FrameRange range, float percent) = 0;
    // The enabled channels of range times a gain going in a line from start at its first frame
    // to end at its last (one gain throughout when they are equal), read through the old samples
    // as RunGainToPeak does. False, with nothing done, where the range already carries a line of
    // gain that a second one cannot join: the caller computes the samples instead.
    virtual bool RunGain(FrameRange range, double start, double end) = 0;
    // The enabled channels of range last to first, read through the old samples in reverse as
    // RunGain does. False, with nothing done, where the range carries a line of gain.
    virtual bool RunReverse(FrameRange range) = 0;
    // Each enabled channel c of range takes the samples of channel from[c] (one entry for each
    // channel of the document), read through that channel's blocks: nothing is computed or written.
    virtual void RunChannelsFrom(FrameRange range, std::vector<int> from) = 0;
};

std::unique_ptr<IAudioEditor2Transform> makeTransform(EffectRunner& runner);

// Peak to percent of full scale; adjust removes the DC offset first.
Effect normalizeEffect(float percent, bool adjust);

} // namespace audioeditor

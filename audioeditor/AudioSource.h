#pragma once
// What jobs read and how they report: a random-access view of audio in planar float, and the
// progress and cancel state of the running job.
#include "platform/gui/core/Result.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace audioeditor {

struct FrameRange {
    std::int64_t start = 0;
    std::int64_t end = 0;  // exclusive
    std::int64_t frames() const { return end - start; }
    bool operator==(const FrameRange&) const = default;
};

// Samples are floats, full scale +-1. Reads are thread-safe; a read past the end or a failing
// disk raises gui::Exception.
class AudioSource {
public:
    virtual ~AudioSource() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual std::int64_t frames() const = 0;
    virtual void read(int channel, std::int64_t frame, std::int64_t count, float* out) const = 0;
    // Frames [frame, frame + count) of every channel, interleaved.
    void readInterleaved(std::int64_t frame, std::int64_t count, float* out) const;
    // The largest |sample - offset| of [frame, frame + count) of channel; a document answers
    // from its summaries where offset is 0.
    virtual float peakAbs(int channel, std::int64_t frame, std::int64_t count, float offset = 0) const;
};

class ArrivingAudio;

// Raised inside a job when Stop cancelled it; the job ends without changing anything.
struct JobCancelled {};

class JobContext {
public:
    virtual ~JobContext() = default;
    // done of total units; reported to the GUI thread at most once per percent.
    virtual void progress(std::int64_t done, std::int64_t total) = 0;
    virtual bool cancelled() const = 0;
    // The result as it arrives, for the GUI thread to show while the job runs (null: nothing to
    // show any more); called on the job thread by a job that makes a document (an open).
    virtual void showArriving(std::shared_ptr<const ArrivingAudio>) {}
    // Throws JobCancelled when cancelled.
    void checkCancel() const
    {
        if (cancelled())
            throw JobCancelled{};
    }
};

} // namespace audioeditor

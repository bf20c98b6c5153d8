#pragma once
// A sink whose file is a head, samples of a fixed width, and a tail, each known from the number
// of frames: the samples of a whole file can then be written in pieces, in any order, from
// several threads at once, each piece at its place.
//
// Thread: head() and tail() on the save job's thread; ditherTaken() and encode() on any thread,
// several at once (they change nothing). Failure: head() raises gui::Exception with the text the
// user is shown when the file cannot hold the frames; the rest cannot fail.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

class QFileDevice;

namespace audioeditor {

class AudioSource;
class JobContext;

class PlacedSink {
public:
    virtual ~PlacedSink() = default;
    virtual QByteArray head(std::int64_t frames) const = 0;
    virtual QByteArray tail(std::int64_t frames) const = 0;
    virtual int sampleBytes() const = 0;
    // How many dither values n interleaved samples take.
    virtual std::uint64_t ditherTaken(const float* samples, std::size_t n) const = 0;
    // n interleaved samples to their bytes in the file, dithered as one pass over the whole file
    // dithers them when ditherBefore values were taken before them.
    virtual void encode(const float* samples, std::size_t n, std::uint64_t ditherBefore, char* out) const = 0;
};

// Writes the whole file of audio (the sink's rate and channels) into out's file by positional
// writes over the cores, head, samples and tail; the device's own buffer is flushed first and
// its position left alone. The samples go on to the disk as they come in (gui::WriteBehind), so
// the fsync after this has little left to wait for. Job thread. Raises gui::Exception (the
// user's text) when a write or a flush fails and JobCancelled when the job is stopped; the file
// holds part of the samples then.
void writePlaced(const AudioSource& audio, const PlacedSink& sink, QFileDevice& out, JobContext& job);

} // namespace audioeditor

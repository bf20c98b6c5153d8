#pragma once
// A transform as a stream over one region of planar float audio, so that an hour of audio
// passes through in chunks and never sits in memory twice.
//
// Thread: a stream is made, fed and finished on one thread (the editor's job thread), and is
// never shared; only map() of a pointwise stream may run on several threads at once. Plans for FFTW are made in the constructor under audio::fftwPlannerLock().
// Failure: constructors throw std::runtime_error for arguments no stream can serve (a library
// refusing its setup); push() and finish() do not fail. After finish() the stream is spent.
#include <cstdint>
#include <cstddef>
#include <memory>
#include <vector>

namespace audioeditor::dsp {

// One vector per channel.
using Planar = std::vector<std::vector<float>>;

struct Format {
    double rate = 44100;
    int channels = 2;
    std::int64_t frames = 0;  // the region's length
};

class Stream {
public:
    explicit Stream(const Format& format) : FFormat(format) {}
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    const Format& format() const { return FFormat; }

    // Two-pass streams read the whole region through scan() before the first push().
    virtual bool scans() const { return false; }
    virtual void scan(const float* const* in, std::size_t frames) { (void)in, (void)frames; }
    // True: the region is fed from its last chunk to its first (each chunk still in order).
    virtual bool backwards() const { return false; }
    // Next frames of every channel; output frames are appended to out, one vector per channel.
    virtual void push(const float* const* in, std::size_t frames, Planar& out) = 0;
    // No more input: the rest of the output. The total is then exactly outputFrames().
    virtual void finish(Planar& out) { (void)out; }

    // Pointwise: output frame p depends only on p and on one input frame, so the region can be
    // worked in pieces, in any order and on several threads, through map(), which keeps no state.
    virtual bool pointwise() const { return false; }
    // Where the input of output frames [at, at + frames) starts in the region.
    virtual std::int64_t inputAt(std::int64_t at, std::int64_t frames) const { (void)frames; return at; }
    // Output frames [at, at + frames) of every channel from their input (placed by inputAt()).
    virtual void map(std::int64_t at, const float* const* in, std::size_t frames, float* const* out) const
    {
        (void)at, (void)in, (void)frames, (void)out;
    }

    // A length-changing stream acts on every channel; one that keeps the length may be limited
    // to some channels by the caller, who then keeps only those of its output.
    virtual bool changesLength() const { return false; }
    virtual std::int64_t outputFrames() const { return FFormat.frames; }

protected:
    Format FFormat;
};

// Runs a stream over a whole region held in memory (tests, small regions), in chunks.
Planar runStream(Stream& stream, const Planar& in, std::size_t chunk = 65536);

} // namespace audioeditor::dsp

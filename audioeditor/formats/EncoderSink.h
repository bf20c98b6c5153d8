#pragma once
// The last stage of a save: one output format's encoder. FormatEncoder hands it float frames
// already mixed and resampled to the file's rate and channels; the sink encodes them into the
// device. One sink per format family, chosen by FormatEncoder's table.
//
// Who calls what, in what order:
// - The constructor runs where FormatEncoder::create runs: on the GUI thread when a save is
//   asked for (so that a refused setting is told before any file is touched), or on the save
//   job's worker thread when that job saves audio of another rate or channel count.
// - rate, channels and markers are set once, right after construction, before begin().
// - begin(), then write() any number of times, then finish(): all on the save job's worker
//   thread, never two at once. Nothing but the destructor follows a call that raised.
// - The device is the save's temporary file; it outlives the sink's use of it and is
//   seekable (header fields are patched once the counts are known).
//
// Failure: the constructor and each call raise gui::Exception carrying the text the user is
// shown (the texts come from the helpers below, so the same fault reads the same everywhere).
// A sink does not tidy the device after a failure: the save (gui::rewriteFileAtomically)
// throws the temporary file away, so the file on disk keeps what it held before. The
// destructor frees the encoder in any state and never raises.
#include "audioeditor/formats/FormatEncoder.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class QByteArray;
class QIODevice;

namespace audioeditor {

class EncoderSink {
public:
    virtual ~EncoderSink() = default;
    virtual void begin(QIODevice& out) = 0;
    // count frames of channels interleaved floats each.
    virtual void write(const float* frames, std::size_t count) = 0;
    virtual void finish() = 0;

    std::vector<Marker> markers;  // in file frames
    int channels = 0;
    int rate = 0;

    // "Cannot write the file: <reason>".
    static QString cannotWrite(const QString& reason);

protected:
    [[noreturn]] static void fail(const QString& text);
    // A failed write to out, in the user's words (a full disk said as such).
    static QString writeFailed(const QIODevice& out);
    // An encoder's failure: its own words, unless the disk under out is full (which an encoder
    // reports as a bare I/O error at best).
    static QString encoderFailed(const QIODevice* out, const QString& reason);
    // Every byte into out, or raises writeFailed(out).
    static void put(QIODevice& out, const QByteArray& bytes);
    // Moves out to pos, or raises writeFailed(out).
    static void seekTo(QIODevice& out, std::int64_t pos);
};

} // namespace audioeditor

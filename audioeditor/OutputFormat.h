#pragma once
// The save side of IAudioEditor2FileFormat: the current output format, its writer, and the
// settings headerless files open with. The engine makes its FileFormat() through
// makeFileFormat() and resets it to the document's format at Open, New and Convert.
#include "audioeditor/AudioSource.h"
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/MarkerList.h"

#include <memory>
#include <vector>

class QIODevice;

namespace audioeditor {

// What a save hands its writer: the audio (the document or its selection) and the markers,
// shifted to the saved range.
struct SaveInput {
    const AudioSource& audio;
    std::vector<Marker> markers;
    bool extraInfo = false;  // FileInfo().SaveExtraInfo()
};

class FormatWriter {
public:
    virtual ~FormatWriter() = default;
    // Writes the whole file into out (through gui::writeAll); returns an error text, empty on success.
    virtual QString write(const SaveInput& input, QIODevice& out, JobContext& job) = 0;
};

// How a headerless file is read.
struct RawImport {
    enum Codec : std::uint8_t { Pcm, ALaw, ULaw, Gsm, Vox };
    Codec codec = Pcm;
    int rate = 44100;
    int channels = 2;
    int bits = 16;  // PCM: 8 (unsigned), 16, 24 or 32, little-endian
};

class OutputFormat : public IAudioEditor2FileFormat {
public:
    // The text FileInfo().Description() shows: the current output format.
    virtual QString Description() const = 0;
    // A new document: saves write PCM of its rate, channels and sample width (bits) until a
    // format call chooses otherwise, and the description tells what its file was (empty: the
    // PCM format's own text).
    virtual void ResetToDocument(int rate, int channels, int bits, const QString& description) = 0;
    // A writer of the current format; raises when it cannot write (e.g. a failed check).
    virtual std::unique_ptr<FormatWriter> Writer() const = 0;
    // Settings for a headerless file with this lower-case extension (".raw", ".pcm", ".gsm", ".vox");
    // raises for settings no open can use.
    virtual RawImport Import(const QString& extension) const = 0;
    // A copy a job reads on its own thread, so format calls made while it runs do not reach it.
    virtual std::unique_ptr<OutputFormat> Copy() const = 0;
};

std::unique_ptr<OutputFormat> makeFileFormat();

// 16-bit PCM WAV of the input's own rate and channels.
std::unique_ptr<FormatWriter> makePcm16WavWriter();

} // namespace audioeditor

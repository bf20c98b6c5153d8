#pragma once
// The hook points of an output format. The engine opens a writer on the GUI thread, feeds it
// the (converted) capture on the capture thread and closes it on the GUI thread after the
// capture has stopped. WAV lives here; the encoders plug in through TFormatRegistry.
#include "recorder/core/PcmFormat.h"
#include "recorder/core/RecorderSettings.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace recorder {

class TRecordWriter {
public:
    virtual ~TRecordWriter() = default;

    // GUI thread, before the capture starts: creates the output. On failure returns false and
    // leaves the text to show in ErrorText(); nothing else is called then but the destructor.
    virtual bool Open(const QString& path) = 0;
    // The PCM this writer takes; the engine converts the capture (16-bit, 44100 Hz, stereo) into it.
    virtual TPcmFormat Target() const = 0;
    // Capture thread: one buffer in the Target() format. False = the output failed (ErrorText()
    // says why); the engine then stops feeding and stops the recording. Never throws.
    virtual bool Write(const std::uint8_t* data, std::int64_t length) noexcept = 0;
    // GUI thread, after the capture stopped or when it never started: finishes and closes the
    // output. Called once after a successful Open. False when finishing failed (ErrorText()).
    virtual bool Close() = 0;

    // GUI thread, at every record-clock tick while recording.
    virtual void Tick() {}
    // GUI thread: true when the output is about to reach a size its format cannot describe;
    // the engine then goes on in a new file.
    virtual bool NearLimit() const { return false; }
    // GUI thread: the seconds of audio the output still takes before NearLimit() turns true, or
    // -1 when it has no limit. The record clock ticks again by then.
    virtual std::int64_t SecondsBeforeNearLimit() const { return -1; }
    // What the user is told when the capture did not start.
    virtual QString CaptureFailedText() const { return QStringLiteral("Couldn't start recording!"); }
    // Bytes accepted so far, when the writer counts them (-1 otherwise); any thread.
    virtual std::int64_t BytesWritten() const { return -1; }
    // The reason of the last failure, as shown to the user.
    virtual QString ErrorText() const { return FError; }

protected:
    QString FError;
};

// The message of a WAV or OGG output that cannot be created.
QString FileInUseText(const QString& path);

// Makes the writer of a format from the settings of the recording being started.
using TWriterFactory = std::function<std::unique_ptr<TRecordWriter>(const TRecorderSettings&)>;

class TFormatRegistry final {
public:
    void Register(int format, TWriterFactory factory) { FFactories[format] = std::move(factory); }
    bool Has(int format) const { return FFactories.count(format) != 0; }
    // Null when the format has no writer.
    std::unique_ptr<TRecordWriter> Create(int format, const TRecorderSettings& settings) const;

private:
    std::map<int, TWriterFactory> FFactories;
};

// Registers every output format this build has (WAV, and the encoders).
void InstallStandardFormats(TFormatRegistry& registry);

// The estimated output size after seconds of recording, by the format's settings.
std::int64_t EstimatedSize(int format, std::int64_t seconds, const TRecorderSettings& settings);

} // namespace recorder

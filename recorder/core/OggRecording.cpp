#include "recorder/core/OggRecording.h"

#include "platform/gui/core/FileIO.h"

#include <QCoreApplication>

#include <array>
#include <cstring>

namespace recorder {

namespace {

constexpr std::array<int, 3> kRates = {48000, 44100, 32000};
constexpr std::array<int, 10> kNominal = {80, 96, 112, 128, 160, 192, 224, 256, 320, 498};

QString tr(const char* text) { return QCoreApplication::translate("recorder::OggRecording", text); }

} // namespace

int VorbisSampleRate(int rateIndex)
{
    return rateIndex >= 0 && rateIndex < int(kRates.size()) ? kRates[std::size_t(rateIndex)] : 0;
}

int VorbisChannels(int channelIndex) { return channelIndex == 1 ? 2 : 1; }

float VorbisQuality(int bitIndex) { return float(bitIndex + 1) / 10.0f; }

int OggNominalKbps(int bitIndex)
{
    return bitIndex >= 0 && bitIndex < int(kNominal.size()) ? kNominal[std::size_t(bitIndex)] : 0;
}

OggOptions OggOptionsOf(const TOptionSettings& o) { return {o.oggrate, o.oggchannel, o.oggbit}; }

VorbisEncoderConfig MakeVorbisConfig(const OggOptions& o)
{
    VorbisEncoderConfig c;
    c.channels = std::uint32_t(VorbisChannels(o.channel));
    c.sampleRate = std::uint32_t(VorbisSampleRate(o.rate));
    c.quality = VorbisQuality(o.bit);
    return c;
}

QString OggLibraryMissingText()
{
    return tr("OGG encoder library (%1) not found").arg(VorbisLibraryName());
}

OggRecording::~OggRecording()
{
    if (isOpen())
        (void)close();
}

gui::Result<void> OggRecording::open(const QString& path, const VorbisEncoderConfig& config)
{
    FError.clear();
    // Checked before the file is touched, so an existing file is not emptied for nothing.
    if (!VorbisDllLoaded())
        return gui::fail(OggLibraryMissingText());
    FOggFile.setFileName(path);
    // Unbuffered: each page reaches the file when it is made, not when a buffer fills.
    if (!FOggFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return gui::fail(FileInUseText(path));
    FOggResult = vbEncOpen(config, 0, FEncoderSamples, FEncodedBufferSize, FOggEncoder);
    if (FOggResult != vbSuccessful) {
        FOggFile.close();
        return gui::fail(tr("Couldn't open the OGG encoder (error %1)!").arg(FOggResult));
    }
    FEncodedBuffer.assign(FEncodedBufferSize, 0);
    // The headers go in at once: a file killed before any audio still opens.
    FOggResult = vbEncWrite(FOggEncoder, 0, nullptr, FEncodedBuffer, FEncodedBytes);
    if (FOggResult != vbSuccessful || !append()) {
        FOggEncoder.reset();
        FOggFile.close();
        FreeOggBuffer();
        const QString error = FError.isEmpty() ? tr("OGG encoding failed (error %1).").arg(FOggResult) : FError;
        FError.clear();
        return gui::fail(error);
    }
    return {};
}

void OggRecording::FreeOggBuffer() { FEncodedBuffer = {}; }

void OggRecording::fail(const QString& message)
{
    if (FError.isEmpty())
        FError = message;
}

bool OggRecording::append()
{
    if (FEncodedBytes == 0)
        return true;
    if (gui::writeAll(FOggFile, reinterpret_cast<const char*>(FEncodedBuffer.data()), FEncodedBytes))
        return true;
    fail(tr("Couldn't write the recording: %1").arg(FOggFile.errorString()));
    return false;
}

bool OggRecording::write(std::span<const std::byte> pcm)
{
    if (failed() || !FOggEncoder)
        return false;
    const auto samples = std::uint32_t(pcm.size() / 2);
    const auto* in = reinterpret_cast<const std::int16_t*>(pcm.data());
    if (reinterpret_cast<std::uintptr_t>(pcm.data()) % alignof(std::int16_t) != 0) {
        FAligned.resize(samples);
        std::memcpy(FAligned.data(), pcm.data(), std::size_t(samples) * 2);
        in = FAligned.data();
    }
    FOggResult = vbEncWrite(FOggEncoder, samples, in, FEncodedBuffer, FEncodedBytes);
    if (FOggResult != vbSuccessful) {
        // The stream is broken: close it without its end and keep what was written.
        FOggEncoder.reset();
        FreeOggBuffer();
        fail(tr("OGG encoding failed (error %1).").arg(FOggResult));
        return false;
    }
    return append();
}

gui::Result<void> OggRecording::close()
{
    if (!isOpen())
        return {};
    if (FOggEncoder) {
        FOggResult = vbEncClose(FOggEncoder, FEncodedBuffer, FEncodedBytes);
        if (FOggResult == vbSuccessful)
            append();
        else
            fail(tr("OGG encoding failed (error %1).").arg(FOggResult));
    }
    FOggFile.close();
    FreeOggBuffer();
    if (failed())
        return gui::fail(FError);
    return {};
}

bool TOggRecordWriter::Open(const QString& path)
{
    LoadVorbisDll(); // normally done at start-up; tried once only
    const auto opened = FRecording.open(path, MakeVorbisConfig(FOptions));
    FError = opened.error();
    return opened.ok();
}

TPcmFormat TOggRecordWriter::Target() const
{
    return PcmFormat(16, VorbisSampleRate(FOptions.rate), VorbisChannels(FOptions.channel));
}

bool TOggRecordWriter::Write(const std::uint8_t* data, std::int64_t length) noexcept
{
    return FRecording.write(std::as_bytes(std::span(data, std::size_t(length))));
}

bool TOggRecordWriter::Close()
{
    const auto closed = FRecording.close();
    if (!closed.ok())
        FError = closed.error();
    return closed.ok();
}

QString TOggRecordWriter::ErrorText() const
{
    return FRecording.failed() ? FRecording.errorText() : FError;
}

} // namespace recorder

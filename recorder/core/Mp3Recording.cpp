#include "recorder/core/Mp3Recording.h"

#include "platform/gui/core/FileIO.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstring>

namespace recorder {

namespace {

constexpr std::array<int, 9> kRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr int kFirstMpeg1Rate = 6;
constexpr std::array<int, 18> kBitRates = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320};
constexpr std::array<std::uint16_t, 3> kQualityWords = {0xF609, 0xFA05, 0xFD02};
constexpr int kPresetAbr = 11;
constexpr int kPresetCbr = 12;

QString tr(const char* text) { return QCoreApplication::translate("recorder::Mp3Recording", text); }

} // namespace

int LameSampleRate(int rateIndex)
{
    return rateIndex >= 0 && rateIndex < int(kRates.size()) ? kRates[std::size_t(rateIndex)] : 0;
}

bool LameIsMpeg1(int rateIndex) { return rateIndex >= kFirstMpeg1Rate; }

int LameBitRate(int bitIndex)
{
    return bitIndex >= 0 && bitIndex < int(kBitRates.size()) ? kBitRates[std::size_t(bitIndex)] : 0;
}

int Mp3PresetValue(int presetIndex)
{
    if (presetIndex < 0 || presetIndex > 24)
        return 0;
    return presetIndex <= 14 ? presetIndex : (presetIndex - 14) * 1000;
}

std::uint16_t Mp3QualityWord(int qualityIndex)
{
    return qualityIndex >= 0 && qualityIndex < int(kQualityWords.size()) ? kQualityWords[std::size_t(qualityIndex)]
                                                                       : 0;
}

Mp3Options Mp3OptionsOf(const TOptionSettings& o)
{
    return {o.mp3rate, o.mp3bit, o.mp3mode, o.mp3preset, o.encodemode, o.mp3vbrquality, o.mp3quality};
}

LameEncoderConfig MakeLameConfig(const Mp3Options& o)
{
    LameEncoderConfig c;
    const bool mpeg1 = LameIsMpeg1(o.rate);
    c.sampleRate = std::uint32_t(LameSampleRate(o.rate));
    c.outSampleRate = c.sampleRate;
    c.mode = o.mode;
    c.bitRate = mpeg1 ? 32 : 8;
    c.maxBitRate = mpeg1 ? 320 : 160;
    c.mpegVersion = mpeg1 ? 1 : 0;
    c.original = kLameTrue;
    c.enableVbr = kLameTrue;
    c.strictIso = kLameTrue;
    c.quality = Mp3QualityWord(o.quality);
    switch (o.encodeMode) {
    case mp3Cbr:
        c.bitRate = std::uint32_t(LameBitRate(o.bit));
        c.enableVbr = 0;
        break;
    case mp3Abr:
        c.abrBitRate = std::uint32_t(LameBitRate(o.bit)) * 1000;
        c.vbrMethod = kLameVbrMethodAbr;
        break;
    case mp3Vbr:
        c.vbrQuality = o.vbrQuality;
        c.vbrMethod = kLameVbrMethodDefault;
        break;
    case mp3Preset:
        c.preset = Mp3PresetValue(o.preset);
        // The "ABR" and "CBR" presets have no rate of their own: they take the chosen bit rate.
        if (c.preset == kPresetAbr || c.preset == kPresetCbr)
            c.abrBitRate = std::uint32_t(LameBitRate(o.bit)) * 1000;
        break;
    default: break;
    }
    return c;
}

Mp3Target Mp3TargetFormat(const Mp3Options& options)
{
    return {LameSampleRate(options.rate), options.mode == kMp3ModeMono ? 1 : 2};
}

Mp3Recording::~Mp3Recording()
{
    if (isOpen())
        (void)close();
}

gui::Result<void> Mp3Recording::open(const QString& path, const LameEncoderConfig& config)
{
    FError.clear();
    FMp3File.setFileName(path);
    // Unbuffered: encoded frames reach the file as they are made, so a kill loses little.
    if (!FMp3File.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        return gui::fail(tr("Cannot create file \"%1\". %2").arg(path, FMp3File.errorString()));
    FMp3Result = beInitStream(config, FEncoderSamples, FEncodedBufferSize, FMp3Encoder);
    if (FMp3Result != beSuccessful) {
        FMp3File.close();
        return gui::fail(tr("Couldn't open the MP3 encoder (error %1)!").arg(FMp3Result));
    }
    FEncodedBuffer.assign(FEncodedBufferSize, 0);
    return {};
}

void Mp3Recording::CloseMp3Encoder()
{
    FEncodedBuffer = {};
    beCloseStream(FMp3Encoder);
}

void Mp3Recording::fail(const QString& message)
{
    if (FError.isEmpty())
        FError = message;
}

bool Mp3Recording::append(const std::uint8_t* data, std::uint32_t bytes)
{
    if (bytes == 0)
        return true;
    if (gui::writeAll(FMp3File, reinterpret_cast<const char*>(data), bytes))
        return true;
    fail(tr("Couldn't write the recording: %1").arg(FMp3File.errorString()));
    return false;
}

bool Mp3Recording::write(std::span<const std::byte> pcm)
{
    if (failed() || !FMp3Encoder)
        return false;
    std::uint32_t samples = std::uint32_t(pcm.size() / 2);
    const auto* in = reinterpret_cast<const std::int16_t*>(pcm.data());
    if (reinterpret_cast<std::uintptr_t>(pcm.data()) % alignof(std::int16_t) != 0) {
        FAligned.resize(samples);
        std::memcpy(FAligned.data(), pcm.data(), std::size_t(samples) * 2);
        in = FAligned.data();
    }
    // The output buffer is sized for one call of at most FEncoderSamples samples.
    while (samples > 0) {
        const std::uint32_t piece = std::min(samples, FEncoderSamples);
        FMp3Result = beEncodeChunk(FMp3Encoder, piece, in, FEncodedBuffer.data(), FEncodedBytes);
        if (FMp3Result != beSuccessful) {
            CloseMp3Encoder();
            fail(tr("MP3 encoding failed (error %1).").arg(FMp3Result));
            return false;
        }
        if (!append(FEncodedBuffer.data(), FEncodedBytes))
            return false;
        in += piece;
        samples -= piece;
    }
    return true;
}

gui::Result<void> Mp3Recording::close()
{
    if (!isOpen())
        return {};
    if (FMp3Encoder) {
        FMp3Result = beDeinitStream(FMp3Encoder, FEncodedBuffer.data(), FEncodedBytes);
        if (FMp3Result == beSuccessful)
            append(FEncodedBuffer.data(), FEncodedBytes);
        else
            fail(tr("MP3 encoding failed (error %1).").arg(FMp3Result));
        std::vector<std::uint8_t> header;
        // The stream began with a placeholder frame of the same size; a file shorter than
        // the header holds no audio and stays as it is.
        if (beVbrHeaderFrame(FMp3Encoder, header) == beSuccessful && !header.empty() &&
            FMp3File.size() >= qint64(header.size())) {
            if (!FMp3File.seek(0) || !append(header.data(), std::uint32_t(header.size())))
                fail(tr("Couldn't write the recording: %1").arg(FMp3File.errorString()));
        }
        CloseMp3Encoder();
    }
    FMp3File.close();
    if (failed())
        return gui::fail(FError);
    return {};
}

bool TMp3RecordWriter::Open(const QString& path)
{
    const auto opened = FRecording.open(path, MakeLameConfig(FOptions));
    FError = opened.error();
    return opened.ok();
}

TPcmFormat TMp3RecordWriter::Target() const
{
    const Mp3Target t = Mp3TargetFormat(FOptions);
    return PcmFormat(16, t.rate, t.channels);
}

bool TMp3RecordWriter::Write(const std::uint8_t* data, std::int64_t length) noexcept
{
    return FRecording.write(std::as_bytes(std::span(data, std::size_t(length))));
}

bool TMp3RecordWriter::Close()
{
    const auto closed = FRecording.close();
    if (!closed.ok())
        FError = closed.error();
    return closed.ok();
}

QString TMp3RecordWriter::ErrorText() const
{
    return FRecording.failed() ? FRecording.errorText() : FError;
}

} // namespace recorder

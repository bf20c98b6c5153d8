#include "audioeditor/formats/FormatEncoder.h"

#include "audioeditor/Convert.h"
#include "audioeditor/formats/AvSink.h"
#include "audioeditor/formats/EncoderSetup.h"
#include "audioeditor/formats/LameSink.h"
#include "audioeditor/formats/LowBitWavSink.h"
#include "audioeditor/formats/Pcm16WavSink.h"
#include "audioeditor/formats/SndfileSink.h"
#include "audioeditor/formats/VorbisSink.h"
#include "audioeditor/formats/WmaSink.h"
#include "platform/gui/core/Result.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace audioeditor {

namespace {

[[noreturn]] void raise(const QString& text) { throw gui::Exception(text); }

// The table of formats: which sink writes each, with what settings, for a file of channels.
std::unique_ptr<EncoderSink> makeSink(const SaveFormat& f, std::int32_t channels)
{
    auto sndfile = [](int format, int bits) { return std::make_unique<SndfileSink>(format, bits); };
    // More channels take the extensible header, which libsndfile writes.
    auto pcm16 = [&]() -> std::unique_ptr<EncoderSink> {
        if (channels <= 2)
            return std::make_unique<Pcm16WavSink>();
        return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16);
    };
    switch (f.kind) {
    case SaveKind::Pcm:
        switch (f.bits) {
        case 8: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8);
        case 16: return pcm16();
        case 24: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_24, 24);
        case 32: return sndfile(SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32);
        default: return std::make_unique<LowBitWavSink>(f.bits);
        }
    case SaveKind::Dsp: return pcm16();
    case SaveKind::Adpcm: return sndfile(SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 16);
    case SaveKind::Gsm: return sndfile(SF_FORMAT_RAW | SF_FORMAT_GSM610, 16);
    case SaveKind::Vox: return sndfile(SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM, 16);
    case SaveKind::ALaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ALAW, 16);
    case SaveKind::ULaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ULAW, 16);
    case SaveKind::Raw:
        switch (f.codec) {
        case rcPcm:
            switch (f.bits) {
            case 8: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_U8 | SF_ENDIAN_LITTLE, 8);
            case 16: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE, 16);
            case 24: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_24 | SF_ENDIAN_LITTLE, 24);
            default: return sndfile(SF_FORMAT_RAW | SF_FORMAT_PCM_32 | SF_ENDIAN_LITTLE, 32);
            }
        case rcALaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ALAW, 16);
        case rcULaw: return sndfile(SF_FORMAT_RAW | SF_FORMAT_ULAW, 16);
        case rcGsm: return sndfile(SF_FORMAT_RAW | SF_FORMAT_GSM610, 16);
        default: return std::make_unique<AvSink>(setup::rawAdpcmEncoder(f.codec, f.rate, f.channels));
        }
    case SaveKind::G721:
    case SaveKind::G723:
    case SaveKind::G726: return std::make_unique<AvSink>(setup::g726Encoder(f.rate, f.bits));
    case SaveKind::Mp2: return std::make_unique<AvSink>(setup::mp2Encoder(f.rate, f.kbps, f.mode));
    case SaveKind::Mp3: return std::make_unique<LameSink>(f.mp3);
    case SaveKind::Ogg: return std::make_unique<VorbisSink>(f);
    case SaveKind::Wma: return std::make_unique<WmaSink>(kWmaTable[std::size_t(f.wma - 1)].kbps);
    case SaveKind::Unusable: break;
    }
    raise(QStringLiteral("The output format is not usable: %1").arg(f.description));
}

} // namespace

FormatEncoder::FormatEncoder() = default;
FormatEncoder::~FormatEncoder() = default;

std::unique_ptr<FormatEncoder> FormatEncoder::create(const SaveFormat& format, std::int32_t documentRate,
                                                   std::int32_t documentChannels)
{
    if (documentRate <= 0 || documentChannels <= 0)
        raise(QStringLiteral("The document has no sample format"));
    std::unique_ptr<FormatEncoder> w(new FormatEncoder);
    w->FDocumentRate = documentRate;
    w->FFileRate = format.fileRate(documentRate);
    w->FFileChannels = format.fileChannels(documentChannels);
    w->FSink = makeSink(format, w->FFileChannels);
    w->FSink->rate = w->FFileRate;
    w->FSink->channels = w->FFileChannels;
    w->FConverter = std::make_unique<FrameConverter>(documentRate, documentChannels, w->FFileRate, w->FFileChannels);
    return w;
}

void FormatEncoder::setMarkers(const std::vector<Marker>& markers)
{
    FSink->markers.clear();
    for (Marker m : markers) {
        // Positions follow the file's rate.
        m.position = std::int64_t(std::llround(double(m.position) * FFileRate / FDocumentRate));
        m.length = std::int64_t(std::llround(double(m.length) * FFileRate / FDocumentRate));
        FSink->markers.push_back(std::move(m));
    }
}

const PlacedSink* FormatEncoder::placed() const
{
    return FConverter->passes() ? dynamic_cast<const PlacedSink*>(FSink.get()) : nullptr;
}

void FormatEncoder::begin(QIODevice& out) { FSink->begin(out); }

void FormatEncoder::write(const float* frames, std::size_t count)
{
    if (FConverter->passes()) {
        if (count > 0)
            FSink->write(frames, count);
        return;
    }
    FBuffer.clear();
    FConverter->process(frames, count, FBuffer);
    if (!FBuffer.empty())
        FSink->write(FBuffer.data(), FBuffer.size() / std::size_t(FFileChannels));
}

void FormatEncoder::finish()
{
    FBuffer.clear();
    FConverter->flush(FBuffer);
    if (!FBuffer.empty())
        FSink->write(FBuffer.data(), FBuffer.size() / std::size_t(FFileChannels));
    FSink->finish();
}

} // namespace audioeditor

#include "recorder/core/LameEncoder.h"

#include <lame/lame.h>

#include <algorithm>

namespace recorder {

class LameStream {
public:
    explicit LameStream(lame_global_flags* flags) : FFlags(flags) {}
    ~LameStream() { lame_close(FFlags); }
    LameStream(const LameStream&) = delete;
    LameStream& operator=(const LameStream&) = delete;

    lame_global_flags* FFlags;
    int FChannels = 2;
    std::uint32_t FSamples = 0;
    std::uint32_t FBufferSize = 0;
};

void LameStreamDeleter::operator()(LameStream* stream) const noexcept { delete stream; }

namespace {

bool isTrue(std::uint32_t v) { return v != 0; }

// CBR rates of the numbered presets, kbit/s; the first ones are mono.
struct NumberedPreset {
    int kbps;
    bool mono;
};
constexpr NumberedPreset kNumberedPresets[10] = {
    {16, true}, {24, true}, {40, true}, {112, false}, {56, true},
    {112, false}, {128, false}, {160, false}, {192, false}, {256, false},
};

void setCbr(lame_global_flags* f, int kbps)
{
    lame_set_VBR(f, vbr_off);
    lame_set_brate(f, kbps);
}

// Presets come last and change the coding, never the sample rates.
bool applyPreset(lame_global_flags* f, const LameEncoderConfig& c)
{
    const int p = c.preset;
    switch (p) {
    case 0: lame_set_quality(f, 5); return true;
    case 1: lame_set_quality(f, 9); return true;
    case 2: lame_set_quality(f, 2); return true;
    case 3:
        lame_set_mode(f, MONO);
        setCbr(f, 56);
        return true;
    case 4: lame_set_preset(f, R3MIX); return true;
    case 5: lame_set_quality(f, 0); return true;
    case 6: lame_set_preset(f, STANDARD); return true;
    case 7: lame_set_preset(f, STANDARD_FAST); return true;
    case 8: lame_set_preset(f, EXTREME); return true;
    case 9: lame_set_preset(f, EXTREME_FAST); return true;
    case 10: lame_set_preset(f, INSANE); return true;
    case 11: // average rate at the chosen bit rate
        lame_set_VBR(f, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(f, int(c.abrBitRate / 1000 ? c.abrBitRate / 1000 : 128));
        return true;
    case 12:
        setCbr(f, int(c.abrBitRate / 1000 ? c.abrBitRate / 1000 : 128));
        return true;
    case 13: lame_set_preset(f, MEDIUM); return true;
    case 14: lame_set_preset(f, MEDIUM_FAST); return true;
    default: break;
    }
    if (p >= 1000 && p <= 10000 && p % 1000 == 0) {
        const NumberedPreset& n = kNumberedPresets[p / 1000 - 1];
        if (n.mono)
            lame_set_mode(f, MONO);
        setCbr(f, n.kbps);
        return true;
    }
    return false;
}

bool configure(lame_global_flags* f, const LameEncoderConfig& c, int channels)
{
    lame_set_in_samplerate(f, int(c.sampleRate));
    lame_set_out_samplerate(f, int(c.outSampleRate));
    lame_set_num_channels(f, channels);
    switch (c.mode) {
    case 0: lame_set_mode(f, STEREO); break;
    case 1: lame_set_mode(f, JOINT_STEREO); break;
    case 2:
        lame_set_mode(f, JOINT_STEREO);
        lame_set_force_ms(f, 1);
        break;
    case 3: lame_set_mode(f, MONO); break;
    default: return false;
    }

    if (!isTrue(c.enableVbr)) {
        setCbr(f, int(c.bitRate));
    } else if (c.vbrMethod == kLameVbrMethodAbr) {
        lame_set_VBR(f, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(f, int(c.abrBitRate / 1000));
        lame_set_VBR_min_bitrate_kbps(f, int(c.bitRate));
        lame_set_VBR_max_bitrate_kbps(f, int(c.maxBitRate));
    } else {
        lame_set_VBR(f, vbr_default);
        lame_set_VBR_q(f, std::clamp(c.vbrQuality, 0, 9));
        lame_set_VBR_min_bitrate_kbps(f, int(c.bitRate));
        lame_set_VBR_max_bitrate_kbps(f, int(c.maxBitRate));
    }

    lame_set_original(f, isTrue(c.original));
    lame_set_strict_ISO(f, isTrue(c.strictIso));
    lame_set_error_protection(f, isTrue(c.crc));
    lame_set_copyright(f, isTrue(c.copyright));
    lame_set_extension(f, isTrue(c.privateBit));
    lame_set_emphasis(f, int(c.emphasis));
    lame_set_disable_reservoir(f, isTrue(c.noReservoir));
    const int low = c.quality & 0xFF;
    if ((c.quality >> 8) == (~low & 0xFF))
        lame_set_quality(f, std::min(low, 9));

    if (c.preset != kLameNoPreset && !applyPreset(f, c))
        return false;
    lame_set_in_samplerate(f, int(c.sampleRate));
    lame_set_out_samplerate(f, int(c.outSampleRate));

    // Players take a VBR stream's duration from its header; CBR needs none.
    lame_set_bWriteVbrTag(f, isTrue(c.writeVbrHeader) || lame_get_VBR(f) != vbr_off);
    lame_set_write_id3tag_automatic(f, 0);
    return lame_init_params(f) >= 0;
}

} // namespace

std::uint32_t beInitStream(const LameEncoderConfig& config, std::uint32_t& samples, std::uint32_t& bufferSize,
                           HBE_STREAM& stream)
{
    stream.reset();
    if (config.kind != kLameConfigKind || config.version < 1 || config.size != sizeof(LameEncoderConfig))
        return beInvalidFormat;
    if (config.sampleRate == 0 || config.outSampleRate == 0)
        return beInvalidFormatParameters;
    lame_global_flags* flags = lame_init();
    if (!flags)
        return beNoMoreHandles;
    auto s = HBE_STREAM(new LameStream(flags));
    s->FChannels = config.mode == 3 ? 1 : 2;
    if (!configure(flags, config, s->FChannels))
        return beInvalidFormatParameters;
    s->FSamples = std::uint32_t(lame_get_framesize(flags)) * std::uint32_t(s->FChannels);
    s->FBufferSize = s->FSamples * 5 / 4 + 7200;
    samples = s->FSamples;
    bufferSize = s->FBufferSize;
    stream = std::move(s);
    return beSuccessful;
}

std::uint32_t beEncodeChunk(const HBE_STREAM& stream, std::uint32_t nSamples, const std::int16_t* pcm,
                            std::uint8_t* output, std::uint32_t& outBytes)
{
    outBytes = 0;
    if (!stream)
        return beInvalidHandle;
    if (nSamples > stream->FSamples)
        return beBufferTooSmall;
    const int frames = int(nSamples / std::uint32_t(stream->FChannels));
    if (frames == 0)
        return beSuccessful;
    auto* pcmIn = const_cast<short*>(reinterpret_cast<const short*>(pcm));
    const int n = stream->FChannels == 2
                      ? lame_encode_buffer_interleaved(stream->FFlags, pcmIn, frames, output, int(stream->FBufferSize))
                      : lame_encode_buffer(stream->FFlags, pcmIn, pcmIn, frames, output, int(stream->FBufferSize));
    if (n < 0)
        return n == -1 ? beBufferTooSmall : beInvalidFormatParameters;
    outBytes = std::uint32_t(n);
    return beSuccessful;
}

std::uint32_t beDeinitStream(const HBE_STREAM& stream, std::uint8_t* output, std::uint32_t& outBytes)
{
    outBytes = 0;
    if (!stream)
        return beInvalidHandle;
    const int n = lame_encode_flush(stream->FFlags, output, int(stream->FBufferSize));
    if (n < 0)
        return beBufferTooSmall;
    outBytes = std::uint32_t(n);
    return beSuccessful;
}

std::uint32_t beVbrHeaderFrame(const HBE_STREAM& stream, std::vector<std::uint8_t>& frame)
{
    frame.clear();
    if (!stream)
        return beInvalidHandle;
    frame.resize(8192); // larger than any MPEG audio frame
    const std::size_t n = lame_get_lametag_frame(stream->FFlags, frame.data(), frame.size());
    if (n > frame.size()) {
        frame.clear();
        return beBufferTooSmall;
    }
    frame.resize(n);
    return beSuccessful;
}

std::uint32_t beCloseStream(HBE_STREAM& stream)
{
    if (!stream)
        return beInvalidHandle;
    stream.reset();
    return beSuccessful;
}

} // namespace recorder

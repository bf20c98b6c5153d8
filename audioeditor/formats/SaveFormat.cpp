#include "audioeditor/formats/SaveFormat.h"

#include "audioeditor/formats/EncoderSetup.h"
#include "platform/gui/core/Result.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <memory>

namespace audioeditor {

const std::array<WmaRow, kWmaFormats> kWmaTable{{
    {48000, 2, 320}, {48000, 2, 256}, {48000, 2, 192}, {48000, 2, 160}, {48000, 2, 128},  // 1-5
    {44100, 2, 320}, {44100, 2, 256}, {44100, 2, 192}, {44100, 2, 160}, {44100, 2, 128},  // 6-10
    {44100, 2, 96},  {44100, 2, 80},  {44100, 2, 64},  {44100, 2, 48},                    // 11-14
    {48000, 1, 128}, {48000, 1, 96},  {48000, 1, 64},  {48000, 1, 48},                    // 15-18
    {44100, 1, 128}, {44100, 1, 96},  {44100, 1, 64},  {44100, 1, 48},  {44100, 1, 32},   // 19-23
    {32000, 2, 128}, {32000, 2, 96},  {32000, 2, 64},  {32000, 2, 48},  {32000, 2, 40},   // 24-28
    {32000, 1, 64},  {32000, 1, 48},  {32000, 1, 40},  {32000, 1, 32},                    // 29-32
    {22050, 2, 96},  {22050, 2, 64},  {22050, 2, 48},  {22050, 2, 40},  {22050, 2, 32},   // 33-37
    {22050, 1, 64},  {22050, 1, 48},  {22050, 1, 40},  {22050, 1, 32},                    // 38-41
    {16000, 2, 64},  {16000, 2, 48},  {16000, 2, 32},  {16000, 1, 32},                    // 42-45
    {11025, 1, 32},  {8000, 1, 32},                                                        // 46-47
}};

namespace {

constexpr std::int32_t kMinRate = 4000;
constexpr std::int32_t kMaxRate = 192000;

[[noreturn]] void refuse(const QString& text) { throw gui::Exception(text); }

QString channelText(std::int32_t channels) { return channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"); }

void checkRate(const char* what, std::int32_t rate)
{
    if (rate < kMinRate || rate > kMaxRate)
        refuse(QStringLiteral("%1: the sample rate must be %2 to %3 Hz, not %4")
                   .arg(QLatin1String(what)).arg(kMinRate).arg(kMaxRate).arg(rate));
}

void checkChannels(const char* what, std::int32_t channels)
{
    if (channels != 1 && channels != 2)
        refuse(QStringLiteral("%1: channels must be 1 (mono) or 2 (stereo), not %2").arg(QLatin1String(what)).arg(channels));
}

SaveFormat make(SaveKind kind, std::int32_t rate, std::int32_t channels, std::int32_t bits = 0)
{
    SaveFormat f;
    f.kind = kind;
    f.rate = rate;
    f.channels = channels;
    f.bits = bits;
    return f;
}

SaveFormat g72x(SaveKind kind, const char* what, std::int32_t rate, std::int32_t bits)
{
    checkRate(what, rate);
    if (bits < 2 || bits > 5)
        refuse(QStringLiteral("%1: bits must be 2 to 5, not %2").arg(QLatin1String(what)).arg(bits));
    QString error;
    if (!audio::av::AudioEncoder::accepts(setup::g726Encoder(rate, bits), &error))
        refuse(QStringLiteral("%1: %2").arg(QLatin1String(what), error));
    SaveFormat f = make(kind, rate, 1, bits);
    f.description = QStringLiteral("%1 ADPCM, %2 Hz, %3 bit, mono").arg(QLatin1String(what)).arg(rate).arg(bits);
    return f;
}

const char* const kOldPresets[] = {"None", "Phone", "SW", "AM", "FM", "Voice", "Radio", "Tape", "HiFi", "CD", "Studio", "R3Mix"};
const char* const kAltPresets[] = {"None", "Fast Standard", "Standard", "Fast Extreme", "Extreme", "Insane"};

} // namespace

SaveFormat SaveFormat::Pcm(std::int32_t rate, std::int32_t channels, std::int32_t bits)
{
    checkRate("WAV", rate);
    checkChannels("WAV", channels);
    const bool ok = (bits >= 2 && bits <= 6) || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!ok)
        refuse(QStringLiteral("WAV: bits must be 2 to 6, 8, 16, 24 or 32, not %1").arg(bits));
    SaveFormat f = make(SaveKind::Pcm, rate, channels, bits);
    f.description = QStringLiteral("PCM, %1 Hz, %2 bit, %3").arg(rate).arg(bits).arg(channelText(channels));
    return f;
}

SaveFormat SaveFormat::Raw(std::int32_t codec, std::int32_t rate, std::int32_t channels, std::int32_t bits)
{
    if (codec < rcPcm || codec > rcMsAdpcm)
        refuse(QStringLiteral("RAW: the codec must be 1 (PCM), 2 (A-law), 3 (u-law), 4 (GSM), 5 (IMA ADPCM) or 6 (MS ADPCM), not %1")
                   .arg(codec));
    checkRate("RAW", rate);
    checkChannels("RAW", channels);
    SaveFormat f = make(SaveKind::Raw, rate, channels);
    f.codec = codec;
    const QString where = QStringLiteral("%1 Hz, %2").arg(rate).arg(channelText(channels));
    switch (codec) {
    case rcPcm:
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
            refuse(QStringLiteral("RAW PCM: bits must be 8, 16, 24 or 32, not %1").arg(bits));
        f.bits = bits;
        f.description = bits == 8 ? QStringLiteral("RAW PCM, %1, 8 bit unsigned").arg(where)
                                  : QStringLiteral("RAW PCM, %1, %2 bit signed little-endian").arg(where).arg(bits);
        break;
    case rcALaw: f.description = QStringLiteral("RAW A-law, %1").arg(where); break;
    case rcULaw: f.description = QStringLiteral("RAW u-law, %1").arg(where); break;
    case rcGsm:
        if (rate != 8000 || channels != 1)
            refuse(QStringLiteral("RAW GSM: only 8000 Hz mono, not %1 Hz %2").arg(rate).arg(channelText(channels)));
        f.description = QStringLiteral("RAW GSM 6.10, 8000 Hz, mono");
        break;
    default: {
        QString error;
        const auto encoder = audio::av::AudioEncoder::open(setup::rawAdpcmEncoder(codec, rate, channels), nullptr, &error);
        if (!encoder)
            refuse(QStringLiteral("RAW ADPCM: %1").arg(error));
        f.blockAlign = encoder->blockAlign();
        f.description = QStringLiteral("RAW %1 ADPCM, %2, %3-byte blocks")
                            .arg(codec == rcImaAdpcm ? QStringLiteral("IMA") : QStringLiteral("MS"), where)
                            .arg(f.blockAlign);
        break;
    }
    }
    return f;
}

SaveFormat SaveFormat::ALaw(std::int32_t rate, std::int32_t channels)
{
    checkRate("A-LAW", rate);
    checkChannels("A-LAW", channels);
    SaveFormat f = make(SaveKind::ALaw, rate, channels);
    f.description = QStringLiteral("RAW A-law, %1 Hz, %2").arg(rate).arg(channelText(channels));
    return f;
}

SaveFormat SaveFormat::ULaw(std::int32_t rate, std::int32_t channels)
{
    checkRate("U-LAW", rate);
    checkChannels("U-LAW", channels);
    SaveFormat f = make(SaveKind::ULaw, rate, channels);
    f.description = QStringLiteral("RAW u-law, %1 Hz, %2").arg(rate).arg(channelText(channels));
    return f;
}

SaveFormat SaveFormat::Adpcm(std::int32_t rate, std::int32_t channels)
{
    checkRate("ADPCM", rate);
    checkChannels("ADPCM", channels);
    SaveFormat f = make(SaveKind::Adpcm, rate, channels);
    f.description = QStringLiteral("IMA ADPCM, %1 Hz, 4 bit, %2").arg(rate).arg(channelText(channels));
    return f;
}

SaveFormat SaveFormat::Gsm(std::int32_t rate)
{
    // The file holds no rate: anything but GSM's own would play back at the wrong speed.
    if (rate != 8000)
        refuse(QStringLiteral("GSM: the sample rate must be 8000 Hz, not %1").arg(rate));
    SaveFormat f = make(SaveKind::Gsm, 8000, 1);
    f.description = QStringLiteral("GSM 6.10, 8000 Hz, mono");
    return f;
}

SaveFormat SaveFormat::Vox(std::int32_t rate)
{
    checkRate("VOX", rate);
    SaveFormat f = make(SaveKind::Vox, rate, 1);
    f.description = QStringLiteral("VOX (OKI ADPCM), %1 Hz, 4 bit, mono").arg(rate);
    return f;
}

SaveFormat SaveFormat::Dsp()
{
    SaveFormat f = make(SaveKind::Dsp, 0, 0, 16);
    f.description = QStringLiteral("PCM, 16 bit, the document's rate and channels");
    return f;
}

SaveFormat SaveFormat::Mp2(std::int32_t rate, std::int32_t kbps, std::int32_t mode)
{
    QString why;
    if (!Mp2Accepted(rate, kbps, mode, &why))
        refuse(why);
    SaveFormat f = make(SaveKind::Mp2, rate, mode == mp2Mono ? 1 : 2);
    f.kbps = kbps;
    f.mode = mode;
    const char* modes[] = {"", "mono", "stereo", "joint stereo"};
    f.description = QStringLiteral("MPEG Layer 2, %1 Hz, %2 kbps, %3").arg(rate).arg(kbps).arg(QLatin1String(modes[mode]));
    return f;
}

bool SaveFormat::Mp2Accepted(std::int32_t rate, std::int32_t kbps, std::int32_t mode, QString* why)
{
    auto no = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (mode < mp2Mono || mode > mp2JointStereo)
        return no(QStringLiteral("MP2: the mode must be 1 (mono), 2 (stereo) or 3 (joint stereo), not %1").arg(mode));
    if (kbps <= 0 || kbps > 1000)
        return no(QStringLiteral("MP2: %1 kbps is no bit rate").arg(kbps));
    QString error;
    if (!audio::av::AudioEncoder::accepts(setup::mp2Encoder(rate, kbps, mode), &error))
        return no(QStringLiteral("MP2: %1 Hz at %2 kbps is refused (MPEG-1: 32000, 44100, 48000 Hz at 32 to 384 kbps, "
                                 "two channels not at 32, 48, 56 or 80, one not above 192; MPEG-2: 16000, 22050, 24000 Hz at 8 to 160 kbps): %3")
                      .arg(rate).arg(kbps).arg(error));
    return true;
}

SaveFormat SaveFormat::Mp3(const IAudioEditor2LameEnc& s)
{
    if (s.Channels() != 1 && s.Channels() != 2)
        refuse(QStringLiteral("MP3: channels must be 1 (mono) or 2 (stereo), not %1").arg(s.Channels()));
    if (s.Preset() < 0 || s.Preset() > 11 || s.AltPreset() < 0 || s.AltPreset() > 5)
        refuse(QStringLiteral("MP3: the preset must be 0 to 11 and the alt-preset 0 to 5"));
    if (s.VbrMethod() < -1 || s.VbrMethod() > 4)
        refuse(QStringLiteral("MP3: the VBR method must be -1 (none) to 4 (ABR), not %1").arg(s.VbrMethod()));
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> flags(lame_init(), &lame_close);
    if (!flags || !setup::configureLame(flags.get(), s))
        refuse(QStringLiteral("MP3: LAME refuses %1 Hz at %2 kbps (MPEG-1: 32000 to 48000 Hz, MPEG-2: 16000 to 24000 Hz, "
                              "MPEG-2.5: 8000 to 12000 Hz, each with its bit rates)")
                   .arg(s.SampleRate()).arg(s.Bitrate()));
    SaveFormat f = make(SaveKind::Mp3, s.SampleRate(), s.Channels());
    f.mp3 = s;
    QString coding;
    if (s.AltPreset() > 0)
        coding = QStringLiteral("preset %1").arg(QLatin1String(kAltPresets[s.AltPreset()]));
    else if (s.Preset() > 0)
        coding = QStringLiteral("preset %1").arg(QLatin1String(kOldPresets[s.Preset()]));
    else if (s.VbrMethod() == 4)
        coding = QStringLiteral("ABR %1 kbps").arg(s.AbrBitrate());
    else if (s.VbrMethod() >= 0)
        coding = QStringLiteral("VBR quality %1").arg(s.VbrQuality());
    else
        coding = QStringLiteral("%1 kbps").arg(s.Bitrate());
    f.description = QStringLiteral("MPEG Layer 3, %1 Hz, %2, %3").arg(s.SampleRate()).arg(coding, channelText(s.Channels()));
    return f;
}

bool SaveFormat::OggAccepted(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                             std::int32_t maximum, QString* why)
{
    auto no = [&](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (rate < kMinRate || rate > kMaxRate || (channels != 1 && channels != 2))
        return no(QStringLiteral("OGG: %1 Hz with %2 channels is refused (%3 to %4 Hz, 1 or 2 channels)")
                      .arg(rate).arg(channels).arg(kMinRate).arg(kMaxRate));
    if (nominal < 0 || minimum < 0 || maximum < 0 || nominal > 10000 || minimum > 10000 || maximum > 10000)
        return no(QStringLiteral("OGG: bit rates are kbps from 0 (no limit) up"));
    if (!setup::vorbisManagedAccepted(rate, channels, nominal, minimum, maximum))
        return no(QStringLiteral("OGG: the Vorbis encoder refuses %1 Hz %2 at %3 kbps nominal, %4 minimum, %5 maximum "
                                 "(0 = none); choose another bit rate")
                      .arg(rate).arg(channelText(channels)).arg(nominal).arg(minimum).arg(maximum));
    return true;
}

SaveFormat SaveFormat::Ogg(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                           std::int32_t maximum, std::int32_t quality)
{
    // A quality above 0 encodes by quality: the bit rates are not used then.
    QString why;
    if (quality <= 0 && !OggAccepted(rate, channels, nominal, minimum, maximum, &why))
        refuse(why);
    checkRate("OGG", rate);
    checkChannels("OGG", channels);
    if (quality < 0 || quality > 1000)
        refuse(QStringLiteral("OGG: the quality must be 0 to 1000, not %1").arg(quality));
    SaveFormat f = make(SaveKind::Ogg, rate, channels);
    f.nominal = nominal;
    f.minimum = minimum;
    f.maximum = maximum;
    f.quality = quality;
    vorbis_info vi;
    const bool ok = setup::configureVorbis(&vi, f);
    vorbis_info_clear(&vi);
    if (!ok)
        refuse(QStringLiteral("OGG: the Vorbis encoder refuses quality %1 at %2 Hz").arg(quality).arg(rate));
    f.description = quality > 0
                        ? QStringLiteral("Ogg Vorbis, %1 Hz, quality %2, %3").arg(rate).arg(quality).arg(channelText(channels))
                        : QStringLiteral("Ogg Vorbis, %1 Hz, %2 kbps, %3").arg(rate).arg(nominal).arg(channelText(channels));
    return f;
}

SaveFormat SaveFormat::Wma(std::int32_t number)
{
    if (number < 1 || number > kWmaFormats)
        refuse(QStringLiteral("WMA: the format number must be 1 to %1, not %2").arg(kWmaFormats).arg(number));
    const WmaRow& row = kWmaTable[std::size_t(number - 1)];
    SaveFormat f = make(SaveKind::Wma, row.rate, row.channels);
    f.wma = number;
    f.description = QStringLiteral("Windows Media Audio (wmav2), %1 kbps, %2 Hz, %3")
                        .arg(row.kbps).arg(row.rate).arg(channelText(row.channels));
    return f;
}

SaveFormat SaveFormat::G721(std::int32_t rate) { return g72x(SaveKind::G721, "G.721", rate, 4); }
SaveFormat SaveFormat::G723(std::int32_t rate, std::int32_t bits) { return g72x(SaveKind::G723, "G.723", rate, bits); }
SaveFormat SaveFormat::G726(std::int32_t rate, std::int32_t bits) { return g72x(SaveKind::G726, "G.726", rate, bits); }

SaveFormat SaveFormat::Unusable(const QString& why)
{
    SaveFormat f;
    f.kind = SaveKind::Unusable;
    f.description = why;
    return f;
}

namespace setup {

namespace {

// Old presets by number 1..10: CBR kbps, mono.
struct OldPreset {
    int kbps;
    bool mono;
};
constexpr OldPreset kOld[10] = {{16, true},  {24, true},   {40, true},   {112, false}, {56, true},
                                {112, false}, {128, false}, {160, false}, {192, false}, {256, false}};

int filterHz(std::int32_t v) { return v > 0 ? v : -1; }

// LAME's notes (a filter it turned off, ...) would go to stderr.
void quiet(const char*, va_list) {}

} // namespace

bool configureLame(lame_global_flags* f, const IAudioEditor2LameEnc& s)
{
    lame_set_msgf(f, quiet);
    lame_set_debugf(f, quiet);
    lame_set_errorf(f, quiet);
    lame_set_in_samplerate(f, s.SampleRate());
    lame_set_out_samplerate(f, s.SampleRate());
    lame_set_num_channels(f, s.Channels());
    lame_set_mode(f, s.Channels() == 1 ? MONO : JOINT_STEREO);
    switch (s.VbrMethod()) {
    case -1:
        lame_set_VBR(f, vbr_off);
        lame_set_brate(f, s.Bitrate());
        break;
    case 4:
        lame_set_VBR(f, vbr_abr);
        lame_set_VBR_mean_bitrate_kbps(f, s.AbrBitrate());
        break;
    default:
        lame_set_VBR(f, s.VbrMethod() == 0 ? vbr_default : s.VbrMethod() == 1 ? vbr_rh : vbr_mtrh);
        lame_set_VBR_q(f, std::clamp<int>(s.VbrQuality(), 0, 9));
        break;
    }
    if (s.VbrMethod() >= 0) {
        if (s.EncoderQuality() > 0)
            lame_set_VBR_min_bitrate_kbps(f, s.EncoderQuality());
        if (s.VbrBitrate() > 0)
            lame_set_VBR_max_bitrate_kbps(f, s.VbrBitrate());
        lame_set_VBR_hard_min(f, s.EnforceMinBitrate());
    }
    if (s.Preset() >= 1 && s.Preset() <= 10) {
        const OldPreset& p = kOld[s.Preset() - 1];
        if (p.mono)
            lame_set_mode(f, MONO);
        lame_set_VBR(f, vbr_off);
        lame_set_brate(f, p.kbps);
    } else if (s.Preset() == 11) {
        lame_set_preset(f, R3MIX);
    }
    constexpr int kAlt[] = {0, STANDARD_FAST, STANDARD, EXTREME_FAST, EXTREME, INSANE};
    if (s.AltPreset() >= 1 && s.AltPreset() <= 5)
        lame_set_preset(f, kAlt[s.AltPreset()]);

    lame_set_error_protection(f, s.Crc());
    lame_set_strict_ISO(f, s.StrictIso());
    lame_set_allow_diff_short(f, s.AllowDiffShort());
    lame_set_no_short_blocks(f, !s.ShortBlocks());
    lame_set_disable_reservoir(f, !s.BitReservoir());
    lame_set_ATHonly(f, s.AthControl() == 2);
    lame_set_noATH(f, s.AthControl() == 3);
    lame_set_ATHshort(f, s.AthControl() == 4);
    lame_set_emphasis(f, s.Emphasis() == 2 ? 1 : s.Emphasis() == 3 ? 3 : 0);
    // A filter past the output's Nyquist frequency would only be refused.
    const int nyquist = s.SampleRate() / 2;
    const int lowpass = filterHz(s.LowpassFrequency());
    lame_set_lowpassfreq(f, lowpass >= nyquist ? -1 : lowpass);
    lame_set_lowpasswidth(f, std::max(0, s.LowpassWidth()));
    const int highpass = filterHz(s.HighpassFrequency());
    lame_set_highpassfreq(f, highpass >= nyquist ? -1 : highpass);
    lame_set_highpasswidth(f, std::max(0, s.HighpassWidth()));
    lame_set_bWriteVbrTag(f, s.WriteVbrHeader());
    lame_set_write_id3tag_automatic(f, 0);
    // LAME would pick another rate for one MP3 cannot hold; the file must have the one asked for.
    return lame_init_params(f) >= 0 && lame_get_out_samplerate(f) == s.SampleRate();
}

bool configureVorbis(vorbis_info* vi, const SaveFormat& format)
{
    vorbis_info_init(vi);
    if (format.quality > 0)
        return vorbis_encode_init_vbr(vi, format.channels, format.rate, float(format.quality) / 1000.0f * 1.1f - 0.1f) == 0;
    auto bps = [](std::int32_t kbps) { return kbps > 0 ? long(kbps) * 1000 : -1L; };
    return vorbis_encode_setup_managed(vi, format.channels, format.rate, bps(format.maximum), bps(format.nominal),
                                       bps(format.minimum)) == 0 &&
           vorbis_encode_setup_init(vi) == 0;
}

bool vorbisManagedAccepted(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                           std::int32_t maximum)
{
    SaveFormat f;
    f.rate = rate;
    f.channels = channels;
    f.nominal = nominal;
    f.minimum = minimum;
    f.maximum = maximum;
    vorbis_info vi;
    const bool ok = configureVorbis(&vi, f);
    vorbis_info_clear(&vi);
    return ok;
}

audio::av::EncoderSettings mp2Encoder(std::int32_t rate, std::int32_t kbps, std::int32_t mode)
{
    audio::av::EncoderSettings s;
    s.codec = "libtwolame";
    s.container = "mp2";
    s.sampleRate = rate;
    s.channels = mode == mp2Mono ? 1 : 2;
    s.bitRate = std::int64_t(kbps) * 1000;
    s.options.emplace_back("mode", mode == mp2Mono ? "mono" : mode == mp2Stereo ? "stereo" : "joint_stereo");
    return s;
}

audio::av::EncoderSettings g726Encoder(std::int32_t rate, std::int32_t bits)
{
    audio::av::EncoderSettings s;
    s.codec = "g726";
    s.container = "wav";
    s.sampleRate = rate;
    s.channels = 1;
    s.unofficial = true;
    // Readers take the code size from the header's whole bytes per second: round up, so
    // that 3 bits at 44100 Hz do not read back as 2.
    s.statedBitRate = (std::int64_t(bits) * rate + 7) / 8 * 8;
    s.options.emplace_back("code_size", QByteArray::number(bits));
    return s;
}

audio::av::EncoderSettings rawAdpcmEncoder(std::int32_t codec, std::int32_t rate, std::int32_t channels)
{
    audio::av::EncoderSettings s;
    s.codec = codec == rcImaAdpcm ? "adpcm_ima_wav" : "adpcm_ms";
    s.sampleRate = rate;
    s.channels = channels;
    return s;
}

} // namespace setup

} // namespace audioeditor

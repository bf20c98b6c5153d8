#pragma once
// The editor's output formats: what each format call accepts, what it describes, and the
// MP3 settings value the MP3 dialog fills.
#include <QString>

#include <array>
#include <cstdint>

namespace audioeditor {

enum class SaveKind : std::uint8_t {
    Unusable,  // a failed format check: saving raises until the next format call
    Pcm, Adpcm, Gsm, Vox, Raw, ALaw, ULaw, G721, G723, G726, Dsp, Mp2, Mp3, Ogg, Wma,
};

// RAW codec numbers of the raw-format list.
enum TRawCodec : std::int32_t {
    rcPcm = 1, rcALaw = 2, rcULaw = 3, rcGsm = 4, rcImaAdpcm = 5, rcMsAdpcm = 6,
};

// MP2 channel modes of the dialog's radio group.
enum TMp2Mode : std::int32_t { mp2Mono = 1, mp2Stereo = 2, mp2JointStereo = 3 };

// MP3 settings as the format call reads them: a plain value.
class IAudioEditor2LameEnc {
public:
    std::int32_t Preset() const { return FPreset; }  // 0 none, 1..10 Phone..Studio, 11 R3Mix
    void SetPreset(std::int32_t v) { FPreset = v; }
    std::int32_t AltPreset() const { return FAltPreset; }  // 0 none, 1..5 fast standard..insane
    void SetAltPreset(std::int32_t v) { FAltPreset = v; }
    std::int32_t VbrBitrate() const { return FVbrBitrate; }  // highest VBR kbps
    void SetVbrBitrate(std::int32_t v) { FVbrBitrate = v; }
    std::int16_t VbrQuality() const { return FVbrQuality; }  // 0 best .. 9
    void SetVbrQuality(std::int16_t v) { FVbrQuality = v; }
    std::int32_t VbrMethod() const { return FVbrMethod; }  // -1 none (CBR), 0 default, 1 old, 2 new, 3 mtrh, 4 ABR
    void SetVbrMethod(std::int32_t v) { FVbrMethod = v; }
    std::int16_t AbrBitrate() const { return FAbrBitrate; }  // ABR target kbps
    void SetAbrBitrate(std::int16_t v) { FAbrBitrate = v; }
    std::int16_t EncoderQuality() const { return FEncoderQuality; }  // lowest VBR kbps (0: the encoder's)
    void SetEncoderQuality(std::int16_t v) { FEncoderQuality = v; }
    bool WriteVbrHeader() const { return FWriteVbrHeader; }
    void SetWriteVbrHeader(bool v) { FWriteVbrHeader = v; }
    bool BitReservoir() const { return FBitReservoir; }
    void SetBitReservoir(bool v) { FBitReservoir = v; }
    bool AllowDiffShort() const { return FAllowDiffShort; }
    void SetAllowDiffShort(bool v) { FAllowDiffShort = v; }
    bool ShortBlocks() const { return FShortBlocks; }
    void SetShortBlocks(bool v) { FShortBlocks = v; }
    std::int32_t Emphasis() const { return FEmphasis; }  // 1 none, 2 50/15 us, 3 CCITT J.17
    void SetEmphasis(std::int32_t v) { FEmphasis = v; }
    bool StrictIso() const { return FStrictIso; }
    void SetStrictIso(bool v) { FStrictIso = v; }
    bool EnforceMinBitrate() const { return FEnforceMinBitrate; }
    void SetEnforceMinBitrate(bool v) { FEnforceMinBitrate = v; }
    std::int32_t AthControl() const { return FAthControl; }  // 1 default, 2 only, 3 off, 4 only short blocks
    void SetAthControl(std::int32_t v) { FAthControl = v; }
    std::int32_t LowpassFrequency() const { return FLowpassFrequency; }  // Hz, 0 none
    void SetLowpassFrequency(std::int32_t v) { FLowpassFrequency = v; }
    std::int32_t HighpassFrequency() const { return FHighpassFrequency; }  // Hz, 0 none
    void SetHighpassFrequency(std::int32_t v) { FHighpassFrequency = v; }
    std::int32_t LowpassWidth() const { return FLowpassWidth; }
    void SetLowpassWidth(std::int32_t v) { FLowpassWidth = v; }
    std::int32_t HighpassWidth() const { return FHighpassWidth; }
    void SetHighpassWidth(std::int32_t v) { FHighpassWidth = v; }
    bool Crc() const { return FCrc; }
    void SetCrc(bool v) { FCrc = v; }
    std::int32_t SampleRate() const { return FSampleRate; }
    void SetSampleRate(std::int32_t v) { FSampleRate = v; }
    std::int32_t Channels() const { return FChannels; }
    void SetChannels(std::int32_t v) { FChannels = v; }
    std::int32_t Bitrate() const { return FBitrate; }  // CBR kbps
    void SetBitrate(std::int32_t v) { FBitrate = v; }

    bool operator==(const IAudioEditor2LameEnc&) const = default;

private:
    std::int32_t FPreset = 0;
    std::int32_t FAltPreset = 0;
    std::int32_t FVbrBitrate = 320;
    std::int16_t FVbrQuality = 5;
    std::int32_t FVbrMethod = -1;
    std::int16_t FAbrBitrate = 128;
    std::int16_t FEncoderQuality = 0;
    bool FWriteVbrHeader = false;
    bool FBitReservoir = true;
    bool FAllowDiffShort = false;
    bool FShortBlocks = true;
    std::int32_t FEmphasis = 1;
    bool FStrictIso = false;
    bool FEnforceMinBitrate = false;
    std::int32_t FAthControl = 1;
    std::int32_t FLowpassFrequency = 15160;
    std::int32_t FHighpassFrequency = 30;
    std::int32_t FLowpassWidth = 760;
    std::int32_t FHighpassWidth = 5;
    bool FCrc = false;
    std::int32_t FSampleRate = 44100;
    std::int32_t FChannels = 2;
    std::int32_t FBitrate = 128;
};

// The settings object the MP3 dialog owns and fills (no shared instance).
class TAudioEditor2LameEnc final : public IAudioEditor2LameEnc {};

struct WmaRow {
    std::int32_t rate;
    std::int32_t channels;
    std::int32_t kbps;
};
constexpr int kWmaFormats = 47;
// The WMA format numbers 1..47 (index number - 1).
extern const std::array<WmaRow, kWmaFormats> kWmaTable;

// One output format with its values. Rate and channels are those of the file; DSP keeps
// the document's (zero here).
struct SaveFormat {
    SaveKind kind = SaveKind::Dsp;
    std::int32_t rate = 0;
    std::int32_t channels = 0;
    std::int32_t bits = 0;      // PCM bits, G.72x code size
    std::int32_t codec = 0;     // RAW codec
    std::int32_t kbps = 0;      // MP2
    std::int32_t mode = 0;      // MP2
    std::int32_t nominal = 0, minimum = 0, maximum = 0, quality = 0;  // OGG, kbps (0 none), bar 0..1000
    std::int32_t wma = 0;
    std::int32_t blockAlign = 0;  // RAW ADPCM bytes per block
    IAudioEditor2LameEnc mp3;
    QString description;

    // Each raises gui::Exception naming what is allowed when a value cannot be honoured.
    static SaveFormat Pcm(std::int32_t rate, std::int32_t channels, std::int32_t bits);
    static SaveFormat Raw(std::int32_t codec, std::int32_t rate, std::int32_t channels, std::int32_t bits);
    static SaveFormat ALaw(std::int32_t rate, std::int32_t channels);
    static SaveFormat ULaw(std::int32_t rate, std::int32_t channels);
    static SaveFormat Adpcm(std::int32_t rate, std::int32_t channels);
    static SaveFormat Gsm(std::int32_t rate);
    static SaveFormat Vox(std::int32_t rate);
    static SaveFormat Dsp();
    static SaveFormat Mp2(std::int32_t rate, std::int32_t kbps, std::int32_t mode);
    static SaveFormat Mp3(const IAudioEditor2LameEnc& settings);
    static SaveFormat Ogg(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                          std::int32_t maximum, std::int32_t quality);
    static SaveFormat Wma(std::int32_t number);
    static SaveFormat G721(std::int32_t rate);
    static SaveFormat G723(std::int32_t rate, std::int32_t bits);
    static SaveFormat G726(std::int32_t rate, std::int32_t bits);
    static SaveFormat Unusable(const QString& why);

    // Whether the MP2 and OGG calls of the same values would succeed.
    static bool Mp2Accepted(std::int32_t rate, std::int32_t kbps, std::int32_t mode, QString* why = nullptr);
    static bool OggAccepted(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                            std::int32_t maximum, QString* why = nullptr);

    // The file's rate and channels when the document has these.
    std::int32_t fileRate(std::int32_t documentRate) const { return rate > 0 ? rate : documentRate; }
    std::int32_t fileChannels(std::int32_t documentChannels) const
    {
        return channels > 0 ? channels : documentChannels;
    }
    // WAV-family files, which can carry markers.
    bool isWav() const { return kind == SaveKind::Pcm || kind == SaveKind::Dsp || kind == SaveKind::Adpcm; }
};

} // namespace audioeditor

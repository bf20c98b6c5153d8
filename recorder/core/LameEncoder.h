#pragma once
// The MP3 encoder's stream interface: a fixed binary configuration record and four
// calls (open, encode, flush, close), over libmp3lame.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace recorder {

// Results of the be* calls.
enum BeResult : std::uint32_t {
    beSuccessful = 0,
    beInvalidFormat = 1,           // not a configuration record we know
    beInvalidFormatParameters = 2, // rates, mode or bit rates the encoder refuses
    beNoMoreHandles = 3,
    beInvalidHandle = 4,
    beBufferTooSmall = 5,          // more samples than the stream takes per call
};

constexpr std::uint32_t kLameConfigKind = 256;
constexpr std::uint32_t kLameTrue = 0xFFFFFFFFu;
constexpr std::int32_t kLameNoPreset = -1;
constexpr std::int32_t kLameVbrMethodDefault = 0;
constexpr std::int32_t kLameVbrMethodAbr = 4;

#pragma pack(push, 1)
// 331 bytes, little-endian, laid out exactly as the encoder interface reads it.
struct LameEncoderConfig {
    std::uint32_t kind = kLameConfigKind;
    std::uint32_t version = 1;
    std::uint32_t size = 331;
    std::uint32_t sampleRate = 0;
    std::uint32_t outSampleRate = 0;
    std::int32_t mode = 0;             // 0 stereo, 1 joint, 2 forced joint, 3 mono
    std::uint32_t bitRate = 0;         // CBR rate or VBR minimum, kbit/s
    std::uint32_t maxBitRate = 0;      // kbit/s
    std::int32_t preset = kLameNoPreset;
    std::uint32_t mpegVersion = 0;     // 1 MPEG-1, 0 MPEG-2
    std::uint32_t psyModel = 0;
    std::uint32_t emphasis = 0;
    std::uint32_t privateBit = 0;
    std::uint32_t crc = 0;
    std::uint32_t copyright = 0;
    std::uint32_t original = 0;
    std::uint32_t writeVbrHeader = 0;
    std::uint32_t enableVbr = 0;
    std::int32_t vbrQuality = 0;       // 0 best .. 9
    std::uint32_t abrBitRate = 0;      // bit/s
    std::int32_t vbrMethod = 0;        // 0 default VBR, 4 ABR
    std::uint32_t noReservoir = 0;
    std::uint32_t strictIso = 0;
    std::uint16_t quality = 0;         // low byte quality 0..9, high byte its complement
    std::uint8_t reserved[237] = {};
};
#pragma pack(pop)

static_assert(sizeof(LameEncoderConfig) == 331);
static_assert(offsetof(LameEncoderConfig, sampleRate) == 12);
static_assert(offsetof(LameEncoderConfig, mode) == 20);
static_assert(offsetof(LameEncoderConfig, bitRate) == 24);
static_assert(offsetof(LameEncoderConfig, maxBitRate) == 28);
static_assert(offsetof(LameEncoderConfig, preset) == 32);
static_assert(offsetof(LameEncoderConfig, mpegVersion) == 36);
static_assert(offsetof(LameEncoderConfig, privateBit) == 48);
static_assert(offsetof(LameEncoderConfig, original) == 60);
static_assert(offsetof(LameEncoderConfig, writeVbrHeader) == 64);
static_assert(offsetof(LameEncoderConfig, enableVbr) == 68);
static_assert(offsetof(LameEncoderConfig, vbrQuality) == 72);
static_assert(offsetof(LameEncoderConfig, abrBitRate) == 76);
static_assert(offsetof(LameEncoderConfig, vbrMethod) == 80);
static_assert(offsetof(LameEncoderConfig, noReservoir) == 84);
static_assert(offsetof(LameEncoderConfig, strictIso) == 88);
static_assert(offsetof(LameEncoderConfig, quality) == 92);
static_assert(offsetof(LameEncoderConfig, reserved) == 94);

class LameStream;
struct LameStreamDeleter {
    void operator()(LameStream* stream) const noexcept;
};
// An open encoder stream; beCloseStream (or going out of scope) frees it.
using HBE_STREAM = std::unique_ptr<LameStream, LameStreamDeleter>;

// Opens a stream. samples = the most 16-bit samples (all channels counted) one
// beEncodeChunk takes; bufferSize = the output buffer every call needs.
std::uint32_t beInitStream(const LameEncoderConfig& config, std::uint32_t& samples, std::uint32_t& bufferSize,
                           HBE_STREAM& stream);
// Encodes nSamples interleaved samples; output holds bufferSize bytes, outBytes gets the count.
std::uint32_t beEncodeChunk(const HBE_STREAM& stream, std::uint32_t nSamples, const std::int16_t* pcm,
                            std::uint8_t* output, std::uint32_t& outBytes);
// Encodes what the stream still holds (the last frames).
std::uint32_t beDeinitStream(const HBE_STREAM& stream, std::uint8_t* output, std::uint32_t& outBytes);
// The finished VBR (Xing/LAME) header frame, to replace the stream's first frame once it
// is flushed; empty when the stream writes none (CBR).
std::uint32_t beVbrHeaderFrame(const HBE_STREAM& stream, std::vector<std::uint8_t>& frame);
std::uint32_t beCloseStream(HBE_STREAM& stream);

} // namespace recorder

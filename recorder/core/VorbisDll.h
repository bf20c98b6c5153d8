#pragma once
// The Ogg Vorbis encoder, opened at run time: the library is not linked, so a system
// without it still records every other format.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace recorder {

enum VbResult : std::uint32_t {
    vbSuccessful = 0,
    vbNotLoaded = 1,        // the library is not loaded
    vbInvalidConfig = 2,    // not a configuration record we know
    vbInvalidParameters = 3, // rate, channels or quality the encoder refuses
    vbInvalidHandle = 4,
    vbEncodeFailed = 5,
};

#pragma pack(push, 1)
// 260 bytes, little-endian.
struct VorbisEncoderConfig {
    std::uint32_t field0 = 0;
    std::uint32_t field4 = 0;
    std::uint32_t size = 260;
    std::uint32_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint8_t unused20[12] = {};
    std::uint32_t field32 = 200;
    float quality = 0.4f;       // 0.1 .. 1.0
    std::uint8_t reserved[220] = {};
};
#pragma pack(pop)

static_assert(sizeof(VorbisEncoderConfig) == 260);
static_assert(offsetof(VorbisEncoderConfig, size) == 8);
static_assert(offsetof(VorbisEncoderConfig, channels) == 12);
static_assert(offsetof(VorbisEncoderConfig, sampleRate) == 16);
static_assert(offsetof(VorbisEncoderConfig, field32) == 32);
static_assert(offsetof(VorbisEncoderConfig, quality) == 36);

// The library's file name: libvorbisenc.so.2, or $MURELD_VORBIS_SONAME when set, or what a
// test set here before loading (an empty name returns to the others).
QString VorbisLibraryName();
void SetVorbisLibraryName(const QString& name);

// Opens the library once and resolves every function the encoder uses; it counts as
// loaded only when all of them resolved (otherwise it is closed again). Later calls
// answer the first one's result.
bool LoadVorbisDll();
bool VorbisDllLoaded();
// At program end (and in tests, before loading another name): the next load tries afresh.
void FreeVorbisDll();

class VorbisStream;
struct VorbisStreamDeleter {
    void operator()(VorbisStream* stream) const noexcept;
};
using VorbisHandle = std::unique_ptr<VorbisStream, VorbisStreamDeleter>;

// reserved must be 0. samples = a good number of 16-bit samples (all channels) per write;
// bufferSize = the output buffer to start with (writes grow it as needed).
std::uint32_t vbEncOpen(const VorbisEncoderConfig& config, std::uint32_t reserved, std::uint32_t& samples,
                        std::uint32_t& bufferSize, VorbisHandle& stream);
// Encodes nSamples interleaved samples; buffer receives whole Ogg pages (bytes of them).
// The first write (nSamples may be 0) also gives the stream's three header packets. A page
// ends at least every half second of audio, so what is written stays playable on a kill.
std::uint32_t vbEncWrite(const VorbisHandle& stream, std::uint32_t nSamples, const std::int16_t* pcm,
                         std::vector<std::uint8_t>& buffer, std::uint32_t& bytes);
// Ends the stream (the last pages, end of stream) and frees it.
std::uint32_t vbEncClose(VorbisHandle& stream, std::vector<std::uint8_t>& buffer, std::uint32_t& bytes);

} // namespace recorder

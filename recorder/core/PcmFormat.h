#pragma once
// PCM format record, the size estimate and the on-the-fly converter of captured audio.
// The capture always delivers 16-bit, 44100 Hz, 2-channel PCM; the converter drops or
// repeats whole frames (no interpolation) and changes width and channel count.
#include <cstddef>
#include <cstdint>

namespace recorder {

// The layout of a wave-format header with the PCM tag (18 bytes on disk).
struct TPcmFormat {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint32_t byteRate = 176400;
    std::uint16_t blockAlign = 4;
    std::uint16_t bitsPerSample = 16;
    std::uint16_t extraSize = 0;

    friend bool operator==(const TPcmFormat&, const TPcmFormat&) = default;
};

void SetPcmFormat(TPcmFormat& format, int bits, int rate, int channels);
TPcmFormat PcmFormat(int bits, int rate, int channels);
// What the audio library captures.
inline TPcmFormat CaptureFormat() { return PcmFormat(16, 44100, 2); }

// a * b div c, rounded to nearest (halves up), with a 64-bit product.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);

// The estimated converted byte count of length source bytes (a multiple of the target's block).
std::int64_t OutputSize(const TPcmFormat& target, const TPcmFormat& source, std::int64_t length);

// Converts length bytes of input into output; returns the bytes written. The rate accumulator
// starts afresh at each call, so this suits one-off buffers; a recording uses TPcmConverter.
std::int64_t ConvertPcm(const TPcmFormat& target, std::uint8_t* output, std::int64_t length,
                        const std::uint8_t* input, const TPcmFormat& source);

// The converter of one recording: the frame accumulator carries over from buffer to buffer,
// so the output rate stays exact whatever the capture's buffer sizes are.
class TPcmConverter final {
public:
    TPcmConverter(const TPcmFormat& target, const TPcmFormat& source);

    // True when output differs from input (rate, width or channel count).
    bool Active() const { return FActive; }
    const TPcmFormat& Target() const { return FTarget; }
    const TPcmFormat& Source() const { return FSource; }

    // An upper bound of the bytes one call with length input bytes may write.
    std::int64_t MaxOutput(std::int64_t length) const;
    std::int64_t Convert(std::uint8_t* output, const std::uint8_t* input, std::int64_t length);
    // Back to the state of a fresh converter.
    void Reset();

private:
    TPcmFormat FTarget;
    TPcmFormat FSource;
    bool FActive = false;
    std::int64_t FAcc = 0;
};

} // namespace recorder

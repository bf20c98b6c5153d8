#pragma once
// Test sounds made by outside tools, and their reference decodes.
#include <QString>

#include <cstdint>
#include <vector>

namespace audiotest {

enum class Format { Wav, Mp3Cbr, Mp3VbrNoXing, Ogg, Wma };
const char* formatName(Format f);
const std::vector<Format>& allFormats();

// Stereo 44100 Hz white noise of the given length, in the format (sox, lame, oggenc, ffmpeg).
QString makeNoiseFile(const QString& folder, Format format, double seconds);
// ffmpeg's decode of a file as interleaved 16-bit stereo at its own rate.
std::vector<std::int16_t> referenceDecode(const QString& path);

// The frame in reference (stereo) where chunk (stereo) fits best, searched over
// [from, to); -1 when nothing correlates.
std::int64_t bestOffset(const std::vector<std::int16_t>& reference, const std::int16_t* chunk, std::int64_t frames,
                        std::int64_t from, std::int64_t to, double* correlation = nullptr);

} // namespace audiotest

#pragma once
// Test sounds made by outside tools, and their reference decodes.
#include <QString>
#include <QStringList>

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

struct OddFile {
    const char* name;
    const char* file;                  // made in the test folder
    std::vector<const char*> command;  // makes it from "in.wav" (16-bit stereo 44100 Hz) or "mono8.wav" (8000 Hz mono), sine tones
};

// Valid files of rarer kinds: MPEG-2/2.5 and Layer II, 8/24-bit, float and 6-channel WAV,
// mu-law, Opus in Ogg, WMA v1 and v2 at low rates.
const std::vector<OddFile>& oddFiles();
QString makeOddFile(const QString& folder, const OddFile& c, double seconds = 2.0);
// Copies of a file cut in the middle, cut to 100 bytes, with its first 512 bytes zeroed and with
// 64 scrambled bytes, beside it and with its extension.
QStringList makeDamagedCopies(const QString& file);

} // namespace audiotest

// The recorder's WAV header reader (the history list's file information): whatever the chunks
// claim, what it reports stays within the file and the duration is a number.
#include "fuzz/FuzzFile.h"
#include "recorder/core/WavHeaderReader.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    recorder::TWAVfile wav;
    if (!wav.LoadWavFile(fuzzing::inputFile(data, size)))
        return 0;
    const double duration = wav.Duration();
    if (!std::isfinite(duration) || duration < 0)
        __builtin_trap();
    if (wav.Valid && (wav.HeaderSize < 0 || wav.HeaderSize > wav.FileSize || wav.SampleNumber < 0))
        __builtin_trap();
    (void)wav.ChannelModeName();
    return 0;
}

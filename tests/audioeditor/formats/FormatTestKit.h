#pragma once
// Shared by the save-format tests: a sox-made sine, saving through the atomic file writer,
// and decoding a saved file with an outside tool.
#include "audioeditor/formats/FormatEncoder.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace formatstest {

struct Audio {
    int rate = 0;
    int channels = 0;
    std::vector<float> frames;  // interleaved
    std::int64_t count() const { return channels ? std::int64_t(frames.size()) / channels : 0; }
};

constexpr double kToneHz = 1000.0;

// A 2 s sine of kToneHz at half scale made by sox, read back (cached per folder).
const Audio& sine(const QString& folder, int rate = 44100, int channels = 2);
Audio readWav(const QString& path);

// Saves frames [from, to) of audio in the format; the error text, empty on success.
QString save(const audioeditor::SaveFormat& format, const Audio& audio, const QString& path, std::int64_t from = 0,
             std::int64_t to = -1, const std::vector<audioeditor::Marker>& markers = {});

// Decodes with an outside tool: ffmpeg for files with a header, sox with the given type
// arguments (e.g. {"-t", "vox", "-r", "8000"}) for headerless ones.
Audio decodeWithFfmpeg(const QString& path);
Audio decodeWithSox(const QString& path, const QStringList& typeArgs, int rate, int channels);

// Signal to residual ratio (dB) of a least-squares fit of a kToneHz sine, per channel, over
// the middle of the audio; the worst channel.
double toneSnr(const Audio& audio);

// Files in a folder other than the expected ones (left-over temporaries).
QStringList filesIn(const QString& folder);

} // namespace formatstest

#pragma once
// What the recorder tells about a recorded file, read by its format's reader: type, length,
// size and the one-line format text the playback and the history list show.
#include "platform/gui/core/Helpers.h"

#include <QString>

#include <cstdint>

namespace recorder {

struct TRecordingInfo {
    int format = -1;        // rfWav .. rfOgg by the extension; -1 for any other
    bool valid = false;     // the reader accepted the file
    QString type;           // "WAV", "MP3", "WMA", "OGG"
    double duration = 0;    // seconds, finite, 0 to 1e12 whatever a header claims
    std::int64_t size = 0;  // bytes
    QString info;           // rate + " Hz " + bits or bit rate + " " + channel mode
};

// The extension, lower-cased and cut to four characters, picks the reader (".wavx" is ".wav").
int FormatOfExtension(const QString& path);
TRecordingInfo ReadRecordingInfo(const QString& path);

// "nn:ss"; an hour or more gives whole minutes ("62:05").
using gui::DurationText;
// Below 1025 bytes the number + "Bytes", up to 1 MiB kB, above the first four characters of
// the MiB figure + "MB".
QString FileSizeText(std::int64_t size);

} // namespace recorder

#pragma once
// A cue point or a range of a document, as the marker list holds it and WAV files carry it:
// position, label, note and, for a range, its length and text.
#include <QString>

#include <cstdint>

namespace audioeditor {

struct Marker {
    std::int64_t position = 0;  // frames
    std::int64_t length = 0;    // frames; 0 = a cue, else a range
    QString label;
    QString note;
    QString text;
    bool operator==(const Marker&) const = default;
};

} // namespace audioeditor

#pragma once
// Markers in WAV files: a "cue " chunk of points and a "LIST" "adtl" chunk of their labels,
// notes and region texts; the cue point ids are 1, 2, ... in the order of the markers.
#include "audioeditor/Marker.h"

#include <QByteArray>

#include <vector>

class QIODevice;

namespace audioeditor {

QByteArray cueChunk(const std::vector<Marker>& markers);       // "cue " with its header
QByteArray adtlListChunk(const std::vector<Marker>& markers);  // "LIST" "adtl" with labl/note/ltxt
// Markers of a RIFF WAVE file; empty when it has none or is no WAV. Sizes are not trusted.
std::vector<Marker> readWavMarkers(QIODevice& in);

} // namespace audioeditor

#pragma once
// Reading a document back in tests: hashes, peaks, pitch; and files made by outside tools.
#include "audioeditor/Document.h"

#include <QByteArray>
#include <QString>

namespace audioeditortest {

QByteArray trackHash(const audioeditor::Document& doc, int channel);
QByteArray documentHash(const audioeditor::Document& doc);
audioeditor::Peak wholePeak(const audioeditor::Document& doc, int channel);
// From zero crossings of the channel.
double dominantFrequency(const audioeditor::Document& doc, int channel);
// Appends `count` cue points, spread evenly over the first `frames` frames, and a label for
// each ("m1", "m2", ...) to a WAV file; false when the file cannot be rewritten.
bool addCuePoints(const QString& wav, std::int64_t count, std::int64_t frames);
// lame's 128 kbps MP3 of a WAV, beside it.
QString makeMp3(const QString& folder, const QString& wav);

} // namespace audioeditortest

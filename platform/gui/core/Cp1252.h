#pragma once
// Windows-1252, both ways, from a fixed table (Qt has no such codec without ICU).
// The five bytes the code page leaves undefined map to the C1 controls of the same
// value, so every byte string survives a decode/encode round trip.
#include <QByteArray>
#include <QString>

namespace gui {

QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, qsizetype size);
// Characters the code page cannot hold become '?'.
QByteArray toCp1252(const QString& text);
// True when every character has a byte of its own in the code page.
bool fitsCp1252(const QString& text);

} // namespace gui

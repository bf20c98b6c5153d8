#pragma once
// The PNG test files (made at test time by png_cases.py with pypng), the outside readers
// we compare with, and a small builder for pictures made in a test.
#include "png/core/PNGObject.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

namespace pngtest
{

// Every case of the script's manifest (made once per test process).
const QList<QJsonObject>& cases();
QJsonObject caseNamed(const QString& name);
QString casesDir();

// pypng's reading of each file as RGBA8 rows (16-bit: high bytes); null images on failure.
QList<QImage> pypngRead(const QStringList& paths);
// The filter byte of each row of each file's image data.
QList<QList<int>> filterBytes(const QStringList& paths);
// Qt's reading (libpng) as ARGB32, 16-bit samples by their high byte.
QImage qtRead(const QString& path);
// Our decoding as drawing sees it: colour and alpha per pixel.
QImage ours(const png::TPNGObject& picture);
// The first pixel where two images differ, as text, or empty; colours of pixels that are
// fully transparent in both are not compared.
QString firstDifference(const QImage& expected, const QImage& actual);

QByteArray readFile(const QString& path);
QByteArray saved(png::TPNGObject& picture);

// A PNG file: IHDR of the values, the extra chunks, one IDAT of rows (filter byte 0 added), IEND.
QByteArray makePng(int w, int h, int depth, int colorType, const QList<QByteArray>& rows,
                   const QList<std::pair<QByteArray, QByteArray>>& extra = {}, int interlace = 0);
QByteArray pngChunk(const QByteArray& name, const QByteArray& data);
// The chunks of a file, in order.
QList<std::pair<QByteArray, QByteArray>> chunksOf(const QByteArray& file);

// Loads into picture; the message of what it raised, or empty.
QString loadError(png::TPNGObject& picture, const QByteArray& file);

} // namespace pngtest

#pragma once
// Fonts the forms name by face and point size.
#include <QFont>
#include <QString>

namespace gui {

// The face through our substitution table (the classic dialog faces become DejaVu Sans,
// Courier New DejaVu Sans Mono; other faces pass unchanged) and the size as a pixel
// size at 96 dpi, so fixed layouts do not move with the desktop's font dpi.
QFont partFont(const QString& face, int points);
QString substituteFace(const QString& face);

} // namespace gui

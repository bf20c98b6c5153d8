#pragma once
// The pictures drawn for the skin (assets/skin), compiled into the library.
#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QString>

namespace skin {

// A picture by name, e.g. "face", "btnrecord_up", "W95_HTB"; null when there is none.
QImage skinPicture(const QString& name);
// The stored outline of the face ("RgnData").
QByteArray faceRgnData();
// The hand shown over slider thumbs.
QCursor handCursor();

} // namespace skin

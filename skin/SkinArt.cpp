#include "skin/SkinArt.h"

#include <QFile>
#include <QPixmap>

namespace skin {

QImage skinPicture(const QString& name)
{
    return QImage(QStringLiteral(":/skin/") + name + QStringLiteral(".png"));
}

QByteArray faceRgnData()
{
    QFile f(QStringLiteral(":/skin/face.rgn"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QCursor handCursor()
{
    return QCursor(QPixmap::fromImage(skinPicture(QStringLiteral("hand_cursor"))), 6, 1);
}

} // namespace skin

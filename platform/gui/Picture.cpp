#include "platform/gui/Picture.h"

#include <QFileInfo>

#include <mutex>

namespace gui
{
namespace
{

std::mutex& formatsMutex()
{
    static std::mutex m;
    return m;
}

QList<PictureFormat>& formats()
{
    static QList<PictureFormat> list;
    return list;
}

} // namespace

void registerPictureFormat(const QString& extension, const QString& description, TGraphicFactory factory)
{
    std::lock_guard lock(formatsMutex());
    formats().removeIf(
        [&](const PictureFormat& f) { return f.extension.compare(extension, Qt::CaseInsensitive) == 0; });
    formats().append({extension, description, std::move(factory)});
}

void unregisterPictureFormat(const QString& extension)
{
    std::lock_guard lock(formatsMutex());
    formats().removeIf(
        [&](const PictureFormat& f) { return f.extension.compare(extension, Qt::CaseInsensitive) == 0; });
}

QList<PictureFormat> pictureFormats()
{
    std::lock_guard lock(formatsMutex());
    return formats();
}

std::unique_ptr<TGraphic> createPicture(const QString& extension)
{
    TGraphicFactory factory;
    {
        std::lock_guard lock(formatsMutex());
        for (const PictureFormat& f : formats())
            if (f.extension.compare(extension, Qt::CaseInsensitive) == 0)
                factory = f.factory;
    }
    return factory ? factory() : nullptr;
}

std::unique_ptr<TGraphic> loadPicture(const QString& path)
{
    std::unique_ptr<TGraphic> picture = createPicture(QFileInfo(path).suffix());
    if (picture)
        picture->LoadFromFile(path);
    return picture;
}

} // namespace gui

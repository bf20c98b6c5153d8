#include "platform/gui/Picture.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Control.h"
#include "platform/gui/QtColor.h"
#include "platform/gui/core/Result.h"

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

TImage::TImage(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

TImage::~TImage() = default;

bool TImage::LoadPicture(const QString& path)
{
    FPicture.reset();
    try {
        FPicture = loadPicture(path);
    } catch (const Exception& e) {
        qWarning("cannot load the picture %s: %s", qPrintable(path), e.what());
        FPicture.reset();
    }
    if (FPicture && FPicture->GetEmpty())
        FPicture.reset();
    updateGeometry();
    resize(sizeHint());
    update();
    return FPicture != nullptr;
}

QSize TImage::sizeHint() const
{
    return FPicture ? QSize(FPicture->GetWidth(), FPicture->GetHeight()) : QSize(0, 0);
}

void TImage::paintEvent(QPaintEvent*)
{
    // What the form shows behind: a colour set on the way up, else the palette Qt paints it with.
    TColor behind = fromQColor(palette().color(QPalette::Window));
    for (const QWidget* w = this; w; w = w->parentWidget())
        if (!parentColor(w)) {
            behind = controlColor(w);
            break;
        }
    paintCanvas(*this, [&](Canvas& canvas) {
        canvas.fillRect(Rect(0, 0, width(), height()), behind);
        if (FPicture)
            FPicture->Draw(canvas, Rect(0, 0, width(), height()));
    });
}

} // namespace gui

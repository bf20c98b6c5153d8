#include "platform/gui/ImageList.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/QtColor.h"

#include <QPainter>

#include <algorithm>

namespace gui {

ImageChangeLink::~ImageChangeLink()
{
    if (FSender)
        FSender->UnRegisterChanges(*this);
}

ImageList::ImageList(int width, int height) : FWidth(width), FHeight(height) {}

ImageList::~ImageList()
{
    const std::vector<ImageChangeLink*> links = std::move(FLinks);
    FLinks.clear();
    for (ImageChangeLink* link : links) {
        link->FSender = nullptr;
        link->OnSenderDestroyed();
    }
}

void ImageList::RegisterChanges(ImageChangeLink& link)
{
    if (link.FSender == this)
        return;
    if (link.FSender)
        link.FSender->UnRegisterChanges(link);
    link.FSender = this;
    FLinks.push_back(&link);
}

void ImageList::UnRegisterChanges(ImageChangeLink& link)
{
    if (link.FSender != this)
        return;
    link.FSender = nullptr;
    FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), &link), FLinks.end());
}

void ImageList::SetSize(int width, int height)
{
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    FImages.clear();
    changed();
}

QImage ImageList::cell(const QImage& source, int column) const
{
    QImage out(FWidth, FHeight, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), source, QRect(column * FWidth, 0, FWidth, FHeight));
    return out;
}

int ImageList::Add(const QImage& image)
{
    const int first = Count();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    const int cells = std::max(1, source.width() / std::max(1, FWidth));
    for (int i = 0; i < cells; ++i)
        FImages.push_back(cell(source, i));
    changed();
    return first;
}

int ImageList::AddMasked(const QImage& image, TColor maskColor)
{
    return Add(makeKeyed(image, maskColor));
}

void ImageList::Replace(int index, const QImage& image)
{
    if (index < 0 || index >= Count())
        return;
    FImages[std::size_t(index)] = cell(image.convertToFormat(QImage::Format_ARGB32), 0);
    changed();
}

void ImageList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    FImages.erase(FImages.begin() + index);
    changed();
}

void ImageList::Clear()
{
    if (FImages.empty())
        return;
    FImages.clear();
    changed();
}

QImage ImageList::image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FImages[std::size_t(index)];
}

QImage ImageList::monoRendering(int index) const
{
    const QImage src = image(index);
    QImage mono(src.size(), QImage::Format_ARGB32);
    mono.fill(Qt::transparent);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = src.pixel(x, y);
            if (qAlpha(p) >= 128 && (p & 0xFFFFFF) != 0xFFFFFF)
                mono.setPixel(x, y, qRgb(0, 0, 0));
        }
    return mono;
}

void ImageList::Draw(Canvas& canvas, int x, int y, int index, bool enabled) const
{
    if (index < 0 || index >= Count())
        return;
    if (enabled) {
        canvas.drawImage(Point(x, y), FImages[std::size_t(index)]);
        return;
    }
    const QImage shape = monoRendering(index);
    const auto tinted = [&shape](TColor color) {
        QImage out = shape;
        const QRgb rgb = toQRgb(color);
        for (int yy = 0; yy < out.height(); ++yy)
            for (int xx = 0; xx < out.width(); ++xx)
                if (qAlpha(out.pixel(xx, yy)) != 0)
                    out.setPixel(xx, yy, rgb);
        return out;
    };
    canvas.drawImage(Point(x + 1, y + 1), tinted(clBtnHighlight));
    canvas.drawImage(Point(x, y), tinted(clBtnShadow));
}

void ImageList::changed()
{
    OnChange();
    // A listener may unregister (or register another) while it is told.
    const std::vector<ImageChangeLink*> links = FLinks;
    for (ImageChangeLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            link->OnChange(FWidth, FHeight);
}

} // namespace gui


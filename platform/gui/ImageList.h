#pragma once
// A list of equally sized images, drawn enabled or greyed (embossed) onto a Canvas.
#include "platform/gui/core/Color.h"
#include "platform/gui/core/Event.h"
#include "platform/gui/core/Rect.h"

#include <QImage>

#include <vector>

namespace gui {

class Canvas;
class ImageList;

// A listener of one image list: told the list's width and height after every change, and
// left without a sender when the list goes.
class ImageChangeLink final {
public:
    ImageChangeLink() = default;
    ~ImageChangeLink();
    ImageChangeLink(const ImageChangeLink&) = delete;
    ImageChangeLink& operator=(const ImageChangeLink&) = delete;

    ImageList* Sender() const { return FSender; }
    Event<int, int> OnChange;  // width, height
    Event<> OnSenderDestroyed;

private:
    friend class ImageList;
    ImageList* FSender = nullptr;
};

class ImageList final {
public:
    ImageList(int width = 16, int height = 16);
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // A link listens to one list at a time; registering it elsewhere moves it.
    void RegisterChanges(ImageChangeLink& link);
    void UnRegisterChanges(ImageChangeLink& link);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const { return int(FImages.size()); }
    // Changing the size empties the list.
    void SetSize(int width, int height);

    // Adds the image (alpha kept); a wider image is cut into cells. Returns the first index.
    int Add(const QImage& image);
    // Pixels of the mask colour become transparent.
    int AddMasked(const QImage& image, TColor maskColor);
    void Replace(int index, const QImage& image);
    void Delete(int index);
    void Clear();
    QImage image(int index) const;
    // The one-bit shape used for the greyed look: opaque pixels that are not white.
    QImage monoRendering(int index) const;

    // Greyed: the shape in button highlight one pixel right and down, then in button shadow.
    void Draw(Canvas& canvas, int x, int y, int index, bool enabled = true) const;

    Event<> OnChange;

private:
    void changed();
    QImage cell(const QImage& source, int column) const;

    int FWidth;
    int FHeight;
    std::vector<QImage> FImages;
    std::vector<ImageChangeLink*> FLinks;
};

} // namespace gui

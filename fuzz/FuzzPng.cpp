// A PNG picture from untrusted bytes: load, every pixel, save, load again, a scaled blend.
#include "png/core/PNGObject.h"

#include <cstdint>
#include <vector>

namespace
{

void exercise(png::TPNGObject& picture)
{
    volatile std::uint32_t sink = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            sink = sink + std::uint32_t(picture.GetPixel(x, y)) + picture.PixelARGB(x, y);
    std::vector<std::uint32_t> below(13 * 7, 0x00808080u);
    picture.DrawToBuffer(below.data(), 13, 7, 13);
    (void)picture.GetPalette();
    (void)picture.TransparentColor();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        png::RegisterCommonChunks();
        // Small enough that a header asking for a huge image fails fast.
        png::TPNGObject::SetStorageLimit(std::int64_t(1) << 20);
        return true;
    }();
    (void)ready;
    png::TPNGObject picture;
    try {
        picture.LoadFromStream(gui::ByteView(reinterpret_cast<const char*>(data), std::int64_t(size)));
    } catch (const gui::Exception&) {
    }
    if (picture.GetEmpty())
        return 0;
    try {
        exercise(picture);
        gui::ByteWriter out;
        picture.SaveToStream(out);
        png::TPNGObject again;
        again.LoadFromStream(gui::ByteView(out.data()));
        exercise(again);
    } catch (const gui::Exception&) {
    }
    return 0;
}

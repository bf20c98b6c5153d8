#pragma once
// The themes' own glyph list "TBKGLYPHS": four 16 x 16 cells (close, maximise, minimise,
// restore), black on transparent so that each cell's one-bit rendering is its shape; and the
// holder through which a theme class shares such resources among its instances.
#include "platform/gui/ImageList.h"

#include <array>
#include <cstdint>
#include <memory>

namespace themes {

enum TbkGlyph : int { tgClose = 0, tgMaximize = 1, tgMinimize = 2, tgRestore = 3 };

// Bit 15 is a row's leftmost pixel.
using TbkGlyphCell = std::array<std::uint16_t, 16>;
extern const std::array<TbkGlyphCell, 4> TbkGlyphRows;

class TbkGlyphList final {
public:
    TbkGlyphList();
    ~TbkGlyphList();
    TbkGlyphList(const TbkGlyphList&) = delete;
    TbkGlyphList& operator=(const TbkGlyphList&) = delete;

    const gui::ImageList& Images() const { return FImages; }
    // Lists alive, for tests.
    static int Live();

private:
    gui::ImageList FImages{16, 16};
};

// Made with the first holder of a class and freed with its last; every Resources type has its
// own count.
template <class Resources>
class SharedByInstances {
public:
    SharedByInstances()
    {
        if (FCount++ == 0)
            FShared = std::make_unique<Resources>();
    }
    ~SharedByInstances()
    {
        if (--FCount == 0)
            FShared.reset();
    }
    SharedByInstances(const SharedByInstances&) = delete;
    SharedByInstances& operator=(const SharedByInstances&) = delete;

    Resources& operator*() const { return *FShared; }
    Resources* operator->() const { return FShared.get(); }
    static int Count() { return FCount; }
    static const Resources* Shared() { return FShared.get(); }

private:
    static inline int FCount = 0;
    static inline std::unique_ptr<Resources> FShared;
};

} // namespace themes

#include "themes/GlyphList.h"

#include <QImage>

namespace themes {

namespace {

int& liveLists()
{
    static int n = 0;
    return n;
}

} // namespace

const std::array<TbkGlyphCell, 4> TbkGlyphRows = {{
    // close: an 8 x 7 cross
    {0, 0, 0, 0, 0x0C30, 0x0660, 0x03C0, 0x0180, 0x03C0, 0x0660, 0x0C30, 0, 0, 0, 0, 0},
    // maximise: a window with a thick title bar
    {0, 0, 0, 0x0FF8, 0x0FF8, 0x0808, 0x0808, 0x0808, 0x0808, 0x0808, 0x0FF8, 0, 0, 0, 0, 0},
    // minimise: a bar at the bottom
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0FC0, 0x0FC0, 0, 0, 0, 0, 0},
    // restore: two overlapping windows
    {0, 0, 0, 0x03F0, 0x03F0, 0x0210, 0x0FD0, 0x0FF0, 0x0840, 0x0840, 0x0FC0, 0, 0, 0, 0, 0},
}};

TbkGlyphList::TbkGlyphList()
{
    ++liveLists();
    QImage strip(16 * int(TbkGlyphRows.size()), 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (int cell = 0; cell < int(TbkGlyphRows.size()); ++cell)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if ((TbkGlyphRows[std::size_t(cell)][std::size_t(y)] >> (15 - x)) & 1)
                    strip.setPixel(16 * cell + x, y, qRgb(0, 0, 0));
    FImages.Add(strip);
}

TbkGlyphList::~TbkGlyphList()
{
    --liveLists();
}

int TbkGlyphList::Live()
{
    return liveLists();
}

} // namespace themes

#include "platform/gui/core/ByteView.h"

#include <algorithm>
#include <cstring>

namespace gui {

std::int64_t ByteView::indexOf(const QByteArray& needle, std::int64_t from) const
{
    if (from < 0)
        from = 0;
    if (needle.isEmpty() || from >= FSize)
        return -1;
    const char* begin = FData + from;
    const char* end = FData + FSize;
    const char* hit = std::search(begin, end, needle.constBegin(), needle.constEnd());
    return hit == end ? -1 : hit - FData;
}

bool ByteWriter::patchU32le(qsizetype offset, std::uint32_t v)
{
    if (offset < 0 || offset + 4 > FBytes.size())
        return false;
    for (int i = 0; i < 4; ++i)
        FBytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return true;
}

bool ByteWriter::patchU32be(qsizetype offset, std::uint32_t v)
{
    if (offset < 0 || offset + 4 > FBytes.size())
        return false;
    for (int i = 0; i < 4; ++i)
        FBytes[offset + i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
    return true;
}

} // namespace gui

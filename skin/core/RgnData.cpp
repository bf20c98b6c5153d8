#include "skin/core/RgnData.h"

#include <QtEndian>

#include <algorithm>
#include <limits>

namespace skin {
namespace {

std::int32_t readI32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}

void appendI32(QByteArray& b, std::int32_t v)
{
    char raw[4];
    qToLittleEndian<qint32>(v, raw);
    b.append(raw, 4);
}

} // namespace

QByteArray makeRgnData(const std::vector<TRgnRect>& rects)
{
    TRgnRect bound;
    bool first = true;
    for (const TRgnRect& r : rects) {
        if (first) {
            bound = r;
            first = false;
        } else {
            bound.Left = std::min(bound.Left, r.Left);
            bound.Top = std::min(bound.Top, r.Top);
            bound.Right = std::max(bound.Right, r.Right);
            bound.Bottom = std::max(bound.Bottom, r.Bottom);
        }
    }
    const auto count = static_cast<std::int32_t>(rects.size());
    QByteArray out;
    out.reserve(RgnHeaderSize + 16 * count);
    appendI32(out, RgnHeaderSize);
    appendI32(out, RgnTypeRectangles);
    appendI32(out, count);
    appendI32(out, 16 * count);
    for (std::int32_t v : {bound.Left, bound.Top, bound.Right, bound.Bottom})
        appendI32(out, v);
    for (const TRgnRect& r : rects)
        for (std::int32_t v : {r.Left, r.Top, r.Right, r.Bottom})
            appendI32(out, v);
    return out;
}

std::optional<std::vector<TRgnRect>> parseRgnData(const QByteArray& data)
{
    if (data.size() < RgnHeaderSize)
        return std::nullopt;
    const std::int32_t headerSize = readI32(data, 0);
    const std::int32_t type = readI32(data, 4);
    const std::int32_t count = readI32(data, 8);
    const std::int32_t rgnSize = readI32(data, 12);
    if (headerSize != RgnHeaderSize || type != RgnTypeRectangles || count < 0)
        return std::nullopt;
    // The count decides how many bytes are trusted; it must match what is there exactly.
    if (count > (std::numeric_limits<std::int32_t>::max() - RgnHeaderSize) / 16 ||
        data.size() != RgnHeaderSize + 16 * static_cast<qsizetype>(count))
        return std::nullopt;
    if (rgnSize != 0 && rgnSize != 16 * count)
        return std::nullopt;
    std::vector<TRgnRect> rects;
    rects.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const qsizetype at = RgnHeaderSize + 16 * static_cast<qsizetype>(i);
        TRgnRect r{readI32(data, at), readI32(data, at + 4), readI32(data, at + 8), readI32(data, at + 12)};
        if (r.Right > r.Left && r.Bottom > r.Top)
            rects.push_back(r);
    }
    return rects;
}

std::optional<TRgnRect> rgnBounds(const QByteArray& data)
{
    if (!parseRgnData(data))
        return std::nullopt;
    return TRgnRect{readI32(data, 16), readI32(data, 20), readI32(data, 24), readI32(data, 28)};
}

bool TCorvelRgnData::ReadData(const QByteArray& stored)
{
    if (stored.size() < 4) {
        FData.clear();
        return false;
    }
    const std::int32_t n = readI32(stored, 0);
    if (n == 0)
        return true;
    if (n < 0 || n > stored.size() - 4) {
        FData.clear();
        return false;
    }
    const QByteArray block = stored.mid(4, n);
    if (!parseRgnData(block)) {
        FData.clear();
        return false;
    }
    FData = block;
    return true;
}

QByteArray TCorvelRgnData::WriteData() const
{
    QByteArray out;
    appendI32(out, Size());
    out.append(FData);
    return out;
}

} // namespace skin

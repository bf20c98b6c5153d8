#pragma once
// The window outline as stored with the recorder's form: a length-prefixed block
// of rectangle region data (32-byte header, then 16 bytes per rectangle).
#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace skin {

struct TRgnRect {
    std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // right and bottom exclusive
    bool operator==(const TRgnRect&) const = default;
};

constexpr std::int32_t RgnHeaderSize = 32;
constexpr std::int32_t RgnTypeRectangles = 1;

// The region data held by a skinned form: size and bytes of the region block.
class TCorvelRgnData {
public:
    std::int32_t Size() const { return static_cast<std::int32_t>(FData.size()); }
    const QByteArray& Data() const { return FData; }
    void SetData(const QByteArray& data) { FData = data; }
    void Clear() { FData.clear(); }

    // The stored property: N (little-endian), then N bytes. N = 0 keeps what is held.
    // Returns false, and drops what was held, when the block is truncated or inconsistent.
    bool ReadData(const QByteArray& stored);
    QByteArray WriteData() const;

private:
    QByteArray FData;
};

// Builds the region block for the given rectangles (bounding rectangle included).
QByteArray makeRgnData(const std::vector<TRgnRect>& rects);
// Parses a region block; nothing when the header, type or sizes do not agree with the bytes present.
std::optional<std::vector<TRgnRect>> parseRgnData(const QByteArray& data);
// The bounding rectangle stored in a valid block.
std::optional<TRgnRect> rgnBounds(const QByteArray& data);

} // namespace skin

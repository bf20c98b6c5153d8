#pragma once
// Bounded access to untrusted bytes: every read checks its range, offsets are 64-bit,
// and a read past the end yields nothing instead of touching memory it must not.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace gui {

class ByteView {
public:
    ByteView() = default;
    ByteView(const char* data, std::int64_t size) : FData(data), FSize(data ? size : 0) {}
    explicit ByteView(const QByteArray& bytes) : FData(bytes.constData()), FSize(bytes.size()) {}
    explicit ByteView(std::span<const std::byte> bytes)
        : FData(reinterpret_cast<const char*>(bytes.data())), FSize(static_cast<std::int64_t>(bytes.size())) {}

    std::int64_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    const char* data() const { return FData; }
    bool has(std::int64_t offset, std::int64_t length) const
    {
        return offset >= 0 && length >= 0 && offset <= FSize && length <= FSize - offset;
    }

    // A part of the view; empty when the range does not lie wholly inside.
    ByteView sub(std::int64_t offset, std::int64_t length) const
    {
        return has(offset, length) ? ByteView(FData + offset, length) : ByteView();
    }
    // A part clipped to what is present.
    ByteView clipped(std::int64_t offset, std::int64_t length) const
    {
        if (offset < 0 || offset >= FSize || length <= 0)
            return {};
        return ByteView(FData + offset, std::min(length, FSize - offset));
    }
    ByteView from(std::int64_t offset) const { return clipped(offset, FSize - offset); }

    std::optional<std::uint8_t> u8(std::int64_t offset) const
    {
        if (!has(offset, 1))
            return std::nullopt;
        return static_cast<std::uint8_t>(FData[offset]);
    }
    std::uint8_t u8or(std::int64_t offset, std::uint8_t fallback = 0) const { return u8(offset).value_or(fallback); }
    std::optional<std::uint16_t> u16le(std::int64_t offset) const { return read<std::uint16_t>(offset, 2, false); }
    std::optional<std::uint16_t> u16be(std::int64_t offset) const { return read<std::uint16_t>(offset, 2, true); }
    std::optional<std::uint32_t> u24be(std::int64_t offset) const { return read<std::uint32_t>(offset, 3, true); }
    std::optional<std::uint32_t> u32le(std::int64_t offset) const { return read<std::uint32_t>(offset, 4, false); }
    std::optional<std::uint32_t> u32be(std::int64_t offset) const { return read<std::uint32_t>(offset, 4, true); }
    std::optional<std::uint64_t> u64le(std::int64_t offset) const { return read<std::uint64_t>(offset, 8, false); }
    std::optional<std::uint64_t> u64be(std::int64_t offset) const { return read<std::uint64_t>(offset, 8, true); }

    QByteArray bytes(std::int64_t offset, std::int64_t length) const
    {
        const ByteView v = sub(offset, length);
        return v.empty() ? QByteArray() : QByteArray(v.FData, static_cast<qsizetype>(v.FSize));
    }
    QByteArray toByteArray() const { return FSize ? QByteArray(FData, static_cast<qsizetype>(FSize)) : QByteArray(); }
    bool startsWith(std::int64_t offset, const char* magic, std::int64_t length) const
    {
        return has(offset, length) && std::equal(magic, magic + length, FData + offset);
    }
    // First offset >= from where needle starts, or -1.
    std::int64_t indexOf(const QByteArray& needle, std::int64_t from = 0) const;

private:
    template <typename T>
    std::optional<T> read(std::int64_t offset, int width, bool bigEndian) const
    {
        if (!has(offset, width))
            return std::nullopt;
        T v = 0;
        for (int i = 0; i < width; ++i) {
            const auto b = static_cast<std::uint8_t>(FData[offset + (bigEndian ? i : width - 1 - i)]);
            v = static_cast<T>((v << 8) | b);
        }
        return v;
    }

    const char* FData = nullptr;
    std::int64_t FSize = 0;
};

// Builds binary records: little- and big-endian integers, raw bytes, patching at an offset.
class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t v) { FBytes.append(static_cast<char>(v)); return *this; }
    ByteWriter& u16le(std::uint16_t v) { return put(v, 2, false); }
    ByteWriter& u16be(std::uint16_t v) { return put(v, 2, true); }
    ByteWriter& u24be(std::uint32_t v) { return put(v, 3, true); }
    ByteWriter& u32le(std::uint32_t v) { return put(v, 4, false); }
    ByteWriter& u32be(std::uint32_t v) { return put(v, 4, true); }
    ByteWriter& u64le(std::uint64_t v) { return put(v, 8, false); }
    ByteWriter& u64be(std::uint64_t v) { return put(v, 8, true); }
    ByteWriter& bytes(const QByteArray& b) { FBytes.append(b); return *this; }
    ByteWriter& bytes(const char* b, qsizetype n) { FBytes.append(b, n); return *this; }
    ByteWriter& zeros(qsizetype n) { FBytes.append(n, '\0'); return *this; }
    // Overwrites 4 bytes at offset (little-endian); false when the offset is outside.
    bool patchU32le(qsizetype offset, std::uint32_t v);
    bool patchU32be(qsizetype offset, std::uint32_t v);
    qsizetype size() const { return FBytes.size(); }
    const QByteArray& data() const { return FBytes; }
    QByteArray take() { return std::exchange(FBytes, QByteArray()); }

private:
    ByteWriter& put(std::uint64_t v, int width, bool bigEndian)
    {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (bigEndian ? width - 1 - i : i);
            FBytes.append(static_cast<char>((v >> shift) & 0xFF));
        }
        return *this;
    }
    QByteArray FBytes;
};

} // namespace gui

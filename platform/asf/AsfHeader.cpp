#include "platform/asf/AsfHeader.h"

#include "platform/gui/core/ByteView.h"
#include "platform/gui/core/FileIO.h"

#include <QFile>

namespace asf {

Guid Guid::fromString(const char* text)
{
    // The first three groups are stored little-endian, the last two as written.
    const QByteArray hex = QByteArray(text).replace('-', "");
    const QByteArray b = QByteArray::fromHex(hex);
    Guid g;
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    for (int i = 0; i < 16; ++i)
        g.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[order[i]]);
    return g;
}

Guid Guid::fromBytes(const QByteArray& b, qsizetype offset)
{
    Guid g;
    for (int i = 0; i < 16 && offset + i < b.size(); ++i)
        g.bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b[offset + i]);
    return g;
}

QByteArray Guid::toBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), 16);
}

namespace guids {
const Guid Header = Guid::fromString("75B22630-668E-11CF-A6D9-00AA0062CE6C");
const Guid FileProperties = Guid::fromString("8CABDCA1-A947-11CF-8EE4-00C00C205365");
const Guid StreamProperties = Guid::fromString("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
const Guid ContentDescription = Guid::fromString("75B22633-668E-11CF-A6D9-00AA0062CE6C");
const Guid ExtendedContentDescription = Guid::fromString("D2D0A440-E307-11D2-97F0-00A0C95EA850");
const Guid HeaderExtension = Guid::fromString("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
const Guid HeaderExtensionReserved = Guid::fromString("ABD3D211-A9BA-11CF-8EE6-00C00C205365");
const Guid MetadataLibrary = Guid::fromString("44231C94-9498-49D1-A141-1D134E457054");
const Guid Metadata = Guid::fromString("C5F8CBEA-5BAF-4877-8467-AA8C44FA4CCA");
const Guid Padding = Guid::fromString("1806D474-CADF-4509-A4BA-9AABCB96AAE8");
const Guid AudioMedia = Guid::fromString("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
const Guid ContentEncryption = Guid::fromString("2211B3FB-BD23-11D2-B4B7-00A0C955FC6E");
const Guid ExtendedContentEncryption = Guid::fromString("298AE614-2622-4C17-B935-DAE07EE9289C");
const Guid DigitalSignature = Guid::fromString("2211B3FC-BD23-11D2-B4B7-00A0C955FC6E");
} // namespace guids

const Object* Header::find(const Guid& g) const
{
    for (const Object& o : children)
        if (o.guid == g)
            return &o;
    return nullptr;
}

const Object* Header::audioStream() const
{
    for (const Object& o : children)
        if (o.guid == guids::StreamProperties && Guid::fromBytes(o.bytes, 24) == guids::AudioMedia)
            return &o;
    return nullptr;
}

std::vector<Object> Header::extensionObjects() const
{
    const Object* ext = find(guids::HeaderExtension);
    if (!ext)
        return {};
    const gui::ByteView v(ext->bytes);
    const std::int64_t dataSize = v.u32le(42).value_or(0);
    return parseObjects(v.clipped(46, dataSize).toByteArray());
}

std::vector<Object> parseObjects(const QByteArray& data)
{
    std::vector<Object> out;
    const gui::ByteView v(data);
    std::int64_t pos = 0;
    while (v.has(pos, 24)) {
        const std::uint64_t size = *v.u64le(pos + 16);
        if (size < 24 || size > static_cast<std::uint64_t>(v.size() - pos))
            break;
        out.push_back({Guid::fromBytes(data, pos), v.bytes(pos, static_cast<std::int64_t>(size))});
        pos += static_cast<std::int64_t>(size);
    }
    return out;
}

std::optional<Header> parseHeader(const QByteArray& bytes, std::int64_t fileSize)
{
    const gui::ByteView v(bytes);
    if (!v.has(0, 30) || Guid::fromBytes(bytes) != guids::Header)
        return std::nullopt;
    const std::uint64_t size = *v.u64le(16);
    if (size < 30 || size > static_cast<std::uint64_t>(std::min<std::int64_t>(fileSize, v.size())))
        return std::nullopt;
    Header h;
    h.size = static_cast<std::int64_t>(size);
    // The count cannot exceed what fits: a child is at least 24 bytes.
    const std::int64_t count = std::min<std::int64_t>(*v.u32le(24), (h.size - 30) / 24);
    std::int64_t pos = 30;
    for (std::int64_t i = 0; i < count; ++i) {
        if (!v.has(pos, 24) || pos + 24 > h.size) {
            h.truncated = true;
            break;
        }
        const std::uint64_t childSize = *v.u64le(pos + 16);
        if (childSize < 24 || childSize > static_cast<std::uint64_t>(h.size - pos)) {
            h.truncated = true;  // a zero or oversized object ends the scan
            break;
        }
        h.children.push_back({Guid::fromBytes(bytes, pos), v.bytes(pos, static_cast<std::int64_t>(childSize))});
        pos += static_cast<std::int64_t>(childSize);
    }
    if (pos != h.size)
        h.truncated = true;
    return h;
}

std::optional<Header> readHeader(const QString& path, std::int64_t* fileSize)
{
    QFile f;
    if (!gui::openRegularFile(f, path))
        return std::nullopt;
    if (fileSize)
        *fileSize = f.size();
    const QByteArray head = f.read(30);
    if (head.size() < 30 || Guid::fromBytes(head) != guids::Header)
        return std::nullopt;
    const std::int64_t size = static_cast<std::int64_t>(*gui::ByteView(head).u64le(16));
    if (size < 30 || size > f.size() || size > (std::int64_t{1} << 28))
        return std::nullopt;
    const QByteArray rest = f.read(size - 30);
    if (rest.size() != size - 30)
        return std::nullopt;
    return parseHeader(head + rest, f.size());
}

Object makeObject(const Guid& g, const QByteArray& body)
{
    QByteArray bytes = g.toBytes();
    gui::ByteWriter w;
    w.u64le(static_cast<std::uint64_t>(24 + body.size()));
    return {g, bytes + w.data() + body};
}

QString utf16le(const QByteArray& bytes)
{
    QString out;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const char16_t u = static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                 static_cast<std::uint8_t>(bytes[i + 1]) << 8);
        if (u == 0)
            break;
        out.append(QChar(u));
    }
    return out;
}

QByteArray toUtf16le(const QString& text, bool terminate)
{
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    for (QChar c : text)
        out.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    if (terminate)
        out.append("\0\0", 2);
    return out;
}

} // namespace asf

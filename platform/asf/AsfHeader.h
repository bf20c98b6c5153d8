#pragma once
// The ASF Header Object and its children, read with bounded offsets: enough to find the
// stream facts and the metadata objects, and to write the header back with changes.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace asf {

struct Guid {
    std::array<std::uint8_t, 16> bytes{};
    static Guid fromString(const char* text);  // "75B22630-668E-11CF-A6D9-00AA0062CE6C"
    static Guid fromBytes(const QByteArray& b, qsizetype offset = 0);
    QByteArray toBytes() const;
    friend bool operator==(const Guid&, const Guid&) = default;
};

namespace guids {
extern const Guid Header, FileProperties, StreamProperties, ContentDescription, ExtendedContentDescription,
    HeaderExtension, HeaderExtensionReserved, MetadataLibrary, Metadata, Padding, AudioMedia, ContentEncryption,
    ExtendedContentEncryption, DigitalSignature;
} // namespace guids

struct Object {
    Guid guid;
    QByteArray bytes;  // the whole object, its 24-byte head included
};

// The header as read: its children, in order, and the facts readers need.
struct Header {
    std::int64_t size = 0;  // the Header Object's size in the file
    std::vector<Object> children;
    bool truncated = false;  // the walk stopped early (bad size, count past the header)

    const Object* find(const Guid& g) const;
    // The first Stream Properties object of an audio stream.
    const Object* audioStream() const;
    // Objects nested in the Header Extension.
    std::vector<Object> extensionObjects() const;
};

// Reads the Header Object at the start of bytes (which holds at least the header);
// nothing when the first object is not a Header Object or its size cannot be right.
std::optional<Header> parseHeader(const QByteArray& bytes, std::int64_t fileSize);
// Reads the header of a file.
std::optional<Header> readHeader(const QString& path, std::int64_t* fileSize = nullptr);

// Objects inside a container's data (Header Extension data): zero or short sizes end the walk.
std::vector<Object> parseObjects(const QByteArray& data);
Object makeObject(const Guid& g, const QByteArray& body);

QString utf16le(const QByteArray& bytes);         // up to the first zero unit
QByteArray toUtf16le(const QString& text, bool terminate = true);

} // namespace asf

#pragma once
// Attributes of an ASF file, read and written in place of the Windows Media metadata
// editor: content description, extended content description, metadata and metadata
// library records, and the read-only values the runtime derives from the header.
#include "platform/asf/AsfHeader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace asf {

using Status = std::int32_t;  // 0 = success; failures are negative, printable as "$%x"
constexpr Status kOk = 0;
constexpr Status kFail = static_cast<Status>(0x80004005u);
constexpr Status kNotFound = static_cast<Status>(0x80070002u);
constexpr Status kAccessDenied = static_cast<Status>(0x80070005u);
constexpr Status kInvalidArgument = static_cast<Status>(0x80070057u);
constexpr Status kProtected = static_cast<Status>(0xC00D0BBDu);  // the header carries DRM objects
constexpr Status kNotOpen = static_cast<Status>(0xC00D001Au);

enum class Type : std::uint16_t { String = 0, Bytes = 1, Bool = 2, DWord = 3, QWord = 4, Word = 5, Guid = 6 };

struct Value {
    Type type = Type::String;
    QString str;         // String
    QByteArray bytes;    // Bytes, Guid
    std::uint64_t num = 0;  // Bool, DWord, QWord, Word
    static Value string(const QString& s) { return {Type::String, s, {}, 0}; }
    static Value number(Type t, std::uint64_t n) { return {t, {}, {}, n}; }
    // The value as text: strings as they are, numbers in decimal, booleans as 0 or 1.
    QString text() const;
    bool isNumeric() const { return type == Type::Bool || type == Type::DWord || type == Type::QWord || type == Type::Word; }
};

enum class Place : std::uint8_t { ContentDescription, Extended, Metadata, Library, Derived };

struct Attribute {
    QString name;
    std::uint16_t stream = 0;
    std::uint16_t language = 0;
    Value value;
    bool readOnly = false;
    Place place = Place::Extended;
    QByteArray raw;  // the stored value bytes while unchanged
};

class Editor final {
public:
    Status open(const QString& path);
    void close();
    bool isOpen() const { return !FPath.isEmpty(); }

    Status attributeCount(std::uint16_t stream, std::uint16_t& count) const;
    Status attributeByIndex(std::uint16_t index, std::uint16_t stream, Attribute& out) const;
    // Indices of the attributes of that name (compared case-insensitively), in order.
    Status indicesOf(std::uint16_t stream, const QString& name, std::vector<std::uint16_t>& out) const;
    Status modify(std::uint16_t stream, std::uint16_t index, const Value& value, std::uint16_t language = 0);
    Status add(std::uint16_t stream, const QString& name, const Value& value, std::uint16_t language,
               std::uint16_t& newIndex);
    Status remove(std::uint16_t stream, std::uint16_t index);
    // Puts every change into the file at once, or nothing.
    Status flush();

    bool isProtected() const { return FProtected; }
    // Facts of the header.
    std::uint32_t maxBitRate() const { return FMaxBitRate; }
    std::int64_t fileSize() const { return FFileSize; }
    std::uint64_t durationHns() const { return FDuration; }

private:
    int visibleIndex(std::uint16_t stream, std::uint16_t index) const;
    bool visible(const Attribute& a, std::uint16_t stream) const;
    void markDirty(Place p);
    QByteArray buildHeader(std::int64_t newFileSize, std::int64_t& delta) const;

    QString FPath;
    Header FHeader;
    std::vector<Attribute> FAttributes;
    std::int64_t FFileSize = 0;
    std::uint32_t FMaxBitRate = 0;
    std::uint64_t FDuration = 0;
    bool FProtected = false;
    bool FDirtyCdo = false, FDirtyEcd = false, FDirtyMeta = false, FDirtyLib = false;
};

} // namespace asf

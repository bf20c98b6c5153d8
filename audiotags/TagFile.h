#pragma once
// What every tag reader and writer shares: the reader profile, the text trimming rule,
// positional reads with 64-bit offsets, and the file preparation before a write.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace audiotags {

// The editor reads and writes; the recorder reads with its own reduced rules.
enum TReaderProfile : std::uint8_t { rpEditor, rpRecorder };

// Leading and trailing blanks and control characters (everything up to U+0020) removed.
QString TrimCtl(const QString& text);
QString TrimRightCtl(const QString& text);
QString TrimLeftCtl(const QString& text);

// A rounded (ties to even) value stored in 16 bits: out-of-range values are clamped, not wrapped.
std::uint16_t RoundToWord(double value);

// The leading decimal number of a text up to its first "/", 0 when it is not a number.
int ParseLeadingNumber(const QString& text);

// A file opened for positional reads; a short read is a failure. The readers take many small
// pieces near the start and the end of a file: small reads are served from two windows of
// the file, each filled by one read, so that a file costs a few system calls.
class TagFile final {
public:
    TagFile() = default;
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;
    ~TagFile();

    bool open(const QString& path);
    std::int64_t size() const { return FSize; }
    // Exactly length bytes at offset, or nothing.
    std::optional<QByteArray> readAt(std::int64_t offset, std::int64_t length);
    // Up to length bytes at offset (fewer at the end of the file); nothing on an I/O error.
    std::optional<QByteArray> readUpTo(std::int64_t offset, std::int64_t length);

private:
    struct Window {
        std::int64_t start = -1;
        QByteArray bytes;
    };
    std::int64_t readRaw(char* into, std::int64_t offset, std::int64_t length);

    int FFd = -1;
    std::int64_t FSize = 0;
    std::array<Window, 2> FWindows;
    std::size_t FNextWindow = 0;
};

// Before a tag is written the owner must be allowed to write the file: when the owner's
// write bit is missing and the file is ours, it is added; nothing else changes.
bool EnsureOwnerWritable(const QString& path);

// Writes bytes over the file at offset, in place (the file keeps its size when they fit).
bool WriteInPlace(const QString& path, std::int64_t offset, const QByteArray& bytes);

// A new content for path through a temporary file in the same folder: head, then the old
// file's bytes [from, to) (to < 0: its end), then tail.
bool RewriteWithCopy(const QString& path, const QByteArray& head, std::int64_t from, std::int64_t to,
                     const QByteArray& tail);

} // namespace audiotags

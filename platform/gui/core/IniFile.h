#pragma once
// A settings file with the rules of the classic Windows profile functions: [sections] and
// key=value lines, names matched without regard to ASCII case (the first match wins),
// blanks and one pair of quotes around a value ignored, unknown lines kept. A content is parsed
// once and its keys looked up in memory; a change on disk, ours or another program's, is read
// at the next call. Every write rewrites the file at once (atomically, UTF-8).
// Reading a missing file gives the defaults and never creates it; the first write creates
// the file and its folder. A file over MaxFileSize, or a path that is no regular file, is
// neither read (the defaults) nor written (false), with one warning in the log.
#include <QString>
#include <QStringList>

namespace gui {

class IniFile final {
public:
    explicit IniFile(QString fileName) : FFileName(std::move(fileName)) {}

    // Far more than any settings and history need.
    static constexpr qint64 MaxFileSize = 8 * 1024 * 1024;

    const QString& FileName() const { return FFileName; }

    // The value, at most 2047 characters; the default when the key is missing.
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal, or hexadecimal after '$' or "0x"; the default for anything else.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer other than 0 is true; the default when the value is no integer.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The keys of a section in file order.
    QStringList ReadSection(const QString& section) const;

    // Each write replaces the key's value in place, or adds the key after the last key of its
    // section, or adds the section at the end. A value ends at its first line break. False
    // when the file could not be written (the old file then stays as it was).
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    // Written as 1 or 0.
    bool WriteBool(const QString& section, const QString& key, bool value);
    // Removes every section of that name with its lines; a missing file stays missing.
    bool EraseSection(const QString& section);

private:
    QString FFileName;
};

} // namespace gui

#include "platform/gui/core/IniFile.h"

#include "platform/gui/core/FileIO.h"
#include "platform/gui/core/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <QHash>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace gui {

namespace {

Q_LOGGING_CATEGORY(lcIni, "mureld.gui.ini", QtWarningMsg)

constexpr qsizetype MaxValueLength = 2047;

enum class LineKind { Other, Section, Key };

// One line of the file as read, with what it means.
struct Line {
    QString text;
    LineKind kind = LineKind::Other;
    QString name;  // the section or key name, trimmed
    QString value; // the key's value, trimmed and unquoted
};

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString unquoted(const QString& value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

Line parse(const QString& text)
{
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return line;
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            line.kind = LineKind::Section;
            line.name = t.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return line; // no key: the line means nothing, but it is kept
    line.kind = LineKind::Key;
    line.name = t.left(eq).trimmed();
    line.value = unquoted(t.mid(eq + 1).trimmed());
    return line;
}

// What tells one content of the file from another without reading it. Our own writes replace
// the file (a new inode); another program's in-place edit moves its times.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modified = 0; // ns
    std::int64_t changed = 0;  // ns
    bool operator==(const Stamp&) const = default;
};

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Stamp stampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

// One content of the file, parsed once, with the first section of each name and that
// section's first key of each name found by their case-folded names.
struct Parsed {
    struct Section {
        size_t header = 0;
        size_t end = 0;
        QHash<QString, size_t> keys;
    };
    std::vector<Line> lines;
    std::vector<Section> sections;
    QHash<QString, size_t> sectionIndex; // case-folded name -> sections
    // Why the file is neither read nor written (too large, not a regular file); empty when usable.
    QString refused;

    void index()
    {
        sections.clear();
        sectionIndex.clear();
        Section* current = nullptr;
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            if (line.kind == LineKind::Section) {
                if (current)
                    current->end = i;
                current = nullptr;
                const QString name = line.name.toCaseFolded();
                if (!sectionIndex.contains(name)) {
                    sectionIndex.insert(name, sections.size());
                    current = &sections.emplace_back();
                    current->header = i;
                }
            } else if (line.kind == LineKind::Key && current) {
                const QString name = line.name.toCaseFolded();
                if (!current->keys.contains(name))
                    current->keys.insert(name, i);
            }
        }
        if (current)
            current->end = lines.size();
    }
    const Section* section(const QString& name) const
    {
        const auto it = sectionIndex.constFind(name.toCaseFolded());
        return it == sectionIndex.cend() ? nullptr : &sections[*it];
    }
    const Line* key(const QString& sectionName, const QString& keyName) const
    {
        const Section* s = section(sectionName);
        if (!s)
            return nullptr;
        const auto it = s->keys.constFind(keyName.toCaseFolded());
        return it == s->keys.cend() ? nullptr : &lines[*it];
    }
};

using ParsedPtr = std::shared_ptr<const Parsed>;

std::vector<Line> parseText(QByteArray bytes)
{
    std::vector<Line> lines;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    bytes = QByteArray();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList parts = text.split(u'\n');
    if (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast(); // the terminator of the last line
    lines.reserve(size_t(parts.size()));
    for (const QString& part : parts)
        lines.push_back(parse(part));
    return lines;
}

// The parsed contents by file name. An entry serves while the file's stamp stays; one read
// within a moment of the file's last change is read again next time, since a second change in
// the same tick of the file system's clock could leave the stamp as it was.
class ParseCache {
public:
    static ParseCache& instance()
    {
        static ParseCache cache;
        return cache;
    }

    ParsedPtr get(const QString& fileName)
    {
        std::lock_guard lock(FMutex);
        const Result<int> fd = openRegularFile(fileName);
        if (!fd) {
            struct stat st {};
            if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) {
                FEntries.remove(fileName);
                return empty(); // missing: the defaults, and the first write creates it
            }
            return refused(fileName, QStringLiteral("cannot be read (%1)").arg(fd.error()));
        }
        const struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd.value()};
        struct stat st {};
        if (::fstat(fd.value(), &st) != 0)
            return refused(fileName, QStringLiteral("cannot be read"));
        const Stamp stamp = stampOf(st);
        const auto it = FEntries.constFind(fileName);
        if (it != FEntries.cend() && it->trusted && it->stamp == stamp)
            return it->parsed;
        if (st.st_size > IniFile::MaxFileSize)
            return refused(fileName, QStringLiteral("is %1 bytes, more than %2").arg(st.st_size).arg(IniFile::MaxFileSize));
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        QFile file;
        if (!file.open(fd.value(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            return refused(fileName, QStringLiteral("cannot be read (%1)").arg(file.errorString()));
        QByteArray bytes = file.read(IniFile::MaxFileSize + 1);
        if (bytes.size() > IniFile::MaxFileSize)
            return refused(fileName, QStringLiteral("grew past %1 bytes").arg(IniFile::MaxFileSize));
        auto parsed = std::make_shared<Parsed>();
        parsed->lines = parseText(std::move(bytes));
        parsed->index();
        FEntries.insert(fileName, Entry{stamp, parsed, nanoseconds(now) - stamp.changed > kSettleNs});
        return parsed;
    }

    // What our own write left: the stamp is new and the content ours.
    void put(const QString& fileName, std::vector<Line> lines)
    {
        std::lock_guard lock(FMutex);
        struct stat st {};
        if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) {
            FEntries.remove(fileName);
            return;
        }
        auto parsed = std::make_shared<Parsed>();
        parsed->lines = std::move(lines);
        parsed->index();
        FEntries.insert(fileName, Entry{stampOf(st), parsed, true});
    }

private:
    static constexpr std::int64_t kSettleNs = 1000000000;
    struct Entry {
        Stamp stamp;
        ParsedPtr parsed;
        bool trusted = false;
    };

    static ParsedPtr empty()
    {
        static const ParsedPtr none = std::make_shared<const Parsed>();
        return none;
    }

    // Logged once for as long as the file stays refused for the same reason.
    ParsedPtr refused(const QString& fileName, const QString& why)
    {
        const auto it = FEntries.constFind(fileName);
        if (it != FEntries.cend() && it->parsed->refused == why)
            return it->parsed;
        qCWarning(lcIni).noquote() << "The settings file" << fileName << why
                                   << "- the defaults are used instead, and it is not written.";
        auto parsed = std::make_shared<Parsed>();
        parsed->refused = why;
        FEntries.insert(fileName, Entry{Stamp{}, parsed, false});
        return parsed;
    }

    std::mutex FMutex;
    QHash<QString, Entry> FEntries;
};

ParsedPtr readParsed(const QString& fileName)
{
    return ParseCache::instance().get(fileName);
}

// Index of the first section header of that name, if any.
std::optional<size_t> findSection(const std::vector<Line>& lines, const QString& section)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && sameName(lines[i].name, section))
            return i;
    return std::nullopt;
}

// One past the last line of the section starting at header.
size_t sectionEnd(const std::vector<Line>& lines, size_t header)
{
    size_t i = header + 1;
    while (i < lines.size() && lines[i].kind != LineKind::Section)
        ++i;
    return i;
}

bool save(const QString& fileName, std::vector<Line> lines)
{
    QByteArray bytes;
    for (const Line& line : lines) {
        bytes += line.text.toUtf8();
        bytes += '\n';
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcIni) << "cannot create the folder of" << fileName;
        return false;
    }
    const Result<void> written = writeFileAtomically(fileName, bytes);
    if (!written) {
        qCWarning(lcIni).noquote() << written.error();
        return false;
    }
    ParseCache::instance().put(fileName, std::move(lines));
    return true;
}

QString firstLine(const QString& value)
{
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == u'\r' || value[i] == u'\n')
            return value.left(i);
    return value;
}

// The text that reads back as value: one that reading would change (blanks or a pair of
// quotes at its ends) goes inside quotes of its own.
QString stored(const QString& value)
{
    const bool blankEnd = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
    if (blankEnd || unquoted(value) != value)
        return u'"' + value + u'"';
    return value;
}

} // namespace

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const ParsedPtr parsed = readParsed(FFileName);
    const Line* line = parsed->key(section, key);
    return line ? line->value.left(MaxValueLength) : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const ParsedPtr parsed = readParsed(FFileName);
    const Line* line = parsed->key(section, key);
    return line ? StrToIntDef(line->value, defaultValue) : defaultValue;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const
{
    return readParsed(FFileName)->section(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return readParsed(FFileName)->key(section, key) != nullptr;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    const ParsedPtr parsed = readParsed(FFileName);
    QStringList keys;
    const Parsed::Section* s = parsed->section(section);
    if (!s)
        return keys;
    for (size_t i = s->header + 1; i < s->end; ++i)
        if (parsed->lines[i].kind == LineKind::Key)
            keys << parsed->lines[i].name;
    return keys;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const ParsedPtr parsed = readParsed(FFileName);
    if (!parsed->refused.isEmpty())
        return false;
    std::vector<Line> lines = parsed->lines;
    const QString name = key.trimmed();
    const QString text = stored(firstLine(value));
    const Parsed::Section* s = parsed->section(section);
    if (!s) {
        lines.push_back(parse(u'[' + section.trimmed() + u']'));
        lines.push_back(parse(name + u'=' + text));
        return save(FFileName, std::move(lines));
    }
    const auto found = s->keys.constFind(name.toCaseFolded());
    if (found != s->keys.cend()) {
        lines[*found] = parse(lines[*found].name + u'=' + text); // the stored spelling stays
        return save(FFileName, std::move(lines));
    }
    size_t lastKey = s->header;
    for (size_t i = s->header + 1; i < s->end; ++i)
        if (lines[i].kind == LineKind::Key)
            lastKey = i;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), parse(name + u'=' + text));
    return save(FFileName, std::move(lines));
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::EraseSection(const QString& section)
{
    const ParsedPtr parsed = readParsed(FFileName);
    if (!parsed->refused.isEmpty())
        return false;
    std::vector<Line> lines = parsed->lines;
    bool erased = false;
    for (auto header = findSection(lines, section); header; header = findSection(lines, section)) {
        const size_t end = sectionEnd(lines, *header);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*header),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        erased = true;
    }
    return erased ? save(FFileName, std::move(lines)) : true;
}

} // namespace gui

#include "platform/gui/core/IniFile.h"

#include "platform/gui/core/FileIO.h"
#include "platform/gui/core/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <optional>
#include <vector>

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

std::vector<Line> readLines(const QString& fileName)
{
    std::vector<Line> lines;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList parts = text.split(u'\n');
    if (!parts.isEmpty() && parts.back().isEmpty())
        parts.removeLast(); // the terminator of the last line
    lines.reserve(parts.size());
    for (const QString& part : parts)
        lines.push_back(parse(part));
    return lines;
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

const Line* findKey(const std::vector<Line>& lines, const QString& section, const QString& key)
{
    const auto header = findSection(lines, section);
    if (!header)
        return nullptr;
    const size_t end = sectionEnd(lines, *header);
    for (size_t i = *header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Key && sameName(lines[i].name, key))
            return &lines[i];
    return nullptr;
}

bool save(const QString& fileName, const std::vector<Line>& lines)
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
    return true;
}

QString firstLine(const QString& value)
{
    for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == u'\r' || value[i] == u'\n')
            return value.left(i);
    return value;
}

} // namespace

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const std::vector<Line> lines = readLines(FFileName);
    const Line* line = findKey(lines, section, key);
    return line ? line->value.left(MaxValueLength) : defaultValue;
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const std::vector<Line> lines = readLines(FFileName);
    const Line* line = findKey(lines, section, key);
    return line ? StrToIntDef(line->value, defaultValue) : defaultValue;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::SectionExists(const QString& section) const
{
    return findSection(readLines(FFileName), section).has_value();
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return findKey(readLines(FFileName), section, key) != nullptr;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    const std::vector<Line> lines = readLines(FFileName);
    QStringList keys;
    const auto header = findSection(lines, section);
    if (!header)
        return keys;
    const size_t end = sectionEnd(lines, *header);
    for (size_t i = *header + 1; i < end; ++i)
        if (lines[i].kind == LineKind::Key)
            keys << lines[i].name;
    return keys;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    std::vector<Line> lines = readLines(FFileName);
    const QString name = key.trimmed();
    const QString text = firstLine(value);
    const auto header = findSection(lines, section);
    if (!header) {
        lines.push_back(parse(u'[' + section.trimmed() + u']'));
        lines.push_back(parse(name + u'=' + text));
        return save(FFileName, lines);
    }
    const size_t end = sectionEnd(lines, *header);
    size_t lastKey = *header;
    for (size_t i = *header + 1; i < end; ++i) {
        if (lines[i].kind != LineKind::Key)
            continue;
        if (sameName(lines[i].name, name)) {
            lines[i] = parse(lines[i].name + u'=' + text); // the stored spelling stays
            return save(FFileName, lines);
        }
        lastKey = i;
    }
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), parse(name + u'=' + text));
    return save(FFileName, lines);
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
    std::vector<Line> lines = readLines(FFileName);
    bool erased = false;
    for (auto header = findSection(lines, section); header; header = findSection(lines, section)) {
        const size_t end = sectionEnd(lines, *header);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*header),
                    lines.begin() + static_cast<std::ptrdiff_t>(end));
        erased = true;
    }
    return erased ? save(FFileName, lines) : true;
}

} // namespace gui

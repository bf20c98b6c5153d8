#include "platform/ole/core/Shell.h"

#include <QStringList>
#include <QUrl>

#include <cstring>

namespace ole::shell {

namespace {

void appendItem(QByteArray& list, std::uint8_t kind, const QByteArray& payload)
{
    const qsizetype size = 3 + payload.size();
    list.append(static_cast<char>(size & 0xFF));
    list.append(static_cast<char>((size >> 8) & 0xFF));
    list.append(static_cast<char>(kind));
    list.append(payload);
}

void appendU32(QByteArray& block, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        block.append(static_cast<char>((value >> (8 * k)) & 0xFF));
}

// What precedes the last separator, the separator included.
QString folderOf(const QString& name)
{
    return name.left(name.lastIndexOf('/') + 1);
}

// The bytes of the file-system items at the start of `list` (its terminator excluded).
std::int64_t leadingFileItems(gui::ByteView list)
{
    std::int64_t pos = 0;
    while (const std::uint16_t cb = list.u16le(pos).value_or(0)) {
        if (cb < 3 || !list.has(pos, cb) || list.u8or(pos + 2) != kFileItem)
            break;
        pos += cb;
    }
    return pos;
}

}  // namespace

std::optional<std::int64_t> ILGetSize(gui::ByteView list)
{
    std::int64_t pos = 0;
    while (true) {
        const auto cb = list.u16le(pos);
        if (!cb)
            return std::nullopt;
        if (*cb == 0)
            return pos + 2;
        if (*cb < 2 || !list.has(pos, *cb))
            return std::nullopt;
        pos += *cb;
    }
}

std::optional<QByteArray> ILClone(gui::ByteView list)
{
    const auto size = ILGetSize(list);
    if (!size)
        return std::nullopt;
    return list.bytes(0, *size);
}

std::optional<QByteArray> ParseDisplayName(const QString& name)
{
    QString path;
    if (name.startsWith('/')) {
        path = name;
    } else {
        const QUrl url(name, QUrl::StrictMode);
        if (!url.isValid() || url.scheme().size() < 2)
            return std::nullopt;  // relative paths, and drive-like "c:" names, are no addresses
        if (!url.isLocalFile()) {
            QByteArray list;
            const QByteArray uri = url.toEncoded();
            if (uri.size() > 0xFFFF - 3)
                return std::nullopt;
            appendItem(list, kUriItem, uri);
            list.append(2, '\0');
            return list;
        }
        path = url.toLocalFile();
    }
    QByteArray list;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts)) {
        const QByteArray bytes = part.toUtf8();
        if (bytes.size() > 0xFFFF - 3)
            return std::nullopt;
        appendItem(list, kFileItem, bytes);
    }
    list.append(2, '\0');
    return list;
}

QString SHGetPathFromIDList(gui::ByteView list)
{
    if (!ILGetSize(list))
        return {};
    QString path;
    std::int64_t pos = 0;
    while (true) {
        const std::uint16_t cb = *list.u16le(pos);
        if (cb == 0)
            break;
        if (cb < 3 || list.u8or(pos + 2) != kFileItem)
            return {};
        path += '/' + QString::fromUtf8(list.data() + pos + 3, cb - 3);
        pos += cb;
    }
    return path.isEmpty() ? QStringLiteral("/") : path;
}

std::optional<QByteArray> GetCommonParent(const QStringList& names, QString* failed)
{
    QByteArray first;
    std::int64_t common = 0;
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString folder = folderOf(names[k]);
        const auto list = ParseDisplayName(folder);
        if (!list) {
            if (failed)
                *failed = folder;
            return std::nullopt;
        }
        if (k == 0) {
            first = *list;
            common = leadingFileItems(gui::ByteView(first));
            continue;
        }
        const gui::ByteView a(first);
        const gui::ByteView b(*list);
        std::int64_t matched = 0;
        while (matched < common) {
            const std::uint16_t cb = *a.u16le(matched);
            if (b.u16le(matched).value_or(0) != cb || !b.has(matched, cb)
                || std::memcmp(a.data() + matched, b.data() + matched, cb) != 0)
                break;
            matched += cb;
        }
        common = matched;
    }
    return first.left(static_cast<qsizetype>(common)) + QByteArray(2, '\0');
}

std::optional<std::vector<QByteArray>> NamesToIDLists(const QStringList& names)
{
    if (names.isEmpty())
        return std::nullopt;
    const auto parent = GetCommonParent(names);
    if (!parent)
        return std::nullopt;
    std::vector<QByteArray> lists;
    lists.reserve(static_cast<std::size_t>(names.size()) + 1);
    lists.push_back(*parent);
    const qsizetype shared = parent->size() - 2;
    for (const QString& name : names) {
        const auto item = ParseDisplayName(name);
        if (!item)
            return std::nullopt;
        // An address item is never part of a shared folder, so it always stays whole.
        lists.push_back(leadingFileItems(gui::ByteView(*item)) >= shared ? item->mid(shared) : *item);
    }
    return lists;
}

QByteArray WriteIDListArray(const std::vector<QByteArray>& lists)
{
    QByteArray block;
    if (lists.empty())
        return block;
    appendU32(block, static_cast<std::uint32_t>(lists.size() - 1));
    std::int64_t offset = 4 + 4 * static_cast<std::int64_t>(lists.size());
    for (const QByteArray& list : lists) {
        appendU32(block, static_cast<std::uint32_t>(offset));
        offset += list.size();
    }
    for (const QByteArray& list : lists)
        block.append(list);
    return block;
}

}  // namespace ole::shell

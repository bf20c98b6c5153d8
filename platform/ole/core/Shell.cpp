#include "platform/ole/core/Shell.h"

#include <QUrl>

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

}  // namespace ole::shell

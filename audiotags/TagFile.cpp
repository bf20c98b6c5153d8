#include "audiotags/TagFile.h"

#include "platform/gui/core/FileIO.h"

#include <QFileInfo>

#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace audiotags {

QString TrimLeftCtl(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).unicode() <= 0x20)
        ++i;
    return text.mid(i);
}

QString TrimRightCtl(const QString& text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).unicode() <= 0x20)
        --n;
    return text.left(n);
}

QString TrimCtl(const QString& text)
{
    return TrimLeftCtl(TrimRightCtl(text));
}

std::uint16_t RoundToWord(double value)
{
    if (!(value > 0))
        return 0;
    return value >= 65535 ? 65535 : static_cast<std::uint16_t>(std::nearbyint(value));
}

int ParseLeadingNumber(const QString& text)
{
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    const QString part = slash >= 0 ? text.left(slash) : text;
    bool ok = false;
    const int v = part.trimmed().toInt(&ok, 10);
    return ok ? v : 0;
}

TagFile::~TagFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

bool TagFile::open(const QString& path)
{
    if (FFd >= 0) {
        ::close(FFd);
        FFd = -1;
    }
    FSize = 0;
    FWindows = {};
    FNextWindow = 0;
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return false;
    // Never a FIFO or a device: their open or reads could wait for good.
    const gui::Result<int> opened = gui::openRegularFile(path);
    if (!opened)
        return false;
    const int fd = opened.value();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    FFd = fd;
    FSize = st.st_size;
    return true;
}

std::optional<QByteArray> TagFile::readAt(std::int64_t offset, std::int64_t length)
{
    if (offset < 0 || length < 0 || offset > FSize || length > FSize - offset)
        return std::nullopt;
    return readUpTo(offset, length);
}

// Up to length bytes at offset (fewer only at the file's end): how many, or -1 on an error.
std::int64_t TagFile::readRaw(char* into, std::int64_t offset, std::int64_t length)
{
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t got = ::pread(FFd, into + done, static_cast<size_t>(length - done), offset + done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::optional<QByteArray> TagFile::readUpTo(std::int64_t offset, std::int64_t length)
{
    if (offset < 0 || length < 0 || FFd < 0)
        return std::nullopt;
    if (offset >= FSize)
        return QByteArray();
    const std::int64_t n = std::min(length, FSize - offset);
    for (const Window& w : FWindows)
        if (w.start >= 0 && offset >= w.start && offset + n <= w.start + w.bytes.size())
            return w.bytes.mid(static_cast<qsizetype>(offset - w.start), static_cast<qsizetype>(n));
    constexpr std::int64_t kWindow = 16384;
    if (n <= kWindow / 2) {
        // Near the end the window ends with the file, elsewhere it starts at the read.
        Window& w = FWindows[FNextWindow];
        FNextWindow = (FNextWindow + 1) % FWindows.size();
        w.start = std::min(offset, std::max<std::int64_t>(0, FSize - kWindow));
        const std::int64_t span = std::min(kWindow, FSize - w.start);
        w.bytes.resize(static_cast<qsizetype>(span));
        const std::int64_t got = readRaw(w.bytes.data(), w.start, span);
        if (got < offset + n - w.start) {
            w.start = -1;
            return std::nullopt;
        }
        w.bytes.truncate(static_cast<qsizetype>(got));
        return w.bytes.mid(static_cast<qsizetype>(offset - w.start), static_cast<qsizetype>(n));
    }
    QByteArray bytes(static_cast<qsizetype>(n), Qt::Uninitialized);
    if (readRaw(bytes.data(), offset, n) != n)
        return std::nullopt;
    return bytes;
}

bool EnsureOwnerWritable(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QFile::Permissions perms = info.permissions();
    if (perms.testFlag(QFileDevice::WriteOwner))
        return true;
    if (info.ownerId() != ::geteuid())
        return false;
    return QFile::setPermissions(path, perms | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

bool WriteInPlace(const QString& path, std::int64_t offset, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    if (!file.seek(offset) || !gui::writeAll(file, bytes))
        return false;
    return file.flush();
}

bool RewriteWithCopy(const QString& path, const QByteArray& head, std::int64_t from, std::int64_t to,
                     const QByteArray& tail)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const std::int64_t size = source.size();
    const std::int64_t end = to < 0 ? size : std::min(to, size);
    if (from < 0 || from > end)
        return false;
    const gui::Result<void> result = gui::rewriteFileAtomically(path, [&](QIODevice& out) -> QString {
        if (!gui::writeAll(out, head))
            return QStringLiteral("write failed");
        if (!source.seek(from))
            return QStringLiteral("seek failed");
        std::int64_t left = end - from;
        QByteArray chunk;
        while (left > 0) {
            chunk = source.read(std::min<std::int64_t>(left, 1 << 20));
            if (chunk.isEmpty())
                return QStringLiteral("read failed");
            if (!gui::writeAll(out, chunk))
                return QStringLiteral("write failed");
            left -= chunk.size();
        }
        if (!gui::writeAll(out, tail))
            return QStringLiteral("write failed");
        return {};
    });
    return result.ok();
}

} // namespace audiotags

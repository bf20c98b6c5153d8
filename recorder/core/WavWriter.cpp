#include "recorder/core/WavWriter.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace recorder {

namespace {

void put16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

TWavHeader WavHeader(const TPcmFormat& format, std::uint32_t dataSize)
{
    TWavHeader h{};
    std::memcpy(h.data(), "RIFF", 4);
    put32(h.data() + 4, 36 + dataSize);
    std::memcpy(h.data() + 8, "WAVE", 4);
    std::memcpy(h.data() + 12, "fmt ", 4);
    put32(h.data() + 16, 16);
    put16(h.data() + 20, 1);
    put16(h.data() + 22, format.channels);
    put32(h.data() + 24, format.sampleRate);
    put32(h.data() + 28, format.byteRate);
    put16(h.data() + 32, format.blockAlign);
    put16(h.data() + 34, format.bitsPerSample);
    std::memcpy(h.data() + 36, "data", 4);
    put32(h.data() + 40, dataSize);
    return h;
}

QString FileInUseText(const QString& path)
{
    return QStringLiteral("The following file is being used by another program, please change the file name.") +
           QLatin1Char('\n') + path;
}

TWavWriter::~TWavWriter()
{
    Close();
}

bool TWavWriter::Create(const QString& path, const TPcmFormat& format)
{
    Close();
    FFormat = format;
    FWritten.store(0);
    FFailed.store(false);
    FError.clear();
    FFd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FFd < 0) {
        FError = errnoText(errno);
        return false;
    }
    const TWavHeader h = WavHeader(format);
    if (::pwrite(FFd, h.data(), h.size(), 0) != static_cast<ssize_t>(h.size()) ||
        ::lseek(FFd, kWavHeaderSize, SEEK_SET) != kWavHeaderSize) {
        FError = errnoText(errno);
        ::close(FFd);
        FFd = -1;
        return false;
    }
    return true;
}

bool TWavWriter::Write(const std::uint8_t* data, std::int64_t length) noexcept
{
    if (FFd < 0 || FFailed.load(std::memory_order_relaxed))
        return false;
    const std::int64_t written = FWritten.load(std::memory_order_relaxed);
    std::int64_t room = FMaxData - written;
    if (length > room) {
        // The header cannot describe more: keep whole frames up to the limit, drop the rest.
        const int block = std::max<int>(1, FFormat.blockAlign);
        length = std::max<std::int64_t>(0, room - room % block);
    }
    std::int64_t done = 0;
    while (done < length) {
        const ssize_t n = ::write(FFd, data + done, static_cast<std::size_t>(length - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FError = errnoText(n < 0 ? errno : ENOSPC);
            // What did reach the file still counts, so the header covers it.
            FWritten.store(written + done, std::memory_order_release);
            FFailed.store(true, std::memory_order_release);
            return false;
        }
        done += n;
    }
    FWritten.store(written + done, std::memory_order_release);
    // The header follows every buffer here, so a killed recording plays to its last buffer
    // whatever the GUI thread is doing.
    if (!Patch()) {
        FError = errnoText(errno);
        FFailed.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

bool TWavWriter::Patch() noexcept
{
    if (FFd < 0)
        return false;
    const std::int64_t data = std::min(FWritten.load(std::memory_order_acquire), FMaxData);
    // Both sizes in one write: the bytes between them are the header as it stands.
    const TWavHeader h = WavHeader(FFormat, static_cast<std::uint32_t>(data));
    constexpr std::size_t from = 4;
    return ::pwrite(FFd, h.data() + from, h.size() - from, from) == static_cast<ssize_t>(h.size() - from);
}

bool TWavWriter::Close()
{
    if (FFd < 0)
        return true;
    bool ok = Patch();
    if (!ok && FError.isEmpty())
        FError = errnoText(errno);
    if (::close(FFd) != 0 && ok) {
        ok = false;
        FError = errnoText(errno);
    }
    FFd = -1;
    return ok;
}

TWavRecordWriter::TWavRecordWriter(const TOptionSettings& options)
    : FFormat(PcmFormat(WavBits(options), WavRate(options), WavChannels(options)))
{
}

bool TWavRecordWriter::Open(const QString& path)
{
    FPath = path;
    if (!FWriter.Create(path, FFormat)) {
        FError = FileInUseText(path);
        return false;
    }
    return true;
}

bool TWavRecordWriter::Write(const std::uint8_t* data, std::int64_t length) noexcept
{
    return FWriter.Write(data, length);
}

bool TWavRecordWriter::Close()
{
    return FWriter.Close();
}

bool TWavRecordWriter::NearLimit() const
{
    return FWriter.MaxData() - FWriter.DataWritten() < std::int64_t{kLimitMarginSeconds} * FFormat.byteRate;
}

QString TWavRecordWriter::ErrorText() const
{
    return FError.isEmpty() ? FWriter.ErrorText() : FError;
}

} // namespace recorder

#include "recorder/core/WavWriter.h"

#include "platform/gui/core/FileIO.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace recorder {

namespace {

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

riff::Format WavFormat(const TPcmFormat& format)
{
    riff::Format f;
    f.channels = format.channels;
    f.rate = format.sampleRate;
    f.byteRate = format.byteRate;
    f.blockAlign = format.blockAlign;
    f.bits = format.bitsPerSample;
    return f;
}

} // namespace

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
    FHeader = riff::WaveHeader(WavFormat(format));
    FHeader.setSizes(0);
    if (!gui::writeAllAt(FFd, FHeader.data(), FHeader.size(), 0) ||
        ::lseek(FFd, FHeader.size(), SEEK_SET) != FHeader.size()) {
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
    riff::WaveHeader header = FHeader;
    header.setSizes(std::min(FWritten.load(std::memory_order_acquire), FMaxData));
    return header.patch(FFd);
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

std::int64_t TWavRecordWriter::RoomPastMargin() const
{
    return FWriter.MaxData() - FWriter.DataWritten() - std::int64_t{kLimitMarginSeconds} * FFormat.byteRate;
}

bool TWavRecordWriter::NearLimit() const
{
    return RoomPastMargin() < 0;
}

std::int64_t TWavRecordWriter::SecondsBeforeNearLimit() const
{
    const std::int64_t room = RoomPastMargin();
    return room <= 0 ? 0 : room / std::max<std::int64_t>(1, FFormat.byteRate);
}

QString TWavRecordWriter::ErrorText() const
{
    return FError.isEmpty() ? FWriter.ErrorText() : FError;
}

} // namespace recorder

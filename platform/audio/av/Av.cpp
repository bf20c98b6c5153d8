#include "platform/audio/av/Av.h"

#include "platform/audio/Log.h"
#include "platform/gui/core/FileIO.h"

#include <QIODevice>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace audio::av {

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

namespace {

void logCallback(void* avcl, int level, const char* format, va_list args) noexcept
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(avcl, level, format, args, line, sizeof line, &prefix);
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty())
        return;
    // FFmpeg's complaints are about input files; the layer reports what users act on.
    qCDebug(lcAudio).noquote() << "ffmpeg:" << text;
}

} // namespace

void routeLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(logCallback); });
}

DeviceIo::DeviceIo(QIODevice* device) : FDevice(device)
{
    constexpr int kBufferSize = 64 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (buffer)
        FContext = avio_alloc_context(buffer, kBufferSize, 1, this, nullptr, &DeviceIo::writePacket, &DeviceIo::seek);
    if (!FContext)
        av_free(buffer);
}

DeviceIo::~DeviceIo()
{
    if (!FContext)
        return;
    av_freep(&FContext->buffer);
    avio_context_free(&FContext);
}

int DeviceIo::writePacket(void* opaque, std::uint8_t* data, int size)
{
    auto* self = static_cast<DeviceIo*>(opaque);
    const std::int64_t at = self->FDevice->pos();
    if (!gui::writeAll(*self->FDevice, reinterpret_cast<const char*>(data), size)) {
        self->FFailed = true;
        return AVERROR(EIO);
    }
    if (at < kHeadBytes) {
        const std::int64_t n = std::min<std::int64_t>(size, kHeadBytes - at);
        if (self->FHead.size() < at + n)
            self->FHead.resize(at + n, '\0');
        std::memcpy(self->FHead.data() + at, data, std::size_t(n));
    }
    return size;
}

std::int64_t DeviceIo::seek(void* opaque, std::int64_t offset, int whence)
{
    auto* self = static_cast<DeviceIo*>(opaque);
    QIODevice& d = *self->FDevice;
    std::int64_t target = -1;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return d.size();
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = d.pos() + offset; break;
    case SEEK_END: target = d.size() + offset; break;
    default: return -1;
    }
    if (target < 0 || d.isSequential() || !d.seek(target))
        return -1;
    return target;
}

} // namespace audio::av

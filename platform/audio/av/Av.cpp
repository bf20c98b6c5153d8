#include "platform/audio/av/Av.h"

#include "platform/audio/Log.h"

#include <cstdio>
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

} // namespace audio::av

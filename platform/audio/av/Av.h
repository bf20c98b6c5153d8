#pragma once
// RAII handles over FFmpeg's objects and the one error-to-text function. Only files
// under platform/audio/av include FFmpeg headers.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;

namespace audio::av {

QString errorText(int code);
// Routes FFmpeg's log into ours (once per process).
void routeLog();

struct FormatInputDeleter {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct FormatOutputDeleter {
    void operator()(AVFormatContext* p) const
    {
        if (p && p->pb && !(p->oformat->flags & AVFMT_NOFILE))
            avio_closep(&p->pb);
        avformat_free_context(p);
    }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwrDeleter {
    void operator()(SwrContext* p) const { swr_free(&p); }
};

using InputFormat = std::unique_ptr<AVFormatContext, FormatInputDeleter>;
using OutputFormat = std::unique_ptr<AVFormatContext, FormatOutputDeleter>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;
using Resampler = std::unique_ptr<SwrContext, SwrDeleter>;

// An FFmpeg I/O context that writes into (and seeks in) a Qt device, so muxers can write
// into a save file the caller owns. Its failures surface as FFmpeg errors (EIO).
class DeviceIo {
public:
    explicit DeviceIo(QIODevice* device);
    ~DeviceIo();
    DeviceIo(const DeviceIo&) = delete;
    DeviceIo& operator=(const DeviceIo&) = delete;
    AVIOContext* context() const { return FContext; }
    bool failed() const { return FFailed; }
    // The file's first kHeadBytes as written so far: the device may not be readable, and a
    // header the muxer rewrote at its end is found here.
    static constexpr std::int64_t kHeadBytes = 4096;
    const QByteArray& head() const { return FHead; }

private:
    static int writePacket(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    QIODevice* FDevice;
    AVIOContext* FContext = nullptr;
    QByteArray FHead;
    bool FFailed = false;
};

} // namespace audio::av

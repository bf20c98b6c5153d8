#include "audioeditor/formats/VorbisSink.h"

#include "audioeditor/formats/EncoderSetup.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>

namespace audioeditor {

VorbisSink::VorbisSink(const SaveFormat& format)
{
    if (!setup::configureVorbis(&FInfo, format)) {
        vorbis_info_clear(&FInfo);  // no destructor runs for a constructor that raises
        fail(QStringLiteral("OGG: the Vorbis encoder refuses these settings"));
    }
    vorbis_comment_init(&FComment);
    vorbis_analysis_init(&FDsp, &FInfo);
    vorbis_block_init(&FDsp, &FBlock);
    ogg_stream_init(&FStream, 0x7A61726E);
    FReady = true;
}

VorbisSink::~VorbisSink()
{
    ogg_stream_clear(&FStream);
    if (FReady) {
        vorbis_block_clear(&FBlock);
        vorbis_dsp_clear(&FDsp);
    }
    vorbis_comment_clear(&FComment);
    vorbis_info_clear(&FInfo);
}

void VorbisSink::begin(QIODevice& out)
{
    FOut = &out;
    ogg_packet id, comments, books;
    vorbis_analysis_headerout(&FDsp, &FComment, &id, &comments, &books);
    ogg_stream_packetin(&FStream, &id);
    ogg_stream_packetin(&FStream, &comments);
    ogg_stream_packetin(&FStream, &books);
    ogg_page page;
    while (ogg_stream_flush(&FStream, &page) != 0)
        putPage(page);
}

void VorbisSink::write(const float* frames, std::size_t count)
{
    constexpr std::size_t kStep = 4096;
    for (std::size_t at = 0; at < count; at += kStep) {
        const int n = int(std::min(kStep, count - at));
        float** buffer = vorbis_analysis_buffer(&FDsp, n);
        const float* p = frames + at * std::size_t(channels);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = p[i * channels + c];
        vorbis_analysis_wrote(&FDsp, n);
        drain();
    }
}

void VorbisSink::finish()
{
    vorbis_analysis_wrote(&FDsp, 0);
    drain();
}

void VorbisSink::putPage(const ogg_page& page)
{
    put(*FOut, QByteArray(reinterpret_cast<const char*>(page.header), page.header_len));
    put(*FOut, QByteArray(reinterpret_cast<const char*>(page.body), page.body_len));
}

void VorbisSink::drain()
{
    while (vorbis_analysis_blockout(&FDsp, &FBlock) == 1) {
        vorbis_analysis(&FBlock, nullptr);
        vorbis_bitrate_addblock(&FBlock);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&FDsp, &packet) == 1) {
            ogg_stream_packetin(&FStream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&FStream, &page) != 0) {
                putPage(page);
                if (ogg_page_eos(&page))
                    break;
            }
        }
    }
}

} // namespace audioeditor

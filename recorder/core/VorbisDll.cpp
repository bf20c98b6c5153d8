#include "recorder/core/VorbisDll.h"

#include <QFile>
#include <QRandomGenerator>

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>

namespace recorder {

namespace {

// Every function the encoder calls, resolved by name from the library (libvorbisenc
// brings libvorbis and libogg along, so one handle finds them all).
struct VorbisApi {
    decltype(&::vorbis_info_init) info_init = nullptr;
    decltype(&::vorbis_info_clear) info_clear = nullptr;
    decltype(&::vorbis_encode_init_vbr) encode_init_vbr = nullptr;
    decltype(&::vorbis_comment_init) comment_init = nullptr;
    decltype(&::vorbis_comment_clear) comment_clear = nullptr;
    decltype(&::vorbis_analysis_init) analysis_init = nullptr;
    decltype(&::vorbis_block_init) block_init = nullptr;
    decltype(&::vorbis_block_clear) block_clear = nullptr;
    decltype(&::vorbis_dsp_clear) dsp_clear = nullptr;
    decltype(&::vorbis_analysis_headerout) analysis_headerout = nullptr;
    decltype(&::vorbis_analysis_buffer) analysis_buffer = nullptr;
    decltype(&::vorbis_analysis_wrote) analysis_wrote = nullptr;
    decltype(&::vorbis_analysis_blockout) analysis_blockout = nullptr;
    decltype(&::vorbis_analysis) analysis = nullptr;
    decltype(&::vorbis_bitrate_addblock) bitrate_addblock = nullptr;
    decltype(&::vorbis_bitrate_flushpacket) bitrate_flushpacket = nullptr;
    decltype(&::ogg_stream_init) stream_init = nullptr;
    decltype(&::ogg_stream_clear) stream_clear = nullptr;
    decltype(&::ogg_stream_packetin) stream_packetin = nullptr;
    decltype(&::ogg_stream_pageout) stream_pageout = nullptr;
    decltype(&::ogg_stream_flush) stream_flush = nullptr;
    decltype(&::ogg_page_checksum_set) page_checksum_set = nullptr;
};

VorbisApi g_api;
void* g_module = nullptr;
std::atomic<bool> g_loaded{false};
bool g_tried = false;
QString g_libraryName;

template <typename F>
bool bind(F& slot, const char* name)
{
    slot = reinterpret_cast<F>(::dlsym(g_module, name));
    return slot != nullptr;
}

bool bindAll()
{
    VorbisApi& a = g_api;
    return bind(a.info_init, "vorbis_info_init") && bind(a.info_clear, "vorbis_info_clear") &&
           bind(a.encode_init_vbr, "vorbis_encode_init_vbr") && bind(a.comment_init, "vorbis_comment_init") &&
           bind(a.comment_clear, "vorbis_comment_clear") && bind(a.analysis_init, "vorbis_analysis_init") &&
           bind(a.block_init, "vorbis_block_init") && bind(a.block_clear, "vorbis_block_clear") &&
           bind(a.dsp_clear, "vorbis_dsp_clear") && bind(a.analysis_headerout, "vorbis_analysis_headerout") &&
           bind(a.analysis_buffer, "vorbis_analysis_buffer") && bind(a.analysis_wrote, "vorbis_analysis_wrote") &&
           bind(a.analysis_blockout, "vorbis_analysis_blockout") && bind(a.analysis, "vorbis_analysis") &&
           bind(a.bitrate_addblock, "vorbis_bitrate_addblock") &&
           bind(a.bitrate_flushpacket, "vorbis_bitrate_flushpacket") && bind(a.stream_init, "ogg_stream_init") &&
           bind(a.stream_clear, "ogg_stream_clear") && bind(a.stream_packetin, "ogg_stream_packetin") &&
           bind(a.stream_pageout, "ogg_stream_pageout") && bind(a.stream_flush, "ogg_stream_flush") &&
           bind(a.page_checksum_set, "ogg_page_checksum_set");
}

constexpr std::uint32_t kFramesPerWrite = 1024;
constexpr std::uint32_t kInitialBuffer = 64 * 1024;
// What a killed recording may lose at most of what reached the encoder.
constexpr std::uint32_t kFlushMs = 500;

} // namespace

class VorbisStream {
public:
    VorbisStream() = default;
    ~VorbisStream()
    {
        if (FStreamInit)
            g_api.stream_clear(&FOgg);
        if (FBlockInit)
            g_api.block_clear(&FBlock);
        if (FDspInit)
            g_api.dsp_clear(&FDsp);
        if (FCommentInit)
            g_api.comment_clear(&FComment);
        if (FInfoInit)
            g_api.info_clear(&FInfo);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    void appendPage(const ogg_page& page, std::vector<std::uint8_t>& out, std::uint32_t& bytes)
    {
        const std::size_t need = std::size_t(bytes) + std::size_t(page.header_len) + std::size_t(page.body_len);
        if (out.size() < need)
            out.resize(std::max(need, out.size() * 2));
        std::copy_n(page.header, page.header_len, out.begin() + bytes);
        std::copy_n(page.body, page.body_len, out.begin() + bytes + page.header_len);
        bytes = std::uint32_t(need);
    }

    bool writeHeaders(std::vector<std::uint8_t>& out, std::uint32_t& bytes)
    {
        if (FHeadersDone)
            return true;
        ogg_packet id, comment, code;
        if (g_api.analysis_headerout(&FDsp, &FComment, &id, &comment, &code) != 0)
            return false;
        if (g_api.stream_packetin(&FOgg, &id) != 0 || g_api.stream_packetin(&FOgg, &comment) != 0 ||
            g_api.stream_packetin(&FOgg, &code) != 0)
            return false;
        // Audio starts on a page of its own.
        ogg_page page;
        while (g_api.stream_flush(&FOgg, &page) != 0)
            appendPage(page, out, bytes);
        FHeadersDone = true;
        return true;
    }

    bool drain(std::vector<std::uint8_t>& out, std::uint32_t& bytes)
    {
        while (g_api.analysis_blockout(&FDsp, &FBlock) == 1) {
            if (g_api.analysis(&FBlock, nullptr) != 0 || g_api.bitrate_addblock(&FBlock) != 0)
                return false;
            ogg_packet packet;
            while (g_api.bitrate_flushpacket(&FDsp, &packet) == 1) {
                if (g_api.stream_packetin(&FOgg, &packet) != 0)
                    return false;
                // A page holds about 4 kB, many seconds of quiet sound: a page is ended at
                // least every flush interval of audio, so a killed recording keeps all but that.
                const bool due = packet.granulepos >= FFlushedGranule + FFlushFrames;
                ogg_page page;
                while ((due ? g_api.stream_flush(&FOgg, &page) : g_api.stream_pageout(&FOgg, &page)) != 0)
                    appendPage(page, out, bytes);
                if (due)
                    FFlushedGranule = packet.granulepos;
            }
        }
        return true;
    }

    // A stream that never got audio ends with a page holding no packet: the encoder's own
    // last packet would carry granule position 0, which checkers take for a broken stream.
    void endWithoutAudio(std::vector<std::uint8_t>& out, std::uint32_t& bytes)
    {
        unsigned char header[27] = {'O', 'g', 'g', 'S', 0, 4};
        const auto put32 = [&](int at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                header[at + i] = static_cast<unsigned char>(v >> (8 * i));
        };
        put32(14, std::uint32_t(FOgg.serialno));
        put32(18, std::uint32_t(FOgg.pageno));
        unsigned char body = 0;
        ogg_page page{header, sizeof header, &body, 0};
        g_api.page_checksum_set(&page);
        appendPage(page, out, bytes);
    }

    vorbis_info FInfo{};
    vorbis_comment FComment{};
    vorbis_dsp_state FDsp{};
    vorbis_block FBlock{};
    ogg_stream_state FOgg{};
    bool FInfoInit = false, FCommentInit = false, FDspInit = false, FBlockInit = false, FStreamInit = false;
    bool FHeadersDone = false;
    bool FHasAudio = false;
    int FChannels = 2;
    ogg_int64_t FFlushFrames = 0;     // audio frames between two forced page ends
    ogg_int64_t FFlushedGranule = 0;
};

void VorbisStreamDeleter::operator()(VorbisStream* stream) const noexcept { delete stream; }

QString VorbisLibraryName()
{
    if (!g_libraryName.isEmpty())
        return g_libraryName;
    // A whole-program test can point the recorder at another file.
    const QString fromEnvironment = qEnvironmentVariable("MURELD_VORBIS_SONAME");
    return fromEnvironment.isEmpty() ? QStringLiteral("libvorbisenc.so.2") : fromEnvironment;
}

void SetVorbisLibraryName(const QString& name) { g_libraryName = name; }

bool LoadVorbisDll()
{
    if (g_tried)
        return g_loaded;
    g_tried = true;
    g_module = ::dlopen(QFile::encodeName(VorbisLibraryName()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!g_module)
        return false;
    if (!bindAll()) {
        FreeVorbisDll();
        g_tried = true;
        return false;
    }
    g_loaded = true;
    return true;
}

bool VorbisDllLoaded() { return g_loaded; }

void FreeVorbisDll()
{
    g_tried = false;
    g_loaded = false;
    g_api = {};
    if (g_module)
        ::dlclose(g_module);
    g_module = nullptr;
}

std::uint32_t vbEncOpen(const VorbisEncoderConfig& config, std::uint32_t reserved, std::uint32_t& samples,
                        std::uint32_t& bufferSize, VorbisHandle& stream)
{
    stream.reset();
    if (!g_loaded)
        return vbNotLoaded;
    if (reserved != 0 || config.field0 != 0 || config.field4 != 0 || config.size != sizeof(VorbisEncoderConfig) ||
        config.field32 != 200)
        return vbInvalidConfig;
    if (config.channels < 1 || config.channels > 2 || config.sampleRate == 0 || !(config.quality >= 0.0f) ||
        config.quality > 1.0f)
        return vbInvalidParameters;
    auto s = VorbisHandle(new VorbisStream);
    s->FChannels = int(config.channels);
    s->FFlushFrames = ogg_int64_t(config.sampleRate) * kFlushMs / 1000;
    g_api.info_init(&s->FInfo);
    s->FInfoInit = true;
    if (g_api.encode_init_vbr(&s->FInfo, long(config.channels), long(config.sampleRate), config.quality) != 0)
        return vbInvalidParameters;
    g_api.comment_init(&s->FComment);
    s->FCommentInit = true;
    if (g_api.analysis_init(&s->FDsp, &s->FInfo) != 0)
        return vbInvalidParameters;
    s->FDspInit = true;
    if (g_api.block_init(&s->FDsp, &s->FBlock) != 0)
        return vbInvalidParameters;
    s->FBlockInit = true;
    if (g_api.stream_init(&s->FOgg, int(QRandomGenerator::global()->bounded(1, 0x7FFFFFFF))) != 0)
        return vbInvalidParameters;
    s->FStreamInit = true;
    samples = kFramesPerWrite * config.channels;
    bufferSize = kInitialBuffer;
    stream = std::move(s);
    return vbSuccessful;
}

std::uint32_t vbEncWrite(const VorbisHandle& stream, std::uint32_t nSamples, const std::int16_t* pcm,
                         std::vector<std::uint8_t>& buffer, std::uint32_t& bytes)
{
    bytes = 0;
    if (!stream || !g_loaded)
        return vbInvalidHandle;
    if (!stream->writeHeaders(buffer, bytes))
        return vbEncodeFailed;
    const int channels = stream->FChannels;
    const int frames = int(nSamples / std::uint32_t(channels));
    if (frames > 0) {
        float** in = g_api.analysis_buffer(&stream->FDsp, frames);
        if (!in)
            return vbEncodeFailed;
        for (int c = 0; c < channels; ++c) {
            float* out = in[c];
            const std::int16_t* p = pcm + c;
            for (int i = 0; i < frames; ++i, p += channels)
                out[i] = float(*p) / 32768.0f;
        }
        if (g_api.analysis_wrote(&stream->FDsp, frames) != 0)
            return vbEncodeFailed;
        stream->FHasAudio = true;
    }
    return stream->drain(buffer, bytes) ? vbSuccessful : vbEncodeFailed;
}

std::uint32_t vbEncClose(VorbisHandle& stream, std::vector<std::uint8_t>& buffer, std::uint32_t& bytes)
{
    bytes = 0;
    if (!stream || !g_loaded)
        return vbInvalidHandle;
    VorbisHandle s = std::move(stream);
    // A stream without audio still gets its headers and an end.
    if (!s->writeHeaders(buffer, bytes))
        return vbEncodeFailed;
    if (!s->FHasAudio) {
        s->endWithoutAudio(buffer, bytes);
        return vbSuccessful;
    }
    if (g_api.analysis_wrote(&s->FDsp, 0) != 0 || !s->drain(buffer, bytes))
        return vbEncodeFailed;
    ogg_page page;
    while (g_api.stream_flush(&s->FOgg, &page) != 0)
        s->appendPage(page, buffer, bytes);
    return vbSuccessful;
}

} // namespace recorder

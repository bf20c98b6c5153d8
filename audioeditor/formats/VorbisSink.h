#pragma once
// OGG Vorbis through libvorbisenc: managed bit rates or VBR quality, as the format says.
#include "audioeditor/formats/EncoderSink.h"
#include "audioeditor/formats/SaveFormat.h"

#include <vorbis/codec.h>

namespace audioeditor {

class VorbisSink final : public EncoderSink {
public:
    // Raises when the encoder refuses the format's settings.
    explicit VorbisSink(const SaveFormat& format);
    ~VorbisSink() override;

    void begin(QIODevice& out) override;
    void write(const float* frames, std::size_t count) override;
    void finish() override;

private:
    void putPage(const ogg_page& page);
    void drain();

    vorbis_info FInfo{};
    vorbis_comment FComment{};
    vorbis_dsp_state FDsp{};
    vorbis_block FBlock{};
    ogg_stream_state FStream{};
    bool FReady = false;
    QIODevice* FOut = nullptr;
};

} // namespace audioeditor

#pragma once
// MP3 through LAME; with a VBR header, the frame LAME left room for at the start is filled in
// at the end.
#include "audioeditor/formats/EncoderSink.h"
#include "audioeditor/formats/SaveFormat.h"

#include <lame/lame.h>

#include <memory>

namespace audioeditor {

class LameSink final : public EncoderSink {
public:
    // Raises when LAME refuses the settings.
    explicit LameSink(const IAudioEditor2LameEnc& settings);

    void begin(QIODevice& out) override;
    void write(const float* frames, std::size_t count) override;
    void finish() override;

private:
    void encoded(int n);

    std::unique_ptr<lame_global_flags, decltype(&lame_close)> FFlags;
    bool FVbrHeader = false;
    QIODevice* FOut = nullptr;
    std::int64_t FStart = 0;
    std::vector<unsigned char> FBytes;
};

} // namespace audioeditor

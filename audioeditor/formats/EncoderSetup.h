#pragma once
// Encoder configurations shared by the format calls (which try them) and the writers
// (which use them), so that a format that was accepted also opens.
#include "platform/audio/av/AudioEncoder.h"
#include "audioeditor/formats/SaveFormat.h"

#include <lame/lame.h>
#include <vorbis/codec.h>

namespace audioeditor::setup {

// Applies the MP3 settings; false when LAME refuses them.
bool configureLame(lame_global_flags* flags, const IAudioEditor2LameEnc& settings);
// Managed bit rates (kbps, 0 none) or, for quality > 0, VBR quality; vi is initialised.
bool configureVorbis(vorbis_info* vi, const SaveFormat& format);
bool vorbisManagedAccepted(std::int32_t rate, std::int32_t channels, std::int32_t nominal, std::int32_t minimum,
                           std::int32_t maximum);

audio::av::EncoderSettings mp2Encoder(std::int32_t rate, std::int32_t kbps, std::int32_t mode);
audio::av::EncoderSettings g726Encoder(std::int32_t rate, std::int32_t bits);
audio::av::EncoderSettings rawAdpcmEncoder(std::int32_t codec, std::int32_t rate, std::int32_t channels);

} // namespace audioeditor::setup

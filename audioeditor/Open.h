#pragma once
// Reading a file into blocks: by content first (RIFF, FORM, .snd, ID3 or MPEG sync, OggS, ASF,
// Musepack, FLAC), then by extension (headerless .raw, .pcm, .gsm, .vox through the import
// settings). A 16-bit PCM WAV is read in place; everything else is decoded into spill files.
#include "audioeditor/Document.h"
#include "audioeditor/MarkerList.h"
#include "audioeditor/OutputFormat.h"

namespace audioeditor {

struct OpenedAudio {
    int rate = 0;
    int channels = 0;
    std::vector<std::vector<BlockPtr>> blocks;  // per channel
    std::vector<Marker> markers;                 // a WAV's cue points and regions
    int bits = 16;                               // the PCM width that keeps its samples (16 for coded audio)
    QString description;                         // what the file holds: codec, rate, sample type, channels
    QString partly;                              // a file that decoded only in part: how much was read
    int decoders = 0;                            // decoders whose samples it holds: 1 read in order, more in parallel spans
    std::int64_t frames() const;
};

// Raises gui::Exception with a text for the user; JobCancelled when cancelled.
OpenedAudio openAudio(const QString& path, SpillArea& area, const OutputFormat& format, JobContext& job);

namespace testhooks {
// Cuts a decoded file into this many spans, whatever the cores (0: one span per core).
void setOpenSpans(int spans);
} // namespace testhooks

} // namespace audioeditor

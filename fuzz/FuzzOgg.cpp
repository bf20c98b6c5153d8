// Ogg Vorbis reader under both profiles, and the comment packet it would write.
#include "audiotags/OggVorbis.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::inputFile(data, size);
    for (const audiotags::TReaderProfile profile : {audiotags::rpEditor, audiotags::rpRecorder}) {
        audiotags::TOggVorbis o(profile);
        if (!o.LoadStreamFile(path))
            continue;
        volatile double sink = o.Duration() + o.BitRate();
        (void)sink;
        (void)o.IsValidStream();
        (void)o.BuildCommentPacket();
    }
    return 0;
}

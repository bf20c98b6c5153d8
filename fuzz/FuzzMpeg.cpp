// MPEG stream reader with its ID3v1/Lyrics3 and ID3v2 tags, under both profiles.
#include "audiotags/MPEGaudio.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::inputFile(data, size);
    for (const audiotags::TReaderProfile profile : {audiotags::rpEditor, audiotags::rpRecorder}) {
        audiotags::TMPEGaudio m(profile);
        if (!m.LoadStreamFile(path))
            continue;
        volatile double sink = m.Duration() + m.BitRate() + m.SampleRate() + double(m.FrameCount()) + m.EncoderID();
        (void)sink;
        (void)m.EncoderName();
        (void)m.ChannelModeName();
        (void)m.IsValidStream();
        (void)m.ID3v1().TotalTagSize();
        (void)m.ID3v1().BuildTrailer(true);
        (void)m.ID3v2().BuildTag(0);
    }
    return 0;
}

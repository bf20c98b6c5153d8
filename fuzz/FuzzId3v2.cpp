// ID3v2 reader (every version, flag and encoding path) and the ID3v2.3 tag it would write.
#include "audiotags/ID3v2.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzing::inputFile(data, size);
    audiotags::TID3v2 tag;
    if (tag.LoadTagFile(path))
        (void)tag.BuildTag(4096);
    audiotags::TID3v2 recorder(audiotags::rpRecorder);
    recorder.LoadTagFile(path);
    return 0;
}

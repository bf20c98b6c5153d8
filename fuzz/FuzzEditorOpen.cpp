// The editor's open road: sniffing, the WAV chunk walk and in-place reading, the WAV marker
// reader (cue and adtl chunks), decoding and the headerless reader. The first byte picks the
// extension a name would have.
#include "fuzz/FuzzFile.h"
#include "audioeditor/Open.h"

#include <QFile>

namespace {

struct NoJob : audioeditor::JobContext {
    void progress(std::int64_t, std::int64_t) override {}
    bool cancelled() const override { return false; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const extensions[] = {".wav", ".raw", ".gsm", ".vox", ".mp3"};
    const QString base = fuzzing::inputFile(data, size);
    const QString path = base + QString::fromLatin1(extensions[size > 0 ? data[0] % 5 : 0]);
    QFile::remove(path);
    QFile::rename(base, path);
    static audioeditor::SpillArea area(QDir::tempPath());
    static const auto format = audioeditor::makeFileFormat();
    NoJob job;
    try {
        const audioeditor::OpenedAudio a = audioeditor::openAudio(path, area, *format, job);
        std::vector<float> buf(4096);
        for (const auto& channel : a.blocks)
            for (const auto& b : channel)
                b->read(0, std::min<std::int64_t>(b->frames(), 4096), buf.data());
        // Markers handed on lie inside the audio, whatever the chunks claimed.
        for (const audioeditor::Marker& m : a.markers)
            if (m.position < 0 || m.length < 0 || m.position + m.length > a.frames())
                __builtin_trap();
    } catch (const gui::Exception&) {
    }
    QFile::remove(path);
    return 0;
}

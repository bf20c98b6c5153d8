#pragma once
// The samples of an opened 16-bit PCM WAV, read where they are. The file is held under a read
// lease; before another program may write it, the data is copied to the temporary folder and
// reading goes on from the copy, so the document never changes with its file. Where no lease
// can be had, the copy is made at once.
#include "audioeditor/SampleStorage.h"

#include <QString>

namespace audioeditor {

class WavFile : public Storage, public std::enable_shared_from_this<WavFile> {
public:
    struct Layout {
        std::int64_t dataOffset = 0;
        std::int64_t frames = 0;
        int channels = 0;
    };
    // Raises gui::Exception when the file cannot be opened or copied. A copy counts as the
    // area's spill data while it lives.
    static std::shared_ptr<WavFile> open(const QString& path, Layout layout, const SpillArea& area);
    ~WavFile() override;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;

    void read(int plane, std::int64_t offset, std::int64_t count, float* out) const override;
    // count interleaved frames from frame.
    void readFrames(std::int64_t frame, std::int64_t count, std::int16_t* out) const;
    const Layout& layout() const { return FLayout; }
    // Still reading the user's file (under the lease).
    bool inPlace() const;
    // Copies the data out and gives the lease back; raises when the copy fails.
    void detach();

private:
    WavFile(int fd, Layout layout, const SpillArea& area);
    std::int64_t bytes() const { return FLayout.frames * FLayout.channels * 2; }
    mutable std::shared_mutex FMutex;
    int FFd;
    std::int64_t FBase;  // where frame 0 is in FFd
    std::uint64_t FId;   // tells this file's windows in a thread's read cache from others'
    bool FInPlace = true;
    Layout FLayout;
    QString FSpillFolder;
    std::shared_ptr<std::atomic<std::int64_t>> FSpillInUse;
};

} // namespace audioeditor

#pragma once
// Where a block's samples are: a run of floats in a spill file, frames of the opened 16-bit WAV,
// or nothing (silence).
#include "platform/audioeditor/Document.h"

#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace audioeditor {

class Storage {
public:
    virtual ~Storage() = default;
    // count samples of plane from offset; raises gui::Exception when the disk fails.
    virtual void read(int plane, std::int64_t offset, std::int64_t count, float* out) const = 0;
};

class SilenceStorage : public Storage {
public:
    void read(int, std::int64_t, std::int64_t count, float* out) const override;
    static std::shared_ptr<Storage> instance();
};

// One unlinked file in the temporary folder; space is handed out by appending and given back
// by punching holes.
class SpillFile {
public:
    static std::shared_ptr<SpillFile> create(const QString& folder, QString* error);
    ~SpillFile();
    int fd() const { return FFd; }
    // Reserves bytes in a range given back earlier, else at the end; returns their offset.
    std::int64_t reserve(std::int64_t bytes);
    // Punches the range out and keeps it for reuse.
    void release(std::int64_t offset, std::int64_t bytes);

private:
    explicit SpillFile(int fd) : FFd(fd) {}
    int FFd;
    std::mutex FMutex;
    std::int64_t FEnd = 0;
    std::map<std::int64_t, std::int64_t> FFree;  // offset -> length
};

// A run of floats written once into a spill file; its space is punched out when the last block
// over it goes.
class SpillRun : public Storage {
public:
    SpillRun(std::shared_ptr<SpillFile> file, std::int64_t offset, std::int64_t frames,
             std::shared_ptr<std::atomic<std::int64_t>> inUse);
    ~SpillRun() override;
    void read(int plane, std::int64_t offset, std::int64_t count, float* out) const override;

private:
    std::shared_ptr<SpillFile> FFile;
    std::int64_t FOffset;
    std::int64_t FFrames;
    std::shared_ptr<std::atomic<std::int64_t>> FInUse;
};

struct SpillArea::Private {
    QString folder;
    std::mutex mutex;
    std::shared_ptr<SpillFile> file;  // made on first use
    std::shared_ptr<std::atomic<std::int64_t>> inUse = std::make_shared<std::atomic<std::int64_t>>(0);
    // Gives back space (the oldest undo step) when the disk is full; false when nothing is left.
    std::function<bool()> reclaim;
    // Writes frames as a new run; raises gui::Exception when the disk stays full.
    std::shared_ptr<SpillRun> write(const float* samples, std::int64_t frames);
};

} // namespace audioeditor

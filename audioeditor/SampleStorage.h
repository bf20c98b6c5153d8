#pragma once
// Where a block's samples are: a run of floats in a spill file, frames of the opened 16-bit WAV,
// or nothing (silence).
#include "audioeditor/Document.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>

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

// Unlinked files in the temporary folder, one per writing thread (up to one per core): buffered
// writes into one file take its inode lock in turn, so threads filling a document at once would
// queue there. The files share one range of offsets, each sparse where the others hold data:
// space is handed out by appending and given back by punching holes, as if they were one file.
// Thread: every call is thread-safe. Holes are punched by the releaser thread (started on the
// first release, joined by the destructor), so whoever drops an undo step does not wait for the
// disk, and the runs a dropped edit gives back together are punched as one range. A range is
// handed out again only after it has been punched.
class SpillFile {
public:
    static std::shared_ptr<SpillFile> create(const QString& folder, QString* error);
    ~SpillFile();
    // A file no other thread writes into meanwhile (while there are no more writers than files),
    // made on first use; raises gui::Exception when it cannot be made. Given back by the lease.
    class Lease {
    public:
        Lease(SpillFile& file, std::size_t slot) : FFile(file), FSlot(slot) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        int fd() const { return FFile.FFds[FSlot]; }

    private:
        SpillFile& FFile;
        std::size_t FSlot;
    };
    Lease lease();
    // Reserves bytes in a range given back earlier, else at the end; returns their offset.
    std::int64_t reserve(std::int64_t bytes);
    // Gives back the range written into fd: punched out soon after, then kept for reuse.
    void release(int fd, std::int64_t offset, std::int64_t bytes);
    // Returns once every range given back so far is punched out (the disk space is free).
    void settle();
    // Between hold and unhold (counted), ranges given back are kept for one batch.
    void hold();
    void unhold();

private:
    struct Released {
        std::int64_t offset;
        std::int64_t bytes;
        int fd;
    };
    SpillFile(QString folder, int fd);
    void releaser();
    void keepFree(std::int64_t offset, std::int64_t bytes);  // FMutex held
    const QString FFolder;
    std::mutex FMutex;
    std::vector<int> FFds;  // -1 until made; an element is set once, under FMutex
    std::vector<bool> FBusy;
    std::int64_t FEnd = 0;
    std::map<std::int64_t, std::int64_t> FFree;  // offset -> length
    std::vector<Released> FToPunch;
    bool FPunching = false;
    bool FStop = false;
    int FHolds = 0;
    std::condition_variable FWake;
    std::condition_variable FSettled;
    std::thread FReleaser;
};

// A run of samples written once into a spill file; its space is given back when the last block
// over it goes. Samples that are all on the 16-bit grid are kept as 16-bit integers, half the
// size, and read back as the very same floats.
class SpillRun : public Storage {
public:
    SpillRun(std::shared_ptr<SpillFile> file, int fd, std::int64_t offset, std::int64_t frames, int sampleBytes,
             std::shared_ptr<std::atomic<std::int64_t>> inUse);
    ~SpillRun() override;
    void read(int plane, std::int64_t offset, std::int64_t count, float* out) const override;

private:
    std::int64_t bytes() const { return FFrames * FSampleBytes; }
    std::shared_ptr<SpillFile> FFile;
    int FFd;
    std::int64_t FOffset;
    std::int64_t FFrames;
    int FSampleBytes;  // 4: float, 2: 16-bit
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

#include "platform/gui/core/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace gui {
namespace {
std::atomic<std::int64_t> g_failAfter{-1};

QString resolvedTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
// Closes descriptors on a thread of its own, started on first use; the process's end waits for
// what it still holds (the kernel would free those files at the exit all the same).
class Releaser {
public:
    static Releaser& instance()
    {
        static Releaser releaser;
        return releaser;
    }
    // False when no thread could be started: the caller closes fd itself.
    bool release(int fd)
    {
        std::lock_guard lock(FMutex);
        if (!FThread.joinable()) {
            try {
                FThread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        FHeld.push_back(fd);
        FWake.notify_one();
        return true;
    }
    ~Releaser()
    {
        {
            std::lock_guard lock(FMutex);
            FStop = true;
            FWake.notify_one();
        }
        if (FThread.joinable())
            FThread.join();
    }

private:
    Releaser() = default;
    void run()
    {
        std::unique_lock lock(FMutex);
        for (;;) {
            FWake.wait(lock, [this] { return FStop || !FHeld.empty(); });
            if (FHeld.empty())
                return;
            const std::vector<int> held = std::exchange(FHeld, {});
            lock.unlock();
            for (const int fd : held)
                ::close(fd);
            lock.lock();
        }
    }
    std::mutex FMutex;
    std::condition_variable FWake;
    std::vector<int> FHeld;
    bool FStop = false;
    std::thread FThread;
};

// The file a rename is about to replace, held open across it. Whoever drops the last reference to
// a replaced file pays for freeing its blocks and cached pages, a good part of a second for a file
// of hundreds of megabytes: held here, that falls to the releaser's thread once the rename is
// done, and not to the save.
class ReplacedFile {
public:
    explicit ReplacedFile(const QString& path)
    {
        // O_PATH: no read permission needed, and a FIFO put in the file's place cannot block.
        FFd = ::open(QFile::encodeName(path).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        // Small files free in no time, and one with other names is not freed by the rename.
        constexpr blkcnt_t kLarge = (8 << 20) / 512;
        if (FFd >= 0 && (::fstat(FFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_blocks < kLarge)) {
            ::close(FFd);
            FFd = -1;
        }
    }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;
    ~ReplacedFile()
    {
        if (FFd >= 0 && !Releaser::instance().release(FFd))
            ::close(FFd);
    }

private:
    int FFd = -1;
};

} // namespace

bool writeAll(QIODevice& out, const char* data, std::int64_t size)
{
    std::int64_t done = 0;
    while (done < size) {
        std::int64_t chunk = size - done;
        const std::int64_t limit = g_failAfter.load();
        if (limit >= 0) {
            const std::int64_t left = limit - out.pos();
            if (left <= 0)
                return false;
            chunk = std::min(chunk, left);
        }
        const qint64 n = out.write(data + done, chunk);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool writeAllAt(int fd, const char* data, std::int64_t size, std::int64_t offset)
{
    std::int64_t done = 0;
    while (done < size) {
        std::int64_t chunk = size - done;
        const std::int64_t limit = g_failAfter.load();
        if (limit >= 0) {
            const std::int64_t left = limit - (offset + done);
            if (left <= 0) {
                errno = ENOSPC;
                return false;
            }
            chunk = std::min(chunk, left);
        }
        const ssize_t n = ::pwrite(fd, data + done, std::size_t(chunk), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

struct WriteBehind::State {
    // Write-back is started for each megabyte or so as it comes in, which keeps the disk busy;
    // every 16 MB, what went to the disk is flushed from its cache too (only fdatasync does that),
    // or else the fsync at the end waits for the cache to take the whole file.
    static constexpr std::int64_t kStep = 1 << 20;
    static constexpr std::int64_t kFlushStep = 16 << 20;
    // The page the frontier lies in may still take bytes of the next piece: started later.
    static std::int64_t wholePages(std::int64_t end) { return end & ~std::int64_t(4095); }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stage != Writing || wholePages(frontier) - started >= kStep; });
            if (stage == Abandoned)
                return;
            // Once all is written, the last page is whole too.
            const std::int64_t to = stage == Finishing ? frontier : wholePages(frontier);
            if (to > started) {
                const std::int64_t from = std::exchange(started, to);
                const bool flush = to - flushed >= kFlushStep;
                if (flush)
                    flushed = to;
                lock.unlock();
                // Starting write-back reports nothing of the file's; where it cannot be
                // started, the fsync does it all. A flush's failure is the file's.
                if (::sync_file_range(fd, from, to - from, SYNC_FILE_RANGE_WRITE) != 0)
                    return;
                const int why = flush && ::fdatasync(fd) != 0 ? errno : 0;
                lock.lock();
                if (why != 0) {
                    error = why;
                    return;
                }
            } else if (stage == Finishing) {
                return;
            }
        }
    }

    int fd = -1;
    std::mutex mutex;
    std::condition_variable wake;
    std::map<std::int64_t, std::int64_t> ahead;  // written past the frontier: start to end
    std::int64_t frontier = 0;                   // all before it is written
    std::int64_t started = 0;                    // write-back started up to here
    std::int64_t flushed = 0;                    // flushed from the disk's cache up to here
    int error = 0;
    enum { Writing, Finishing, Abandoned } stage = Writing;
    std::thread thread;

    int stop(decltype(stage) how)
    {
        {
            std::lock_guard lock(mutex);
            if (stage == Writing)
                stage = how;
            wake.notify_one();
        }
        if (thread.joinable())
            thread.join();
        return error;
    }
};

WriteBehind::WriteBehind(int fd, std::int64_t from) : FState(std::make_unique<State>())
{
    FState->fd = fd;
    FState->frontier = from;
    try {
        FState->thread = std::thread([state = FState.get()] { state->run(); });
    } catch (const std::system_error&) {
        // No thread: the fsync writes it all.
    }
}

// A save that failed or was cancelled: its file is dropped, nothing more of it need go out.
WriteBehind::~WriteBehind() { FState->stop(State::Abandoned); }

int WriteBehind::finish() { return FState->stop(State::Finishing); }

void WriteBehind::written(std::int64_t offset, std::int64_t size)
{
    State& s = *FState;
    std::lock_guard lock(s.mutex);
    s.ahead.emplace(offset, offset + size);
    const std::int64_t before = s.frontier;
    for (auto next = s.ahead.begin(); next != s.ahead.end() && next->first <= s.frontier; next = s.ahead.erase(next))
        s.frontier = std::max(s.frontier, next->second);
    if (s.frontier != before)
        s.wake.notify_one();
}

QString diskFullText(const QIODevice& out)
{
    const auto* file = qobject_cast<const QFileDevice*>(&out);
    if (!file)
        return {};
    // QSaveFile's name is the target's; the temporary file lies beside it.
    const QString folder = QFileInfo(file->fileName()).absolutePath();
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return {};
    const std::uint64_t blocks = ::geteuid() == 0 ? fs.f_bfree : fs.f_bavail;
    // A write that failed with less than this left was refused for the room.
    constexpr std::uint64_t kNearlyFull = 1 << 20;
    if (blocks * fs.f_frsize >= kNearlyFull)
        return {};
    return QStringLiteral("%1: the disk holding %2 is full").arg(QString::fromLocal8Bit(std::strerror(ENOSPC)), folder);
}

QString writeFailure(const QIODevice& out)
{
    if (const QString full = diskFullText(out); !full.isEmpty())
        return full;
    const QString why = out.errorString();
    return why.isEmpty() || why == QLatin1String("Unknown error") ? QStringLiteral("write error") : why;
}

bool writeAll(QIODevice& out, const QByteArray& bytes)
{
    return writeAll(out, bytes.constData(), bytes.size());
}

Result<void> rewriteFileAtomically(const QString& path, const Producer& produce)
{
    const QString target = resolvedTarget(path);
    const QFileInfo info(target);
    const bool existed = info.exists();
    struct stat st {};
    const bool haveStat = existed && ::stat(QFile::encodeName(target).constData(), &st) == 0;

    QSaveFile file(target);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot create ") + target + QStringLiteral(": ") + file.errorString());
    const QString error = produce(file);
    if (!error.isEmpty()) {
        file.cancelWriting();
        return fail(error);
    }
    if (!file.flush()) {
        const QString why = writeFailure(file);
        file.cancelWriting();
        return fail(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + why);
    }
    // QSaveFile keeps the mode of an existing file; make sure its data reaches the disk first.
    if (haveStat)
        ::fchmod(file.handle(), st.st_mode & 07777);
    const bool synced = ::fsync(file.handle()) == 0;
    const QString why = synced ? QString() : writeFailure(file);
    if (!synced) {
        file.cancelWriting();
        return fail(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + why);
    }
    const ReplacedFile replaced(target);
    if (!file.commit())
        return fail(QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + file.errorString());
    syncFolder(info.absolutePath());
    return {};
}

Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    return rewriteFileAtomically(path, [&](QIODevice& out) -> QString {
        if (!writeAll(out, bytes))
            return QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + out.errorString();
        return {};
    });
}

Result<int> openRegularFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    auto notAFile = [](mode_t mode) -> QString {
        const char* what = S_ISDIR(mode)    ? "a folder"
                           : S_ISFIFO(mode) ? "a named pipe (FIFO)"
                           : S_ISCHR(mode)  ? "a character device"
                           : S_ISBLK(mode)  ? "a block device"
                           : S_ISSOCK(mode) ? "a socket"
                                            : "something other than a file";
        return QStringLiteral("it is %1, not a file").arg(QLatin1String(what));
    };
    struct stat st {};
    // A socket cannot be opened at all: say what it is rather than why the open failed.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return fail(notAFile(st.st_mode));
    // Non-blocking, so a path swapped for a FIFO after the look cannot hold the open.
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString reason = S_ISREG(st.st_mode) ? QString::fromLocal8Bit(std::strerror(errno)) : notAFile(st.st_mode);
        ::close(fd);
        return fail(reason);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openRegularFile(QFile& file, const QString& path, QString* error)
{
    const Result<int> fd = openRegularFile(path);
    if (fd && file.open(fd.value(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    if (fd)
        ::close(fd.value());
    if (error)
        *error = fd ? file.errorString() : fd.error();
    return false;
}

Result<QByteArray> readFileRange(const QString& path, std::int64_t offset, std::int64_t maxBytes)
{
    QFile f;
    QString error;
    if (!openRegularFile(f, path, &error))
        return fail(QStringLiteral("Cannot open ") + path + QStringLiteral(": ") + error);
    if (offset < 0 || maxBytes < 0)
        return fail(QStringLiteral("bad range"));
    if (offset >= f.size())
        return QByteArray();
    if (!f.seek(offset))
        return fail(QStringLiteral("Cannot seek in ") + path);
    const std::int64_t n = std::min<std::int64_t>(maxBytes, f.size() - offset);
    QByteArray bytes = f.read(n);
    if (bytes.size() != n)
        return fail(QStringLiteral("Cannot read ") + path);
    return bytes;
}

namespace testhooks {
void failWritesAfter(std::int64_t bytes) { g_failAfter.store(bytes); }
} // namespace testhooks

} // namespace gui

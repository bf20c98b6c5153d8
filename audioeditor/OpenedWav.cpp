#include "audioeditor/OpenedWav.h"

#include "platform/gui/core/FileIO.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <thread>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLease, "tarnix.audioeditor")

namespace audioeditor {

namespace {

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

int leaseSignal() { return SIGRTMIN + 5; }

int g_pipe[2] = {-1, -1};

void onLeaseBreak(int, siginfo_t* info, void*)
{
    const int saved = errno;
    const int fd = info->si_fd;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &fd, sizeof fd);
    errno = saved;
}

// The lease keeper: a thread that copies a file's data out when another program wants to
// write it, then gives the lease back. It sleeps on a pipe that the signal handler fills.
class LeaseKeeper {
public:
    static LeaseKeeper& instance()
    {
        static LeaseKeeper k;
        return k;
    }
    bool ready() const { return FReady; }
    void add(int fd, std::weak_ptr<WavFile> file)
    {
        std::lock_guard lock(FMutex);
        FFiles[fd] = std::move(file);
    }
    void remove(int fd)
    {
        std::lock_guard lock(FMutex);
        FFiles.erase(fd);
    }
    ~LeaseKeeper()
    {
        if (!FReady)
            return;
        const int stop = -1;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &stop, sizeof stop);
        FThread.join();
    }

private:
    LeaseKeeper()
    {
        if (::pipe2(g_pipe, O_CLOEXEC) != 0)
            return;
        struct sigaction action {};
        action.sa_sigaction = onLeaseBreak;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (::sigaction(leaseSignal(), &action, nullptr) != 0)
            return;
        FThread = std::thread([this] { run(); });
        FReady = true;
    }
    void run()
    {
        for (;;) {
            int fd = -1;
            const ssize_t n = ::read(g_pipe[0], &fd, sizeof fd);
            if (n < 0 && errno == EINTR)
                continue;
            if (n != sizeof fd || fd < 0)
                return;
            std::shared_ptr<WavFile> file;
            {
                std::lock_guard lock(FMutex);
                const auto it = FFiles.find(fd);
                if (it != FFiles.end())
                    file = it->second.lock();
            }
            if (!file)
                continue;
            try {
                file->detach();
            } catch (const std::exception& e) {
                qCWarning(lcLease) << "cannot keep the document apart from its file:" << e.what();
            }
        }
    }
    bool FReady = false;
    std::mutex FMutex;
    std::map<int, std::weak_ptr<WavFile>> FFiles;
    std::thread FThread;
};

int tempFile(const QString& folder)
{
    const QByteArray dir = QFile::encodeName(folder);
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        QByteArray name = dir + "/tarnix-copy-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    return fd;
}

// Copies bytes from (in, offset) to the start of out.
bool copyRange(int in, std::int64_t offset, std::int64_t bytes, int out)
{
    loff_t from = offset;
    loff_t to = 0;
    while (bytes > 0) {
        const ssize_t n = ::copy_file_range(in, &from, out, &to, std::size_t(bytes), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            // Plain reads and writes.
            std::vector<char> buf(1 << 20);
            while (bytes > 0) {
                const ssize_t r = ::pread(in, buf.data(), std::size_t(std::min<std::int64_t>(bytes, 1 << 20)), from);
                if (r <= 0)
                    return false;
                if (::pwrite(out, buf.data(), std::size_t(r), to) != r)
                    return false;
                from += r;
                to += r;
                bytes -= r;
            }
            return true;
        }
        if (n <= 0)
            return false;
        bytes -= n;
    }
    return true;
}

} // namespace

namespace {

// The last windows of interleaved frames a thread read: the channels of one range are read one
// after another, and each window then comes from the file once, not once per channel.
constexpr std::int64_t kWindowFrames = 65536;
struct Window {
    std::uint64_t file = 0;
    std::int64_t index = -1;
    std::int64_t frames = 0;
    std::vector<std::int16_t> data;
};
struct WindowCache {
    std::array<Window, 4> windows;
    std::size_t next = 0;
};
thread_local WindowCache t_cache;
std::atomic<std::uint64_t> g_nextFileId{1};

} // namespace

WavFile::WavFile(int fd, Layout layout, const SpillArea& area)
    : FFd(fd), FBase(layout.dataOffset), FId(g_nextFileId++), FLayout(layout), FSpillFolder(area.folder()),
      FSpillInUse(area.d->inUse)
{
}

std::shared_ptr<WavFile> WavFile::open(const QString& path, Layout layout, const SpillArea& area)
{
    const gui::Result<int> opened = gui::openRegularFile(path);
    if (!opened)
        throw gui::Exception(QStringLiteral("Cannot open %1: %2").arg(path, opened.error()));
    const int fd = opened.value();
    std::shared_ptr<WavFile> file(new WavFile(fd, layout, area));
    LeaseKeeper& keeper = LeaseKeeper::instance();
    bool leased = false;
    if (keeper.ready()) {
        keeper.add(fd, file);
        // The lease names the thread that took it as the one to tell; jobs end, so name the process.
        const f_owner_ex owner{F_OWNER_PID, ::getpid()};
        leased = ::fcntl(fd, F_SETSIG, leaseSignal()) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0 &&
                 ::fcntl(fd, F_SETOWN_EX, &owner) == 0;
        if (!leased) {
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            keeper.remove(fd);
        }
    }
    if (!leased)
        file->detach();
    return file;
}

WavFile::~WavFile()
{
    if (FInPlace) {
        LeaseKeeper::instance().remove(FFd);
        ::fcntl(FFd, F_SETLEASE, F_UNLCK);
    } else {
        *FSpillInUse -= bytes();
    }
    ::close(FFd);
}

bool WavFile::inPlace() const
{
    std::shared_lock lock(FMutex);
    return FInPlace;
}

void WavFile::detach()
{
    std::unique_lock lock(FMutex);
    if (!FInPlace)
        return;
    const int copy = tempFile(FSpillFolder);
    if (copy < 0)
        throw gui::Exception(QStringLiteral("Cannot create a temporary file in %1: %2").arg(FSpillFolder, errnoText()));
    if (!copyRange(FFd, FBase, bytes(), copy)) {
        const QString why = errnoText();
        ::close(copy);
        throw gui::Exception(QStringLiteral("Cannot copy the audio data to %1: %2").arg(FSpillFolder, why));
    }
    *FSpillInUse += bytes();  // counted before the other program may go on
    LeaseKeeper::instance().remove(FFd);
    ::fcntl(FFd, F_SETLEASE, F_UNLCK);
    ::close(FFd);
    FFd = copy;
    FBase = 0;
    FInPlace = false;
}

void WavFile::readFrames(std::int64_t frame, std::int64_t count, std::int16_t* out) const
{
    std::shared_lock lock(FMutex);
    const int ch = FLayout.channels;
    auto* dst = reinterpret_cast<char*>(out);
    std::int64_t want = count * ch * 2;
    std::int64_t at = FBase + frame * ch * 2;
    while (want > 0) {
        const ssize_t n = ::pread(FFd, dst, std::size_t(want), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw gui::Exception(QStringLiteral("Cannot read the audio data: %1")
                                     .arg(n == 0 ? QStringLiteral("the file is shorter than its header says") : errnoText()));
        dst += n;
        at += n;
        want -= n;
    }
}

void WavFile::read(int plane, std::int64_t offset, std::int64_t count, float* out) const
{
    const int ch = FLayout.channels;
    if (offset < 0 || count < 0 || offset + count > FLayout.frames)
        throw gui::Exception(QStringLiteral("Read outside the audio data"));
    while (count > 0) {
        const std::int64_t index = offset / kWindowFrames;
        const Window* w = nullptr;
        for (const Window& c : t_cache.windows)
            if (c.file == FId && c.index == index)
                w = &c;
        if (!w) {
            Window& slot = t_cache.windows[t_cache.next++ % t_cache.windows.size()];
            slot.file = 0;  // not valid until read whole
            slot.frames = std::min(kWindowFrames, FLayout.frames - index * kWindowFrames);
            slot.data.resize(std::size_t(slot.frames * ch));
            readFrames(index * kWindowFrames, slot.frames, slot.data.data());
            slot.file = FId;
            slot.index = index;
            w = &slot;
        }
        const std::int64_t within = offset - index * kWindowFrames;
        const std::int64_t n = std::min(count, w->frames - within);
        const std::int16_t* src = w->data.data() + within * ch + plane;
        for (std::int64_t i = 0; i < n; ++i)
            out[i] = float(qFromLittleEndian(src[i * ch])) * (1.0f / 32768.0f);
        out += n;
        offset += n;
        count -= n;
    }
}

} // namespace audioeditor

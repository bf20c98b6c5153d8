#include "audioeditor/formats/PlacedSink.h"

#include "audioeditor/AudioSource.h"
#include "audioeditor/Parallel.h"
#include "audioeditor/formats/EncoderSink.h"
#include "platform/gui/core/FileIO.h"

#include <QFileDevice>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace audioeditor {

namespace {

// About a megabyte of 16-bit stereo: pieces enough to share out over the cores, and writes
// large enough to cost little each.
constexpr std::int64_t kPieceFrames = 1 << 18;

// Where each piece's dither starts: the dither values the pieces before it take. A piece tells
// its own count, then waits for the counts of those before it, which were handed out earlier
// and are being read.
class DitherLedger {
public:
    explicit DitherLedger(std::size_t pieces) : FTaken(pieces), FKnown(pieces, false), FBefore(pieces) {}

    // The values taken before piece i; nullopt once a piece failed (the save is over).
    std::optional<std::uint64_t> settle(std::size_t i, std::uint64_t taken)
    {
        std::unique_lock lock(FMutex);
        FTaken[i] = taken;
        FKnown[i] = true;
        while (FSettled < FKnown.size() && FKnown[FSettled]) {
            FBefore[FSettled] = FSum;
            FSum += FTaken[FSettled++];
        }
        FChanged.notify_all();
        FChanged.wait(lock, [&] { return FSettled > i || FAbandoned; });
        return FSettled > i ? std::optional(FBefore[i]) : std::nullopt;
    }
    // A piece failed: nobody waits for its count.
    void abandon()
    {
        std::lock_guard lock(FMutex);
        FAbandoned = true;
        FChanged.notify_all();
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<std::uint64_t> FTaken;
    std::vector<bool> FKnown;
    std::vector<std::uint64_t> FBefore;
    std::size_t FSettled = 0;
    std::uint64_t FSum = 0;
    bool FAbandoned = false;
};

[[noreturn]] void failWrite(const QFileDevice& out, int error)
{
    const QString why = QString::fromLocal8Bit(std::strerror(error));
    const QString full = gui::diskFullText(out);
    throw gui::Exception(EncoderSink::cannotWrite(full.isEmpty() ? why : full));
}

void writeAt(QFileDevice& out, const char* data, std::int64_t size, std::int64_t offset)
{
    if (!gui::writeAllAt(out.handle(), data, size, offset))
        failWrite(out, errno);
}

} // namespace

void writePlaced(const AudioSource& audio, const PlacedSink& sink, QFileDevice& out, JobContext& job)
{
    const int channels = audio.channels();
    const std::int64_t frames = audio.frames();
    const std::int64_t frameBytes = std::int64_t(channels) * sink.sampleBytes();
    const QByteArray head = sink.head(frames);
    const QByteArray tail = sink.tail(frames);
    if (!out.flush())
        throw gui::Exception(EncoderSink::cannotWrite(gui::writeFailure(out)));
    writeAt(out, head.constData(), head.size(), 0);
    writeAt(out, tail.constData(), tail.size(), head.size() + frames * frameBytes);

    const std::size_t pieces = std::size_t((frames + kPieceFrames - 1) / kPieceFrames);
    DitherLedger ledger(pieces);
    std::mutex writing;
    gui::WriteBehind behind(out.handle(), head.size());
    std::atomic<std::size_t> done{0};
    forEachPiece(pieces, [&] {
        return [&, samples = std::vector<float>(std::size_t(kPieceFrames * channels)),
                bytes = std::vector<char>(std::size_t(kPieceFrames * frameBytes))](std::size_t i) mutable {
            try {
                job.checkCancel();
                const std::int64_t at = std::int64_t(i) * kPieceFrames;
                const std::int64_t n = std::min(kPieceFrames, frames - at);
                const std::size_t count = std::size_t(n * channels);
                audio.readInterleaved(at, n, samples.data());
                const std::optional<std::uint64_t> before = ledger.settle(i, sink.ditherTaken(samples.data(), count));
                if (!before)
                    return;
                sink.encode(samples.data(), count, *before, bytes.data());
                // Buffered writes into one file take its lock in turn, and the kernel spins
                // while it waits; waiting here sleeps, and leaves the core to other pieces.
                const std::int64_t offset = head.size() + at * frameBytes;
                {
                    std::lock_guard lock(writing);
                    writeAt(out, bytes.data(), n * frameBytes, offset);
                }
                behind.written(offset, n * frameBytes);
            } catch (...) {
                ledger.abandon();
                throw;
            }
            job.progress(std::int64_t(++done), std::int64_t(pieces));
        };
    });
    if (const int error = behind.finish())
        failWrite(out, error);
}

} // namespace audioeditor

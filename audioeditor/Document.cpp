#include "audioeditor/Document.h"

#include "audioeditor/SampleStorage.h"
#include "audioeditor/Parallel.h"
#include "platform/gui/core/FileIO.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/falloc.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace audioeditor {

namespace {

// The same answer as a plain loop of std::min and std::max (NaNs ignored after the first
// samples), eight samples a step.
Peak peakOf(const float* p, std::int64_t n)
{
    if (n <= 0)
        return {};
    float lo = p[0];
    float hi = p[0];
    std::int64_t i = 1;
#ifdef __SSE2__
    if (n >= 16) {
        __m128 lo0 = _mm_loadu_ps(p), hi0 = lo0;
        __m128 lo1 = _mm_loadu_ps(p + 4), hi1 = lo1;
        for (i = 8; i + 8 <= n; i += 8) {
            const __m128 a = _mm_loadu_ps(p + i);
            const __m128 b = _mm_loadu_ps(p + i + 4);
            lo0 = _mm_min_ps(a, lo0);
            hi0 = _mm_max_ps(a, hi0);
            lo1 = _mm_min_ps(b, lo1);
            hi1 = _mm_max_ps(b, hi1);
        }
        alignas(16) float l[4], h[4];
        _mm_store_ps(l, _mm_min_ps(lo1, lo0));
        _mm_store_ps(h, _mm_max_ps(hi1, hi0));
        lo = std::min({l[0], l[1], l[2], l[3]});
        hi = std::max({h[0], h[1], h[2], h[3]});
    }
#endif
    for (; i < n; ++i) {
        lo = std::min(lo, p[i]);
        hi = std::max(hi, p[i]);
    }
    return {lo, hi};
}

// Writes the samples as 16-bit integers when each one is exactly k / 32768 for a 16-bit k
// (so reading back gives the very same float bits, -0 excluded); false when one is not.
bool onGrid16(const float* p, std::int64_t n, std::int16_t* out)
{
    std::int64_t i = 0;
#ifdef __SSE2__
    const __m128 scale = _mm_set1_ps(32768.0f);
    const __m128 unscale = _mm_set1_ps(1.0f / 32768.0f);
    const __m128 top = _mm_set1_ps(32767.0f);
    const __m128 bottom = _mm_set1_ps(-32768.0f);
    for (; i + 8 <= n; i += 8) {
        const __m128 a = _mm_loadu_ps(p + i);
        const __m128 b = _mm_loadu_ps(p + i + 4);
        const __m128 sa = _mm_mul_ps(a, scale);
        const __m128 sb = _mm_mul_ps(b, scale);
        const __m128i ia = _mm_cvtps_epi32(sa);
        const __m128i ib = _mm_cvtps_epi32(sb);
        // Bit-equal after the round trip, and inside the 16-bit range.
        const __m128i backA = _mm_castps_si128(_mm_mul_ps(_mm_cvtepi32_ps(ia), unscale));
        const __m128i backB = _mm_castps_si128(_mm_mul_ps(_mm_cvtepi32_ps(ib), unscale));
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi32(backA, _mm_castps_si128(a)),
                                           _mm_cmpeq_epi32(backB, _mm_castps_si128(b)));
        const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmple_ps(sa, top), _mm_cmpge_ps(sa, bottom)),
                                         _mm_and_ps(_mm_cmple_ps(sb, top), _mm_cmpge_ps(sb, bottom)));
        if (_mm_movemask_epi8(_mm_and_si128(same, _mm_castps_si128(inside))) != 0xFFFF)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(ia, ib));
    }
#endif
    for (; i < n; ++i) {
        const float s = p[i] * 32768.0f;
        if (!(s >= -32768.0f && s <= 32767.0f))
            return false;
        const auto k = std::int16_t(std::lrint(s));
        const float back = float(k) * (1.0f / 32768.0f);
        if (std::memcmp(&back, p + i, sizeof back) != 0)
            return false;
        out[i] = k;
    }
    return true;
}

void fromGrid16(const std::int16_t* in, std::int64_t n, float* out)
{
    for (std::int64_t i = 0; i < n; ++i)
        out[i] = float(in[i]) * (1.0f / 32768.0f);
}

Peak merge(Peak a, Peak b) { return {std::min(a.min, b.min), std::max(a.max, b.max)}; }

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

// ---- storage

void SilenceStorage::read(int, std::int64_t, std::int64_t count, float* out) const
{
    std::fill(out, out + count, 0.0f);
}

std::shared_ptr<Storage> SilenceStorage::instance()
{
    static const std::shared_ptr<Storage> s = std::make_shared<SilenceStorage>();
    return s;
}

namespace {

int makeSpillFd(const QString& folder, QString* error)
{
    const QByteArray dir = QFile::encodeName(folder);
    // Unlinked from the start: nothing is left behind, whatever ends the process.
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        QByteArray name = dir + "/tarnix-spill-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0 && error)
        *error = QStringLiteral("Cannot create a temporary file in %1: %2").arg(folder, errnoText());
    return fd;
}

} // namespace

SpillFile::SpillFile(QString folder, int fd)
    : FFolder(std::move(folder)), FFds(usableCores(), -1), FBusy(FFds.size(), false)
{
    FFds[0] = fd;
}

std::shared_ptr<SpillFile> SpillFile::create(const QString& folder, QString* error)
{
    const int fd = makeSpillFd(folder, error);
    return fd < 0 ? nullptr : std::shared_ptr<SpillFile>(new SpillFile(folder, fd));
}

SpillFile::~SpillFile()
{
    {
        // Closing the unlinked files frees all of them: what waits to be punched needs no call.
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    if (FReleaser.joinable())
        FReleaser.join();
    for (const int fd : FFds)
        if (fd >= 0)
            ::close(fd);
}

SpillFile::Lease SpillFile::lease()
{
    // A thread keeps to the file it wrote last while that is free, so its runs lie together.
    thread_local std::size_t last = 0;
    std::lock_guard lock(FMutex);
    std::size_t slot = last % FFds.size();
    for (std::size_t k = 0; FBusy[slot] && k < FFds.size(); ++k)
        if (!FBusy[k])
            slot = k;
    if (FFds[slot] < 0) {
        QString error;
        const int fd = makeSpillFd(FFolder, &error);
        if (fd < 0)
            throw gui::Exception(error);
        FFds[slot] = fd;
    }
    FBusy[slot] = true;
    last = slot;
    return Lease(*this, slot);
}

SpillFile::Lease::~Lease()
{
    std::lock_guard lock(FFile.FMutex);
    FFile.FBusy[FSlot] = false;
}

std::int64_t SpillFile::reserve(std::int64_t bytes)
{
    std::lock_guard lock(FMutex);
    for (auto it = FFree.begin(); it != FFree.end(); ++it) {
        if (it->second < bytes)
            continue;
        const std::int64_t at = it->first;
        const std::int64_t rest = it->second - bytes;
        FFree.erase(it);
        if (rest > 0)
            FFree.emplace(at + bytes, rest);
        return at;
    }
    const std::int64_t at = FEnd;
    FEnd += bytes;
    return at;
}

void SpillFile::release(int fd, std::int64_t offset, std::int64_t bytes)
{
    std::lock_guard lock(FMutex);
    if (!FReleaser.joinable())
        FReleaser = std::thread([this] { releaser(); });
    const bool wake = FToPunch.empty() && !FPunching;
    FToPunch.push_back({offset, bytes, fd});
    if (wake)
        FWake.notify_one();
}

void SpillFile::settle()
{
    std::unique_lock lock(FMutex);
    FSettled.wait(lock, [this] { return FStop || (FToPunch.empty() && !FPunching); });
}

void SpillFile::hold()
{
    std::lock_guard lock(FMutex);
    ++FHolds;
}

void SpillFile::unhold()
{
    std::lock_guard lock(FMutex);
    if (--FHolds == 0 && !FToPunch.empty())
        FWake.notify_one();
}

void SpillFile::keepFree(std::int64_t offset, std::int64_t bytes)
{
    auto next = FFree.lower_bound(offset);
    if (next != FFree.end() && next->first == offset + bytes) {
        bytes += next->second;
        next = FFree.erase(next);
    }
    if (next != FFree.begin()) {
        auto prev = std::prev(next);
        if (prev->first + prev->second == offset) {
            prev->second += bytes;
            return;
        }
    }
    FFree.emplace(offset, bytes);
}

void SpillFile::releaser()
{
    using namespace std::chrono_literals;
    struct Range {
        std::int64_t offset;
        std::int64_t bytes;
        std::vector<int> fds;
    };
    std::unique_lock lock(FMutex);
    for (;;) {
        FWake.wait(lock, [this] { return FStop || (!FToPunch.empty() && FHolds == 0); });
        // A dropped step gives back its runs one by one: let the burst end, then punch it whole.
        for (std::size_t seen = 0; !FStop && (FHolds > 0 || seen != FToPunch.size());) {
            seen = FToPunch.size();
            if (FHolds > 0)
                FWake.wait(lock, [this] { return FStop || FHolds == 0; });
            else
                FWake.wait_for(lock, 2ms, [this] { return FStop; });
        }
        if (FStop)
            return;
        std::vector<Released> batch;
        batch.swap(FToPunch);
        FPunching = true;
        lock.unlock();
        std::sort(batch.begin(), batch.end(), [](const Released& a, const Released& b) { return a.offset < b.offset; });
        // Offsets held in one file are holes in the others, so a range given back whole may be
        // punched whole in each file that held part of it.
        std::vector<Range> ranges;
        for (const Released& r : batch) {
            if (ranges.empty() || ranges.back().offset + ranges.back().bytes != r.offset)
                ranges.push_back({r.offset, 0, {}});
            Range& range = ranges.back();
            range.bytes += r.bytes;
            if (std::find(range.fds.begin(), range.fds.end(), r.fd) == range.fds.end())
                range.fds.push_back(r.fd);
        }
        for (const Range& r : ranges)
            for (const int fd : r.fds)
                ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, r.offset, r.bytes);
        lock.lock();
        for (const Range& r : ranges)
            keepFree(r.offset, r.bytes);
        FPunching = false;
        FSettled.notify_all();
    }
}

SpillRun::SpillRun(std::shared_ptr<SpillFile> file, int fd, std::int64_t offset, std::int64_t frames, int sampleBytes,
                   std::shared_ptr<std::atomic<std::int64_t>> inUse)
    : FFile(std::move(file)), FFd(fd), FOffset(offset), FFrames(frames), FSampleBytes(sampleBytes), FInUse(std::move(inUse))
{
    *FInUse += bytes();
}

SpillRun::~SpillRun()
{
    FFile->release(FFd, FOffset, bytes());
    *FInUse -= bytes();
}

void SpillRun::read(int, std::int64_t offset, std::int64_t count, float* out) const
{
    thread_local std::vector<std::int16_t> narrow;
    if (FSampleBytes == 2)
        narrow.resize(std::size_t(count));
    auto* dst = FSampleBytes == 2 ? reinterpret_cast<char*>(narrow.data()) : reinterpret_cast<char*>(out);
    std::int64_t want = count * FSampleBytes;
    std::int64_t at = FOffset + offset * FSampleBytes;
    while (want > 0) {
        const ssize_t n = ::pread(FFd, dst, std::size_t(want), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw gui::Exception(QStringLiteral("Cannot read the temporary data: %1")
                                     .arg(n == 0 ? QStringLiteral("short file") : errnoText()));
        dst += n;
        at += n;
        want -= n;
    }
    if (FSampleBytes == 2)
        fromGrid16(narrow.data(), count, out);
}

std::shared_ptr<SpillRun> SpillArea::Private::write(const float* samples, std::int64_t frames)
{
    thread_local std::vector<std::int16_t> narrow;
    narrow.resize(std::size_t(frames));
    const bool compact = onGrid16(samples, frames, narrow.data());
    const int sampleBytes = compact ? 2 : 4;
    const char* data = compact ? reinterpret_cast<const char*>(narrow.data()) : reinterpret_cast<const char*>(samples);
    const std::int64_t bytes = frames * sampleBytes;
    for (;;) {
        std::shared_ptr<SpillFile> f;
        {
            std::lock_guard lock(mutex);
            if (!file) {
                QString error;
                file = SpillFile::create(folder, &error);
                if (!file)
                    throw gui::Exception(error);
            }
            f = file;
        }
        int fd = -1;
        std::int64_t offset = 0;
        bool written = false;
        {
            const SpillFile::Lease lease = f->lease();
            fd = lease.fd();
            offset = f->reserve(bytes);
            written = gui::writeAllAt(fd, data, bytes, offset);
        }
        if (written)
            return std::make_shared<SpillRun>(f, fd, offset, frames, sampleBytes, inUse);
        const int err = errno;
        f->release(fd, offset, bytes);
        if ((err == ENOSPC || err == EDQUOT || err == EFBIG) && reclaim && reclaim()) {
            f->settle();
            continue;
        }
        errno = err;
        throw gui::Exception(QStringLiteral("Cannot write temporary data to %1: %2").arg(folder, errnoText()));
    }
}

SpillArea::SpillArea(QString folder) : d(std::make_shared<Private>())
{
    d->folder = std::move(folder);
}

SpillArea::~SpillArea() = default;

SpillArea::ReleaseHold::ReleaseHold(std::shared_ptr<SpillFile> file) : FFile(std::move(file))
{
    if (FFile)
        FFile->hold();
}

SpillArea::ReleaseHold::~ReleaseHold()
{
    if (FFile)
        FFile->unhold();
}

SpillArea::ReleaseHold SpillArea::holdReleases() const
{
    std::lock_guard lock(d->mutex);
    return ReleaseHold(d->file);
}
QString SpillArea::folder() const { return d->folder; }
std::int64_t SpillArea::bytesInUse() const { return d->inUse->load(); }

// ---- blocks

Block::Block(std::shared_ptr<Storage> storage, int plane, std::int64_t offset, std::int64_t frames)
    : FStorage(std::move(storage)), FPlane(plane), FOffset(offset), FFrames(frames)
{
    static const auto none = std::make_shared<const Summary>();
    FSummary = none;
}

void Block::read(std::int64_t from, std::int64_t count, float* out) const
{
    if (from < 0 || count < 0 || from + count > FFrames)
        throw gui::Exception(QStringLiteral("Read outside a block"));
    readStored(from, count, out);
    if (FGain != 1.0f)
        for (std::int64_t i = 0; i < count; ++i)
            out[i] *= FGain;
    if (FRamp) {
        // The same arithmetic as a gain curve over the samples, so both give the same bits.
        // The frame as the block's first plus a 32-bit step, both exact in doubles: the same
        // values, and a loop that runs on vectors.
        const GainRamp& r = *FRamp;
        const double span = r.end - r.start;
        for (std::int64_t done = 0; done < count;) {
            const auto n = std::int32_t(std::min<std::int64_t>(count - done, 1 << 30));
            const double first = double(r.at + from + done);
            float* o = out + done;
            for (std::int32_t i = 0; i < n; ++i)
                o[i] = float(o[i] * (r.start + span * (first + double(i)) / r.last));
            done += n;
        }
    }
}

void Block::readStored(std::int64_t from, std::int64_t count, float* out) const
{
    if (FReversed) {
        FStorage->read(FPlane, FOffset + FFrames - from - count, count, out);
        std::reverse(out, out + count);
    } else {
        FStorage->read(FPlane, FOffset + from, count, out);
    }
}

void Block::summarize(const float* samples)
{
    auto made = std::make_shared<Summary>();
    made->fine.resize(std::size_t((FFrames + kPeakFine - 1) / kPeakFine));
    for (std::size_t i = 0; i < made->fine.size(); ++i) {
        const std::int64_t at = std::int64_t(i) * kPeakFine;
        made->fine[i] = peakOf(samples + at, std::min(kPeakFine, FFrames - at));
    }
    constexpr std::size_t kPer = std::size_t(kPeakCoarse / kPeakFine);
    made->coarse.resize((made->fine.size() + kPer - 1) / kPer);
    for (std::size_t i = 0; i < made->coarse.size(); ++i) {
        Peak p = made->fine[i * kPer];
        for (std::size_t j = i * kPer + 1; j < std::min(made->fine.size(), (i + 1) * kPer); ++j)
            p = merge(p, made->fine[j]);
        made->coarse[i] = p;
    }
    made->whole = made->coarse.empty() ? Peak{} : made->coarse[0];
    for (const Peak& p : made->coarse)
        made->whole = merge(made->whole, p);
    FSummary = std::move(made);
    FSummaryGain = 1.0f;
    FSummaryReversed = false;
}

void Block::summarize()
{
    // Kept by the thread: an edit summarizes thousands of blocks on each.
    thread_local std::vector<float> samples;
    samples.resize(static_cast<std::size_t>(FFrames));
    // Without a ramp, the stored samples' summaries read times the gain give exactly the samples
    // read times it; summaries of the gained samples times a later gain would not (two
    // roundings, not one).
    if (FRamp)
        read(0, FFrames, samples.data());
    else
        readStored(0, FFrames, samples.data());
    summarize(samples.data());
    if (!FRamp)
        FSummaryGain = FGain;
}

std::shared_ptr<const Block> Block::missing(std::int64_t frames)
{
    const auto make = [](std::int64_t n) {
        auto b = std::make_shared<Block>(SilenceStorage::instance(), 0, 0, n);
        auto none = std::make_shared<Summary>();
        none->fine.assign(std::size_t((n + kPeakFine - 1) / kPeakFine), kNoPeak);
        none->coarse.assign(std::size_t((n + kPeakCoarse - 1) / kPeakCoarse), kNoPeak);
        none->whole = kNoPeak;
        b->FSummary = std::move(none);
        return b;
    };
    // Every block but a file's last is whole: those share one.
    static const std::shared_ptr<const Block> whole = make(kBlockFrames);
    return frames == kBlockFrames ? whole : make(frames);
}

std::shared_ptr<const Block> Block::slice(std::int64_t from, std::int64_t count) const
{
    if (from == 0 && count == FFrames)
        return std::make_shared<Block>(*this);
    auto b = std::make_shared<Block>(FStorage, FPlane, FReversed ? FOffset + FFrames - from - count : FOffset + from, count);
    b->FReversed = FReversed;
    b->FGain = FGain;
    b->FRamp = FRamp;
    if (b->FRamp)
        b->FRamp->at += from;
    b->summarize();
    return b;
}

std::shared_ptr<Block> Block::scaled(float gain) const
{
    auto b = std::make_shared<Block>(*this);
    if (FRamp) {  // the ramp comes after the gain: it carries the new one
        b->FRamp->start *= double(gain);
        b->FRamp->end *= double(gain);
    } else {
        b->FGain = FGain * gain;
    }
    b->FSummaryGain = FSummaryGain * gain;
    return b;
}

std::shared_ptr<Block> Block::withRamp(const GainRamp& ramp) const
{
    if (FRamp)
        throw gui::Exception(QStringLiteral("A block with a gain ramp takes no second one"));
    auto b = std::make_shared<Block>(FStorage, FPlane, FOffset, FFrames);
    b->FReversed = FReversed;
    b->FGain = FGain;
    b->FRamp = ramp;
    return b;
}

std::shared_ptr<const Block> Block::reversed() const
{
    if (FRamp)
        throw gui::Exception(QStringLiteral("A block with a gain ramp is not turned round"));
    auto b = std::make_shared<Block>(*this);
    b->FReversed = !FReversed;
    // Whole cells: cell i of each size becomes cell n - 1 - i. Else (an edge of a selection, a
    // file's last block) the cells start elsewhere.
    if (FFrames % kPeakCoarse == 0)
        b->FSummaryReversed = !FSummaryReversed;
    else
        b->summarize();
    return b;
}

// ---- tracks

Track::Track(std::vector<BlockPtr> blocks) : FBlocks(std::move(blocks))
{
    FBlocks.erase(std::remove_if(FBlocks.begin(), FBlocks.end(), [](const BlockPtr& b) { return b->frames() == 0; }),
                  FBlocks.end());
    FStarts.reserve(FBlocks.size() + 1);
    std::int64_t at = 0;
    FStarts.push_back(0);
    for (const BlockPtr& b : FBlocks) {
        FStarts.push_back(at += b->frames());
        FRamped = FRamped || b->ramped();
    }
}

std::size_t Track::blockAt(std::int64_t frame) const
{
    // The last start not after frame.
    auto it = std::upper_bound(FStarts.begin(), FStarts.end(), frame);
    return std::size_t(it - FStarts.begin()) - 1;
}

void Track::read(std::int64_t frame, std::int64_t count, float* out) const
{
    if (frame < 0 || count < 0 || frame + count > length())
        throw gui::Exception(QStringLiteral("Read outside the document"));
    while (count > 0) {
        const std::size_t i = blockAt(frame);
        const std::int64_t local = frame - FStarts[i];
        const std::int64_t n = std::min(count, FBlocks[i]->frames() - local);
        FBlocks[i]->read(local, n, out);
        out += n;
        frame += n;
        count -= n;
    }
}

void Track::peaks(std::int64_t from, std::int64_t to, int buckets, Peak* out) const
{
    from = std::clamp<std::int64_t>(from, 0, length());
    to = std::clamp<std::int64_t>(to, from, length());
    std::vector<float> samples;
    for (int k = 0; k < buckets; ++k) {
        const std::int64_t a = from + (to - from) * k / buckets;
        const std::int64_t b = std::max(a + 1, from + (to - from) * (k + 1) / buckets);
        if (a >= length() || a >= to) {
            out[k] = {};
            continue;
        }
        const std::int64_t e = std::min(b, length());
        bool have = false;
        Peak p;
        auto add = [&](Peak q) {
            p = have ? merge(p, q) : q;
            have = true;
        };
        if (e - a < 2 * kPeakFine) {
            samples.resize(std::size_t(e - a));
            read(a, e - a, samples.data());
            add(peakOf(samples.data(), e - a));
        } else {
            for (std::size_t i = blockAt(a); i < FBlocks.size() && FStarts[i] < e; ++i) {
                const Block& blk = *FBlocks[i];
                const std::int64_t la = std::max<std::int64_t>(a - FStarts[i], 0);
                const std::int64_t lb = std::min<std::int64_t>(e - FStarts[i], blk.frames());
                if (la == 0 && lb == blk.frames()) {
                    add(blk.whole());
                    continue;
                }
                // Whole coarse cells inside, fine cells (rounded outwards) at the edges.
                std::int64_t x = la;
                while (x < lb) {
                    if (x % kPeakCoarse == 0 && x + kPeakCoarse <= lb && blk.coarseCells() > 0) {
                        add(blk.coarse(std::size_t(x / kPeakCoarse)));
                        x += kPeakCoarse;
                    } else {
                        add(blk.fine(std::size_t(x / kPeakFine)));
                        x = (x / kPeakFine + 1) * kPeakFine;
                    }
                }
            }
        }
        out[k] = p;
    }
}

float Track::peakAbs(std::int64_t from, std::int64_t to) const
{
    from = std::clamp<std::int64_t>(from, 0, length());
    to = std::clamp<std::int64_t>(to, from, length());
    float peak = 0;
    auto add = [&](Peak p) { peak = std::max({peak, std::fabs(p.min), std::fabs(p.max)}); };
    std::vector<float> samples;
    for (std::size_t i = from < to ? blockAt(from) : FBlocks.size(); i < FBlocks.size() && FStarts[i] < to; ++i) {
        const Block& blk = *FBlocks[i];
        const std::int64_t la = std::max<std::int64_t>(from - FStarts[i], 0);
        const std::int64_t lb = std::min<std::int64_t>(to - FStarts[i], blk.frames());
        if (la == 0 && lb == blk.frames()) {
            add(blk.whole());
            continue;
        }
        std::int64_t x = la;
        while (x < lb) {
            if (x % kPeakCoarse == 0 && x + kPeakCoarse <= lb) {
                add(blk.coarse(std::size_t(x / kPeakCoarse)));
                x += kPeakCoarse;
            } else if (x % kPeakFine == 0 && x + kPeakFine <= lb) {
                add(blk.fine(std::size_t(x / kPeakFine)));
                x += kPeakFine;
            } else {  // part of a cell: its samples
                const std::int64_t e = std::min(lb, (x / kPeakFine + 1) * kPeakFine);
                samples.resize(std::size_t(e - x));
                blk.read(x, e - x, samples.data());
                add(peakOf(samples.data(), e - x));
                x = e;
            }
        }
    }
    return peak;
}

std::vector<BlockPtr> Track::range(std::int64_t from, std::int64_t to) const
{
    std::vector<BlockPtr> out;
    from = std::clamp<std::int64_t>(from, 0, length());
    to = std::clamp<std::int64_t>(to, from, length());
    if (from == to)
        return out;
    for (std::size_t i = blockAt(from); i < FBlocks.size() && FStarts[i] < to; ++i) {
        const std::int64_t la = std::max<std::int64_t>(from - FStarts[i], 0);
        const std::int64_t lb = std::min<std::int64_t>(to - FStarts[i], FBlocks[i]->frames());
        if (la == 0 && lb == FBlocks[i]->frames())
            out.push_back(FBlocks[i]);
        else
            out.push_back(FBlocks[i]->slice(la, lb - la));
    }
    return out;
}

Track Track::replaced(std::int64_t at, std::int64_t removed, const std::vector<BlockPtr>& inserted) const
{
    std::vector<BlockPtr> blocks = range(0, at);
    blocks.insert(blocks.end(), inserted.begin(), inserted.end());
    const std::vector<BlockPtr> tail = range(at + removed, length());
    blocks.insert(blocks.end(), tail.begin(), tail.end());
    return Track(std::move(blocks));
}

// ---- documents

Document::Document(int rate, std::vector<Track> tracks) : FRate(rate), FTracks(std::move(tracks)) {}

std::int64_t Document::frames() const { return FTracks.empty() ? 0 : FTracks[0].length(); }

void Document::read(int channel, std::int64_t frame, std::int64_t count, float* out) const
{
    if (channel < 0 || channel >= channels())
        throw gui::Exception(QStringLiteral("No channel %1").arg(channel + 1));
    FTracks[std::size_t(channel)].read(frame, count, out);
}

float Document::peakAbs(int channel, std::int64_t frame, std::int64_t count, float offset) const
{
    if (channel < 0 || channel >= channels())
        throw gui::Exception(QStringLiteral("No channel %1").arg(channel + 1));
    if (frame < 0 || count < 0 || frame + count > frames())
        throw gui::Exception(QStringLiteral("Read outside the document"));
    if (offset != 0)
        return AudioSource::peakAbs(channel, frame, count, offset);
    return FTracks[std::size_t(channel)].peakAbs(frame, frame + count);
}

RangeSource::RangeSource(DocumentPtr doc, FrameRange range, std::vector<int> channels)
    : FDoc(std::move(doc)), FRange(range), FChannels(std::move(channels))
{
}

void RangeSource::read(int channel, std::int64_t frame, std::int64_t count, float* out) const
{
    if (frame < 0 || frame + count > FRange.frames())
        throw gui::Exception(QStringLiteral("Read outside the range"));
    FDoc->read(FChannels[std::size_t(channel)], FRange.start + frame, count, out);
}

float RangeSource::peakAbs(int channel, std::int64_t frame, std::int64_t count, float offset) const
{
    if (frame < 0 || count < 0 || frame + count > FRange.frames())
        throw gui::Exception(QStringLiteral("Read outside the range"));
    return FDoc->peakAbs(FChannels[std::size_t(channel)], FRange.start + frame, count, offset);
}

// ---- arriving

ArrivingAudio::ArrivingAudio(int rate, int channels, std::int64_t length)
    : FRate(rate), FChannels(channels), FLength(length)
{
}

void ArrivingAudio::arrived(std::int64_t at, std::vector<BlockPtr> blocks)
{
    if (int(blocks.size()) != FChannels || blocks[0]->frames() <= 0 || at < 0 || at + blocks[0]->frames() > FLength)
        return;
    std::lock_guard lock(FMutex);
    FBlocks[at] = std::move(blocks);
}

DocumentPtr ArrivingAudio::snapshot() const
{
    std::vector<std::vector<BlockPtr>> lists(static_cast<std::size_t>(FChannels));
    const auto missingUpTo = [&](std::int64_t& at, std::int64_t to) {
        for (; at < to; at += std::min(kBlockFrames, to - at))
            for (auto& list : lists)
                list.push_back(Block::missing(std::min(kBlockFrames, to - at)));
    };
    std::int64_t at = 0;
    {
        std::lock_guard lock(FMutex);
        for (const auto& [start, blocks] : FBlocks) {
            if (start < at)  // overlaps a piece before it: left out
                continue;
            missingUpTo(at, start);
            for (int c = 0; c < FChannels; ++c)
                lists[std::size_t(c)].push_back(blocks[std::size_t(c)]);
            at = start + blocks[0]->frames();
        }
    }
    missingUpTo(at, FLength);
    std::vector<Track> tracks;
    for (auto& list : lists)
        tracks.emplace_back(std::move(list));
    return std::make_shared<Document>(FRate, std::move(tracks));
}

// ---- building

struct TrackBuilder::Private {
    Private(SpillArea& a, int c) : area(*a.d), keep(a.d), channels(c), pending(std::size_t(c)), blocks(std::size_t(c))
    {
        for (auto& p : pending)
            p.reserve(std::size_t(kBlockFrames));
    }
    SpillArea::Private& area;
    std::shared_ptr<SpillArea::Private> keep;
    int channels;
    std::vector<std::vector<float>> pending;  // per channel, less than a block
    std::vector<std::vector<BlockPtr>> blocks;
    std::int64_t frames = 0;
    std::int64_t pendingSilence = 0;
    std::mutex placedMutex;
    std::map<std::int64_t, std::vector<BlockPtr>> placed;  // put(): frame -> a block per channel
    std::int64_t placedFrames = 0;
    std::shared_ptr<ArrivingAudio> arrivals;

    BlockPtr block(const float* samples, std::int64_t n)
    {
        auto b = std::make_shared<Block>(area.write(samples, n), 0, 0, n);
        b->summarize(samples);
        return b;
    }
    // A block a channel, where a channel's samples are another's bit for bit (a mix to mono, a
    // mono file in two channels) that one's block: written once.
    std::vector<BlockPtr> blocksOf(const float* const* planes, std::int64_t n)
    {
        std::vector<BlockPtr> made;
        for (int c = 0; c < channels; ++c) {
            int same = 0;
            while (same < c && std::memcmp(planes[same], planes[c], std::size_t(n) * sizeof(float)) != 0)
                ++same;
            made.push_back(same < c ? made[std::size_t(same)] : block(planes[c], n));
        }
        return made;
    }
    void flush(std::int64_t n)
    {
        std::vector<const float*> planes;
        for (const auto& p : pending)
            planes.push_back(p.data());
        std::vector<BlockPtr> made = blocksOf(planes.data(), n);
        for (int c = 0; c < channels; ++c) {
            std::vector<float>& p = pending[std::size_t(c)];
            blocks[std::size_t(c)].push_back(std::move(made[std::size_t(c)]));
            p.erase(p.begin(), p.begin() + n);
        }
    }
    void flushSilence()
    {
        while (pendingSilence > 0) {
            const std::int64_t n = std::min(pendingSilence, kBlockFrames);
            for (int c = 0; c < channels; ++c) {
                auto b = std::make_shared<Block>(SilenceStorage::instance(), 0, 0, n);
                b->summarize();
                blocks[std::size_t(c)].push_back(std::move(b));
            }
            pendingSilence -= n;
        }
    }
    void takePlaced()
    {
        std::int64_t at = 0;
        for (auto& [start, made] : placed) {
            if (start != at)
                throw gui::Exception(QStringLiteral("Missing audio at frame %1").arg(at));
            at += made[0]->frames();
            for (int c = 0; c < channels; ++c)
                blocks[std::size_t(c)].push_back(std::move(made[std::size_t(c)]));
        }
        frames += placedFrames;
        placed.clear();
        placedFrames = 0;
    }
};

TrackBuilder::TrackBuilder(SpillArea& area, int channels) : d(std::make_unique<Private>(area, channels)) {}

TrackBuilder::~TrackBuilder() = default;

void TrackBuilder::put(std::int64_t at, const float* const* planes, std::int64_t frames)
{
    if (frames <= 0)
        return;
    std::vector<BlockPtr> made = d->blocksOf(planes, frames);
    if (d->arrivals)
        d->arrivals->arrived(at, made);
    std::lock_guard lock(d->placedMutex);
    const auto it = d->placed.find(at);
    if (it != d->placed.end()) {  // put again: the newer frames count
        d->placedFrames -= it->second[0]->frames();
        it->second = std::move(made);
    } else {
        d->placed.emplace(at, std::move(made));
    }
    d->placedFrames += frames;
}

void TrackBuilder::reportTo(std::shared_ptr<ArrivingAudio> arrivals)
{
    d->arrivals = std::move(arrivals);
}

void TrackBuilder::append(const float* const* planes, std::int64_t frames)
{
    appendWith(frames, [planes](int c, std::int64_t from, std::int64_t n, float* out) {
        std::copy_n(planes[c] + from, n, out);
    });
}

void TrackBuilder::appendInterleaved(const float* samples, std::int64_t frames)
{
    const int ch = d->channels;
    appendWith(frames, [samples, ch](int c, std::int64_t from, std::int64_t n, float* out) {
        const float* in = samples + from * ch + c;
        for (std::int64_t i = 0; i < n; ++i)
            out[i] = in[i * ch];
    });
}

template <typename Copy>
void TrackBuilder::appendWith(std::int64_t frames, Copy copy)
{
    if (d->pendingSilence > 0) {
        if (!d->pending[0].empty())
            d->flush(std::int64_t(d->pending[0].size()));
        d->flushSilence();
    }
    std::int64_t done = 0;
    while (done < frames) {
        const std::int64_t room = kBlockFrames - std::int64_t(d->pending[0].size());
        const std::int64_t n = std::min(room, frames - done);
        for (int c = 0; c < d->channels; ++c) {
            std::vector<float>& p = d->pending[std::size_t(c)];
            const std::size_t at = p.size();
            p.resize(at + std::size_t(n));
            copy(c, done, n, p.data() + at);
        }
        done += n;
        if (std::int64_t(d->pending[0].size()) == kBlockFrames)
            d->flush(kBlockFrames);
    }
    d->frames += frames;
}

void TrackBuilder::appendSilence(std::int64_t frames)
{
    if (!d->pending[0].empty())
        d->flush(std::int64_t(d->pending[0].size()));
    d->pendingSilence += frames;
    d->frames += frames;
}

std::int64_t TrackBuilder::frames() const
{
    std::lock_guard lock(d->placedMutex);
    return d->frames + d->placedFrames;
}

std::vector<std::vector<BlockPtr>> TrackBuilder::finish()
{
    d->takePlaced();
    if (!d->pending[0].empty())
        d->flush(std::int64_t(d->pending[0].size()));
    d->flushSilence();
    std::vector<std::vector<BlockPtr>> out = std::move(d->blocks);
    d->blocks.assign(std::size_t(d->channels), {});
    d->frames = 0;
    return out;
}

} // namespace audioeditor

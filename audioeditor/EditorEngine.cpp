#include "audioeditor/EditorEngine.h"

#include "audioeditor/Convert.h"
#include "audioeditor/Effects.h"
#include "audioeditor/Open.h"
#include "audioeditor/OutputFormat.h"
#include "audioeditor/Parallel.h"
#include "audioeditor/SampleStorage.h"
#include "audioeditor/Transport.h"
#include "audioeditor/ViewSettings.h"
#include "platform/gui/core/FileIO.h"

#include <QBuffer>
#include <QEventLoop>
#include <QPointer>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace audioeditor {

namespace {

[[noreturn]] void needsView(const char* what)
{
    throw gui::Exception(QStringLiteral("%1 needs the editor's view").arg(QLatin1String(what)));
}

std::vector<BlockPtr> silenceBlocks(std::int64_t frames)
{
    static const BlockPtr full = [] {
        auto b = std::make_shared<Block>(SilenceStorage::instance(), 0, 0, kBlockFrames);
        b->summarize();
        return BlockPtr(b);
    }();
    std::vector<BlockPtr> out;
    while (frames >= kBlockFrames) {
        out.push_back(full);
        frames -= kBlockFrames;
    }
    if (frames > 0)
        out.push_back(full->slice(0, frames));
    return out;
}

std::int64_t framesOf(const std::vector<BlockPtr>& blocks)
{
    std::int64_t n = 0;
    for (const BlockPtr& b : blocks)
        n += b->frames();
    return n;
}

DocumentPtr documentOf(int rate, std::vector<std::vector<BlockPtr>> blocks)
{
    std::vector<Track> tracks;
    for (auto& b : blocks)
        tracks.emplace_back(std::move(b));
    return std::make_shared<Document>(rate, std::move(tracks));
}

// An empty file opens as an empty document, but pasting or mixing it in would do nothing.
DocumentPtr audioToInsert(const QString& path, SpillArea& area, const OutputFormat& format, JobContext& job)
{
    OpenedAudio a = openAudio(path, area, format, job);
    if (a.frames() == 0)
        throw gui::Exception(QStringLiteral("Cannot open %1: no audio").arg(path));
    return documentOf(a.rate, std::move(a.blocks));
}

DocumentPtr emptyDocument(int rate, int channels)
{
    return std::make_shared<Document>(rate, std::vector<Track>(std::size_t(channels)));
}

std::vector<int> allChannels(int n)
{
    std::vector<int> out(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        out[std::size_t(i)] = i;
    return out;
}

void checkFormat(int rate, int channels)
{
    if (rate < 1000 || rate > 384000)
        throw gui::Exception(QStringLiteral("Invalid sample rate %1").arg(rate));
    if (channels < 1 || channels > 2)
        throw gui::Exception(QStringLiteral("Invalid channel count %1").arg(channels));
}

// The state a job shares between its thread and the GUI thread.
class Job : public JobContext, public JobTicket {
public:
    Job(QObject* context, std::function<void(int)> progressEvent)
        : FContext(context), FProgressEvent(std::move(progressEvent))
    {
    }
    void progress(std::int64_t done, std::int64_t total) override
    {
        if (total <= 0)
            return;
        const int p = int(std::clamp<std::int64_t>(done * 100 / total, 0, 100));
        int last = FLast.load();
        while (p > last) {
            if (FLast.compare_exchange_weak(last, p)) {
                auto event = FProgressEvent;
                QMetaObject::invokeMethod(FContext, [event, p] { event(p); }, Qt::QueuedConnection);
                break;
            }
        }
    }
    bool cancelled() const override { return FCancel.load(); }
    void cancel() { FCancel = true; }
    bool finished() const override { return FFinished; }
    void whenFinished(std::function<void()> done) override
    {
        if (FFinished)
            done();
        else
            FDone = std::move(done);
    }
    void markFinished()
    {
        FFinished = true;
        if (FDone) {
            auto done = std::move(FDone);
            done();
        }
    }

    std::exception_ptr error;
    bool wasCancelled = false;
    std::function<void()> commit;

private:
    QObject* FContext;
    std::function<void(int)> FProgressEvent;
    std::atomic<int> FLast{-1};
    std::atomic<bool> FCancel{false};
    bool FFinished = false;
    std::function<void()> FDone;
};

class BuilderOutput : public EffectOutput {
public:
    explicit BuilderOutput(TrackBuilder& b) : FBuilder(b) {}
    void write(const float* const* planes, std::int64_t frames) override { FBuilder.append(planes, frames); }
    void writeAt(std::int64_t at, const float* const* planes, std::int64_t frames) override
    {
        FBuilder.put(at, planes, frames);
    }

private:
    TrackBuilder& FBuilder;
};

struct Snapshot {
    Snapshot(DocumentPtr d = {}, FrameRange s = {}, std::int64_t c = 0) : doc(std::move(d)), selection(s), cursor(c) {}
    DocumentPtr doc;
    FrameRange selection;
    std::int64_t cursor = 0;
    std::vector<Marker> markers;  // kept while the step is in the history
};

// Where a frame of the document is after an edit; markers follow it.
using FrameMove = std::function<std::int64_t(std::int64_t)>;

// range was replaced by frames frames: what lay after it moves by the difference, what lay
// inside stretches with it.
FrameMove replacing(FrameRange range, std::int64_t frames)
{
    return [range, frames](std::int64_t x) {
        if (x <= range.start)
            return x;
        if (x >= range.end)
            return x + frames - range.frames();
        return range.start + (x - range.start) * frames / range.frames();
    };
}

std::vector<Marker> movedMarkers(std::vector<Marker> markers, const FrameMove& move)
{
    for (Marker& m : markers) {
        const std::int64_t start = move(m.position);
        const std::int64_t end = m.length > 0 ? move(m.position + m.length) : start;
        m.position = start;
        m.length = std::max<std::int64_t>(end - start, 0);
    }
    return markers;
}

using Work = std::function<std::function<void()>(JobContext&)>;

} // namespace

struct Engine::Private {
    QString partlyRead;  // the last open's note on a file read only in part
    explicit Private(Engine& e) : self(e) {}

    struct FileInfoPart : IAudioEditor2FileInfo {
        explicit FileInfoPart(Private& p) : d(p) {}
        std::uint32_t SampleRate() const override { return std::uint32_t(d.current.doc->rate()); }
        int Channels() const override { return d.current.doc->channels(); }
        QString Description() const override { return d.format->Description(); }
        bool SaveExtraInfo() const override { return d.extraInfo; }
        void SetSaveExtraInfo(bool value) override { d.extraInfo = value; }
        Private& d;
    };

    struct PositionPart : IAudioEditor2Position {
        explicit PositionPart(Private& p) : d(p) {}
        std::int64_t SelectionStart() const override { return d.current.selection.start; }
        void SetSelectionStart(std::int64_t frame) override
        {
            FrameRange s = d.current.selection;
            s.start = d.clampFrame(frame);
            s.end = std::max(s.end, s.start);
            d.setSelection(s);
        }
        std::int64_t SelectionEnd() const override { return d.current.selection.end; }
        void SetSelectionEnd(std::int64_t frame) override
        {
            FrameRange s = d.current.selection;
            s.end = d.clampFrame(frame);
            s.start = std::min(s.start, s.end);
            d.setSelection(s);
        }
        std::int64_t ViewStart() const override { return d.viewStart; }
        void SetViewStart(std::int64_t frame) override { d.setView(frame, std::max(frame, d.viewEnd)); }
        std::int64_t ViewEnd() const override { return d.viewEnd; }
        void SetViewEnd(std::int64_t frame) override { d.setView(std::min(frame, d.viewStart), frame); }
        std::int64_t Cursor() const override { return d.current.cursor; }
        void SetCursor(std::int64_t frame) override
        {
            d.current.cursor = d.clampFrame(frame);
            d.positionsChanged();
        }
        std::int64_t Length() const override { return d.current.doc->frames(); }
        Private& d;
    };

    struct ChannelPart : IAudioEditor2Channel {
        explicit ChannelPart(Private& p) : d(p) {}
        int ChannelCount() const override { return d.current.doc->channels(); }
        void SelectChannel(int channel) override
        {
            // Channel 2 of a mono document is accepted and governs nothing, so the program's
            // two channel buttons work the same on every document.
            if (channel < 1 || channel > std::max(2, d.current.doc->channels()))
                throw gui::Exception(QStringLiteral("No channel %1").arg(channel));
            d.selectedChannel = channel;
        }
        bool EnableChannel() const override { return d.enabled[std::size_t(d.selectedChannel - 1)]; }
        void SetEnableChannel(bool value) override { d.enabled[std::size_t(d.selectedChannel - 1)] = value; }
        Private& d;
    };

    struct Runner : EffectRunner {
        explicit Runner(Private& p) : d(p) {}
        FrameRange EffectRange() const override { return d.editRange(); }
        std::int64_t CursorFrame() const override { return d.current.cursor; }
        int DocumentRate() const override { return d.current.doc->rate(); }
        int DocumentChannels() const override { return d.current.doc->channels(); }
        QString SpillFolder() const override { return d.tempDirectory; }
        void RunEffect(FrameRange range, Effect effect, EffectChannels channels) override
        {
            d.runEffect(range, std::move(effect), channels);
        }
        void RunGainToPeak(FrameRange range, float percent) override { d.runGainToPeak(range, percent); }
        Private& d;
    };

    Engine& self;
    QObject context;
    std::unique_ptr<Transport> transport;
    JobWaiter waiter;
    QString tempDirectory = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    std::shared_ptr<SpillArea> spill;
    std::vector<std::shared_ptr<SpillArea>> oldSpills;
    int undoRedoCount = 100;
    int typeBorder = 0;
    int typeView = 0;
    int recordVisualizationType = 1;
    bool markerBar = true;
    bool markerBackground = true;
    bool extraInfo = false;
    ScaleSettings scaleX{2};
    ScaleSettings scaleY{3};
    ColorSettings colors;
    Snapshot current{std::make_shared<Document>(44100, std::vector<Track>(2)), {}, 0};
    std::deque<Snapshot> undo;
    std::deque<Snapshot> redo;
    mutable std::mutex historyMutex;
    std::int64_t viewStart = 0;
    std::int64_t viewEnd = 0;
    std::vector<bool> enabled{true, true};
    int selectedChannel = 1;
    DocumentPtr clip;
    // The document as last opened, made new or saved whole; edits make new documents.
    DocumentPtr unchanged = current.doc;
    std::shared_ptr<Job> job;
    MarkerList markers{[this] { return current.doc->frames(); }};
    std::unique_ptr<OutputFormat> format = makeFileFormat();
    int documentBits = 16;  // the sample width of the document's file, kept through conversions
    FileInfoPart fileInfo{*this};
    PositionPart position{*this};
    ChannelPart channel{*this};
    Runner runner{*this};
    std::unique_ptr<IAudioEditor2Transform> transform = makeTransform(runner);

    std::int64_t clampFrame(std::int64_t f) const { return std::clamp<std::int64_t>(f, 0, current.doc->frames()); }
    FrameRange editRange() const
    {
        return current.selection.frames() > 0 ? current.selection : FrameRange{0, current.doc->frames()};
    }
    // Where an insertion goes: over the selection, else at the cursor.
    FrameRange insertRange() const
    {
        return current.selection.frames() > 0 ? current.selection : FrameRange{current.cursor, current.cursor};
    }
    std::vector<int> enabledChannels() const
    {
        std::vector<int> out;
        for (int c = 0; c < current.doc->channels(); ++c)
            if (enabled[std::size_t(c)])
                out.push_back(c);
        return out;
    }
    std::vector<int> editChannels() const
    {
        std::vector<int> out = enabledChannels();
        if (out.empty())
            throw gui::Exception(QStringLiteral("No channel is enabled"));
        return out;
    }

    void ensureSpill()
    {
        if (spill && spill->folder() == tempDirectory)
            return;
        if (spill)
            oldSpills.push_back(spill);
        spill = std::make_shared<SpillArea>(tempDirectory);
        spill->d->reclaim = [this] { return dropOldestStep(); };
    }

    // Gives back the oldest undo step (any thread); false when there is none.
    bool dropOldestStep()
    {
        Snapshot dropped;
        {
            std::lock_guard lock(historyMutex);
            if (!undo.empty()) {
                dropped = std::move(undo.front());
                undo.pop_front();
            } else if (!redo.empty()) {
                dropped = std::move(redo.front());
                redo.pop_front();
            } else {
                return false;
            }
        }
        return true;
    }

    void positionsChanged()
    {
        const std::int64_t len = current.doc->frames();
        viewStart = std::clamp<std::int64_t>(viewStart, 0, len);
        viewEnd = std::clamp<std::int64_t>(viewEnd, viewStart, len);
        if (viewEnd == viewStart)
            viewEnd = len;
        self.OnChangePosition();
        // The view and its scroll bar follow a changed length or view too.
        self.viewChanged();
    }

    void setSelection(FrameRange s)
    {
        current.selection = s;
        current.cursor = s.start;
        positionsChanged();
        self.viewChanged();
    }

    void setView(std::int64_t a, std::int64_t b)
    {
        viewStart = clampFrame(a);
        viewEnd = std::clamp<std::int64_t>(b, viewStart, current.doc->frames());
        self.OnChangePosition();
        self.viewChanged();
    }

    // bits: the sample width the document came in; description: what its file was.
    void documentReplaced(int bits = 16, const QString& description = {})
    {
        enabled.assign(std::size_t(std::max(2, current.doc->channels())), true);
        selectedChannel = 1;
        viewStart = 0;
        viewEnd = current.doc->frames();
        documentBits = bits;
        format->ResetToDocument(current.doc->rate(), current.doc->channels(), bits, description);
        self.documentChanged();
        positionsChanged();
    }

    void clearHistory()
    {
        std::deque<Snapshot> u;
        std::deque<Snapshot> r;
        {
            std::lock_guard lock(historyMutex);
            u.swap(undo);
            r.swap(redo);
        }
    }

    // An edit that replaced changed of the current document; the length difference tells how
    // many frames took its place (a channel-masked edit pads the others).
    void commitEdit(Snapshot next, FrameRange changed)
    {
        const std::int64_t frames = changed.frames() + next.doc->frames() - current.doc->frames();
        commitEdit(std::move(next), replacing(changed, frames));
    }

    void commitEdit(Snapshot next, const FrameMove& move)
    {
        std::vector<Marker> moved = movedMarkers(markers.items(), move);
        current.markers = markers.items();
        std::deque<Snapshot> dropped;
        {
            std::lock_guard lock(historyMutex);
            undo.push_back(std::move(current));
            while (int(undo.size()) > std::max(undoRedoCount, 0)) {
                dropped.push_back(std::move(undo.front()));
                undo.pop_front();
            }
            for (Snapshot& s : redo)
                dropped.push_back(std::move(s));
            redo.clear();
            current = std::move(next);
        }
        const std::int64_t len = current.doc->frames();
        current.selection.start = std::clamp<std::int64_t>(current.selection.start, 0, len);
        current.selection.end = std::clamp<std::int64_t>(current.selection.end, current.selection.start, len);
        current.cursor = std::clamp<std::int64_t>(current.cursor, 0, len);
        markers.assign(std::move(moved));
        self.documentChanged();
        positionsChanged();
    }

    // doc with range of channels replaced by inserted (one list per channel); the shorter
    // channels are padded with silence at the end of their changed range.
    static DocumentPtr replaced(const Document& doc, FrameRange range, const std::vector<int>& channels,
                                const std::vector<std::vector<BlockPtr>>& inserted)
    {
        const std::int64_t insertedFrames = inserted.empty() ? 0 : framesOf(inserted[0]);
        std::vector<Track> tracks;
        std::vector<std::int64_t> padAt;
        for (int c = 0; c < doc.channels(); ++c) {
            const auto it = std::find(channels.begin(), channels.end(), c);
            if (it != channels.end()) {
                tracks.push_back(doc.track(c).replaced(range.start, range.frames(),
                                                       inserted[std::size_t(it - channels.begin())]));
                padAt.push_back(range.start + insertedFrames);
            } else {
                tracks.push_back(doc.track(c));
                padAt.push_back(range.end);
            }
        }
        std::int64_t len = 0;
        for (const Track& t : tracks)
            len = std::max(len, t.length());
        for (std::size_t c = 0; c < tracks.size(); ++c)
            if (tracks[c].length() < len)
                tracks[c] = tracks[c].replaced(padAt[c], 0, silenceBlocks(len - tracks[c].length()));
        return std::make_shared<Document>(doc.rate(), std::move(tracks));
    }

    // Smoothing on: the joins an edit makes are crossfaded over this many frames (0: off).
    std::int64_t joinFrames() const
    {
        return transform->Smoothing() ? std::int64_t(transform->CrossfadeTime()) * current.doc->rate() / 1000 : 0;
    }

    // Crossfades the joins of an edit that replaced range of base by inserted frames, now at
    // range.start of doc: what follows the left join fades in from the audio that followed it
    // before, and the end of an inserted region fades out into the audio that preceded the
    // right join, so neither join jumps. A removal has the left join only.
    static DocumentPtr smoothJoins(const Document& base, DocumentPtr doc, FrameRange range, std::int64_t inserted,
                                   const std::vector<int>& channels, std::int64_t fade, SpillArea& area)
    {
        if (fade <= 0 || channels.empty())
            return doc;
        const std::int64_t head = inserted > 0 ? std::min(fade, inserted / 2) : std::min(fade, doc->frames() - range.start);
        const std::int64_t tail = inserted > 0 ? head : 0;
        auto blend = [&](std::int64_t at, std::int64_t n, std::int64_t refAt, bool fadeIn) {
            if (n <= 0)
                return;
            std::vector<std::vector<float>> planes(channels.size(), std::vector<float>(static_cast<std::size_t>(n)));
            std::vector<const float*> ptrs;
            std::vector<float> ref(static_cast<std::size_t>(n));
            for (std::size_t i = 0; i < channels.size(); ++i) {
                float* o = planes[i].data();
                doc->read(channels[i], at, n, o);
                std::fill(ref.begin(), ref.end(), 0.0f);
                const std::int64_t from = std::clamp<std::int64_t>(refAt, 0, base.frames());
                const std::int64_t to = std::clamp<std::int64_t>(refAt + n, 0, base.frames());
                if (to > from)
                    base.read(channels[i], from, to - from, ref.data() + (from - refAt));
                for (std::int64_t k = 0; k < n; ++k) {
                    const float w = float(fadeIn ? k : n - 1 - k) / float(n);
                    o[k] = ref[std::size_t(k)] * (1 - w) + o[k] * w;
                }
                ptrs.push_back(o);
            }
            TrackBuilder b(area, int(channels.size()));
            b.append(ptrs.data(), n);
            doc = replaced(*doc, {at, at + n}, channels, b.finish());
        };
        blend(range.start, head, range.start, true);
        blend(range.start + inserted - tail, tail, range.end - tail, false);
        return doc;
    }

    void refuseWhileBusy() const
    {
        if (job)
            throw gui::Exception(QStringLiteral("Another operation is still running"));
    }

    // Runs work on the job thread and waits through the waiter; the commit it returns runs here.
    void runJob(Work work)
    {
        refuseWhileBusy();
        ensureSpill();
        auto j = std::make_shared<Job>(&context, [this](int p) { self.OnBlockOperation(p); });
        job = j;
        QObject* ctx = &context;
        std::thread thread([j, ctx, work = std::move(work)] {
            try {
                j->commit = work(*j);
            } catch (const JobCancelled&) {
                j->wasCancelled = true;
            } catch (...) {
                j->error = std::current_exception();
            }
            QMetaObject::invokeMethod(ctx, [j] { j->markFinished(); }, Qt::QueuedConnection);
        });
        // A waiter that refuses (another job's loop is running) cancels this one.
        std::exception_ptr refused;
        try {
            if (waiter)
                waiter(*j);
        } catch (...) {
            refused = std::current_exception();
            j->cancel();
        }
        while (!j->finished()) {
            QEventLoop loop;
            j->whenFinished([&loop] { loop.quit(); });
            // The application is ending (no loop runs any more, and the job's end would never be
            // delivered): the job's thread is joined instead.
            if (!j->finished() && loop.exec() < 0) {
                j->whenFinished([] {});
                break;
            }
        }
        thread.join();
        job.reset();
        if (refused) {
            self.OnEndOperation();
            std::rethrow_exception(refused);
        }
        if (j->error || j->wasCancelled || !j->commit) {
            self.OnEndOperation();
            if (j->error)
                std::rethrow_exception(j->error);
            return;
        }
        try {
            j->commit();
        } catch (...) {
            self.OnEndOperation();
            throw;
        }
        self.OnEndOperation();
    }

    // Blocks of audio in the document's rate for count channels (the blocks themselves when
    // they already are).
    static std::vector<std::vector<BlockPtr>> conformed(DocumentPtr audio, int rate, int count, SpillArea& area,
                                                        JobContext& job)
    {
        if (audio->rate() == rate && audio->channels() == count) {
            std::vector<std::vector<BlockPtr>> out;
            for (const Track& t : audio->tracks())
                out.push_back(t.blocks());
            return out;
        }
        TrackBuilder b(area, count);
        convertAudio(*audio, rate, count, b, job);
        return b.finish();
    }

    void insertAudio(std::function<DocumentPtr(JobContext&)> source)
    {
        const Snapshot base = current;
        const FrameRange range = insertRange();
        const std::vector<int> channels = editChannels();
        auto area = spill;
        const std::int64_t fade = joinFrames();
        runJob([this, base, range, channels, area, source, fade](JobContext& job) -> std::function<void()> {
            DocumentPtr audio = source(job);
            auto blocks = conformed(audio, base.doc->rate(), int(channels.size()), *area, job);
            const std::int64_t frames = blocks.empty() ? 0 : framesOf(blocks[0]);
            DocumentPtr doc = smoothJoins(*base.doc, replaced(*base.doc, range, channels, blocks), range, frames, channels,
                                          fade, *area);
            return [this, doc, range, frames] {
                commitEdit(Snapshot{doc, {range.start, range.start + frames}, range.start}, range);
            };
        });
    }

    void mixAudio(std::function<DocumentPtr(JobContext&)> source, float docPercent, float otherPercent)
    {
        const Snapshot base = current;
        const std::int64_t start = current.selection.frames() > 0 ? current.selection.start : current.cursor;
        const std::int64_t selected = current.selection.frames();
        const std::vector<int> channels = editChannels();
        auto area = spill;
        const std::int64_t fade = joinFrames();
        runJob([this, base, start, selected, channels, area, source, docPercent, otherPercent,
                fade](JobContext& job) -> std::function<void()> {
            DocumentPtr other = documentOf(base.doc->rate(), conformed(source(job), base.doc->rate(),
                                                                       int(channels.size()), *area, job));
            // As long as the longer of the selection and the other audio: a selection past the
            // other's end is still scaled by its share.
            const std::int64_t otherFrames = other->frames();
            const std::int64_t frames = std::max(otherFrames, selected);
            const std::int64_t docFrames = base.doc->frames();
            const float a = docPercent / 100.0f;
            const float b = otherPercent / 100.0f;
            TrackBuilder out(*area, int(channels.size()));
            const auto pieces = std::size_t((frames + kBlockFrames - 1) / kBlockFrames);
            std::atomic<std::int64_t> done{0};
            forEachPiece(pieces, [&] {
                return [&, mine = std::vector<std::vector<float>>(channels.size(), std::vector<float>(kBlockFrames)),
                        theirs = std::vector<float>(kBlockFrames),
                        planes = std::vector<const float*>(channels.size())](std::size_t piece) mutable {
                    job.checkCancel();
                    const std::int64_t at = std::int64_t(piece) * kBlockFrames;
                    const std::int64_t n = std::min(kBlockFrames, frames - at);
                    const std::int64_t inDoc = std::clamp<std::int64_t>(docFrames - (start + at), 0, n);
                    const std::int64_t inOther = std::clamp<std::int64_t>(otherFrames - at, 0, n);
                    for (std::size_t i = 0; i < channels.size(); ++i) {
                        float* m = mine[i].data();
                        std::fill(m, m + n, 0.0f);
                        if (inDoc > 0)
                            base.doc->read(channels[i], start + at, inDoc, m);
                        std::fill(theirs.begin(), theirs.begin() + n, 0.0f);
                        if (inOther > 0)
                            other->read(int(i), at, inOther, theirs.data());
                        for (std::int64_t k = 0; k < n; ++k)
                            m[k] = m[k] * a + theirs[std::size_t(k)] * b;
                        planes[i] = m;
                    }
                    out.put(at, planes.data(), n);
                    job.progress(done += n, frames);
                };
            });
            const FrameRange range{start, std::min(start + frames, docFrames)};
            DocumentPtr doc =
                smoothJoins(*base.doc, replaced(*base.doc, range, channels, out.finish()), range, frames, channels, fade, *area);
            return [this, doc, start, frames, range] { commitEdit(Snapshot{doc, {start, start + frames}, start}, range); };
        });
    }

    void runEffect(FrameRange range, Effect effect, EffectChannels scope)
    {
        const Snapshot base = current;
        range.start = clampFrame(range.start);
        range.end = std::clamp<std::int64_t>(range.end, range.start, base.doc->frames());
        const std::vector<int> enabled = editChannels();
        const std::vector<int> read = scope == EffectChannels::Enabled ? enabled : allChannels(base.doc->channels());
        const std::vector<int> written = scope == EffectChannels::ReadAll ? enabled : read;
        const bool selected = base.selection.frames() > 0;
        auto area = spill;
        runJob([this, base, range, read, written, area, effect, selected](JobContext& job) -> std::function<void()> {
            RangeSource input(base.doc, range, read);
            TrackBuilder builder(*area, int(read.size()));
            BuilderOutput output(builder);
            effect(input, output, job);
            auto made = builder.finish();
            std::vector<std::vector<BlockPtr>> blocks;
            for (int c : written)
                blocks.push_back(std::move(made[std::size_t(std::find(read.begin(), read.end(), c) - read.begin())]));
            const std::int64_t frames = blocks.empty() ? 0 : framesOf(blocks[0]);
            DocumentPtr doc = replaced(*base.doc, range, written, blocks);
            return [this, doc, range, frames, selected, base] {
                const bool select = selected || frames != range.frames();
                const FrameRange sel = select ? FrameRange{range.start, range.start + frames} : FrameRange{};
                commitEdit(Snapshot{doc, sel, select ? range.start : base.cursor}, range);
            };
        });
    }

    void runGainToPeak(FrameRange range, float percent)
    {
        const Snapshot base = current;
        range.start = clampFrame(range.start);
        range.end = std::clamp<std::int64_t>(range.end, range.start, base.doc->frames());
        const std::vector<int> channels = editChannels();
        runJob([this, base, range, channels, percent](JobContext& job) -> std::function<void()> {
            RangeSource input(base.doc, range, channels);
            float peak = 0;
            for (std::size_t c = 0; c < channels.size(); ++c) {
                job.checkCancel();
                peak = std::max(peak, input.peakAbs(int(c), 0, range.frames()));
                job.progress(std::int64_t(c + 1), std::int64_t(channels.size()));
            }
            const float gain = peak > 0 ? percent / 100.0f / peak : 1.0f;
            std::vector<std::vector<BlockPtr>> blocks;
            for (int c : channels) {
                blocks.push_back(base.doc->track(c).range(range.start, range.end));
                for (BlockPtr& b : blocks.back())
                    b = b->scaled(gain);
            }
            DocumentPtr doc = replaced(*base.doc, range, channels, blocks);
            const bool select = base.selection.frames() > 0;
            return [this, doc, range, select, base] {
                commitEdit(Snapshot{doc, select ? range : FrameRange{}, select ? range.start : base.cursor}, range);
            };
        });
    }

};

// ---- the engine

Engine::Engine() : d(std::make_unique<Private>(*this))
{
    d->scaleX.changed = [this] { viewChanged(); };
    d->scaleY.changed = [this] { viewChanged(); };
    d->colors.changed = [this] { viewChanged(); };
    d->markers.changed = [this] { viewChanged(); };
    d->ensureSpill();
    d->format->ResetToDocument(d->current.doc->rate(), d->current.doc->channels(), d->documentBits, {});
}

Engine::~Engine()
{
    if (d->job)
        d->job->cancel();
    d->clearHistory();
}

void Engine::SetTransport(std::unique_ptr<Transport> transport) { d->transport = std::move(transport); }
Transport* Engine::transport() const { return d->transport.get(); }
void Engine::SetJobWaiter(JobWaiter waiter) { d->waiter = std::move(waiter); }
DocumentPtr Engine::document() const { return d->current.doc; }
std::vector<int> Engine::enabledChannels() const { return d->enabledChannels(); }
FrameRange Engine::selection() const { return d->current.selection; }

void Engine::ReplaceBlocks(FrameRange range, std::vector<std::vector<BlockPtr>> blocks)
{
    d->refuseWhileBusy();
    const int channels = d->current.doc->channels();
    if (int(blocks.size()) != channels)
        throw gui::Exception(QStringLiteral("Audio with %1 channels for a document with %2").arg(blocks.size()).arg(channels));
    range.start = d->clampFrame(range.start);
    range.end = std::clamp<std::int64_t>(range.end, range.start, d->current.doc->frames());
    const std::int64_t frames = blocks.empty() ? 0 : framesOf(blocks[0]);
    d->ensureSpill();
    DocumentPtr doc = Private::smoothJoins(*d->current.doc, Private::replaced(*d->current.doc, range, allChannels(channels), blocks),
                                           range, frames, allChannels(channels), d->joinFrames(), *d->spill);
    d->commitEdit(Snapshot{doc, {range.start, range.start + frames}, range.start}, range);
}

SpillArea& Engine::spillArea()
{
    d->ensureSpill();
    return *d->spill;
}

const MarkerList& Engine::markerList() const { return d->markers; }

QByteArray Engine::SelectionAsWav()
{
    const FrameRange range = d->editRange();
    RangeSource src(d->current.doc, range, d->editChannels());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    struct NoJob : JobContext {
        void progress(std::int64_t, std::int64_t) override {}
        bool cancelled() const override { return false; }
    } none;
    const QString error = makePcm16WavWriter()->write(SaveInput{src, {}, false}, buffer, none);
    if (!error.isEmpty())
        throw gui::Exception(error);
    return buffer.data();
}

void Engine::PasteWav(const QByteArray& wav)
{
    d->ensureSpill();
    // An unlinked file that the opener reads through /proc, so nothing is left behind.
    const int fd = ::open(QFile::encodeName(d->tempDirectory).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0)
        throw gui::Exception(QStringLiteral("Cannot create a temporary file in %1: %2")
                                 .arg(d->tempDirectory, QString::fromLocal8Bit(std::strerror(errno))));
    const bool written = gui::writeAllAt(fd, wav.constData(), wav.size(), 0);
    const int err = errno;
    if (!written) {
        ::close(fd);
        throw gui::Exception(QStringLiteral("Cannot write the pasted audio: %1").arg(QString::fromLocal8Bit(std::strerror(err))));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    PasteFromFile(QStringLiteral("/proc/self/fd/%1").arg(fd));
}

void Engine::OpenFile(const QString& path, int)
{
    d->refuseWhileBusy();
    if (d->transport && d->transport->Busy())
        d->transport->Stop();
    d->ensureSpill();
    auto area = d->spill;
    OutputFormat* format = d->format.get();
    d->runJob([this, path, area, format](JobContext& job) -> std::function<void()> {
        auto opened = std::make_shared<OpenedAudio>(openAudio(path, *area, *format, job));
        return [this, opened] {
            d->partlyRead = opened->partly;
            d->clearHistory();
            d->current = Snapshot{documentOf(opened->rate, std::move(opened->blocks)), {}, 0};
            d->markers.assign(std::move(opened->markers));
            d->unchanged = d->current.doc;
            d->documentReplaced(opened->bits, opened->description);
        };
    });
}

QString Engine::PartlyRead() const
{
    return d->partlyRead;
}

void Engine::NewFile(int rate, int channels)
{
    d->refuseWhileBusy();
    checkFormat(rate, channels);
    if (d->transport && d->transport->Busy())
        d->transport->Stop();
    d->clearHistory();
    d->current = Snapshot{std::make_shared<Document>(rate, std::vector<Track>(std::size_t(channels))), {}, 0};
    d->unchanged = d->current.doc;
    d->markers.assign({});
    d->documentReplaced();
}

void Engine::SaveFile(const QString& path, bool selectionOnly, int)
{
    d->refuseWhileBusy();
    std::shared_ptr<FormatWriter> writer = d->format->Writer();
    const DocumentPtr doc = d->current.doc;
    const FrameRange range = selectionOnly ? d->editRange() : FrameRange{0, doc->frames()};
    std::vector<Marker> markers;
    for (Marker m : d->markers.items())
        if (m.position >= range.start && m.position + m.length <= range.end) {
            m.position -= range.start;
            markers.push_back(std::move(m));
        }
    const bool extra = d->extraInfo;
    const bool whole = range.start == 0 && range.end == doc->frames();
    d->runJob([this, path, writer, doc, range, markers, extra, whole](JobContext& job) -> std::function<void()> {
        RangeSource audio(doc, range, allChannels(doc->channels()));
        const SaveInput input{audio, markers, extra};
        bool cancelled = false;
        const gui::Result<void> saved = gui::rewriteFileAtomically(path, [&](QIODevice& out) -> QString {
            try {
                return writer->write(input, out, job);
            } catch (const JobCancelled&) {
                cancelled = true;
                return QStringLiteral("cancelled");
            } catch (const std::exception& e) {
                return QString::fromUtf8(e.what());
            }
        });
        if (cancelled)
            throw JobCancelled{};
        if (!saved)
            throw gui::Exception(QStringLiteral("Cannot save %1: %2").arg(path, saved.error()));
        return [this, doc, whole] {
            if (whole)
                d->unchanged = doc;
        };
    });
}

void Engine::FinishBeforeClose()
{
    if (d->transport)
        d->transport->Stop();
    if (d->job)
        d->job->cancel();
    d->clearHistory();
    d->clip.reset();
    // The document's own temporary data goes too: closing is always allowed after this.
    if (!d->job) {
        d->current = Snapshot{emptyDocument(d->current.doc->rate(), d->current.doc->channels()), {}, 0};
        d->unchanged = d->current.doc;
        documentChanged();
        d->positionsChanged();
    }
}

void Engine::Play(int mode)
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound output"));
    d->transport->Play(mode);
}

void Engine::Record(int mode)
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound input"));
    d->refuseWhileBusy();
    d->transport->Record(mode);
}

void Engine::Stop()
{
    if (d->transport)
        d->transport->Stop();
    if (d->job)
        d->job->cancel();
}

void Engine::Pause()
{
    if (d->transport)
        d->transport->Pause();
}

void Engine::Resume()
{
    if (d->transport)
        d->transport->Resume();
}

void Engine::ZoomIn()
{
    const std::int64_t len = d->viewEnd - d->viewStart;
    const std::int64_t mid = d->viewStart + len / 2;
    const std::int64_t half = std::max<std::int64_t>(len / 4, 8);
    d->setView(mid - half, mid + half);
}

void Engine::ZoomOut()
{
    const std::int64_t len = std::max<std::int64_t>(d->viewEnd - d->viewStart, 1);
    const std::int64_t mid = d->viewStart + len / 2;
    std::int64_t a = std::max<std::int64_t>(mid - len, 0);
    const std::int64_t b = std::min(a + 2 * len, d->current.doc->frames());
    a = std::max<std::int64_t>(b - 2 * len, 0);
    d->setView(a, b);
}

void Engine::ZoomFull() { d->setView(0, d->current.doc->frames()); }

void Engine::SaveWaveImage(const QString&) { needsView("SaveWaveImage"); }

void Engine::Undo()
{
    d->refuseWhileBusy();
    {
        std::lock_guard lock(d->historyMutex);
        if (d->undo.empty())
            throw gui::Exception(QStringLiteral("Nothing to undo"));
        d->current.markers = d->markers.items();
        d->redo.push_back(std::move(d->current));
        d->current = std::move(d->undo.back());
        d->undo.pop_back();
    }
    d->markers.assign(std::move(d->current.markers));
    d->current.markers.clear();
    documentChanged();
    d->positionsChanged();
}

void Engine::Redo()
{
    d->refuseWhileBusy();
    {
        std::lock_guard lock(d->historyMutex);
        if (d->redo.empty())
            throw gui::Exception(QStringLiteral("Nothing to redo"));
        d->current.markers = d->markers.items();
        d->undo.push_back(std::move(d->current));
        d->current = std::move(d->redo.back());
        d->redo.pop_back();
    }
    d->markers.assign(std::move(d->current.markers));
    d->current.markers.clear();
    documentChanged();
    d->positionsChanged();
}

void Engine::Copy()
{
    const FrameRange sel = d->current.selection;
    if (sel.frames() <= 0)
        return;
    std::vector<std::vector<BlockPtr>> blocks;
    for (int c : d->editChannels())
        blocks.push_back(d->current.doc->track(c).range(sel.start, sel.end));
    d->clip = documentOf(d->current.doc->rate(), std::move(blocks));
}

void Engine::Cut()
{
    d->refuseWhileBusy();
    const FrameRange sel = d->current.selection;
    if (sel.frames() <= 0)
        return;
    Copy();
    const std::vector<int> channels = d->editChannels();
    d->ensureSpill();
    DocumentPtr doc = Private::replaced(*d->current.doc, sel, channels,
                                        std::vector<std::vector<BlockPtr>>(channels.size()));
    doc = Private::smoothJoins(*d->current.doc, doc, sel, 0, channels, d->joinFrames(), *d->spill);
    d->commitEdit(Snapshot{doc, {}, sel.start}, sel);
}

void Engine::Paste()
{
    d->refuseWhileBusy();
    if (!d->clip || d->clip->frames() == 0)
        return;
    DocumentPtr clip = d->clip;
    const std::vector<int> channels = d->editChannels();
    if (clip->rate() == d->current.doc->rate()) {
        // The clipboard's blocks go in as they are, channel by channel.
        std::vector<std::vector<BlockPtr>> blocks;
        for (std::size_t i = 0; i < channels.size(); ++i)
            blocks.push_back(clip->track(int(i % std::size_t(clip->channels()))).blocks());
        const FrameRange range = d->insertRange();
        d->ensureSpill();
        DocumentPtr doc = Private::smoothJoins(*d->current.doc, Private::replaced(*d->current.doc, range, channels, blocks),
                                               range, clip->frames(), channels, d->joinFrames(), *d->spill);
        d->commitEdit(Snapshot{doc, {range.start, range.start + clip->frames()}, range.start}, range);
        return;
    }
    d->insertAudio([clip](JobContext&) { return clip; });
}

void Engine::PasteFromFile(const QString& path)
{
    d->refuseWhileBusy();
    d->ensureSpill();
    auto area = d->spill;
    OutputFormat* format = d->format.get();
    d->insertAudio([path, area, format](JobContext& job) { return audioToInsert(path, *area, *format, job); });
}

void Engine::MixPaste(float selectionPercent, float pastePercent)
{
    d->refuseWhileBusy();
    if (!d->clip || d->clip->frames() == 0)
        return;
    DocumentPtr clip = d->clip;
    d->mixAudio([clip](JobContext&) { return clip; }, selectionPercent, pastePercent);
}

void Engine::MixFromFile(const QString& path, float selectionPercent, float pastePercent)
{
    d->refuseWhileBusy();
    d->ensureSpill();
    auto area = d->spill;
    OutputFormat* format = d->format.get();
    d->mixAudio(
        [path, area, format](JobContext& job) { return audioToInsert(path, *area, *format, job); },
        selectionPercent, pastePercent);
}

void Engine::PasteFromClipboard() { needsView("PasteFromClipboard"); }
void Engine::CopyToClipboard() { needsView("CopyToClipboard"); }

void Engine::ConvertFormat(int rate, int channels)
{
    d->refuseWhileBusy();
    checkFormat(rate, channels);
    const Snapshot base = d->current;
    d->ensureSpill();
    auto area = d->spill;
    d->runJob([this, base, rate, channels, area](JobContext& job) -> std::function<void()> {
        TrackBuilder b(*area, channels);
        convertAudio(*base.doc, rate, channels, b, job);
        DocumentPtr doc = documentOf(rate, b.finish());
        return [this, doc, base, rate] {
            const int from = base.doc->rate();
            auto scale = [&](std::int64_t f) { return convertedLength(f, from, rate); };
            d->commitEdit(Snapshot{doc, {scale(base.selection.start), scale(base.selection.end)}, scale(base.cursor)}, scale);
            d->enabled.assign(std::size_t(std::max(2, doc->channels())), true);
            d->format->ResetToDocument(doc->rate(), doc->channels(), d->documentBits, {});
            d->viewStart = 0;
            d->viewEnd = doc->frames();
            d->positionsChanged();
        };
    });
}

IAudioEditor2FileInfo& Engine::FileInfo() { return d->fileInfo; }

IAudioEditor2Device& Engine::InputDevice()
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound input"));
    return d->transport->InputDevice();
}

IAudioEditor2Device& Engine::OutputDevice()
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound output"));
    return d->transport->OutputDevice();
}

IAudioEditor2Recorder& Engine::Recorder()
{
    if (!d->transport)
        throw gui::Exception(QStringLiteral("No sound input"));
    return d->transport->Recorder();
}

IAudioEditor2Transform& Engine::Transform() { return *d->transform; }
IAudioEditor2Position& Engine::Position() { return d->position; }
IAudioEditor2Channel& Engine::Channel() { return d->channel; }
IAudioEditor2Markers& Engine::Markers() { return d->markers; }
IAudioEditor2FileFormat& Engine::FileFormat() { return *d->format; }
IAudioEditor2Scale& Engine::ScaleX() { return d->scaleX; }
IAudioEditor2Scale& Engine::ScaleY() { return d->scaleY; }
IAudioEditor2Colors& Engine::Colors() { return d->colors; }

int Engine::TypeBorder() const { return d->typeBorder; }
void Engine::SetTypeBorder(int value)
{
    if (value < 0 || value > 4)
        throw gui::Exception(QStringLiteral("Invalid border type %1").arg(value));
    d->typeBorder = value;
    viewChanged();
}
int Engine::TypeView() const { return d->typeView; }
void Engine::SetTypeView(int value)
{
    if (value < 0 || value > 2)
        throw gui::Exception(QStringLiteral("Invalid view type %1").arg(value));
    d->typeView = value;
    viewChanged();
}
QString Engine::TempDirectory() const { return d->tempDirectory; }
void Engine::SetTempDirectory(const QString& path)
{
    QFileInfo info(path);
    if (!info.isDir() || !info.isWritable())
        throw gui::Exception(QStringLiteral("Cannot use %1 for temporary files").arg(path));
    d->tempDirectory = info.absoluteFilePath();
    if (!d->job)
        d->ensureSpill();
}
int Engine::UndoRedoCount() const { return d->undoRedoCount; }
void Engine::SetUndoRedoCount(int value)
{
    d->undoRedoCount = std::max(value, 0);
    std::deque<Snapshot> dropped;
    std::lock_guard lock(d->historyMutex);
    while (int(d->undo.size()) > d->undoRedoCount) {
        dropped.push_back(std::move(d->undo.front()));
        d->undo.pop_front();
    }
}
bool Engine::CanUndo() const
{
    std::lock_guard lock(d->historyMutex);
    return !d->undo.empty();
}
bool Engine::CanRedo() const
{
    std::lock_guard lock(d->historyMutex);
    return !d->redo.empty();
}
bool Engine::Modified() const
{
    return d->current.doc != d->unchanged || (d->transport && d->transport->Recording());
}
int Engine::CloseGuard() const
{
    int guard = 0;
    if (d->transport && d->transport->Busy())
        guard |= 1;
    if (d->job)
        guard |= 2;
    std::int64_t spilled = d->spill ? d->spill->bytesInUse() : 0;
    for (const auto& s : d->oldSpills)
        spilled += s->bytesInUse();
    if (spilled > 0)
        guard |= 4;
    return guard;
}
int Engine::RecordVisualizationType() const { return d->recordVisualizationType; }
void Engine::SetRecordVisualizationType(int value)
{
    if (value < 1 || value > 2)
        throw gui::Exception(QStringLiteral("Invalid visualization type %1").arg(value));
    d->recordVisualizationType = value;
    viewChanged();
}
bool Engine::MarkerBarEnabled() const { return d->markerBar; }
void Engine::SetMarkerBarEnabled(bool value)
{
    d->markerBar = value;
    viewChanged();
}
bool Engine::MarkerBackgroundEnabled() const { return d->markerBackground; }
void Engine::SetMarkerBackgroundEnabled(bool value)
{
    d->markerBackground = value;
    viewChanged();
}

} // namespace audioeditor

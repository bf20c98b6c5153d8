#pragma once
// What the engine's source files share behind Engine::d: the document with its undo history, the
// job a long operation runs as, and the parts the interface hands out. The engine's own state:
// GUI thread only, except where a member says otherwise.
#include "audioeditor/EditorEngine.h"
#include "audioeditor/Effects.h"
#include "audioeditor/OutputFormat.h"
#include "audioeditor/SampleStorage.h"
#include "audioeditor/Transport.h"
#include "audioeditor/ViewSettings.h"

#include <QObject>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace audioeditor {

DocumentPtr documentOf(int rate, std::vector<std::vector<BlockPtr>> blocks);

std::vector<int> allChannels(int n);

// Raises for a rate or channel count no document can have.
void checkFormat(int rate, int channels);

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
    void showArriving(std::shared_ptr<const ArrivingAudio> arriving) override
    {
        std::lock_guard lock(FArrivingMutex);
        FShowedArriving = FShowedArriving || arriving;
        FArriving = std::move(arriving);
    }
    // Any thread.
    std::shared_ptr<const ArrivingAudio> arriving() const
    {
        std::lock_guard lock(FArrivingMutex);
        return FArriving;
    }
    // Whether arriving audio was ever shown (the view then shows the job's end too).
    bool showedArriving() const
    {
        std::lock_guard lock(FArrivingMutex);
        return FShowedArriving;
    }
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
    std::function<void()> commit;

private:
    QObject* FContext;
    std::function<void(int)> FProgressEvent;
    std::atomic<int> FLast{-1};
    std::atomic<bool> FCancel{false};
    mutable std::mutex FArrivingMutex;
    std::shared_ptr<const ArrivingAudio> FArriving;
    bool FShowedArriving = false;
    bool FFinished = false;
    std::function<void()> FDone;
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

using Work = std::function<std::function<void()>(JobContext&)>;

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
        bool RunGain(FrameRange range, double start, double end) override { return d.runGain(range, start, end); }
        bool RunReverse(FrameRange range) override { return d.runReverse(range); }
        void RunChannelsFrom(FrameRange range, std::vector<int> from) override { d.runChannelsFrom(range, std::move(from)); }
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
    FrameRange clampRange(FrameRange r) const
    {
        r.start = clampFrame(r.start);
        r.end = std::clamp<std::int64_t>(r.end, r.start, current.doc->frames());
        return r;
    }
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

    // Keeps what a drop gives back for one batch (see SpillArea::ReleaseHold).
    SpillArea::ReleaseHold holdReleases() const
    {
        return spill ? spill->holdReleases() : SpillArea::ReleaseHold(nullptr);
    }

    // Gives back the oldest undo step (any thread); false when there is none.
    bool dropOldestStep()
    {
        const SpillArea::ReleaseHold hold = holdReleases();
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
    void commitEdit(Snapshot next, FrameRange changed);

    void commitEdit(Snapshot next, const FrameMove& move);

    // doc with range of channels replaced by inserted (one list per channel); the shorter
    // channels are padded with silence at the end of their changed range.
    static DocumentPtr replaced(const Document& doc, FrameRange range, const std::vector<int>& channels,
                                const std::vector<std::vector<BlockPtr>>& inserted);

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
                                   const std::vector<int>& channels, std::int64_t fade, SpillArea& area);

    void refuseWhileBusy() const
    {
        if (job)
            throw gui::Exception(QStringLiteral("Another operation is still running"));
    }

    // Runs work on the job thread and waits through the waiter; the commit it returns runs here.
    void runJob(Work work);

    // One step of undo or redo: the current state goes onto `to`, the last of `from` becomes
    // current; raises `nothing` when `from` is empty.
    void stepHistory(std::deque<Snapshot>& from, std::deque<Snapshot>& to, const QString& nothing);

    // Blocks of audio in the document's rate for count channels (the blocks themselves when
    // they already are).
    static std::vector<std::vector<BlockPtr>> conformed(DocumentPtr audio, int rate, int count, SpillArea& area,
                                                        JobContext& job);

    void insertAudio(std::function<DocumentPtr(JobContext&)> source);

    void mixAudio(std::function<DocumentPtr(JobContext&)> source, float docPercent, float otherPercent);

    void runEffect(FrameRange range, Effect effect, EffectChannels scope);

    void runGainToPeak(FrameRange range, float percent);
    bool runGain(FrameRange range, double start, double end);
    bool runReverse(FrameRange range);
    void runChannelsFrom(FrameRange range, std::vector<int> from);
    bool rampedIn(FrameRange range) const;  // a block of the enabled channels carries a gain ramp there
    // The enabled channels of range replaced by blocks that read the old samples in another way:
    // change(job, blocks) turns the range's blocks (one list per channel) into them on the job thread.
    using BlockChange = std::function<void(JobContext&, std::vector<std::vector<BlockPtr>>&)>;
    // change gets the blocks of range of each enabled channel, or of channel from[c] in its place.
    void runOnBlocks(FrameRange range, BlockChange change, const std::vector<int>& from = {});
};

} // namespace audioeditor

// The edits: splicing audio into the document, smoothing the joins, inserting and mixing
// audio, effects, the engine's clipboard, format conversion.
#include "audioeditor/EditorEngineState.h"

#include "audioeditor/Convert.h"
#include "audioeditor/Parallel.h"

#include <algorithm>

namespace audioeditor {

namespace {

// Every block read times gain (nothing is written).
void scaleAll(std::vector<std::vector<BlockPtr>>& blocks, float gain)
{
    std::vector<std::shared_ptr<Block>> ramped;
    for (auto& list : blocks)
        for (BlockPtr& b : list) {
            auto s = b->scaled(gain);
            if (s->ramped())
                ramped.push_back(s);
            b = std::move(s);
        }
    forEachPiece(ramped.size(), [&] { return [&](std::size_t i) { ramped[i]->summarize(); }; });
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

} // namespace

DocumentPtr documentOf(int rate, std::vector<std::vector<BlockPtr>> blocks)
{
    std::vector<Track> tracks;
    for (auto& b : blocks)
        tracks.emplace_back(std::move(b));
    return std::make_shared<Document>(rate, std::move(tracks));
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

// doc with range of channels replaced by inserted (one list per channel); the shorter
// channels are padded with silence at the end of their changed range.
DocumentPtr Engine::Private::replaced(const Document& doc, FrameRange range, const std::vector<int>& channels,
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

// Crossfades the joins of an edit that replaced range of base by inserted frames, now at
// range.start of doc: what follows the left join fades in from the audio that followed it
// before, and the end of an inserted region fades out into the audio that preceded the
// right join, so neither join jumps. A removal has the left join only.
DocumentPtr Engine::Private::smoothJoins(const Document& base, DocumentPtr doc, FrameRange range, std::int64_t inserted,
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

// Blocks of audio in the document's rate for count channels (the blocks themselves when
// they already are).
std::vector<std::vector<BlockPtr>> Engine::Private::conformed(DocumentPtr audio, int rate, int count, SpillArea& area,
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

void Engine::Private::insertAudio(std::function<DocumentPtr(JobContext&)> source)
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

void Engine::Private::mixAudio(std::function<DocumentPtr(JobContext&)> source, float docPercent, float otherPercent)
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

void Engine::Private::runEffect(FrameRange range, Effect effect, EffectChannels scope)
{
    const Snapshot base = current;
    range = clampRange(range);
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

void Engine::Private::runOnBlocks(FrameRange range, BlockChange change, const std::vector<int>& from)
{
    const Snapshot base = current;
    range = clampRange(range);
    const std::vector<int> channels = editChannels();
    runJob([this, base, range, channels, from, change = std::move(change)](JobContext& job) -> std::function<void()> {
        std::vector<std::vector<BlockPtr>> blocks;
        for (int c : channels)
            blocks.push_back(base.doc->track(from.empty() ? c : from[std::size_t(c)]).range(range.start, range.end));
        change(job, blocks);
        DocumentPtr doc = replaced(*base.doc, range, channels, blocks);
        const bool select = base.selection.frames() > 0;
        return [this, doc, range, select, base] {
            commitEdit(Snapshot{doc, select ? range : FrameRange{}, select ? range.start : base.cursor}, range);
        };
    });
}

void Engine::Private::runGainToPeak(FrameRange range, float percent)
{
    runOnBlocks(range, [percent](JobContext& job, std::vector<std::vector<BlockPtr>>& blocks) {
        float peak = 0;
        for (std::size_t c = 0; c < blocks.size(); ++c) {
            job.checkCancel();
            const Track track(blocks[c]);
            peak = std::max(peak, track.peakAbs(0, track.length()));
            job.progress(std::int64_t(c + 1), std::int64_t(blocks.size()));
        }
        scaleAll(blocks, peak > 0 ? percent / 100.0f / peak : 1.0f);
    });
}

bool Engine::Private::rampedIn(FrameRange range) const
{
    for (int c : editChannels()) {
        if (!current.doc->track(c).ramped())  // the usual case: no pass over hours of blocks
            continue;
        std::int64_t at = 0;
        for (const BlockPtr& b : current.doc->track(c).blocks()) {
            if (at < range.end && at + b->frames() > range.start && b->ramped())
                return true;
            at += b->frames();
        }
    }
    return false;
}

bool Engine::Private::runReverse(FrameRange range)
{
    range = clampRange(range);
    if (rampedIn(range))
        return false;
    runOnBlocks(range, [](JobContext& job, std::vector<std::vector<BlockPtr>>& blocks) {
        for (std::size_t c = 0; c < blocks.size(); ++c) {
            job.checkCancel();
            std::reverse(blocks[c].begin(), blocks[c].end());
            for (BlockPtr& b : blocks[c])
                b = b->reversed();
            job.progress(std::int64_t(c + 1), std::int64_t(blocks.size()));
        }
    });
    return true;
}

void Engine::Private::runChannelsFrom(FrameRange range, std::vector<int> from)
{
    runOnBlocks(range, [](JobContext&, std::vector<std::vector<BlockPtr>>&) {}, from);
}

bool Engine::Private::runGain(FrameRange range, double start, double end)
{
    if (start == end) {
        runOnBlocks(range, [gain = float(start)](JobContext&, std::vector<std::vector<BlockPtr>>& blocks) {
            scaleAll(blocks, gain);
        });
        return true;
    }
    range = clampRange(range);
    if (rampedIn(range))
        return false;
    const double last = double(std::max<std::int64_t>(1, range.frames() - 1));
    runOnBlocks(range, [start, end, last](JobContext& job, std::vector<std::vector<BlockPtr>>& blocks) {
        // Each block's summaries are made again from its samples: on every core, writing nothing.
        // A piece is the n-th block of every channel, so a file's frames are read once for all.
        std::vector<std::vector<std::pair<BlockPtr*, std::int64_t>>> todo;
        for (auto& list : blocks) {
            std::int64_t at = 0;
            for (std::size_t n = 0; n < list.size(); ++n) {
                if (todo.size() <= n)
                    todo.emplace_back();
                todo[n].emplace_back(&list[n], at);
                at += list[n]->frames();
            }
        }
        std::atomic<std::int64_t> done{0};
        forEachPiece(todo.size(), [&] {
            return [&](std::size_t n) {
                job.checkCancel();
                for (auto [b, at] : todo[n]) {
                    auto ramped = (*b)->withRamp(GainRamp{start, end, last, at});
                    ramped->summarize();
                    *b = std::move(ramped);
                }
                job.progress(done += 1, std::int64_t(todo.size()));
            };
        });
    });
    return true;
}

void Engine::ReplaceBlocks(FrameRange range, std::vector<std::vector<BlockPtr>> blocks)
{
    d->refuseWhileBusy();
    const int channels = d->current.doc->channels();
    if (int(blocks.size()) != channels)
        throw gui::Exception(QStringLiteral("Audio with %1 channels for a document with %2").arg(blocks.size()).arg(channels));
    range = d->clampRange(range);
    const std::int64_t frames = blocks.empty() ? 0 : framesOf(blocks[0]);
    d->ensureSpill();
    DocumentPtr doc = Private::smoothJoins(*d->current.doc, Private::replaced(*d->current.doc, range, allChannels(channels), blocks),
                                           range, frames, allChannels(channels), d->joinFrames(), *d->spill);
    d->commitEdit(Snapshot{doc, {range.start, range.start + frames}, range.start}, range);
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

void Engine::MixPaste(float selectionPercent, float pastePercent)
{
    d->refuseWhileBusy();
    if (!d->clip || d->clip->frames() == 0)
        return;
    DocumentPtr clip = d->clip;
    d->mixAudio([clip](JobContext&) { return clip; }, selectionPercent, pastePercent);
}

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

} // namespace audioeditor

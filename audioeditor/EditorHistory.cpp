// The edit history: committing an edit as an undoable step (markers follow the frames it
// moved), undo and redo, and the step limit.
#include "audioeditor/EditorEngineState.h"

#include <algorithm>

namespace audioeditor {

namespace {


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

} // namespace

// An edit that replaced changed of the current document; the length difference tells how
// many frames took its place (a channel-masked edit pads the others).
void Engine::Private::commitEdit(Snapshot next, FrameRange changed)
{
    const std::int64_t frames = changed.frames() + next.doc->frames() - current.doc->frames();
    commitEdit(std::move(next), replacing(changed, frames));
}

void Engine::Private::commitEdit(Snapshot next, const FrameMove& move)
{
    std::vector<Marker> moved = movedMarkers(markers.items(), move);
    current.markers = markers.items();
    const SpillArea::ReleaseHold hold = holdReleases();  // outlives what it drops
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
void Engine::Private::stepHistory(std::deque<Snapshot>& from, std::deque<Snapshot>& to, const QString& nothing)
{
    {
        std::lock_guard lock(historyMutex);
        if (from.empty())
            throw gui::Exception(nothing);
        current.markers = markers.items();
        to.push_back(std::move(current));
        current = std::move(from.back());
        from.pop_back();
    }
    markers.assign(std::move(current.markers));
    current.markers.clear();
}

void Engine::Undo()
{
    d->refuseWhileBusy();
    d->stepHistory(d->undo, d->redo, QStringLiteral("Nothing to undo"));
    documentChanged();
    d->positionsChanged();
}

void Engine::Redo()
{
    d->refuseWhileBusy();
    d->stepHistory(d->redo, d->undo, QStringLiteral("Nothing to redo"));
    documentChanged();
    d->positionsChanged();
}

int Engine::UndoRedoCount() const { return d->undoRedoCount; }
void Engine::SetUndoRedoCount(int value)
{
    d->undoRedoCount = std::max(value, 0);
    const SpillArea::ReleaseHold hold = d->holdReleases();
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

} // namespace audioeditor

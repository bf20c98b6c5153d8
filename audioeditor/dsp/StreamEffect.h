#pragma once
// A dsp stream as one of the engine's effects: it reads the job's input in chunks (twice for
// a two-pass stream, last chunk first for one that runs backwards), reports progress and
// checks for Stop between chunks, and hands the output on as it comes.
#include "audioeditor/Effects.h"
#include "audioeditor/dsp/Transforms.h"

#include <functional>

namespace audioeditor {

using StreamMaker = std::function<dsp::StreamPtr(const dsp::Format&)>;

// crossfadeFrames > 0: the result's first and last frames fade from and to the input's own
// (start-aligned at the start, end-aligned at the end), so the edges of the edit do not click.
Effect streamEffect(StreamMaker make, std::int64_t crossfadeFrames);

// The same edge fade around an effect that keeps the length.
Effect smoothedEffect(Effect effect, std::int64_t crossfadeFrames);

} // namespace audioeditor

#pragma once
// A transform call written as text ("LowPass(441, 100)") made on an engine's transform slots.
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/dsp/Transforms.h"

namespace audioeditor {

// Throws std::invalid_argument for an unknown name or missing arguments; what the slot raises
// passes through.
void callTransform(IAudioEditor2Transform& transform, const dsp::Call& call);

} // namespace audioeditor

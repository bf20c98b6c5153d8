#pragma once
// Gradient ramps: N colours from C1 towards C2, kept in a 16-slot cache filled round-robin.
#include "platform/gui/core/Color.h"

#include <vector>

namespace themes {

using GradientRamp = std::vector<gui::TColor>;

// Fills the next slot with a ramp of N (> 0) colours of the two RGB colours.
const GradientRamp& BuildGradientRamp(int N, gui::TColor C1, gui::TColor C2);
// The cached ramp built for (N, C1, C2), searched from the highest slot down; null when none.
const GradientRamp* FindGradientRamp(int N, gui::TColor C1, gui::TColor C2);
const GradientRamp& GetGradientRamp(int N, gui::TColor C1, gui::TColor C2);
void ClearGradientRamps();
// Slots in use (at most 16), for tests.
int GradientRampCount();

} // namespace themes

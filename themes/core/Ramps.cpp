#include "themes/core/Ramps.h"

#include <cassert>

namespace themes {

using gui::GetBValue;
using gui::GetGValue;
using gui::GetRValue;
using gui::RGB;
using gui::TColor;

namespace {

constexpr int RampSlots = 16;

// A ramp remembers what it was built from: a falling channel ends at C2 + 1, so its
// entries cannot serve as the key.
struct Slot {
    int n = 0;
    TColor c1 = 0;
    TColor c2 = 0;
    GradientRamp ramp;
};

struct Cache {
    std::vector<Slot> entries;
    int next = 0;
};

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

const GradientRamp& BuildGradientRamp(int N, TColor C1, TColor C2)
{
    assert(N > 0);
    Cache& c = cache();
    if (int(c.entries.size()) <= c.next)
        c.entries.resize(std::size_t(c.next) + 1);
    Slot& slot = c.entries[std::size_t(c.next)];
    c.next = (c.next + 1) % RampSlots;
    slot.n = N;
    slot.c1 = C1;
    slot.c2 = C2;
    slot.ramp.assign(std::size_t(N), C1);
    const int dr = GetRValue(C2) - GetRValue(C1);
    const int dg = GetGValue(C2) - GetGValue(C1);
    const int db = GetBValue(C2) - GetBValue(C1);
    if (N == 1) {
        slot.ramp[0] = RGB(GetRValue(C1) + dr / 2, GetGValue(C1) + dg / 2, GetBValue(C1) + db / 2);
        return slot.ramp;
    }
    const int d = N - 1, g = d / 2;
    for (int i = 0; i < N; ++i)
        slot.ramp[std::size_t(i)] = RGB(GetRValue(C1) + (g + i * dr) / d, GetGValue(C1) + (g + i * dg) / d,
                                        GetBValue(C1) + (g + i * db) / d);
    return slot.ramp;
}

const GradientRamp* FindGradientRamp(int N, TColor C1, TColor C2)
{
    const Cache& c = cache();
    for (int i = int(c.entries.size()) - 1; i >= 0; --i) {
        const Slot& s = c.entries[std::size_t(i)];
        if (s.n == N && s.c1 == C1 && s.c2 == C2)
            return &s.ramp;
    }
    return nullptr;
}

const GradientRamp& GetGradientRamp(int N, TColor C1, TColor C2)
{
    if (const GradientRamp* found = FindGradientRamp(N, C1, C2))
        return *found;
    return BuildGradientRamp(N, C1, C2);
}

void ClearGradientRamps()
{
    cache() = Cache{};
}

int GradientRampCount()
{
    return int(cache().entries.size());
}

} // namespace themes

#include "platform/gui/SoundEvents.h"

namespace gui {
namespace {
class SilentSoundEvents final : public SoundEvents {
public:
    bool IsSoundEventEnabled(const QString&) override { return false; }
    void PlaySoundEvent(const QString&) override {}
};
SoundEvents* g_current = nullptr;
} // namespace

SoundEvents& SoundEvents::current()
{
    static SilentSoundEvents silent;
    return g_current ? *g_current : silent;
}

FakeSoundEvents::FakeSoundEvents() : FPrevious(g_current)
{
    g_current = this;
}

FakeSoundEvents::~FakeSoundEvents()
{
    g_current = FPrevious;
}

} // namespace gui

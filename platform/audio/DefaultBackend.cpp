#include "platform/audio/Backend.h"
#include "platform/audio/FakeBackend.h"
#include "platform/audio/PulseBackend.h"

namespace audio {

std::unique_ptr<Backend> createDefaultBackend()
{
    if (qEnvironmentVariable("MURELD_AUDIO") == QLatin1String("fake"))
        return std::make_unique<FakeBackend>();
    return std::make_unique<PulseBackend>();
}

} // namespace audio

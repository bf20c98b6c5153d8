// Levels and spectra of a running capture or playback, for the displays.
#include "platform/audio/PulseBackendPrivate.h"

namespace audio {

using namespace pulse;

DWORD PulseBackend::level(DWORD handle)
{
    if (const auto c = d->capture(handle))
        return c->procLevel.load(std::memory_order_relaxed);
    if (const auto s = d->stream(handle))
        return s->analyzer.level();
    setLastError(QStringLiteral("unknown channel"));
    return kError;
}

int PulseBackend::spectraAhead(DWORD handle, std::uint32_t stepMs, float (*out)[kFftBins], int most)
{
    const auto c = d->capture(handle);
    if (!c)
        return Backend::spectraAhead(handle, stepMs, out, most);
    if (c->finished)
        return 0;
    c->spectrumRead();
    // The display follows the audio a buffer late: what it reads next has mostly come already.
    const std::size_t behind = c->displayBehind();
    const std::size_t step = std::size_t(stepMs) * c->rate / 1000;
    int n = 0;
    while (n < most && (n == 0 || step * std::size_t(n) <= behind) && c->analyzer.fft(out[n], behind - step * std::size_t(n)))
        ++n;
    return n;
}

bool PulseBackend::fft(DWORD handle, float* magnitudes)
{
    if (const auto c = d->capture(handle)) {
        if (c->finished)
            return false;
        c->spectrumRead();
        return c->analyzer.fft(magnitudes, c->displayBehind());
    }
    if (const auto s = d->stream(handle))
        return !s->ended && s->analyzer.fft(magnitudes);
    setLastError(QStringLiteral("unknown channel"));
    return false;
}

} // namespace audio

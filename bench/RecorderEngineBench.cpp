// CPU time of the capture thread's work per second of audio, for every WAV choice: the
// level gate, the conversion and the file writes, in capture-sized buffers of 100 ms.
#include "recorder/core/PcmFormat.h"
#include "recorder/core/WavWriter.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using namespace recorder;

constexpr int kBufferFrames = 4410;

std::vector<std::uint8_t> second()
{
    std::vector<std::uint8_t> pcm(44100 * 4);
    for (int i = 0; i < 44100; ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(16000 * std::sin(i * 0.1427))));
        for (int c = 0; c < 2; ++c) {
            pcm[static_cast<std::size_t>(i) * 4 + c * 2] = static_cast<std::uint8_t>(v & 0xFF);
            pcm[static_cast<std::size_t>(i) * 4 + c * 2 + 1] = static_cast<std::uint8_t>(v >> 8);
        }
    }
    return pcm;
}

// The gate reads the buffer's level as the audio layer hands it; here the peak is taken
// from the buffer so the comparison has real data behind it.
bool soundIn(const std::uint8_t* data, std::size_t bytes)
{
    int peak = 0;
    for (std::size_t i = 0; i + 1 < bytes; i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)))));
    return peak > 1000;
}

void WavCapturePath(benchmark::State& state)
{
    const int rate = lists::number(lists::wavRates(), static_cast<int>(state.range(0)));
    const int bits = static_cast<int>(state.range(1));
    const int channels = static_cast<int>(state.range(2));
    const TPcmFormat target = PcmFormat(bits, rate, channels);
    static const std::vector<std::uint8_t> input = second();
    QTemporaryDir dir;
    TWavWriter writer;
    if (!writer.Create(dir.filePath(QStringLiteral("b.wav")), target)) {
        state.SkipWithError("cannot create the file");
        return;
    }
    TPcmConverter conv(target, CaptureFormat());
    std::vector<std::uint8_t> work(static_cast<std::size_t>(conv.MaxOutput(kBufferFrames * 4)));
    for (auto _ : state) {
        for (std::size_t pos = 0; pos < input.size(); pos += kBufferFrames * 4) {
            const std::uint8_t* in = input.data() + pos;
            benchmark::DoNotOptimize(soundIn(in, kBufferFrames * 4));
            const std::int64_t n = conv.Convert(work.data(), in, kBufferFrames * 4);
            if (!writer.Write(work.data(), n)) {
                state.SkipWithError("write failed");
                return;
            }
        }
        writer.Patch();
        if (writer.DataWritten() > (std::int64_t{512} << 20)) {
            // Keep the file small: start it again.
            state.PauseTiming();
            writer.Create(dir.filePath(QStringLiteral("b.wav")), target);
            state.ResumeTiming();
        }
    }
    writer.Close();
    state.SetLabel(QStringLiteral("%1 Hz %2-bit %3 ch, per second of audio").arg(rate).arg(bits).arg(channels).toStdString());
}

void allChoices(benchmark::internal::Benchmark* b)
{
    for (int hz = 0; hz < 7; ++hz)
        for (int bits : {8, 16})
            for (int ch : {1, 2})
                b->Args({hz, bits, ch});
}

} // namespace

BENCHMARK(WavCapturePath)->Apply(allChoices)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

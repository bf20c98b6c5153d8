// How much of a recording's start reaches the record procedure: a tone played into a null
// sink, its monitor recorded for 3 s by the audio layer and, beside it, by parecord; both
// sample counts per round. Fails when ours is shorter than parecord's by more than 50 ms.
// --smoke: two rounds; --rounds N.
#include "platform/audio/Bass.h"
#include "platform/audio/PulseBackend.h"

#include "bench/PulseServer.h"

#include <QFileInfo>
#include <QString>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr auto kLength = std::chrono::seconds(3);
constexpr std::int64_t kSlackFrames = kRate / 20;  // 50 ms

pid_t startParecord(const QString& file)
{
    const std::string path = QFile::encodeName(file).toStdString();
    std::vector<std::string> argv = {"parecord", "--raw", "--device=tone_sink.monitor", "--format=s16le",
                                     "--rate=44100", "--channels=2", path};
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawnp(&pid, "parecord", nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 20;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            rounds = 2;
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::atoi(argv[++i]);
    }
    bench::PulseServer server;
    if (!server.start("load-module module-null-sink sink_name=tone_sink\n"
                      "load-module module-sine sink=tone_sink frequency=1000\n"
                      "set-default-source tone_sink.monitor\n")) {
        std::fprintf(stderr, "pulseaudio did not start\n");
        return 1;
    }
    audio::setBackend(std::make_unique<audio::PulseBackend>());
    if (!audio::BASS_RecordInit(0)) {
        std::fprintf(stderr, "no recording device\n");
        return 1;
    }
    std::printf("round  ours(frames)  parecord(frames)  ours-parecord(ms)  first-buffer(ms)\n");
    int failures = 0;
    std::int64_t sumOurs = 0, sumTheirs = 0, worst = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString file = server.folder() + QStringLiteral("/parecord.raw");
        QFile::remove(file);
        const pid_t parecord = startParecord(file);
        std::atomic<std::int64_t> frames{0};
        std::atomic<std::int64_t> firstAt{-1};
        const auto begin = Clock::now();
        const audio::RECORDPROC proc = [&](audio::HRECORD, const void*, audio::DWORD length, void*) -> audio::BOOL {
            if (frames.fetch_add(length / 4) == 0)
                firstAt = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
            return audio::kTrue;
        };
        const audio::HRECORD ch = audio::BASS_RecordStart(kRate, 2, 0, proc, nullptr);
        if (!ch) {
            std::fprintf(stderr, "capture did not start: %s\n", qPrintable(audio::lastErrorText()));
            return 1;
        }
        std::this_thread::sleep_until(begin + kLength);
        audio::BASS_ChannelStop(ch);
        if (parecord > 0) {
            kill(parecord, SIGINT);
            waitpid(parecord, nullptr, 0);
        }
        const std::int64_t ours = frames;
        const std::int64_t theirs = QFileInfo(file).size() / 4;
        const std::int64_t diff = ours - theirs;
        sumOurs += ours;
        sumTheirs += theirs;
        worst = std::min(worst, diff);
        if (diff < -kSlackFrames)
            ++failures;
        std::printf("%5d  %12lld  %16lld  %17.1f  %16lld\n", round + 1, (long long)ours, (long long)theirs,
                    double(diff) * 1000.0 / kRate, (long long)firstAt.load());
    }
    std::printf("mean: ours %.0f frames (%.3f s), parecord %.0f frames (%.3f s); worst ours-parecord %.1f ms\n",
                double(sumOurs) / rounds, double(sumOurs) / rounds / kRate, double(sumTheirs) / rounds,
                double(sumTheirs) / rounds / kRate, double(worst) * 1000.0 / kRate);
    audio::BASS_RecordFree();
    audio::setBackend(nullptr);
    return failures == 0 ? 0 : 1;
}

// What a running recorder costs, beside parecord on the same source: one private
// PulseAudio with a null sink playing one input after another (a steady 1 kHz tone, the
// 440 Hz tone of scripts/run.sh, music and speech made by bench/recorder_inputs.sh);
// parecord records its monitor for the whole run while the recorder's main window (the real
// one, on an X server and a tray of its own) goes through the situations: idle shown, idle
// hidden in the tray, then for each input recording WAV hidden and recording WAV shown. Each
// window measures the CPU time of every thread (from /proc) of both sides in the same
// seconds, and the wake-ups of ours and of its GUI thread. Targets: recording hidden at most
// 1.5x parecord's CPU; recording shown at most 2 ms per second of audio; idle hidden no
// periodic wake-up; idle shown at most 1 ms/s. The situations run --rounds N times (5); the
// targets hold for the median. --smoke: one round of 2 s windows, targets printed but not
// enforced; --seconds N (8).
#include "recorder/Application.h"
#include "recorder/core/RecorderSettings.h"
#include "recorder/frmmain.h"

#include "bench/PulseServer.h"

#include <QApplication>
#include <QtEndian>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One thread's counters: run time in ns (schedstat, else utime+stime ticks) and how often it
// went to sleep of its own accord (each is a wake-up later).
struct ThreadTimes {
    std::string name;
    double cpuNs = 0;
    long long sleeps = 0;
};
using Snapshot = std::map<int, ThreadTimes>;

std::string readFile(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

Snapshot snapshot(pid_t pid, int skipTid = -1)
{
    Snapshot s;
    const QString base = QStringLiteral("/proc/%1/task").arg(pid);
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString& entry : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int tid = entry.toInt();
        if (tid == skipTid)
            continue;
        const std::string dir = base.toStdString() + "/" + entry.toStdString();
        ThreadTimes t;
        t.name = readFile(dir + "/comm");
        if (!t.name.empty() && t.name.back() == '\n')
            t.name.pop_back();
        const std::string sched = readFile(dir + "/schedstat");
        if (!sched.empty()) {
            t.cpuNs = std::stod(sched.substr(0, sched.find(' ')));
        } else {
            const std::string stat = readFile(dir + "/stat");
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            // Fields after the name: state is field 3, utime 14, stime 15.
            std::vector<std::string> fields;
            std::size_t at = close + 2;
            while (at < stat.size()) {
                const std::size_t end = stat.find(' ', at);
                fields.push_back(stat.substr(at, end == std::string::npos ? std::string::npos : end - at));
                if (end == std::string::npos)
                    break;
                at = end + 1;
            }
            if (fields.size() < 13)
                continue;
            t.cpuNs = (std::stod(fields[11]) + std::stod(fields[12])) * 1e9 / double(ticks);
        }
        const std::string status = readFile(dir + "/status");
        const std::size_t v = status.find("voluntary_ctxt_switches:");
        if (v != std::string::npos)
            t.sleeps = std::stoll(status.substr(v + std::strlen("voluntary_ctxt_switches:")));
        s[tid] = t;
    }
    return s;
}

struct Usage {
    double msPerSecond = 0;
    double wakeupsPerSecond = 0;
    long long wakeups = 0;
    double mainMs = 0;  // the main (GUI) thread's ms/s and wake-ups/s
    double mainWakeups = 0;
    std::map<std::string, std::pair<double, double>> byThread;  // ms/s and wake-ups/s by thread name
};

Usage difference(const Snapshot& before, const Snapshot& after, double seconds, pid_t mainThread)
{
    Usage u;
    for (const auto& [tid, t] : after) {
        const auto it = before.find(tid);
        const double ns = t.cpuNs - (it == before.end() ? 0 : it->second.cpuNs);
        const long long sleeps = t.sleeps - (it == before.end() ? 0 : it->second.sleeps);
        u.msPerSecond += ns / 1e6 / seconds;
        u.wakeups += sleeps;
        u.byThread[t.name].first += ns / 1e6 / seconds;
        u.byThread[t.name].second += double(sleeps) / seconds;
        if (tid == mainThread) {
            u.mainMs = ns / 1e6 / seconds;
            u.mainWakeups = double(sleeps) / seconds;
        }
    }
    u.wakeupsPerSecond = double(u.wakeups) / seconds;
    return u;
}

pid_t spawn(const std::vector<std::string>& argv, int stdoutFd = -1)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

void stopChild(pid_t pid, int sig = SIGTERM)
{
    if (pid <= 0)
        return;
    kill(pid, sig);
    waitpid(pid, nullptr, 0);
}

// An X server of our own; it picks a free display itself.
pid_t startXvfb(QString& display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    close(fds[1]);
    std::string number;
    char c;
    while (pid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        stopChild(pid);
        return -1;
    }
    display = QStringLiteral(":") + QString::fromStdString(number);
    return pid;
}

template <typename F>
bool waitFor(F done, std::chrono::milliseconds limit = 10s)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// The inputs, raw 44.1 kHz 16-bit stereo PCM files to loop: two tones written here, music
// and speech made by the script beside this source.
struct Input {
    std::string name;
    std::string file;
};

bool writeTone(const QString& path, double frequency)
{
    // A whole number of periods in a second, so the loop has no seam; half a minute of them,
    // so the player's loop starts a new reader seldom (each start had cost the two cores we
    // measure on more than parecord itself).
    constexpr int kSeconds = 30;
    std::vector<std::int16_t> pcm(2 * 44100 * kSeconds);
    for (int i = 0; i < 44100; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = std::int16_t(std::lround(0.25 * 32767 * std::sin(2 * M_PI * frequency * i / 44100.0)));
    for (int second = 1; second < kSeconds; ++second)
        std::copy_n(pcm.begin(), 2 * 44100, pcm.begin() + 2 * 44100 * second);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) &&
           f.write(reinterpret_cast<const char*>(pcm.data()), qint64(pcm.size() * 2)) == qint64(pcm.size() * 2);
}

std::vector<Input> makeInputs(const QString& folder)
{
    const pid_t maker = spawn({"sh", RECORDER_INPUTS_SCRIPT, QFile::encodeName(folder).toStdString()});
    int status = -1;
    if (maker <= 0 || waitpid(maker, &status, 0) != maker || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed: it needs sox and espeak-ng\n", RECORDER_INPUTS_SCRIPT);
        return {};
    }
    const std::string base = QFile::encodeName(folder).toStdString() + "/";
    if (!writeTone(folder + QStringLiteral("/tone1000.raw"), 1000) || !writeTone(folder + QStringLiteral("/tone440.raw"), 440))
        return {};
    std::vector<Input> inputs{{"tone 1 kHz", base + "tone1000.raw"},
                              {"tone 440 Hz", base + "tone440.raw"},
                              {"music", base + "music.raw"},
                              {"speech", base + "speech.raw"}};
    for (const Input& input : inputs)
        if (QFileInfo(QFile::decodeName(input.file.c_str())).size() < 44100 * 4) {
            std::fprintf(stderr, "no %s input\n", input.name.c_str());
            return {};
        }
    return inputs;
}

struct Options {
    bool smoke = false;
    int seconds = 8;
    int rounds = 5;
};

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            o.smoke = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            o.seconds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            o.rounds = std::max(1, std::atoi(argv[++i]));
    }
    if (o.smoke) {
        o.seconds = 2;
        o.rounds = 1;
    }
    return o;
}

// Per situation and round: ours in ms/s, parecord's, the ratio and the wake-ups.
struct Figures {
    std::vector<double> ours, peer, ratio, wakeups, guiMs, guiWakeups;
};

void printMeasurement(const std::string& situation, const Usage& ours, const Usage& peer)
{
    std::printf("%-24s ours %7.3f ms/s  parecord %7.3f ms/s  ratio %6.2f  ours wake-ups %6.1f/s  GUI thread %6.3f ms/s "
                "%5.1f wake-ups/s\n",
                situation.c_str(), ours.msPerSecond, peer.msPerSecond,
                peer.msPerSecond > 0 ? ours.msPerSecond / peer.msPerSecond : 0.0, ours.wakeupsPerSecond, ours.mainMs,
                ours.mainWakeups);
    std::printf("%-24s   by thread (ms/s, wake-ups/s):", "");
    for (const auto& [name, use] : ours.byThread)
        if (use.first >= 0.005 || use.second >= 0.05)
            std::printf(" %s %.3f %.1f", name.c_str(), use.first, use.second);
    std::printf("\n");
    std::fflush(stdout);
}

// The situations, driven from a thread of their own while the GUI thread runs the window.
class CostRun {
public:
    CostRun(const Options& options, QApplication& app, recorder::Tfrmmain& window, pid_t parecord,
            const std::vector<Input>& inputs)
        : FOptions(options), FApp(app), FWindow(window), FParecord(parecord), FInputs(inputs)
    {
    }
    // On the driver thread; quits the application at the end.
    void run()
    {
        FSelf = int(gettid());
        if (!trayShown()) {
            std::fprintf(stderr, "no notification area (trayer)\n");
            ++FFailures;
            onGui([&] { FApp.quit(); });
            return;
        }
        std::printf("%d s windows, %d round(s), all threads of both sides, measured in the same seconds\n", FOptions.seconds,
                    FOptions.rounds);
        for (int round = 1; round <= FOptions.rounds; ++round) {
            if (FOptions.rounds > 1)
                std::printf("round %d\n", round);
            runRound();
        }
        report();
        onGui([&] { FApp.quit(); });
    }
    int failures() const { return FFailures; }

private:
    void onGui(const std::function<void()>& f) { QMetaObject::invokeMethod(&FApp, f, Qt::BlockingQueuedConnection); }

    bool trayShown()
    {
        return waitFor([&] {
            bool available = false;
            onGui([&] { available = FWindow.TrayAvailable(); });
            return available;
        });
    }

    std::pair<Usage, Usage> measure(const std::string& situation)
    {
        std::this_thread::sleep_for(1s);  // let the change settle
        const Snapshot oursBefore = snapshot(getpid(), FSelf);
        const Snapshot peerBefore = snapshot(FParecord);
        const auto begin = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(FOptions.seconds));
        const Snapshot oursAfter = snapshot(getpid(), FSelf);
        const Snapshot peerAfter = snapshot(FParecord);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const Usage ours = difference(oursBefore, oursAfter, elapsed, getpid());
        const Usage peer = difference(peerBefore, peerAfter, elapsed, FParecord);
        printMeasurement(situation, ours, peer);
        return std::pair{ours, peer};
    }

    void keep(const std::string& situation)
    {
        const auto [ours, peer] = measure(situation);
        if (!FFigures.count(situation))
            FNames.push_back(situation);
        Figures& f = FFigures[situation];
        f.ours.push_back(ours.msPerSecond);
        f.peer.push_back(peer.msPerSecond);
        f.ratio.push_back(peer.msPerSecond > 0 ? ours.msPerSecond / peer.msPerSecond : 0.0);
        f.wakeups.push_back(double(ours.wakeups));
        f.guiMs.push_back(ours.mainMs);
        f.guiWakeups.push_back(ours.mainWakeups);
    }

    void runRound()
    {
        keep("idle shown");
        onGui([&] { FWindow.TBItem11Click(); });
        keep("idle hidden");
        for (const Input& input : FInputs) {
            const bench::LoopPlayer player("bench_sink", input.file);
            if (!player.running()) {
                std::fprintf(stderr, "pacat did not start\n");
                ++FFailures;
                break;
            }
            onGui([&] { FWindow.btnrecordClick(); });
            keep("recording hidden " + input.name);
            onGui([&] { FWindow.btnrestoryClick(); });
            keep("recording shown " + input.name);
            stopAndCheckRecording();
            if (&input != &FInputs.back())
                onGui([&] { FWindow.TBItem11Click(); });
        }
    }

    void stopAndCheckRecording()
    {
        qint64 clock = 0;
        // Read once the stop counted them: a shown clock counts its seconds at each span's end.
        onGui([&] {
            FWindow.btnstopClick();
            clock = FWindow.Engine().ElapsedSeconds();
        });
        // The length by the header's own byte rate (the stored format need not be CD quality).
        QFile wav(QDir::homePath() + QStringLiteral("/output/cost.wav"));
        const QByteArray header = wav.open(QIODevice::ReadOnly) ? wav.read(44) : QByteArray();
        const qint64 size = wav.size();
        const std::uint32_t byteRate = header.size() == 44 ? qFromLittleEndian<std::uint32_t>(header.constData() + 28) : 0;
        const double recorded = byteRate ? double(size - 44) / byteRate : 0.0;
        std::printf("%-24s recorded %.1f s of WAV (%lld bytes), the record clock says %lld s\n", "", recorded,
                    (long long)size, (long long)clock);
        if (recorded < 2.0 * FOptions.seconds)
            ++FFailures;
    }

    // The targets hold for the median round; the spread shows how loaded the machine was.
    void report()
    {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
        };
        auto spread = [](const std::vector<double>& v) {
            const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
            return std::pair{*lo, *hi};
        };
        auto check = [&](bool met, const char* target) {
            std::printf("%-24s   target %s: %s\n", "", target, met ? "met" : "MISSED");
            if (!met && !FOptions.smoke)
                ++FFailures;
        };
        const int seconds = FOptions.seconds;
        std::printf("median of %d round(s) [min .. max]\n", FOptions.rounds);
        for (const std::string& situation : FNames) {
            const Figures& f = FFigures[situation];
            const auto [oursLo, oursHi] = spread(f.ours);
            const auto [ratioLo, ratioHi] = spread(f.ratio);
            std::printf("%-24s ours %7.3f ms/s [%.3f .. %.3f]  parecord %7.3f ms/s  ratio %6.2f [%.2f .. %.2f]  "
                        "ours wake-ups %.1f/s  GUI thread %.3f ms/s %.1f wake-ups/s\n",
                        situation.c_str(), median(f.ours), oursLo, oursHi, median(f.peer), median(f.ratio), ratioLo, ratioHi,
                        median(f.wakeups) / seconds, median(f.guiMs), median(f.guiWakeups));
            if (situation == "idle shown")
                check(median(f.ours) <= 1.0, "at most 1 ms/s");
            else if (situation == "idle hidden")
                // No periodic wake-up: fewer than two in the whole window, whatever its length.
                check(median(f.wakeups) < 2, "no periodic wake-up");
            else if (situation.starts_with("recording hidden"))
                check(median(f.ratio) <= 1.5, "at most 1.5x parecord");
            else
                check(median(f.ours) <= 2.0, "at most 2 ms/s");
        }
        std::fflush(stdout);
    }

    const Options FOptions;
    QApplication& FApp;
    recorder::Tfrmmain& FWindow;
    const pid_t FParecord;
    const std::vector<Input>& FInputs;
    int FSelf = -1;
    int FFailures = 0;
    std::vector<std::string> FNames;  // in the order first measured
    std::map<std::string, Figures> FFigures;
};

// The recorder's window, open and set to record WAV over and over into one file.
std::unique_ptr<recorder::Tfrmmain> openRecorder()
{
    auto window = std::make_unique<recorder::Tfrmmain>();
    if (!window->FormCreate()) {
        std::fprintf(stderr, "the recorder could not open its devices\n");
        return nullptr;
    }
    window->show();
    if (!window->FormShow()) {
        std::fprintf(stderr, "the recorder's window did not start\n");
        return nullptr;
    }
    window->Settings().fresh.format = recorder::rfWav;
    window->Settings().fresh.name = QStringLiteral("cost.wav");
    window->Settings().fresh.over = true;
    window->Settings().option.outputfolder = false;
    return window;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parseOptions(argc, argv);
    bench::PulseServer server;  // also gives HOME and the runtime folder a fresh place
    if (!server.start("load-module module-null-sink sink_name=bench_sink\n"
                      "set-default-source bench_sink.monitor\n")) {
        std::fprintf(stderr, "pulseaudio did not start\n");
        return 1;
    }
    const std::vector<Input> inputs = makeInputs(server.folder());
    if (inputs.empty())
        return 1;
    QString display;
    const pid_t xvfb = startXvfb(display);
    if (xvfb <= 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", display.toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    const pid_t tray = spawn({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"});
    const QString peerFile = server.folder() + QStringLiteral("/parecord.raw");
    const pid_t parecord = spawn({"parecord", "--raw", "--device=bench_sink.monitor", "--format=s16le", "--rate=44100",
                                  "--channels=2", QFile::encodeName(peerFile).toStdString()});
    if (parecord <= 0) {
        std::fprintf(stderr, "parecord did not start\n");
        stopChild(tray);
        stopChild(xvfb);
        return 1;
    }

    recorder::Application::PrepareDisplay();  // as the program does
    int argcQt = 1;
    QApplication app(argcQt, argv);
    auto window = openRecorder();
    if (!window)
        return 1;
    CostRun run(options, app, *window, parecord, inputs);
    std::thread driver([&] { run.run(); });
    app.exec();
    driver.join();
    window.reset();
    stopChild(parecord, SIGINT);
    stopChild(tray);
    stopChild(xvfb);
    std::printf("parecord wrote %.1f s\n", double(QFileInfo(peerFile).size()) / (44100.0 * 4));
    return run.failures() == 0 ? 0 : 1;
}

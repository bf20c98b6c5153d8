// The editor's start as a user meets it: the program block builds the windows, the main window
// opens the WAV named on the command line, and the clock stops when the view has painted it.
// One hour of 44.1 kHz stereo 16-bit audio by default; --smoke: ten seconds. Wall time, median
// of the repetitions; the process's CPU time is reported beside it.
#include "editor/Application.h"
#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/AppHooks.h"

#include "bench/CpuTime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <memory>

namespace {

int g_seconds = 3600;
std::unique_ptr<QTemporaryDir> g_dir;
QString g_wav;

// A WAV of a slow sweep, written directly (sox would take longer than the runs for an hour).
bool makeWav(const QString& path, int seconds)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const quint32 rate = 44100, frames = rate * quint32(seconds), bytes = frames * 4;
    auto u32 = [&](quint32 v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF");
    u32(36 + bytes);
    f.write("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    f.write("data");
    u32(bytes);
    std::vector<qint16> block(rate * 2);
    for (int s = 0; s < seconds; ++s) {
        for (quint32 i = 0; i < rate; ++i) {
            const qint16 v = qint16(12000 * std::sin(2 * M_PI * (200 + s % 600) * i / rate));
            block[2 * i] = v;
            block[2 * i + 1] = qint16(-v);
        }
        if (f.write(reinterpret_cast<const char*>(block.data()), qint64(block.size() * 2)) != qint64(block.size() * 2))
            return false;
    }
    return true;
}

void BM_StartToFirstPaintedWaveform(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        bool painted = false;
        editor::Application* running = nullptr;
        // The open may finish (and paint) inside Start(), while the job waiter turns the loop.
        gui::AppHooks::Handle hook = gui::AppHooks::instance().addHook([&](QObject* receiver, QEvent* event) {
            if (running && event->type() == QEvent::Paint && receiver->objectName() == QLatin1String("editor") &&
                running->Engine().Position().Length() > 0)
                painted = true;
            return false;
        });
        {
            editor::Application app({g_wav});
            running = &app;
            app.Start();
            while (!painted)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
            cpu += bench::processCpuSeconds() - cpuBefore;
            running = nullptr;
        }
        QCoreApplication::processEvents();
    }
    state.counters["cpu_s"] = benchmark::Counter(cpu / double(state.iterations()));
    state.counters["audio_s"] = g_seconds;
}
BENCHMARK(BM_StartToFirstPaintedWaveform)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            g_seconds = 10;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    // Our own home: the run never touches the user's recent list or settings.
    g_dir = std::make_unique<QTemporaryDir>();
    qputenv("HOME", g_dir->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (g_dir->path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (g_dir->path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", (g_dir->path() + QStringLiteral("/Documents")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(n, args.data());
    g_wav = g_dir->path() + QStringLiteral("/long take.wav");
    if (!makeWav(g_wav, g_seconds))
        return 1;
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

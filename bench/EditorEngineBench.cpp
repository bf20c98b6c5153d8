// The editor's engine on an hour of audio: open to the first whole-file waveform (WAV read in
// place, MP3 decoded), resident memory with it open, an edit and its undo, saving, Normalize, and open + normalize + save
// through tarnix-enginecheck beside `sox gain -n`. --smoke uses 20 seconds instead of an hour.
#include "bench/CpuTime.h"
#include "audioeditor/EditorEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>

using namespace audioeditor;

namespace {

int g_seconds = 3600;
QTemporaryDir* g_dir = nullptr;

QString path(const char* name) { return g_dir->filePath(QString::fromUtf8(name)); }

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Noise at -6 dB, so Normalize has work to do.
const QString& hourWav()
{
    static const QString file = [] {
        const QString f = path("hour.wav");
        run(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                                    QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), f, QStringLiteral("synth"),
                                    QString::number(g_seconds), QStringLiteral("whitenoise"), QStringLiteral("vol"),
                                    QStringLiteral("0.5")});
        return f;
    }();
    return file;
}

const QString& hourMp3()
{
    static const QString file = [] {
        const QString f = path("hour.mp3");
        run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), hourWav(), f});
        return f;
    }();
    return file;
}

std::int64_t residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return std::int64_t(resident) * 4096;
}

void wholeWaveform(Engine& e)
{
    std::vector<Peak> peaks(1000);
    const DocumentPtr doc = e.document();
    for (int c = 0; c < doc->channels(); ++c)
        doc->track(c).peaks(0, doc->frames(), int(peaks.size()), peaks.data());
    benchmark::DoNotOptimize(peaks.data());
}

void BM_OpenWavToWaveform(benchmark::State& state)
{
    const QString file = hourWav();
    for (auto _ : state) {
        Engine e;
        e.SetTempDirectory(g_dir->path());
        e.OpenFile(file);
        wholeWaveform(e);
    }
}

void BM_OpenMp3ToWaveform(benchmark::State& state)
{
    const QString file = hourMp3();
    for (auto _ : state) {
        Engine e;
        e.SetTempDirectory(g_dir->path());
        e.OpenFile(file);
        wholeWaveform(e);
    }
}

void BM_ResidentWithHourOpen(benchmark::State& state)
{
    const QString file = hourWav();
    double above = 0;
    for (auto _ : state) {
        auto e = std::make_unique<Engine>();
        e->SetTempDirectory(g_dir->path());
        const std::int64_t empty = residentBytes();
        e->OpenFile(file);
        wholeWaveform(*e);
        above = double(residentBytes() - empty) / 1e6;
    }
    state.counters["MB_above_empty"] = above;
}

// Cut ten minutes from the middle, paste them at the start, undo both; resident memory after.
void BM_EditHour(benchmark::State& state)
{
    Engine e;
    e.SetTempDirectory(g_dir->path());
    e.OpenFile(hourWav());
    const std::int64_t length = e.Position().Length();
    const std::int64_t opened = residentBytes();
    for (auto _ : state) {
        e.Position().SetSelectionStart(length / 2);
        e.Position().SetSelectionEnd(length / 2 + std::min<std::int64_t>(length / 6, 600 * 44100));
        e.Cut();
        e.Position().SetCursor(0);
        e.Paste();
        wholeWaveform(e);
        e.Undo();
        e.Undo();
    }
    state.counters["MB_above_opened"] = double(residentBytes() - opened) / 1e6;
}

// The hour saved as 16-bit WAV (read in place, so every sample goes through the read path).
void BM_SaveHour(benchmark::State& state)
{
    Engine e;
    e.SetTempDirectory(g_dir->path());
    e.OpenFile(hourWav());
    const std::int64_t opened = residentBytes();
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::processCpuSeconds();
        e.SaveFile(path("saved.wav"), false);
        cpu = bench::processCpuSeconds() - before;
    }
    state.counters["cpu_s"] = cpu;
    state.counters["MB_above_opened"] = double(residentBytes() - opened) / 1e6;
}

void BM_Normalize(benchmark::State& state)
{
    Engine e;
    e.SetTempDirectory(g_dir->path());
    e.OpenFile(hourWav());
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::processCpuSeconds();
        e.Transform().Normalize(100, false);
        cpu = bench::processCpuSeconds() - before;
        state.PauseTiming();
        e.Undo();
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = cpu;
}

void BM_CheckProgramNormalize(benchmark::State& state)
{
    const std::string check = QCoreApplication::applicationDirPath().toStdString() + "/../audioeditor/tarnix-enginecheck";
    double cpu = 0;
    for (auto _ : state)
        cpu = bench::childCpuSeconds({check, "--normalize", hourWav().toStdString(), path("check.wav").toStdString()}, true);
    state.counters["cpu_s"] = cpu;
}

void BM_SoxGainN(benchmark::State& state)
{
    double cpu = 0;
    for (auto _ : state)
        cpu = bench::childCpuSeconds({"sox", hourWav().toStdString(), path("sox.wav").toStdString(), "gain", "-n"}, true);
    state.counters["cpu_s"] = cpu;
}

BENCHMARK(BM_OpenWavToWaveform)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_OpenMp3ToWaveform)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ResidentWithHourOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_EditHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SaveHour)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_Normalize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_CheckProgramNormalize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_SoxGainN)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--smoke")
            g_seconds = 20;
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    QCoreApplication app(n, args.data());
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

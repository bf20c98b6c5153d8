// Reading the tags and stream data of a corpus of files (1000 by default; --smoke: 20):
// our readers in process, our tagdump tool, mutagen over the same files in one process,
// and ffprobe once per file. Times are CPU time (user + system of the child processes),
// reported per file so the four compare directly.
#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/CpuTime.h"

#include <benchmark/benchmark.h>


#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

int g_files = 1000;
int g_ffprobeFiles = 100;  // ffprobe starts once per file: a sample, scaled per file
std::unique_ptr<QTemporaryDir> g_dir;
std::vector<std::string> g_paths;



bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Four tagged files made by the public tools, copied to the corpus size.
bool makeCorpus()
{
    g_dir = std::make_unique<QTemporaryDir>();
    const QDir d(g_dir->path());
    const QString wav = d.filePath(QStringLiteral("s.wav"));
    const QString mp3a = d.filePath(QStringLiteral("a.mp3")), mp3b = d.filePath(QStringLiteral("b.mp3"));
    const QString ogg = d.filePath(QStringLiteral("c.ogg")), wma = d.filePath(QStringLiteral("d.wma"));
    const bool ok =
        run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "5", "sine", "300-3000"}) &&
        run(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, mp3a}) &&
        run(QStringLiteral("mid3v2"), {"-t", "Title", "-a", "Artist", "-A", "Album", "-T", "3/9", "-c", "Comment", mp3a}) &&
        run(QStringLiteral("lame"), {"--quiet", "-V", "4", wav, mp3b}) &&
        run(QStringLiteral("id3v2"), {"-t", "Title", "-a", "Artist", "-g", "17", mp3b}) &&
        run(QStringLiteral("oggenc"), {"-Q", "-t", "Title", "-a", "Artist", "-c", "X=y", wav, "-o", ogg}) &&
        run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", wav, "-c:a", "wmav2", "-b:a", "128k", "-metadata",
                                       "title=Title", wma});
    if (!ok)
        return false;
    const QStringList bases = {mp3a, mp3b, ogg, wma};
    for (int i = 0; i < g_files; ++i) {
        const QString& base = bases[i % bases.size()];
        const QString copy = d.filePath(QStringLiteral("f%1.%2").arg(i).arg(QFileInfo(base).suffix()));
        if (!QFile::copy(base, copy))
            return false;
        g_paths.push_back(QFile::encodeName(copy).toStdString());
    }
    return true;
}

void perFile(benchmark::State& state, double cpu, int files)
{
    state.SetIterationTime(cpu);
    state.counters["cpu_us_per_file"] = cpu / files * 1e6;
    state.counters["files"] = files;
}

void BM_OurReaders(benchmark::State& state)
{
    for (auto _ : state) {
        const double start = bench::processCpuSeconds();
        double sink = 0;
        for (const std::string& p : g_paths) {
            const QString path = QFile::decodeName(p.c_str());
            if (path.endsWith(QLatin1String(".mp3"))) {
                audiotags::TMPEGaudio m;
                m.LoadStreamFile(path);
                sink += m.Duration() + m.ID3v2().Title().size();
            } else if (path.endsWith(QLatin1String(".ogg"))) {
                audiotags::TOggVorbis o;
                o.LoadStreamFile(path);
                sink += o.Duration() + o.Title().size();
            } else {
                audiotags::TWMAfile w;
                w.LoadStreamFile(path);
                sink += w.Duration() + w.Title().size();
            }
        }
        benchmark::DoNotOptimize(sink);
        perFile(state, bench::processCpuSeconds() - start, int(g_paths.size()));
    }
}

void BM_Tagdump(benchmark::State& state)
{
    std::vector<std::string> argv{TAGDUMP_PATH};
    argv.insert(argv.end(), g_paths.begin(), g_paths.end());
    for (auto _ : state) {
        const double cpu = bench::childCpuSeconds(argv, true);
        if (cpu < 0)
            state.SkipWithError("tagdump failed");
        perFile(state, cpu, int(g_paths.size()));
    }
}

void BM_Mutagen(benchmark::State& state)
{
    std::vector<std::string> argv{"/usr/bin/python3", "-c",
                                  "import sys, mutagen\n"
                                  "for p in sys.argv[1:]:\n"
                                  "    f = mutagen.File(p)\n"
                                  "    _ = (f.info.length, f.info.bitrate, dict(f.tags or {}))\n"};
    argv.insert(argv.end(), g_paths.begin(), g_paths.end());
    for (auto _ : state) {
        const double cpu = bench::childCpuSeconds(argv, true);
        if (cpu < 0)
            state.SkipWithError("mutagen failed (apt-get install python3-mutagen)");
        perFile(state, cpu, int(g_paths.size()));
    }
}

void BM_Ffprobe(benchmark::State& state)
{
    const int n = std::min<int>(g_ffprobeFiles, int(g_paths.size()));
    for (auto _ : state) {
        double cpu = 0;
        for (int i = 0; i < n; ++i) {
            const double c = bench::childCpuSeconds({"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", g_paths[size_t(i)]}, true);
            if (c < 0) {
                state.SkipWithError("ffprobe failed");
                break;
            }
            cpu += c;
        }
        perFile(state, cpu, n);
    }
}

} // namespace

BENCHMARK(BM_OurReaders)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tagdump)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Mutagen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ffprobe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            g_files = 20;
            g_ffprobeFiles = 4;
        } else {
            args.push_back(argv[i]);
        }
    }
    if (!makeCorpus()) {
        std::fprintf(stderr, "cannot make the corpus (sox, lame, mid3v2, id3v2, oggenc, ffmpeg)\n");
        return 1;
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

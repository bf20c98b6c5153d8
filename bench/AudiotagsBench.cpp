// Reading the tags and stream data of files the public tools made, format by format: our
// readers in process against mutagen over the same files in one process, in the same run.
// Times are CPU time per file (user + system). Mutagen's start-up (the interpreter and its
// import, measured on no file) is shown apart and taken off for the like-for-like ratio.
// Our tagdump tool and ffprobe (a sample, once per file) are shown beside them.
// Goal: the MPEG reader at least 10 x faster than mutagen on ID3v2-tagged MP3 files.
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

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

enum Format { kMp3, kOgg, kWma, kFormats };
constexpr std::array<const char*, kFormats> kFormatName = {"mp3", "ogg", "wma"};

int g_mp3Files = 1000;
int g_otherFiles = 200;    // per format besides MP3
int g_ffprobeFiles = 20;   // ffprobe starts once per file: a sample, scaled per file
std::unique_ptr<QTemporaryDir> g_dir;
std::array<std::vector<std::string>, kFormats> g_paths;

// The best (lowest) figures per format, for the closing table.
struct Figures {
    double ours = std::numeric_limits<double>::infinity();     // us per file
    double mutagen = std::numeric_limits<double>::infinity();  // us per file, start-up included
    double startup = std::numeric_limits<double>::infinity();  // ms per run
    double tagdump = std::numeric_limits<double>::infinity();  // us per file
    double ffprobe = std::numeric_limits<double>::infinity();  // us per file
};
std::array<Figures, kFormats> g_figures;

const char* const kMutagenScript = "import sys, mutagen\n"
                                   "for p in sys.argv[1:]:\n"
                                   "    f = mutagen.File(p)\n"
                                   "    _ = (f.info.length, f.info.bitrate, dict(f.tags or {}))\n";

bool run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Tagged files made by the public tools, each copied round-robin to its format's corpus size.
bool makeCorpus()
{
    g_dir = std::make_unique<QTemporaryDir>();
    const QDir d(g_dir->path());
    const auto at = [&](const char* name) { return d.filePath(QString::fromLatin1(name)); };
    const QString wav = at("s.wav");
    const QString ffmpeg = QStringLiteral("ffmpeg");
    const QStringList ffmpegIn = {"-v", "error", "-y", "-i", wav};
    const bool ok =
        run(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "5", "sine", "300-3000"}) &&
        // lame CBR (Info header) tagged by mutagen's mid3v2 (ID3v2.4)
        run(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, at("a.mp3")}) &&
        run(QStringLiteral("mid3v2"), {"-t", "Title", "-a", "Artist", "-A", "Album", "-T", "3/9", "-c", "Comment",
                                       at("a.mp3")}) &&
        // lame VBR (Xing header) tagged by id3lib's id3v2 (ID3v2.3 and ID3v1)
        run(QStringLiteral("lame"), {"--quiet", "-V", "4", wav, at("b.mp3")}) &&
        run(QStringLiteral("id3v2"), {"-t", "Title", "-a", "Artist", "-g", "17", at("b.mp3")}) &&
        // ffmpeg's own ID3v2.4 tag, with and without the Info header
        run(ffmpeg, ffmpegIn + QStringList{"-c:a", "libmp3lame", "-b:a", "192k", "-metadata", "title=Title",
                                           "-metadata", "artist=Artist", "-metadata", "album=Album", at("c.mp3")}) &&
        run(ffmpeg, ffmpegIn + QStringList{"-c:a", "libmp3lame", "-b:a", "160k", "-write_xing", "0", "-metadata",
                                           "title=Title", "-metadata", "genre=Rock", at("d.mp3")}) &&
        run(QStringLiteral("oggenc"), {"-Q", "-t", "Title", "-a", "Artist", "-c", "X=y", wav, "-o", at("e.ogg")}) &&
        run(ffmpeg, ffmpegIn + QStringList{"-c:a", "wmav2", "-b:a", "128k", "-metadata", "title=Title", at("f.wma")});
    if (!ok)
        return false;
    const std::array<QStringList, kFormats> bases = {
        QStringList{at("a.mp3"), at("b.mp3"), at("c.mp3"), at("d.mp3")}, QStringList{at("e.ogg")},
        QStringList{at("f.wma")}};
    for (int format = 0; format < kFormats; ++format) {
        const int count = format == kMp3 ? g_mp3Files : g_otherFiles;
        const QStringList& from = bases[size_t(format)];
        for (int i = 0; i < count; ++i) {
            const QString& base = from[i % from.size()];
            const QString copy = d.filePath(QStringLiteral("f%1.%2").arg(i).arg(QFileInfo(base).suffix()));
            if (!QFile::copy(base, copy))
                return false;
            g_paths[size_t(format)].push_back(QFile::encodeName(copy).toStdString());
        }
    }
    return true;
}

double perFile(benchmark::State& state, double cpu, std::size_t files)
{
    state.SetIterationTime(cpu);
    const double us = cpu / double(files) * 1e6;
    state.counters["cpu_us_per_file"] = us;
    state.counters["files"] = double(files);
    return us;
}

double readAll(Format format)
{
    double sink = 0;
    for (const std::string& p : g_paths[format]) {
        const QString path = QFile::decodeName(p.c_str());
        if (format == kMp3) {
            audiotags::TMPEGaudio m;
            m.LoadStreamFile(path);
            sink += m.Duration() + m.BitRate() + m.ID3v2().Title().size() + m.ID3v2().Artist().size();
        } else if (format == kOgg) {
            audiotags::TOggVorbis o;
            o.LoadStreamFile(path);
            sink += o.Duration() + o.BitRate() + o.Title().size() + o.Artist().size();
        } else {
            audiotags::TWMAfile w;
            w.LoadStreamFile(path);
            sink += w.Duration() + w.BitRate() + w.Title().size() + w.Artist().size();
        }
    }
    return sink;
}

void BM_Ours(benchmark::State& state)
{
    const auto format = Format(state.range(0));
    state.SetLabel(kFormatName[format]);
    for (auto _ : state) {
        const double start = bench::processCpuSeconds();
        benchmark::DoNotOptimize(readAll(format));
        const double us = perFile(state, bench::processCpuSeconds() - start, g_paths[format].size());
        g_figures[format].ours = std::min(g_figures[format].ours, us);
    }
}

void BM_Mutagen(benchmark::State& state)
{
    const auto format = Format(state.range(0));
    state.SetLabel(kFormatName[format]);
    std::vector<std::string> argv{"/usr/bin/python3", "-c", kMutagenScript};
    const std::vector<std::string> empty = argv;
    argv.insert(argv.end(), g_paths[format].begin(), g_paths[format].end());
    for (auto _ : state) {
        const double startup = bench::childCpuSeconds(empty, true);
        const double cpu = bench::childCpuSeconds(argv, true);
        if (cpu < 0 || startup < 0) {
            state.SkipWithError("mutagen failed (apt-get install python3-mutagen)");
            return;
        }
        Figures& f = g_figures[format];
        f.mutagen = std::min(f.mutagen, perFile(state, cpu, g_paths[format].size()));
        f.startup = std::min(f.startup, startup * 1e3);
        state.counters["startup_ms"] = startup * 1e3;
    }
}

void BM_Tagdump(benchmark::State& state)
{
    const auto format = Format(state.range(0));
    state.SetLabel(kFormatName[format]);
    std::vector<std::string> argv{TAGDUMP_PATH};
    argv.insert(argv.end(), g_paths[format].begin(), g_paths[format].end());
    for (auto _ : state) {
        const double cpu = bench::childCpuSeconds(argv, true);
        if (cpu < 0) {
            state.SkipWithError("tagdump failed");
            return;
        }
        g_figures[format].tagdump = std::min(g_figures[format].tagdump, perFile(state, cpu, g_paths[format].size()));
    }
}

void BM_Ffprobe(benchmark::State& state)
{
    const auto format = Format(state.range(0));
    state.SetLabel(kFormatName[format]);
    const auto n = std::min<std::size_t>(std::size_t(g_ffprobeFiles), g_paths[format].size());
    for (auto _ : state) {
        double cpu = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double c = bench::childCpuSeconds(
                {"ffprobe", "-v", "error", "-show_format", "-show_streams", "-of", "json", g_paths[format][i]}, true);
            if (c < 0) {
                state.SkipWithError("ffprobe failed");
                return;
            }
            cpu += c;
        }
        g_figures[format].ffprobe = std::min(g_figures[format].ffprobe, perFile(state, cpu, n));
    }
}

void printTable()
{
    std::printf("\nCPU per file, the same files for every reader (mutagen's start-up shown apart and taken off):\n");
    std::printf("%-6s %8s %10s %12s %12s %10s %8s %12s %12s\n", "format", "ours_us", "mutagen_us", "m_startup_ms",
                "m_net_us", "ratio", "goal", "tagdump_us", "ffprobe_us");
    for (int format = 0; format < kFormats; ++format) {
        const Figures& f = g_figures[size_t(format)];
        const double files = double(g_paths[size_t(format)].size());
        const double net = f.mutagen - f.startup * 1e3 / files;
        std::printf("%-6s %8.1f %10.1f %12.1f %12.1f %9.1fx %8s %12.1f %12.1f\n", kFormatName[size_t(format)], f.ours,
                    f.mutagen, f.startup, net, net / f.ours, format == kMp3 ? ">=10x" : "-", f.tagdump, f.ffprobe);
    }
}

} // namespace

BENCHMARK(BM_Ours)->DenseRange(kMp3, kWma)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mutagen)->DenseRange(kMp3, kWma)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Tagdump)->DenseRange(kMp3, kWma)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ffprobe)->DenseRange(kMp3, kWma)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            g_mp3Files = 8;
            g_otherFiles = 4;
            g_ffprobeFiles = 2;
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
    printTable();
    return 0;
}

// An hour of 44.1 kHz stereo 16-bit noise at -6 dB through the editor's engine, beside the
// tools people use for the same work on the same file: cat and ffmpeg for opening (WAV, MP3,
// MP2, WMA), sox for the edits, tempo and pitch; and how soon an opening MP3 shows its first
// screen. Each round runs ours, then the peer; the medians are printed side by side
// (bench/Compare.h). Options: --seconds N (default 3600), --rounds N (default 5), --smoke
// (20 s, one round). The input files are made once per length in /tmp/tarnix-bench-<N>s/.
#include "bench/Compare.h"
#include "audioeditor/EditorEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace audioeditor;

namespace {

int g_seconds = 3600;
int g_rounds = 5;
QString g_dir;

QString path(const QString& name) { return g_dir + QLatin1Char('/') + name; }
std::string str(const QString& s) { return s.toStdString(); }

// Where the files of a length are kept.
QString dirOf(int seconds) { return QStringLiteral("/tmp/tarnix-bench-%1s").arg(seconds); }

// Makes the file once in dir (by default this run's): the program writes to a temporary name
// that is renamed when it is done.
QString made(const QString& name, const QString& program, QStringList args, const QString& dir = {})
{
    const QString in = dir.isEmpty() ? g_dir : dir;
    QDir().mkpath(in);
    const QString file = in + QLatin1Char('/') + name;
    if (QFile::exists(file))
        return file;
    const QString part = in + QStringLiteral("/part-") + name;
    args.replaceInStrings(QStringLiteral("@OUT"), part);
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0 || !QFile::rename(part, file))
        qFatal("cannot make %s", qPrintable(file));
    return file;
}

// The noise of a length, kept with that length's other files.
QString wavOf(int seconds)
{
    return made(QStringLiteral("hour.wav"), QStringLiteral("sox"),
                {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                 QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-t"), QStringLiteral("wav"),
                 QStringLiteral("@OUT"), QStringLiteral("synth"), QString::number(seconds), QStringLiteral("whitenoise"),
                 QStringLiteral("vol"), QStringLiteral("0.5")},
                dirOf(seconds));
}

QString hourWav() { return wavOf(g_seconds); }

QString hourMp3()
{
    const QString wav = hourWav();
    return made(QStringLiteral("hour.mp3"), QStringLiteral("lame"),
                {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wav, QStringLiteral("@OUT")});
}

// MP2 and WMA 2 at their encoders' usual rates, made by ffmpeg from the same hour.
QString hourCoded(const QString& name, const QString& codec)
{
    const QString wav = hourWav();
    return made(name, QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), wav, QStringLiteral("-c:a"), codec,
                 QStringLiteral("@OUT")});
}

// At most five minutes, as the tempo and pitch figures.
int stretchSeconds() { return std::min(g_seconds, 300); }

QString stretchWav()
{
    return made(QStringLiteral("stretch.wav"), QStringLiteral("sox"),
                {hourWav(), QStringLiteral("-t"), QStringLiteral("wav"), QStringLiteral("@OUT"), QStringLiteral("trim"),
                 QStringLiteral("0"), QString::number(stretchSeconds())});
}

// The peaks of 1000 columns over the whole document, as the view reads them after an open (each
// channel's in turn into the same columns).
std::vector<Peak> overview(const Document& doc)
{
    std::vector<Peak> peaks(1000);
    for (int c = 0; c < doc.channels(); ++c)
        doc.track(c).peaks(0, doc.frames(), int(peaks.size()), peaks.data());
    return peaks;
}

void wholeWaveform(Engine& e)
{
    benchmark::DoNotOptimize(overview(*e.document()).data());
}

std::unique_ptr<Engine> opened(const QString& file)
{
    auto e = std::make_unique<Engine>();
    e->SetTempDirectory(g_dir);
    e->OpenFile(file);
    return e;
}

std::vector<std::string> sox(const QString& in, std::vector<std::string> effect)
{
    std::vector<std::string> argv{"sox", "-V1", str(in), str(path(QStringLiteral("sox-out.wav")))};
    argv.insert(argv.end(), effect.begin(), effect.end());
    return argv;
}

// One run of sox, its output removed at once: left, the pages the kernel had still to write out
// weighed on our next round (on three hours, 1.9 GB of them).
bench::Cost soxRun(const QString& in, const std::vector<std::string>& effect)
{
    const bench::Cost c = bench::peer(sox(in, effect));
    QFile::remove(path(QStringLiteral("sox-out.wav")));
    return c;
}

void BM_OpenWavToWaveform_vs_cat(benchmark::State& state)
{
    const QString file = hourWav();
    bench::compare(
        state, g_rounds,
        [&] {
            return bench::ours([&] {
                auto e = opened(file);
                wholeWaveform(*e);
            });
        },
        [&] { return bench::peer({"cat", str(file)}); });
}

void openToWaveformVsFfmpeg(benchmark::State& state, const QString& file)
{
    bench::compare(
        state, g_rounds,
        [&] {
            return bench::ours([&] {
                auto e = opened(file);
                wholeWaveform(*e);
            });
        },
        [&] { return bench::peer({"ffmpeg", "-v", "error", "-i", str(file), "-f", "null", "-"}); });
}

void BM_OpenMp3ToWaveform_vs_ffmpeg(benchmark::State& state) { openToWaveformVsFfmpeg(state, hourMp3()); }
void BM_OpenMp2ToWaveform_vs_ffmpeg(benchmark::State& state)
{
    openToWaveformVsFfmpeg(state, hourCoded(QStringLiteral("hour.mp2"), QStringLiteral("mp2")));
}
void BM_OpenWmaToWaveform_vs_ffmpeg(benchmark::State& state)
{
    openToWaveformVsFfmpeg(state, hourCoded(QStringLiteral("hour.wma"), QStringLiteral("wmav2")));
}

// The first screen of an opening hour of MP3: the view shows the file whole as far as it has
// been decoded, reading its overview at each progress report. first_screen_s: from the call to
// the first overview with waveform in it; whole_s: to the open's end (medians of the rounds);
// picture_ms: the GUI thread's time for one such overview (median and largest of all reports).
void BM_OpenMp3FirstScreen(benchmark::State& state)
{
    const QString file = hourMp3();
    std::vector<double> first, whole, picture;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int r = 0; r < g_rounds; ++r) {
            Engine e;
            e.SetTempDirectory(g_dir);
            double shown = -1;
            const auto start = Clock::now();
            const auto since = [](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
            e.OnBlockOperation = [&](int) {
                const auto begun = Clock::now();
                const DocumentPtr doc = e.arrivingDocument();
                if (!doc)
                    return;
                const std::vector<Peak> peaks = overview(*doc);
                picture.push_back(since(begun) * 1000);
                if (shown < 0 && std::any_of(peaks.begin(), peaks.end(), [](Peak p) { return p.min <= p.max; }))
                    shown = since(start);
            };
            e.OpenFile(file);
            whole.push_back(since(start));
            first.push_back(shown);
        }
    }
    state.counters["first_screen_s"] = bench::median(first);
    state.counters["whole_s"] = bench::median(whole);
    state.counters["picture_ms"] = bench::median(picture);
    state.counters["picture_max_ms"] = picture.empty() ? 0 : *std::max_element(picture.begin(), picture.end());
}

// A sample-wise edit of the whole opened hour (undone after each round, untimed) beside sox.
void edit(benchmark::State& state, const std::function<void(IAudioEditor2Transform&)>& apply,
          std::vector<std::string> soxEffect)
{
    const QString file = hourWav();
    auto e = opened(file);
    bench::compare(
        state, g_rounds,
        [&] {
            const bench::Cost c = bench::ours([&] {
                apply(e->Transform());
                wholeWaveform(*e);
            });
            e->Undo();
            return c;
        },
        [&] { return soxRun(file, soxEffect); });
}

void BM_Normalize_vs_sox(benchmark::State& state)
{
    edit(state, [](IAudioEditor2Transform& t) { t.Normalize(100, false); }, {"gain", "-n"});
}
void BM_Reverse_vs_sox(benchmark::State& state)
{
    edit(state, [](IAudioEditor2Transform& t) { t.Reverse(); }, {"reverse"});
}
void BM_Amplify_vs_sox(benchmark::State& state)
{
    edit(state, [](IAudioEditor2Transform& t) { t.Amplify(150); }, {"vol", "1.5"});
}
void BM_Fade_vs_sox(benchmark::State& state)
{
    edit(state, [](IAudioEditor2Transform& t) { t.Fade(0, 100); }, {"fade", "t", std::to_string(g_seconds)});
}
// Read from the other channel's blocks, as Reverse and the gains read the old samples.
void BM_SwapChannels_vs_sox(benchmark::State& state)
{
    edit(state, [](IAudioEditor2Transform& t) { t.MixChannels(0, 100, 100, 0); }, {"remix", "2", "1"});
}
// Computed and stored: half of each channel in both (its halves need more than 16 bits).
void mixToMono(IAudioEditor2Transform& t) { t.MixChannels(50, 50, 50, 50); }
void BM_MixToMono_vs_sox(benchmark::State& state)
{
    edit(state, mixToMono, {"remix", "1v0.5,2v0.5", "1v0.5,2v0.5"});
}
// Computed and stored, two channels of floats: the stereo made narrower.
void narrower(IAudioEditor2Transform& t) { t.MixChannels(60, 40, 40, 60); }
void BM_NarrowerStereo_vs_sox(benchmark::State& state)
{
    edit(state, narrower, {"remix", "1v0.6,2v0.4", "1v0.4,2v0.6"});
}
void BM_Invert_vs_sox(benchmark::State& state)
{
    edit(state, [](IAudioEditor2Transform& t) { t.Invert(); }, {"vol", "-1"});
}

// The cost an edit pays for the redo history an undo left: a mix to mono, Undo, then Normalize
// (a gain on the blocks, nothing computed per sample), timed; its own cost is in
// BM_Normalize_vs_sox.
void BM_EditAfterUndo(benchmark::State& state)
{
    auto e = opened(hourWav());
    bench::compare(state, g_rounds, [&] {
        mixToMono(e->Transform());  // stores its result, which the next edit drops
        e->Undo();
        const bench::Cost c = bench::ours([&] { e->Transform().Normalize(100, false); });
        e->Undo();
        return c;
    });
}

// Saving as 16-bit WAV: the opened file itself, and the hour after Amplify (read through its gain).
void BM_SaveWav_vs_soxCopy(benchmark::State& state)
{
    const QString file = hourWav();
    auto e = opened(file);
    const QString out = path(QStringLiteral("saved.wav"));
    bench::compare(
        state, g_rounds, [&] { return bench::ours([&] { e->SaveFile(out, false); }); },
        [&] { return soxRun(file, {}); });
}

void BM_SaveAmplifiedWav(benchmark::State& state)
{
    auto e = opened(hourWav());
    e->Transform().Amplify(150);
    const QString out = path(QStringLiteral("saved.wav"));
    bench::compare(state, g_rounds, [&] { return bench::ours([&] { e->SaveFile(out, false); }); });
}

// An edit of the whole length and of three times the length, opened side by side, the two
// alternating round by round (each undone, untimed): ours against ours on the same work, so
// the ratio shows how the edit grows with the length. No peer: a peer's run between ours
// leaves the machine's caches cold for our next round (see bench/README.md).
void threeTimes(benchmark::State& state, const std::function<void(IAudioEditor2Transform&)>& apply)
{
    auto once = opened(hourWav());
    auto thrice = opened(wavOf(3 * g_seconds));
    std::vector<double> one, three;
    for (auto _ : state) {
        for (int r = 0; r < g_rounds; ++r) {
            for (auto* e : {once.get(), thrice.get()}) {
                const bench::Cost c = bench::ours([&] {
                    apply(e->Transform());
                    wholeWaveform(*e);
                });
                e->Undo();
                (e == once.get() ? one : three).push_back(c.wall);
            }
        }
    }
    state.counters["length_s"] = bench::median(one);
    state.counters["triple_s"] = bench::median(three);
    state.counters["triple_over_length"] = bench::median(one) > 0 ? bench::median(three) / bench::median(one) : 0;
}

void BM_Normalize_3x(benchmark::State& state)
{
    threeTimes(state, [](IAudioEditor2Transform& t) { t.Normalize(100, false); });
}
void BM_Reverse_3x(benchmark::State& state) { threeTimes(state, [](IAudioEditor2Transform& t) { t.Reverse(); }); }
void BM_Amplify_3x(benchmark::State& state) { threeTimes(state, [](IAudioEditor2Transform& t) { t.Amplify(150); }); }
void BM_Fade_3x(benchmark::State& state) { threeTimes(state, [](IAudioEditor2Transform& t) { t.Fade(0, 100); }); }
void BM_Invert_3x(benchmark::State& state) { threeTimes(state, [](IAudioEditor2Transform& t) { t.Invert(); }); }
void BM_SwapChannels_3x(benchmark::State& state)
{
    threeTimes(state, [](IAudioEditor2Transform& t) { t.MixChannels(0, 100, 100, 0); });
}
void BM_MixToMono_3x(benchmark::State& state) { threeTimes(state, mixToMono); }
void BM_NarrowerStereo_3x(benchmark::State& state) { threeTimes(state, narrower); }

void stretch(benchmark::State& state, const std::function<void(IAudioEditor2Transform&)>& apply,
             std::vector<std::string> soxEffect)
{
    const QString file = stretchWav();
    auto e = opened(file);
    bench::compare(
        state, g_rounds,
        [&] {
            const bench::Cost c = bench::ours([&] { apply(e->Transform()); });
            e->Undo();
            return c;
        },
        [&] { return soxRun(file, soxEffect); });
}

void BM_TimeStretch150_vs_soxTempo(benchmark::State& state)
{
    stretch(state, [](IAudioEditor2Transform& t) { t.TimeStretch(150); }, {"tempo", "1.5"});
}
void BM_PitchShift150_vs_soxPitch(benchmark::State& state)
{
    stretch(state, [](IAudioEditor2Transform& t) { t.PitchShift(150); },
            {"pitch", std::to_string(1200 * std::log2(1.5))});
}

#define HOUR_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
HOUR_BENCH(BM_OpenWavToWaveform_vs_cat);
HOUR_BENCH(BM_OpenMp3ToWaveform_vs_ffmpeg);
HOUR_BENCH(BM_OpenMp2ToWaveform_vs_ffmpeg);
HOUR_BENCH(BM_OpenWmaToWaveform_vs_ffmpeg);
HOUR_BENCH(BM_OpenMp3FirstScreen);
HOUR_BENCH(BM_Normalize_vs_sox);
HOUR_BENCH(BM_Reverse_vs_sox);
HOUR_BENCH(BM_Amplify_vs_sox);
HOUR_BENCH(BM_Fade_vs_sox);
HOUR_BENCH(BM_Invert_vs_sox);
HOUR_BENCH(BM_SwapChannels_vs_sox);
HOUR_BENCH(BM_MixToMono_vs_sox);
HOUR_BENCH(BM_NarrowerStereo_vs_sox);
HOUR_BENCH(BM_EditAfterUndo);
HOUR_BENCH(BM_SaveWav_vs_soxCopy);
HOUR_BENCH(BM_SaveAmplifiedWav);
HOUR_BENCH(BM_Normalize_3x);
HOUR_BENCH(BM_Reverse_3x);
HOUR_BENCH(BM_Amplify_3x);
HOUR_BENCH(BM_Fade_3x);
HOUR_BENCH(BM_Invert_3x);
HOUR_BENCH(BM_SwapChannels_3x);
HOUR_BENCH(BM_MixToMono_3x);
HOUR_BENCH(BM_NarrowerStereo_3x);
HOUR_BENCH(BM_TimeStretch150_vs_soxTempo);
HOUR_BENCH(BM_PitchShift150_vs_soxPitch);

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--smoke") {
            g_seconds = 20;
            g_rounds = 1;
        } else if (a == "--seconds" && i + 1 < argc) {
            g_seconds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--rounds" && i + 1 < argc) {
            g_rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            args.push_back(argv[i]);
        }
    }
    int n = int(args.size());
    QCoreApplication app(n, args.data());
    g_dir = dirOf(g_seconds);
    QDir().mkpath(g_dir);
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// PNG decoding and encoding of generated 1024 x 1024 images (--smoke: 128 x 128): ours
// against libpng through Qt (QImage from memory, QImageWriter at the same zlib level) and
// netpbm's pngtopnm / pnmtopng, whose start-up is timed apart on a 1 x 1 image. Times are
// CPU time; encoders report their output size beside it.
#include "png/core/PNGObject.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/CpuTime.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

int g_size = 1024;
std::unique_ptr<QTemporaryDir> g_dir;

struct Sample {
    std::string name;
    QByteArray file; // the PNG every decoder reads
    QImage image;    // what Qt encodes
    QString pngPath; // the same file, for pngtopnm
    QString pnmPath; // the image as PNM, for pnmtopng
};
std::vector<Sample> g_samples;

// Smooth gradients, a few edges and sensor-like noise.
QImage photo(int n, bool alpha)
{
    QImage img(n, n, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::mt19937 rnd(5);
    std::normal_distribution<double> noise(0, 4);
    for (int y = 0; y < n; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < n; ++x) {
            const double fx = double(x) / n, fy = double(y) / n;
            const double r = 128 + 90 * std::sin(6 * fx + 2 * fy) + noise(rnd);
            const double g = 110 + 80 * std::cos(5 * fy - 3 * fx) + noise(rnd);
            const double b = (x / 64 + y / 64) % 2 ? 200 + noise(rnd) : 60 + noise(rnd);
            const int a = alpha ? int(255 * std::clamp(1.2 - std::hypot(fx - 0.5, fy - 0.5) * 2, 0.0, 1.0)) : 255;
            line[x] = qRgba(std::clamp(int(r), 0, 255), std::clamp(int(g), 0, 255), std::clamp(int(b), 0, 255), a);
        }
    }
    return img;
}

QByteArray qtEncode(const QImage& img, int level)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt takes 0..100 and gives zlib n x 9 / 91.
    writer.setCompression((level * 91 + 8) / 9);
    writer.write(img);
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray pnm(const QImage& img)
{
    const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
    QByteArray out = QStringLiteral("P6\n%1 %2\n255\n").arg(rgb.width()).arg(rgb.height()).toLatin1();
    for (int y = 0; y < rgb.height(); ++y)
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    return out;
}

bool makeSamples()
{
    g_dir = std::make_unique<QTemporaryDir>();
    const QImage rgb = photo(g_size, false), rgba = photo(g_size, true);
    const QImage palette = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    const QImage deep = rgb.convertToFormat(QImage::Format_RGBX64);
    std::vector<std::pair<std::string, QImage>> images{
        {"rgb", rgb}, {"rgba", rgba}, {"palette", palette}, {"rgb16", deep}, {"rgb_adam7", rgb}};
    for (auto& [name, img] : images) {
        Sample s{name, qtEncode(img, 7), img, {}, {}};
        if (name == "rgb_adam7") {
            png::TPNGObject p;
            p.LoadFromStream(gui::ByteView(s.file));
            p.SetInterlaceMethod(png::imAdam7);
            gui::ByteWriter w;
            p.SaveToStream(w);
            s.file = w.take();
        }
        s.pngPath = g_dir->filePath(QString::fromStdString(name) + QStringLiteral(".png"));
        s.pnmPath = g_dir->filePath(QString::fromStdString(name) + QStringLiteral(".pnm"));
        if (s.file.isEmpty() || !writeFile(s.pngPath, s.file) || !writeFile(s.pnmPath, pnm(img)))
            return false;
        g_samples.push_back(std::move(s));
    }
    const QImage one(1, 1, QImage::Format_RGB32);
    return writeFile(g_dir->filePath(QStringLiteral("one.png")), qtEncode(one, 7)) &&
           writeFile(g_dir->filePath(QStringLiteral("one.pnm")), pnm(one));
}

void cpu(benchmark::State& state, double seconds)
{
    state.SetIterationTime(std::max(seconds, 1e-9));
}

void decodeOurs(benchmark::State& state, const Sample* s)
{
    for (auto _ : state) {
        const double t = bench::processCpuSeconds();
        png::TPNGObject p;
        p.LoadFromStream(gui::ByteView(s->file));
        benchmark::DoNotOptimize(p.GetPixel(1, 1));
        cpu(state, bench::processCpuSeconds() - t);
    }
}

void decodeQt(benchmark::State& state, const Sample* s)
{
    for (auto _ : state) {
        const double t = bench::processCpuSeconds();
        QImage img = QImage::fromData(s->file, "png");
        benchmark::DoNotOptimize(img.pixel(1, 1));
        cpu(state, bench::processCpuSeconds() - t);
    }
}

void decodeNetpbm(benchmark::State& state, const Sample* s)
{
    for (auto _ : state) {
        const double t = bench::childCpuSeconds({"pngtopnm", s->pngPath.toStdString()}, true);
        if (t < 0) {
            state.SkipWithError("pngtopnm failed (apt-get install netpbm)");
            break;
        }
        cpu(state, t);
    }
}

void encodeOurs(benchmark::State& state, const Sample* s)
{
    png::TPNGObject p;
    p.LoadFromStream(gui::ByteView(s->file));
    p.SetInterlaceMethod(png::imNone);
    qsizetype size = 0;
    for (auto _ : state) {
        const double t = bench::processCpuSeconds();
        gui::ByteWriter w;
        p.SaveToStream(w);
        size = w.size();
        cpu(state, bench::processCpuSeconds() - t);
    }
    state.counters["bytes"] = double(size);
}

void encodeQt(benchmark::State& state, const Sample* s)
{
    qsizetype size = 0;
    for (auto _ : state) {
        const double t = bench::processCpuSeconds();
        size = qtEncode(s->image, 7).size();
        cpu(state, bench::processCpuSeconds() - t);
    }
    state.counters["bytes"] = double(size);
}

void encodeNetpbm(benchmark::State& state, const Sample* s)
{
    for (auto _ : state) {
        const double t = bench::childCpuSeconds({"pnmtopng", "-compression", "7", s->pnmPath.toStdString()}, true);
        if (t < 0) {
            state.SkipWithError("pnmtopng failed (apt-get install netpbm)");
            break;
        }
        cpu(state, t);
    }
    // The output's size, from one more run outside the timing.
    QProcess p;
    p.start(QStringLiteral("pnmtopng"), {QStringLiteral("-compression"), QStringLiteral("7"), s->pnmPath});
    p.waitForFinished(60000);
    state.counters["bytes"] = double(p.readAllStandardOutput().size());
}

void netpbmStartup(benchmark::State& state, bool encode)
{
    const std::string png = g_dir->filePath(QStringLiteral("one.png")).toStdString();
    const std::string pnmFile = g_dir->filePath(QStringLiteral("one.pnm")).toStdString();
    for (auto _ : state) {
        const double t = encode ? bench::childCpuSeconds({"pnmtopng", pnmFile}, true)
                                : bench::childCpuSeconds({"pngtopnm", png}, true);
        if (t < 0) {
            state.SkipWithError("netpbm failed");
            break;
        }
        cpu(state, t);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<char*> args;
    bool smoke = false;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
            g_size = 128;
        } else {
            args.push_back(argv[i]);
        }
    }
    png::RegisterCommonChunks();
    if (!makeSamples()) {
        std::fprintf(stderr, "cannot make the sample images\n");
        return 1;
    }
    const int reps = smoke ? 1 : 5;
    for (const Sample& s : g_samples) {
        const Sample* p = &s;
        for (auto [what, fn] : {std::pair{"decode/ours/", &decodeOurs},
                                {"decode/qt_libpng/", &decodeQt},
                                {"decode/netpbm/", &decodeNetpbm},
                                {"encode/ours/", &encodeOurs},
                                {"encode/qt_libpng/", &encodeQt},
                                {"encode/netpbm/", &encodeNetpbm}}) {
            if (std::string(what).starts_with("encode") && s.name == "rgb_adam7")
                continue;
            benchmark::RegisterBenchmark((what + s.name).c_str(), fn, p)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(reps)
                ->ReportAggregatesOnly(!smoke)
                ->Iterations(smoke ? 1 : 3);
        }
    }
    benchmark::RegisterBenchmark("startup/netpbm/pngtopnm_1x1", netpbmStartup, false)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(smoke ? 1 : 10);
    benchmark::RegisterBenchmark("startup/netpbm/pnmtopng_1x1", netpbmStartup, true)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(smoke ? 1 : 10);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

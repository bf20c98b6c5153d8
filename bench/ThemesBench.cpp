// The theme fills where a bar repaints: the brushed texture and the gradient over a
// 1000 x 26 bar with warm caches (target under 1 ms each), and a glyph effect on a 16 x 16
// image (target under 50 us). CPU time per call, a batch of calls per iteration; medians of
// five repetitions (--smoke: one short run). Targets are reported, not enforced.
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"
#include "themes/Drawing.h"
#include "themes/Glyphs.h"

#include "bench/CpuTime.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

void timed(benchmark::State& state, int batch, double targetSeconds, const std::function<void()>& call)
{
    call(); // warms the caches
    for (auto _ : state) {
        const double t = bench::processCpuSeconds();
        for (int i = 0; i < batch; ++i)
            call();
        state.SetIterationTime(std::max((bench::processCpuSeconds() - t) / batch, 1e-9));
    }
    state.counters["target_us"] = targetSeconds * 1e6;
}

void brushed(benchmark::State& state)
{
    QImage surface = gui::Canvas::makeSurface(QSize(1000, 26), 1);
    gui::Canvas canvas(surface);
    timed(state, 20, 1e-3, [&] {
        themes::FillRectBrushed(canvas, gui::TPoint{0, 0}, gui::Rect(0, 0, 1000, 26), gui::clBtnFace, 40);
    });
}

void gradient(benchmark::State& state)
{
    QImage surface = gui::Canvas::makeSurface(QSize(1000, 26), 1);
    gui::Canvas canvas(surface);
    timed(state, 20, 1e-3, [&] {
        themes::PaintGradientRect(canvas, gui::Rect(0, 0, 1000, 26), gui::clActiveCaption,
                                  gui::clGradientActiveCaption, 0);
    });
}

void glyphFaded(benchmark::State& state)
{
    gui::ImageList images(16, 16);
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            glyph.setPixel(x, y, qRgb(20 * (x % 8), 200 - 10 * y, 90));
    images.Add(glyph);
    QImage surface = gui::Canvas::makeSurface(QSize(24, 24), 1);
    gui::Canvas canvas(surface);
    canvas.fillRect(gui::Rect(0, 0, 24, 24), gui::clBtnFace);
    timed(state, 200, 50e-6, [&] {
        themes::PaintGlyphTinted(canvas, gui::Rect(4, 4, 20, 20), images, 0, 178, gui::clWindow);
    });
}

} // namespace

int main(int argc, char** argv)
{
    bool smoke = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            smoke = true;
        else
            args.push_back(argv[i]);
    }
    QGuiApplication app(argc, argv);
    const int reps = smoke ? 1 : 5;
    for (auto [name, fn] : {std::pair{"FillRectBrushed/1000x26", &brushed},
                            {"PaintGradientRect/1000x26", &gradient},
                            {"PaintGlyphTinted/16x16", &glyphFaded}}) {
        benchmark::RegisterBenchmark(name, fn)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(reps)
            ->ReportAggregatesOnly(!smoke)
            ->Iterations(smoke ? 2 : 50);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The theme fills where a bar repaints: the brushed texture and the gradient over a
// 1000 x 26 bar with warm caches (target under 1 ms each), and a glyph effect on a 16 x 16
// image (target under 50 us); then a toolbar and a popup menu repainted whole in each look
// (target under 5 ms, and within three times the classic look). CPU time per call, a batch of
// calls per iteration; medians of five repetitions (--smoke: one short run). Targets are
// reported, not enforced.
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageList.h"
#include "themes/Drawing.h"
#include "themes/Glyphs.h"
#include "themes/Nexus.h"
#include "themes/Themes.h"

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

QImage sampleGlyph()
{
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x)
            glyph.setPixel(x, y, qRgb(20 * (x % 8), 200 - 10 * y, 90));
    return glyph;
}

void glyphFaded(benchmark::State& state)
{
    gui::ImageList images(16, 16);
    images.Add(sampleGlyph());
    QImage surface = gui::Canvas::makeSurface(QSize(24, 24), 1);
    gui::Canvas canvas(surface);
    canvas.fillRect(gui::Rect(0, 0, 24, 24), gui::clBtnFace);
    timed(state, 200, 50e-6, [&] {
        themes::PaintGlyphTinted(canvas, gui::Rect(4, 4, 20, 20), images, 0, 178, gui::clWindow);
    });
}

// A 1000 x 26 docked toolbar of twelve buttons in mixed states, and a popup menu of twelve
// items, painted as the themed bars paint them.
void barRepaint(benchmark::State& state, const QString& look)
{
    themes::SelectCurrentTheme(look);
    themes::TTBKTheme& t = *themes::CurrentTheme();
    gui::ImageList images(16, 16);
    images.Add(sampleGlyph());
    QImage surface = gui::Canvas::makeSurface(QSize(1000, 300), 1);
    gui::Canvas canvas(surface);
    const auto paint = [&] {
        themes::ToolbarFrameInfo frame;
        frame.ViewKind = themes::vkToolbar;
        frame.DragAllowed = true;
        frame.BorderStyle = 1;
        frame.BorderSize = t.ViewBorderSize(themes::vkToolbar);
        frame.ClientWidth = 1000 - 2 * frame.BorderSize.X - themes::ToolbarGripSize(frame);
        frame.ClientHeight = 26 - 2 * frame.BorderSize.Y;
        frame.EffectiveColor = t.ViewBackColor(themes::vkToolbar);
        canvas.setBrushColor(frame.EffectiveColor);
        t.DrawToolbarFrame(canvas, gui::Rect(0, 0, 1000, 26), frame);
        const gui::TRect client = gui::Rect(11, 2, 998, 24);
        t.DrawBackground(canvas, {}, client, client, frame.EffectiveColor, false, themes::vkToolbar);
        for (int i = 0; i < 12; ++i) {
            themes::ItemDrawInfo info;
            info.ViewKind = themes::vkToolbar;
            info.ItemFlags = themes::ifToolbarStyle | themes::ifAppActive;
            info.Enabled = i % 5 != 4;
            info.HoverKind = i % 3 == 1 ? 2 : 0;
            info.Checked = i % 4 == 2;
            const gui::TRect r = gui::Bounds(12 + 70 * i, 2, 68, 22);
            t.DrawButton(canvas, r, info);
            t.DrawItemImage(canvas, gui::Bounds(r.Left + 3, r.Top + 3, 16, 16), info, &images, 0);
            canvas.setTextColor(gui::clNone);
            t.DrawItemCaption(canvas, gui::Rect(r.Left + 22, r.Top, r.Right, r.Bottom), info, QStringLiteral("Open"),
                              gui::DT_SINGLELINE | gui::DT_VCENTER, false);
        }
        themes::PopupFrameInfo popup;
        popup.ViewKind = themes::vkPopupMenu;
        popup.BorderSize = t.ViewBorderSize(themes::vkPopupMenu);
        const gui::TRect menu = gui::Rect(0, 30, 200, 30 + 12 * 20 + 2 * popup.BorderSize.Y);
        t.DrawPopupFrame(canvas, menu, popup);
        for (int i = 0; i < 12; ++i) {
            themes::ItemDrawInfo info;
            info.ViewKind = themes::vkPopupMenu;
            info.ItemFlags = themes::ifAppActive | (i % 4 == 3 ? themes::ifSubmenu : 0);
            info.Enabled = i != 7;
            info.HoverKind = i == 2 ? 2 : 0;
            info.MenuImageColumn = 22;
            info.ImageWidth = 16;
            const gui::TRect r = gui::Bounds(popup.BorderSize.X, 30 + popup.BorderSize.Y + 20 * i, 196, 20);
            t.DrawMenuItem(canvas, r, info);
            t.DrawItemImage(canvas, gui::Bounds(r.Left + 3, r.Top + 2, 16, 16), info, &images, 0);
            canvas.setTextColor(gui::clNone);
            t.DrawItemCaption(canvas, gui::Rect(r.Left + 32, r.Top, r.Right - 20, r.Bottom), info,
                              QStringLiteral("Menu item"), gui::DT_SINGLELINE | gui::DT_VCENTER, false);
        }
    };
    timed(state, 5, 5e-3, paint);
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
    themes::initialize();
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
    for (const char* look : {"Default", "Stripes", "OfficeXP", "Aluminum"}) {
        benchmark::RegisterBenchmark((std::string("BarRepaint/") + look).c_str(),
                                     [look](benchmark::State& s) { barRepaint(s, QString::fromLatin1(look)); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(reps)
            ->ReportAggregatesOnly(!smoke)
            ->Iterations(smoke ? 2 : 20);
    }
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    themes::shutdown();
    return 0;
}

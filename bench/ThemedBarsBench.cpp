// The editor's bars under each registered theme, offscreen: one repaint of the menu bar, the
// three toolbars and the open File menu (target under 5 ms), and a theme switch with every bar
// laid out and painted again (target under 50 ms). CPU time per call; medians of five
// repetitions (--smoke: one short run). Targets are reported, not enforced.
#include "editor/MenuSurface.h"
#include "editor/frmmain.h"
#include "tests/support/FakeAudioEditor.h"
#include "platform/gui/Canvas.h"
#include "themes/Nexus.h"
#include "themes/ThemeManager.h"
#include "themes/ThemedItems.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"

#include "bench/CpuTime.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Window {
    audioeditor::FakeAudioEditor engine;
    std::unique_ptr<editor::Tfrmmain> form;
    std::vector<toolbar::TTBCustomToolbar*> bars;
    std::unique_ptr<gui::Window> fileMenu;

    Window()
    {
        form = std::make_unique<editor::Tfrmmain>(engine, nullptr, QStringList{});
        form->resize(800, 500);
        form->show();
        for (QWidget* w : form->findChildren<QWidget*>())
            if (auto* bar = dynamic_cast<toolbar::TTBCustomToolbar*>(w))
                bars.push_back(bar);
        QCoreApplication::processEvents();
    }
    ~Window()
    {
        fileMenu.reset();
        form.reset();
    }
    void openFileMenu()
    {
        fileMenu.reset();
        toolbar::TTBCustomToolbar* menuBar = bars.front();
        toolbar::TTBView* view = menuBar->View();
        view->ValidatePositions();
        toolbar::TTBItemViewer* file = view->Viewers(0);
        fileMenu.reset(file->Item()->CreateItemPopup(view, file, false, true, false, {0, 0}, 0));
    }
    void paintAll()
    {
        for (toolbar::TTBCustomToolbar* bar : bars)
            paint(*bar);
        if (fileMenu)
            paint(*fileMenu);
    }
    static void paint(gui::Window& w)
    {
        QImage surface = gui::Canvas::makeSurface(w.size(), 1);
        gui::Canvas canvas(surface);
        w.PrintTo(canvas, gui::PRF_NONCLIENT | gui::PRF_CLIENT | gui::PRF_ERASEBKGND);
    }
};

Window* g_window = nullptr;

void timed(benchmark::State& state, int batch, double targetSeconds, const std::function<void()>& call)
{
    call();
    for (auto _ : state) {
        const double t = bench::processCpuSeconds();
        for (int i = 0; i < batch; ++i)
            call();
        state.SetIterationTime(std::max((bench::processCpuSeconds() - t) / batch, 1e-9));
    }
    state.counters["target_ms"] = targetSeconds * 1e3;
}

void repaint(benchmark::State& state, const QString& theme)
{
    themes::SelectCurrentTheme(theme);
    g_window->openFileMenu();
    timed(state, 5, 5e-3, [] { g_window->paintAll(); });
    g_window->fileMenu.reset();
}

void themeSwitch(benchmark::State& state, const QStringList& names)
{
    int next = 0;
    timed(state, 4, 50e-3, [&] {
        themes::SelectCurrentTheme(names[next++ % names.size()]);
        for (toolbar::TTBCustomToolbar* bar : g_window->bars)
            bar->View()->ValidatePositions();
        g_window->paintAll();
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
    QApplication app(argc, argv);
    editor::ThemeLayer layer;
    QStringList names;
    themes::ListThemeNames(names);
    // A switch always goes somewhere else: with one theme, from it to itself (a rebuild).
    const QStringList cycle = names.size() > 1 ? names : QStringList{names.front(), names.front()};
    Window window;
    g_window = &window;
    const int reps = smoke ? 1 : 5;
    for (const QString& name : names) {
        const std::string label = "Repaint/" + name.toStdString();
        benchmark::RegisterBenchmark(label.c_str(), [name](benchmark::State& s) { repaint(s, name); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(reps)
            ->ReportAggregatesOnly(!smoke)
            ->Iterations(smoke ? 2 : 20);
    }
    benchmark::RegisterBenchmark("ThemeSwitch", [cycle](benchmark::State& s) { themeSwitch(s, cycle); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(reps)
        ->ReportAggregatesOnly(!smoke)
        ->Iterations(smoke ? 2 : 10);
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window = nullptr;
    return 0;
}

// How long the layout takes where users feel it: a 25-button toolbar and a 500-item popup
// laid out (target under 1 ms each), 1,000 items inserted into a shown view (target under
// 100 ms), and the floating sizes of a 100-item wrap toolbar (target under 50 ms); a 30-item
// popup opened to its first paint (target under 16 ms) and one wheel step in an open 500-item
// popup, painted (target under 5 ms). Targets are reported in the counters, not enforced.
#include "platform/gui/SystemSettings.h"
#include "platform/gui/Window.h"
#include "toolbar/Item.h"
#include "toolbar/Popup.h"
#include "toolbar/Toolbar.h"
#include "toolbar/View.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

class BenchWindow final : public gui::Window {
public:
    using gui::Window::Window;
};

class BenchView final : public toolbar::TTBView {
public:
    using toolbar::TTBView::TTBView;
    void SizeToContent(int w, int h) override
    {
        if (Window())
            Window()->resize(w, h);
    }
};

void fill(toolbar::TTBCustomItem& root, int count, bool separators)
{
    for (int i = 0; i < count; ++i) {
        toolbar::TTBCustomItem* item = (separators && i % 6 == 5) ? new toolbar::TTBSeparatorItem : new toolbar::TTBCustomItem;
        item->SetCaption(QStringLiteral("Item &%1").arg(i));
        if (i % 7 == 0)
            item->SetShortCut(0x4000 | ('A' + i % 26));
        root.AppendItem(item);
    }
}

void layout(benchmark::State& state, int count, bool toolbarView)
{
    toolbar::TTBRootItem root;
    fill(root, count, true);
    BenchWindow window;
    BenchView view(nullptr, nullptr, &root, &window, toolbarView, false, toolbarView);
    if (!toolbarView)
        view.MaxHeight = 740;
    view.ValidatePositions();
    for (auto _ : state) {
        const toolbar::TTBLayoutResult r = view.LayoutViewers(true, toolbar::tbvoHorizontal, 0, 0, 0);
        benchmark::DoNotOptimize(r.TotalSize);
    }
    state.counters["target_ms"] = 1.0;
}

void BM_LayoutToolbar25(benchmark::State& state)
{
    layout(state, 25, true);
}
BENCHMARK(BM_LayoutToolbar25)->Unit(benchmark::kMicrosecond);

void BM_LayoutPopup500(benchmark::State& state)
{
    layout(state, 500, false);
}
BENCHMARK(BM_LayoutPopup500)->Unit(benchmark::kMicrosecond);

// Each item inserted into a shown view lays the view out again, as the editor's recent-file
// and skin menus do.
void BM_Insert1000IntoShownView(benchmark::State& state)
{
    for (auto _ : state) {
        toolbar::TTBRootItem root;
        BenchWindow window;
        BenchView view(nullptr, nullptr, &root, &window, false, false, false);
        view.MaxHeight = 740;
        window.show();
        view.ValidatePositions();
        fill(root, 1000, false);
        benchmark::DoNotOptimize(view.ViewerCount());
    }
    state.counters["target_ms"] = 100.0;
}
BENCHMARK(BM_Insert1000IntoShownView)->Unit(benchmark::kMillisecond)->Iterations(1);

// A floating wrap toolbar's sizes: one layout per candidate width, as a resize by its frame
// starts (target under 50 ms).
void BM_FloatingSizes100(benchmark::State& state)
{
    toolbar::TTBCustomToolbar bar(nullptr);
    bar.SetShrinkMode(toolbar::tbsmWrap);
    fill(*bar.Items(), 100, true);
    bar.View()->RecreateAllViewers();
    std::vector<toolbar::TTBFloatingSize> sizes;
    for (auto _ : state) {
        bar.GetFloatingSizes(sizes);
        benchmark::DoNotOptimize(sizes.data());
    }
    state.counters["sizes"] = double(sizes.size());
    state.counters["target_ms"] = 50.0;
}
BENCHMARK(BM_FloatingSizes100)->Unit(benchmark::kMillisecond);

// Popup windows that count their paints, so a figure is known to include one.
int g_paints = 0;
class CountingPopup final : public toolbar::TTBPopupWindow {
public:
    using toolbar::TTBPopupWindow::TTBPopupWindow;

protected:
    void PaintClient(gui::Canvas& canvas) override
    {
        ++g_paints;
        toolbar::TTBPopupWindow::PaintClient(canvas);
    }
};
class CountingRoot final : public toolbar::TTBRootItem {
public:
    toolbar::TTBPopupWindow* PopupWindowClass(gui::Component* owner, toolbar::TTBView* parentView,
                                              toolbar::TTBCustomItem* item, bool customizing) override
    {
        return new CountingPopup(owner, parentView, item, customizing);
    }
};

// Without the open animation, so the time is the popup's own work: items, layout, placing,
// showing and the first paint.
void BM_OpenPopup30(benchmark::State& state)
{
    gui::FakeSystemSettings settings;
    settings->MenuAnimation = false;
    CountingRoot root;
    fill(root, 30, true);
    g_paints = 0;
    for (auto _ : state) {
        const int before = g_paints;
        std::unique_ptr<gui::Window> popup(
            root.CreateItemPopup(nullptr, nullptr, false, false, false, gui::Point(100, 100), 0));
        // The window paints once it is exposed; a few rounds of events are plenty.
        for (int round = 0; round < 100 && g_paints == before; ++round)
            QCoreApplication::processEvents();
        state.PauseTiming();
        popup.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["paints_per_open"] = double(g_paints) / double(state.iterations());
    state.counters["target_ms"] = 16.0;
}
BENCHMARK(BM_OpenPopup30)->Unit(benchmark::kMillisecond);

// One notch of the wheel in a popup taller than the screen: the view scrolls and the window
// repaints. The direction turns at either end so every step moves.
void BM_WheelStepPopup500(benchmark::State& state)
{
    gui::FakeSystemSettings settings;
    settings->MenuAnimation = false;
    settings->WheelScrollLines = 3;
    CountingRoot root;
    fill(root, 500, true);
    std::unique_ptr<gui::Window> window(
        root.CreateItemPopup(nullptr, nullptr, false, false, false, gui::Point(100, 0), 0));
    auto* popup = static_cast<toolbar::TTBPopupWindow*>(window.get());
    toolbar::TTBPopupView* view = popup->View();
    QCoreApplication::processEvents();
    g_paints = 0;
    int delta = -120;
    for (auto _ : state) {
        const int before = view->ScrollOffset();
        view->ViewMouseWheel(delta, 10, 10);
        popup->repaint();
        if (view->ScrollOffset() == before)
            delta = -delta;
    }
    state.counters["paints_per_step"] = double(g_paints) / double(state.iterations());
    state.counters["target_ms"] = 5.0;
}
BENCHMARK(BM_WheelStepPopup500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    toolbar::initialize();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    toolbar::shutdown();
    return 0;
}

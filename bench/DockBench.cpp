// How long docking takes where users feel it: a dock of 12 toolbars arranged (target under
// 1 ms), and one step of a live drag, pointer move to the repainted target (target under
// 16 ms). Targets are reported in the counters, not enforced.
#include "platform/gui/Component.h"
#include "toolbar/Dock.h"
#include "toolbar/DockableWindow.h"
#include "toolbar/Toolbar.h"
#include "toolbar/View.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class BenchBar final : public toolbar::TTBCustomDockableWindow {
public:
    BenchBar(gui::Component* owner, int w) : toolbar::TTBCustomDockableWindow(owner), W(w) {}
    void CalcLayout(bool, int DockType, gui::TPoint& Size, toolbar::TTBDock*, bool) override
    {
        Size = DockType == toolbar::dtLeftRight ? gui::TPoint{22, W} : gui::TPoint{W, 22};
    }
    void GetBaseSize(gui::TPoint& Size) override
    {
        Size = CurrentDock() && CurrentDock()->Vertical() ? gui::TPoint{22, W} : gui::TPoint{W, 22};
    }
    void GetMinimumLength(int& Len) override { Len = 40; }
    toolbar::TTBShrinkMode GetShrinkMode() const override { return toolbar::tbsmChevron; }
    int W;
};

struct BenchForm {
    BenchForm()
    {
        form = new gui::ComponentOf<QWidget>(nullptr);
        form->setGeometry(50, 50, 900, 600);
        top = new toolbar::TTBDock(form, form);
        left = new toolbar::TTBDock(form, nullptr);
        left->SetPosition(toolbar::dpLeft);
        left->SetParent(form);
        form->show();
    }
    ~BenchForm() { form->Free(); }
    gui::ComponentOf<QWidget>* form;
    toolbar::TTBDock* top;
    toolbar::TTBDock* left;
};

void BM_ArrangeDockOf12(benchmark::State& state)
{
    BenchForm f;
    f.top->BeginArrange();
    for (int i = 0; i < 12; ++i) {
        auto* bar = new BenchBar(f.form, 60 + 13 * i);
        bar->SetParent(f.top);
        bar->SetDockRow(i % 3);
        bar->SetDockPos(i * 40);
    }
    f.top->EndArrange();
    for (auto _ : state) {
        f.top->ArrangeToolbars();
        benchmark::DoNotOptimize(f.top->height());
    }
    state.counters["thickness"] = f.top->height();
    state.counters["target_ms"] = 1.0;
}
BENCHMARK(BM_ArrangeDockOf12)->Unit(benchmark::kMicrosecond);

// Every step of a live drag moves the bar between the top and the left dock and repaints it.
void BM_LiveDragStep(benchmark::State& state)
{
    BenchForm f;
    for (int i = 0; i < 5; ++i)
        (new BenchBar(f.form, 120))->SetParent(f.top);
    auto* bar = new BenchBar(f.form, 120);
    bar->SetParent(f.top);
    constexpr int steps = 20;
    double perStepMs = 0;
    for (auto _ : state) {
        const QPoint grip = bar->mapToGlobal(QPoint(4, 10));
        const QPoint away = f.form->mapToGlobal(QPoint(10, 300));
        QElapsedTimer clock;
        QTimer::singleShot(0, qApp, [&] {
            clock.start();
            for (int i = 0; i < steps; ++i) {
                const QPoint at = (i % 2) ? grip : away;
                QMouseEvent move(QEvent::MouseMove, QPointF(f.form->mapFromGlobal(at)), QPointF(at), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(f.form, &move);
                QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
            }
            perStepMs = double(clock.nsecsElapsed()) / 1e6 / steps;
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(f.form->mapFromGlobal(grip)), QPointF(grip),
                           Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(f.form, &up);
        });
        toolbar::SetLastMessagePos(grip);
        bar->BeginMoving(4 - bar->ClientBounds().Left, 10 - bar->ClientBounds().Top);
        state.SetIterationTime(perStepMs / 1000.0);
    }
    state.counters["step_ms"] = perStepMs;
    state.counters["target_ms"] = 16.0;
}
BENCHMARK(BM_LiveDragStep)->Unit(benchmark::kMillisecond)->UseManualTime();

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

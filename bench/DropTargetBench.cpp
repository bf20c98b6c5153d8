// The drop target under Qt's own routing (offscreen): one drag move through the registration
// and the target (aim: under 50 us of CPU), and whole drops of 1,000 and 10,000 files from a URL
// list to DroppedFiles (--smoke: 100 and 1,000), whose time per file should not grow (see
// DropFilesHeapKept).
#include "dragdrop/DropFileTarget.h"
#include "dragdrop/core/Initialize.h"

#include <QApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

std::vector<int> g_counts{1000, 10000};

struct Stage {
    QWidget window;
    QWidget* area = nullptr;
    std::unique_ptr<dragdrop::TDropFileTarget> target;
    int seen = 0;

    Stage()
    {
        window.resize(400, 300);
        area = new QWidget(&window);
        area->setGeometry(50, 50, 200, 150);
        window.show();
        target = std::make_unique<dragdrop::TDropFileTarget>(nullptr);
        target->SetTarget(area);
        target->OnDrop = [this](QObject*, dragdrop::TShiftState, QPoint, std::uint32_t&) {
            seen = target->DroppedFiles().Count();
        };
    }
    QPlatformDragQtResponse over(const QMimeData& mime, QPoint at)
    {
        return QWindowSystemInterface::handleDrag(window.windowHandle(), &mime, at, Qt::CopyAction | Qt::LinkAction,
                                                  Qt::LeftButton, {});
    }
    void leave() { QWindowSystemInterface::handleDrag(window.windowHandle(), nullptr, QPoint(), {}, {}, {}); }
};

QMimeData* files(int n)
{
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (int i = 0; i < n; ++i)
        urls << QUrl::fromLocalFile(QStringLiteral("/home/user/Music/album %1/track %2 \u00E9.wav").arg(i / 20).arg(i));
    mime->setUrls(urls);
    return mime;
}

void DragMove(benchmark::State& state)
{
    Stage stage;
    std::unique_ptr<QMimeData> mime(files(2));
    if (!stage.over(*mime, QPoint(100, 100)).isAccepted())
        state.SkipWithError("the drag was refused");
    int i = 0;
    for (auto _ : state) {
        const QPlatformDragQtResponse response = stage.over(*mime, QPoint(100 + (i++ & 7), 100));
        benchmark::DoNotOptimize(response.isAccepted());
    }
    stage.leave();
    state.counters["target_us"] = 50.0;
}

void DropFiles(benchmark::State& state)
{
    Stage stage;
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<QMimeData> mime(files(n));
    for (auto _ : state) {
        stage.over(*mime, QPoint(100, 100));
        QWindowSystemInterface::handleDrop(stage.window.windowHandle(), mime.get(), QPoint(100, 100),
                                           Qt::CopyAction | Qt::LinkAction, Qt::NoButton, {});
        if (stage.seen != n)
            state.SkipWithError("not every file arrived");
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["time_per_file"] = benchmark::Counter(double(state.iterations()) * n,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same drops with the freed heap kept by the process. By default glibc gives a large freed
// top of the heap back to the kernel after every drop, so each drop of 10,000 files faults its
// few megabytes in afresh, and on a virtual machine page faults cost more than the parsing:
// this run shows the cost per file apart from that, which should not grow with the count.
void DropFilesHeapKept(benchmark::State& state)
{
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    DropFiles(state);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            g_counts = {100, 1000};
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    QApplication app(count, args.data());
    dragdrop::initialize();
    benchmark::RegisterBenchmark("DragMove", DragMove)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
    for (const int n : g_counts)
        benchmark::RegisterBenchmark("DropFiles", DropFiles)->Arg(n)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
    for (const int n : g_counts)
        benchmark::RegisterBenchmark("DropFilesHeapKept", DropFilesHeapKept)
            ->Arg(n)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dragdrop::shutdown();
    return 0;
}

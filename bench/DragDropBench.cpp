// Reading file drop blocks, the item identifier lists built from file names and the drop block
// built from a dragged URL list, at 1,000 and 10,000 names (--smoke: 100 and 1,000); CPU time,
// so a linear cost shows as a constant time per name.
#include "dragdrop/core/PIDLFormats.h"
#include "platform/ole/MimeDataObject.h"

#include <QMimeData>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int> g_counts{1000, 10000};

QStringList names(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("/home/user/Music/album %1/track %2 \u00E9.wav").arg(i / 20).arg(i);
    return out;
}

QByteArray hdrop(int n)
{
    dragdrop::TFileClipboardFormat f;
    f.Files().Assign(names(n));
    QByteArray block(static_cast<qsizetype>(f.GetSize()), '\0');
    f.WriteData(block.data(), block.size());
    return block;
}

void ReadHdrop(benchmark::State& state)
{
    const QByteArray block = hdrop(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dragdrop::TFileClipboardFormat f;
        f.ReadData(block.constData(), block.size());
        benchmark::DoNotOptimize(f.Files().Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void IdListsFromNames(benchmark::State& state)
{
    const QStringList list = names(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        dragdrop::TPIDLList pidls;
        dragdrop::FilenamesToPIDLs(list, pidls);
        benchmark::DoNotOptimize(pidls.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The URL list arrives as bytes, so each GetData parses it as a drop from another program would.
void HdropFromUriList(benchmark::State& state)
{
    QByteArray uris;
    for (const QString& name : names(static_cast<int>(state.range(0))))
        uris += QUrl::fromLocalFile(name).toEncoded() + "\r\n";
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uris);
    ole::QtMimeDataObject object(&data);
    const ole::FormatEtc request{ole::CF_HDROP, nullptr, ole::DVASPECT_CONTENT, -1, ole::TYMED_HGLOBAL};
    for (auto _ : state) {
        ole::StgMedium medium;
        object.GetData(request, medium);
        benchmark::DoNotOptimize(medium.hGlobal.Size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            g_counts = {100, 1000};
        else
            args.push_back(argv[i]);
    }
    for (const int n : g_counts) {
        benchmark::RegisterBenchmark("ReadHdrop", ReadHdrop)->Arg(n)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("IdListsFromNames", IdListsFromNames)
            ->Arg(n)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("HdropFromUriList", HdropFromUriList)
            ->Arg(n)
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

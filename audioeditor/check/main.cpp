// tarnix-enginecheck: opens a file with the editor's engine, applies the options, saves it.
#include "audioeditor/check/CheckOptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

using namespace audioeditor;
using namespace audioeditor::check;

namespace {

void usage(QTextStream& err)
{
    err << "usage: tarnix-enginecheck [options] in out\n";
    for (const CheckOption& o : checkOptions())
        err << "  " << o.name << (o.valueName.isEmpty() ? QString() : QLatin1Char(' ') + o.valueName) << "  " << o.help
            << '\n';
    err.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    std::vector<std::pair<const CheckOption*, QString>> chosen;
    QStringList files;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            files << a;
            continue;
        }
        const auto& options = checkOptions();
        const auto it = std::find_if(options.begin(), options.end(), [&](const CheckOption& o) { return o.name == a; });
        if (it == options.end() || (!it->valueName.isEmpty() && i + 1 >= args.size())) {
            usage(err);
            return 2;
        }
        chosen.emplace_back(&*it, it->valueName.isEmpty() ? QString() : args[++i]);
    }
    if (files.size() != 2) {
        usage(err);
        return 2;
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const auto& a, const auto& b) { return a.first->stage < b.first->stage; });
    try {
        Engine engine;
        CheckRun run{engine, out, files[0], files[1]};
        for (auto& [option, value] : chosen)
            if (option->stage == csBeforeOpen)
                option->apply(run, value);
        engine.OpenFile(files[0]);
        out << "opened " << engine.Position().Length() << " frames, " << engine.FileInfo().SampleRate() << " Hz, "
            << engine.FileInfo().Channels() << " channels\n";
        out.flush();
        for (auto& [option, value] : chosen)
            if (option->stage != csBeforeOpen)
                option->apply(run, value);
        engine.SaveFile(files[1], false);
        out << "saved " << files[1] << '\n';
    } catch (const std::exception& e) {
        err << "tarnix-enginecheck: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

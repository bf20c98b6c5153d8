// A recorder without a window for the sound-server tests: records a WAV file through the
// engine from the default source, prints a line at each record-clock tick, stops after the
// given seconds, and treats SIGTERM and SIGINT as the main window treats closing.
//   engine_record_child <folder> <name> <seconds> [file size limit in bytes]
#include "recorder/core/Engine.h"

#include "platform/audio/Bass.h"
#include "platform/gui/SignalBridge.h"

#include <QCoreApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace recorder;

namespace {

class ChildHost final : public TEngineHost {
public:
    TRecorderEngine* engine = nullptr;
    std::int64_t lastElapsed = -1;
    int stopAfter = 0;

    void EngineChanged() override
    {
        if (!engine || !engine->Recording() || engine->ElapsedSeconds() == lastElapsed)
            return;
        lastElapsed = engine->ElapsedSeconds();
        std::printf("tick %lld %lld\n", static_cast<long long>(lastElapsed),
                    static_cast<long long>(engine->BytesWritten()));
        std::fflush(stdout);
        if (lastElapsed >= stopAfter)
            QTimer::singleShot(0, [this] {
                engine->btnstopClick();
                QCoreApplication::exit(0);
            });
    }
    TAnswer AskOverwrite(const QString&) override { return anYes; }
    void ShowError(const QString& text) override
    {
        std::fprintf(stderr, "ERROR: %s\n", text.toUtf8().constData());
        std::fflush(stderr);
        QTimer::singleShot(0, [] { QCoreApplication::exit(2); });
    }
    void ShowInformation(const QString& text) override { std::fprintf(stderr, "INFO: %s\n", text.toUtf8().constData()); }
    void OpenFolder(const QString&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: engine_record_child <folder> <name> <seconds> [file size limit]\n");
        return 64;
    }
    if (args.size() > 4) {
        // The disk "fills up" at this size; the write then fails instead of killing us.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = args[4].toULongLong();
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!audio::BASS_RecordInit(0)) {
        std::fprintf(stderr, "ERROR: Can't start default recording device\n");
        return 3;
    }
    TRecorderSettings settings;
    settings.option.output = args[1].endsWith(QLatin1Char('/')) ? args[1] : args[1] + QLatin1Char('/');
    settings.option.outputfolder = false;
    settings.option.wavchannel = 1;
    settings.fresh.format = rfWav;
    settings.fresh.name = args[2];
    settings.fresh.over = true;

    ChildHost host;
    host.stopAfter = args[3].toInt();
    TRecorderEngine engine(settings, host);
    host.engine = &engine;

    gui::SignalBridge bridge;
    QObject::connect(&bridge, &gui::SignalBridge::signalled, &app, [&](int) {
        engine.Shutdown();
        std::printf("finalized\n");
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });

    QTimer::singleShot(0, [&] {
        engine.btnrecordClick();
        if (!engine.Recording())
            QCoreApplication::exit(2);
        std::printf("recording %s\n", engine.LastFile().toUtf8().constData());
        std::fflush(stdout);
    });
    const int status = app.exec();
    engine.Shutdown();
    audio::BASS_RecordFree();
    return status;
}

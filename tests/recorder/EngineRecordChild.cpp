// A recorder without a window for the sound-server tests: records through the engine from the
// default source, prints a line at each record-clock tick ("tick <seconds> <bytes written>
// <frames captured>") and at each new file ("file <path>"), stops after the given seconds of
// one file or once the given number of files is under way, and treats SIGTERM and SIGINT as
// the main window treats closing. Hidden, the record clock sleeps until a rule's second: the
// after-time stop rule then ends the take, and the child marks each second by its own timer
// ("second <n> <bytes written>").
//   engine_record_child <folder> <name> <seconds> [file size limit in bytes] [format=wav|mp3|wma|ogg]
//                       [split=<seconds of the after-time rule "New recording">] [files=<count>]
//                       [hidden=1: as with the window hidden] [channels=1|2 of a WAV (2)]
#include "recorder/core/Engine.h"

#include "platform/audio/Bass.h"
#include "platform/gui/SignalBridge.h"

#include <QCoreApplication>
#include <QMap>
#include <QTimer>

#include <algorithm>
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
    int stopAtFile = 0;
    int files = 0;
    bool endsByRule = false;
    QString lastFile;

    void EngineChanged() override
    {
        if (engine && !engine->Recording() && endsByRule && !lastFile.isEmpty()) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            return;
        }
        if (!engine || !engine->Recording())
            return;
        if (engine->LastFile() != lastFile) {
            lastFile = engine->LastFile();
            ++files;
            lastElapsed = -1;
            std::printf("file %s\n", lastFile.toUtf8().constData());
            std::fflush(stdout);
        }
        if (engine->ElapsedSeconds() == lastElapsed)
            return;
        lastElapsed = engine->ElapsedSeconds();
        const audio::QWORD captured = audio::BASS_ChannelGetPosition(engine->RecordChannel());
        std::printf("tick %lld %lld %lld\n", static_cast<long long>(lastElapsed),
                    static_cast<long long>(engine->BytesWritten()), static_cast<long long>(captured / 4));
        std::fflush(stdout);
        if (lastElapsed >= stopAfter || (stopAtFile > 0 && files >= stopAtFile && lastElapsed >= 1))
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
        std::fprintf(stderr, "usage: engine_record_child <folder> <name> <seconds> [file size limit] [key=value...]\n");
        return 64;
    }
    QMap<QString, QString> options;
    for (const QString& a : args.mid(4)) {
        if (a.contains(QLatin1Char('='))) {
            options[a.section(QLatin1Char('='), 0, 0)] = a.section(QLatin1Char('='), 1);
            continue;
        }
        // The disk "fills up" at this size; the write then fails instead of killing us.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = a.toULongLong();
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (!audio::BASS_RecordInit(0)) {
        std::fprintf(stderr, "ERROR: Can't start default recording device\n");
        return 3;
    }
    TRecorderSettings settings;
    settings.option.output = args[1].endsWith(QLatin1Char('/')) ? args[1] : args[1] + QLatin1Char('/');
    settings.option.outputfolder = false;
    settings.option.wavchannel = options.value(QStringLiteral("channels"), QStringLiteral("2")).toInt() - 1;
    const QStringList formats{QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("wma"), QStringLiteral("ogg")};
    settings.fresh.format = std::max(0, int(formats.indexOf(options.value(QStringLiteral("format"), formats[rfWav]))));
    settings.fresh.name = args[2];
    settings.fresh.over = true;
    if (options.contains(QStringLiteral("split"))) {
        settings.option.newfile = true;
        settings.option.stopvalue = options.value(QStringLiteral("split"));
    }

    ChildHost host;
    host.stopAfter = args[3].toInt();
    host.stopAtFile = options.value(QStringLiteral("files")).toInt();
    TRecorderEngine engine(settings, host);
    host.engine = &engine;
    QTimer seconds;
    if (options.value(QStringLiteral("hidden")) == QLatin1String("1")) {
        engine.SetDisplayShown(false);
        if (!settings.option.newfile) {
            settings.option.stop = true;
            settings.option.stopvalue = QString::number(host.stopAfter - 1);
            host.endsByRule = true;
        }
        QObject::connect(&seconds, &QTimer::timeout, &app, [&engine, n = 0]() mutable {
            std::printf("second %d %lld\n", ++n, static_cast<long long>(engine.BytesWritten()));
            std::fflush(stdout);
        });
    }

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
        if (engine.Recording() && !engine.DisplayShown())
            seconds.start(1000);
    });
    const int status = app.exec();
    engine.Shutdown();
    audio::BASS_RecordFree();
    return status;
}

// A tiny program for the tests that need a process of their own: single instance,
// the signal bridge and the application's exception guard.
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/SignalBridge.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/core/Result.h"

#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw gui::Exception(QStringLiteral("bad thing"));
        return QObject::event(e);
    }
};

} // namespace

int main(int argc, char** argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("lock")) {
        // Decided before the application object exists, as the programs do.
        gui::SingleInstance instance(QStringLiteral("Probe"), QStringLiteral("guiprobe"));
        if (!instance.tryLock())
            return 0;
        gui::Application app(argc, argv);
        say(QStringLiteral("primary"));
        // Holds the lock until stdin closes.
        QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char buf[64];
            if (::read(STDIN_FILENO, buf, sizeof buf) <= 0)
                app.quit();
        });
        return app.exec();
    }

    if (mode == QLatin1String("prepare")) {
        gui::Application::prepare(argc, argv);
        say(QStringLiteral("platform=%1 rounding=%2")
                .arg(qEnvironmentVariable("QT_QPA_PLATFORM"))
                .arg(int(QGuiApplication::highDpiScaleFactorRoundingPolicy())));
        return 0;
    }

    gui::Application app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Probe Title"));
    gui::MessageBoxAnswerer answerer([](const gui::MessageBoxRequest& r) {
        say(QStringLiteral("box|%1|%2|%3").arg(r.caption, r.text).arg(int(r.type)));
        return gui::mrOk;
    });

    if (mode == QLatin1String("signal")) {
        gui::SignalBridge bridge;
        QObject::connect(&bridge, &gui::SignalBridge::signalled, &app, [&](int number) {
            say(QStringLiteral("signal %1").arg(number));
            app.exit(3);
        });
        say(QStringLiteral("ready"));
        return app.exec();
    }
    if (mode == QLatin1String("throw")) {
        Thrower thrower;
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTimer::singleShot(0, &app, [] {
            QTimer::singleShot(0, qApp, [] {
                say(QStringLiteral("alive"));
                qApp->quit();
            });
        });
        return app.exec();
    }
    return 2;
}

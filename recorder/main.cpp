// mureld: the sound recorder.
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/SingleInstance.h"
#include "platform/gui/core/Messages.h"
#include "recorder/Application.h"

#include <QIcon>

int main(int argc, char** argv)
{
    gui::Application::prepare(argc, argv);
    recorder::Application::PrepareDisplay();
    gui::Application app(argc, argv);
    recorder::Application::DisplayPrepared();
    QCoreApplication::setApplicationName(QStringLiteral("mureld"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MURELD_VERSION));
    gui::setApplicationTitle(QStringLiteral("Miravel Recorder XP"));
    QGuiApplication::setDesktopFileName(QStringLiteral("mureld"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    gui::SingleInstance instance(QStringLiteral("Recorder"), QStringLiteral("mureld"));
    if (!instance.tryLock()) {
        // A copy runs already: it records in our place ("-run") or comes to the front.
        if (recorder::Application::RunRequested(args))
            return instance.handOver(recorder::Application::kRunRequest) ? 0 : 1;
        instance.handOver(recorder::Application::kShowRequest, 2000);
        return 0;
    }
    gui::reserveMessages();
    gui::installErrorBox();
    recorder::Application recorder(args);
    instance.listen([&recorder](const QString& request) { return recorder.Request(request); });
    if (!recorder.Start() || recorder.QuitRequested())
        return recorder.QuitRequested() ? 0 : 1;
    return app.exec();
}

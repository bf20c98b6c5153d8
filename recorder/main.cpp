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
    gui::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mureld"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MURELD_VERSION));
    gui::setApplicationTitle(QStringLiteral("Miravel Recorder XP"));
    QGuiApplication::setDesktopFileName(QStringLiteral("mureld"));
    gui::SingleInstance instance(QStringLiteral("Recorder"), QStringLiteral("mureld"));
    if (!instance.tryLock())
        return 0;  // a copy runs already: end at once, without a word
    gui::reserveMessages();
    gui::installErrorBox();
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    recorder::Application recorder(args);
    if (!recorder.Start())
        return 1;
    return app.exec();
}

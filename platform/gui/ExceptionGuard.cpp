#include "platform/gui/ExceptionGuard.h"

#include "platform/gui/FixedDialogs.h"
#include "platform/gui/MessageBox.h"

#include <QLoggingCategory>

namespace gui {
namespace {
Q_LOGGING_CATEGORY(lcGuard, "mureld.gui.guard")
}

void installErrorBox()
{
    SetExceptionHandler([](const QString& message) {
        static int depth = 0;
        // An error raised while an error box is up is logged, not stacked.
        if (depth > 0) {
            qCWarning(lcGuard).noquote() << message;
            return;
        }
        ++depth;
        guardedErrorBox(message);
        --depth;
    });
}

void Application::prepare(int argc, char** argv)
{
    bool platformGiven = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    for (int i = 1; i < argc && !platformGiven; ++i)
        platformGiven = qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0;
    if (!platformGiven)
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installErrorBox();
    closeButtonOnlyOnFixedDialogs();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}

} // namespace gui

#include "platform/gui/core/Event.h"

#include "platform/gui/core/Result.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QThread>

#include <mutex>

Q_LOGGING_CATEGORY(lcGuiCore, "mureld.gui")

namespace gui {
namespace {
std::mutex g_lock;
ExceptionHandler g_handler;
} // namespace

QString ExceptionMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void SetExceptionHandler(ExceptionHandler handler)
{
    std::lock_guard lock(g_lock);
    g_handler = std::move(handler);
}

void HandleException(std::exception_ptr error)
{
    const QString message = ExceptionMessage(error);
    ExceptionHandler handler;
    {
        std::lock_guard lock(g_lock);
        handler = g_handler;
    }
    if (!handler) {
        qCWarning(lcGuiCore) << "unhandled error:" << message;
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        handler(message);
        return;
    }
    QMetaObject::invokeMethod(app, [handler, message] { handler(message); }, Qt::QueuedConnection);
}

} // namespace gui

#include "scheduler/Dialogs.h"

#include "platform/gui/MessageBox.h"

#include <QApplication>

#include <pwd.h>
#include <unistd.h>

namespace scheduler {
namespace {
MessageBoxHook& hook()
{
    static MessageBoxHook h;
    return h;
}
} // namespace

void SetMessageBoxHook(MessageBoxHook h) { hook() = std::move(h); }

QMessageBox::StandardButton ShowMessage(QWidget* parent, BoxKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons)
{
    if (hook())
        return hook()(parent, kind, text, buttons);
    const QString title = gui::applicationTitle();
    switch (kind) {
    case BoxKind::Error:
        return QMessageBox::critical(parent, title, text, buttons);
    case BoxKind::Warning:
    case BoxKind::Exclamation:
        return QMessageBox::warning(parent, title, text, buttons);
    case BoxKind::Confirmation:
        return QMessageBox::question(parent, title, text, buttons);
    }
    return QMessageBox::NoButton;
}

void ShowException(QWidget* parent, const std::exception& e)
{
    ShowMessage(parent, BoxKind::Error, QString::fromUtf8(e.what()));
}

QString CurrentUserName()
{
    if (const passwd* pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace scheduler

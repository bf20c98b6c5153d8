#include "platform/shell/DesktopOpen.h"

#include "platform/gui/MessageBox.h"
#include "platform/shell/core/Process.h"

#include <QPointer>
#include <QWidget>

namespace shell {

QString OpenFailedText(const QString& what, const QString& reason)
{
    return QStringLiteral("Cannot open ") + what + QLatin1Char('\n') + reason;
}

std::function<void(const QString& text)> ErrorBoxOver(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const QString& text) {
        // Called from the event loop: nothing may leave it.
        try {
            gui::errorBox(text, owner.data());
        } catch (...) {
        }
    };
}

void OpenOnDesktop(QWidget* parent, const QString& program, const QStringList& args, const QString& what)
{
    auto report = ErrorBoxOver(parent);
    startForUser(program, args, [report, what](const QString& reason) { report(OpenFailedText(what, reason)); });
}

} // namespace shell

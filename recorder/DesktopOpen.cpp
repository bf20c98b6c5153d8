#include "recorder/DesktopOpen.h"

#include "platform/gui/MessageBox.h"
#include "platform/shell/core/Process.h"

#include <QPointer>
#include <QWidget>

namespace recorder {

QString OpenFailedText(const QString& what, const QString& reason)
{
    return QStringLiteral("Cannot open ") + what + QLatin1Char('\n') + reason;
}

void OpenOnDesktop(QWidget* parent, const QString& program, const QStringList& args, const QString& what)
{
    QPointer<QWidget> owner(parent);
    shell::startForUser(program, args, [owner, what](const QString& reason) {
        try {
            gui::errorBox(OpenFailedText(what, reason), owner.data());
        } catch (...) {
        }
    });
}

} // namespace recorder

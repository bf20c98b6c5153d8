#pragma once
// Folders, addresses and mail handed to the desktop (xdg-open, xdg-email): when the opener is
// missing or fails, the user is told why in a message box instead of nothing happening.
#include <QString>
#include <QStringList>

class QWidget;

namespace recorder {

// what: the folder, address or file the user wanted, as the message names it.
void OpenOnDesktop(QWidget* parent, const QString& program, const QStringList& args, const QString& what);

QString OpenFailedText(const QString& what, const QString& reason);

} // namespace recorder

#pragma once
// Folders, addresses, mail and help pages handed to the desktop (xdg-open, xdg-email): when the
// opener is missing or fails, the user is told why in a message box instead of nothing happening.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace shell {

// what: the folder, address or file the user wanted, as the message names it.
void OpenOnDesktop(QWidget* parent, const QString& program, const QStringList& args, const QString& what);

QString OpenFailedText(const QString& what, const QString& reason);

// A report for a failure that comes later, on the event loop: an error box with the text over
// parent while it lives, else over no window.
std::function<void(const QString& text)> ErrorBoxOver(QWidget* parent);

} // namespace shell

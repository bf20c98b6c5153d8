#pragma once
// Message boxes and the exception guard of the scheduler's windows. Slots
// never let an exception into Qt's event loop: Guard shows it instead.
// Tests replace the boxes through SetMessageBoxHook.
#include <QMessageBox>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace scheduler {

enum class BoxKind { Error, Warning, Exclamation, Confirmation };

using MessageBoxHook = std::function<QMessageBox::StandardButton(
    QWidget* parent, BoxKind kind, const QString& text, QMessageBox::StandardButtons buttons)>;
void SetMessageBoxHook(MessageBoxHook hook);

QMessageBox::StandardButton ShowMessage(QWidget* parent, BoxKind kind, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
void ShowException(QWidget* parent, const std::exception& e);

// The user whose tasks these are: the tasks run as that user, on this computer.
QString CurrentUserName();

template <typename F>
bool Guard(QWidget* parent, F&& f)
{
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ShowException(parent, e);
        return false;
    }
}

} // namespace scheduler

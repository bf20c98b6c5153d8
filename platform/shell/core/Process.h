#pragma once
// Every program we start goes through here: an argument list, never a shell.
#include <QString>
#include <QStringList>

#include <functional>

namespace shell {

// Starts program detached with args in folder (empty: the current folder). The program
// is looked up on PATH unless it holds a '/'. False when it could not be started;
// pid (when given) receives the new process's id.
bool startDetached(const QString& program, const QStringList& args, const QString& folder = QString(),
                   qint64* pid = nullptr);

// Starts program with args for the user (a desktop opener such as xdg-open) and keeps an eye
// on it: when it cannot start, or ends with a failure, failed gets the reason (its last line
// of error output, else its status) on this thread's event loop. A program still running
// when we end goes on running.
void startForUser(const QString& program, const QStringList& args, std::function<void(const QString& reason)> failed);

// The full path of an executable found on PATH, or empty.
QString findProgram(const QString& name);

} // namespace shell

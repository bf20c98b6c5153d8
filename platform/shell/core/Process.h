#pragma once
// Every program we start goes through here: an argument list, never a shell.
#include <QString>
#include <QStringList>

namespace shell {

// Starts program detached with args in folder (empty: the current folder). The program
// is looked up on PATH unless it holds a '/'. False when it could not be started;
// pid (when given) receives the new process's id.
bool startDetached(const QString& program, const QStringList& args, const QString& folder = QString(),
                   qint64* pid = nullptr);

// The full path of an executable found on PATH, or empty.
QString findProgram(const QString& name);

} // namespace shell

#pragma once
#include <QString>

namespace testsupport {

// Every test process runs in a sandbox of its own: HOME, the XDG folders and PATH
// with stubs for the programs the suite must never start for real.
struct Sandbox {
    QString root;     // the sandbox folder (removed at exit unless MURELD_KEEP_SANDBOX)
    QString home;
    QString configHome;
    QString dataHome;
    QString stateHome;
    QString cacheHome;
    QString runtimeDir;
    QString stubDir;  // first on PATH: xdg-open, xdg-email, crontab
    QString stubLog;  // each stub appends one line per call: name and its arguments, tab separated
};

// Sets up the environment; called once by the test main before anything reads it.
void setUpSandbox(const char* label);
const Sandbox& sandbox();
void removeSandbox();

// Lines the stubs wrote, each a list of argv (argv[0] = stub name).
QList<QStringList> stubCalls();
void clearStubCalls();

// A fresh empty folder below the sandbox root, for one test.
QString makeTempDir(const QString& hint = QStringLiteral("t"));

} // namespace testsupport

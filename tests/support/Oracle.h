#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace testsupport {

struct ProcessResult {
    int exitCode = -1;
    bool started = false;
    bool timedOut = false;
    QByteArray out;
    QByteArray err;
    bool ok() const { return started && !timedOut && exitCode == 0; }
};

// Runs a program with an argument list (never a shell) and waits for it.
ProcessResult runProcess(const QString& program, const QStringList& args, int timeoutMs = 60000,
                         const QByteArray& input = {});

// Independent checkers. Each fails the calling test with the package to install when the tool is missing.
bool requireTool(const QString& tool, const QString& package);
// ffprobe -show_format -show_streams as JSON.
QJsonObject ffprobe(const QString& file);
// /usr/bin/python3 with mutagen: runs the given script with the file as sys.argv[1], returns stdout.
ProcessResult mutagen(const QString& script, const QString& file);
// sox's "stat"/"stats" text for a file.
ProcessResult soxStats(const QString& file);
// Makes a test sound with sox, e.g. makeSound(path, {"synth", "1", "sine", "1000"}).
bool makeSound(const QString& path, const QStringList& soxEffects, int rate = 44100, int channels = 2);

} // namespace testsupport

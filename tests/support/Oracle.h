#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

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
bool makeSound(const QString& path, const QStringList& soxEffects, int rate = 44100, int channels = 2, int bits = 16);

// What sox's "stat" measures of one channel (1-based) of frames [from, from + count) of a file
// (count 0: to the end), after the further sox effects given (a band filter, for one).
struct ToneMeasure {
    double frequency = 0;  // its rough frequency, Hz
    double rms = 0;        // RMS amplitude, full scale 1
};
std::optional<ToneMeasure> measureTone(const QString& file, int channel, qint64 from, qint64 count,
                                       const QStringList& effects = {});

} // namespace testsupport

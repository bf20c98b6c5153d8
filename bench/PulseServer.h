#pragma once
// A sound server of a benchmark's own: a private pulseaudio whose start-up script the
// benchmark writes; PULSE_SERVER points at it while it runs. Nothing of the user's is used.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

extern char** environ;

namespace bench {

class PulseServer {
public:
    // scriptLines: what the server loads after its socket, one command a line.
    bool start(const QByteArray& scriptLines)
    {
        if (!FDir.isValid())
            return false;
        const QString socket = FDir.path() + QStringLiteral("/native");
        QFile script(FDir.path() + QStringLiteral("/bench.pa"));
        if (!script.open(QIODevice::WriteOnly))
            return false;
        script.write("load-module module-native-protocol-unix auth-anonymous=1 socket=" + QFile::encodeName(socket) + "\n");
        script.write(scriptLines);
        script.close();
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FDir.path()));
        qputenv("HOME", QFile::encodeName(FDir.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.path()));
        const QByteArray scriptPath = QFile::encodeName(script.fileName());
        const char* argv[] = {"pulseaudio", "-n", "--daemonize=no", "--disable-shm=yes", "--exit-idle-time=-1",
                              "--use-pid-file=no", "--log-target=stderr", "--log-level=0", "-F", scriptPath.constData(),
                              nullptr};
        if (posix_spawnp(&FPid, "pulseaudio", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            return false;
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(socket));
        for (int i = 0; i < 200 && !QFile::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return QFile::exists(socket);
    }
    QString folder() const { return FDir.path(); }
    ~PulseServer()
    {
        if (FPid > 0) {
            kill(FPid, SIGTERM);
            waitpid(FPid, nullptr, 0);
        }
    }

private:
    QTemporaryDir FDir;
    pid_t FPid = -1;
};

// Plays a raw 44.1 kHz 16-bit stereo PCM file into a sink of the server, over and over, at
// the sink's pace, until destroyed. The loop runs in processes of its own (a shell feeding
// pacat), so none of its work counts as the benchmark's.
class LoopPlayer {
public:
    LoopPlayer(const std::string& sink, const std::string& rawFile)
    {
        const std::string loop = "while cat \"$0\"; do :; done | exec pacat --playback --raw --format=s16le --rate=44100 "
                                 "--channels=2 --device=\"$1\"";
        const char* argv[] = {"sh", "-c", loop.c_str(), rawFile.c_str(), sink.c_str(), nullptr};
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);  // its own group, ended as one
        posix_spawnattr_setpgroup(&attr, 0);
        if (posix_spawnp(&FPid, "sh", nullptr, &attr, const_cast<char**>(argv), environ) != 0)
            FPid = -1;
        posix_spawnattr_destroy(&attr);
    }
    LoopPlayer(const LoopPlayer&) = delete;
    LoopPlayer& operator=(const LoopPlayer&) = delete;
    ~LoopPlayer()
    {
        if (FPid <= 0)
            return;
        kill(-FPid, SIGTERM);
        waitpid(FPid, nullptr, 0);
    }
    bool running() const { return FPid > 0; }

private:
    pid_t FPid = -1;
};

} // namespace bench

#include "tests/support/Xvfb.h"

#include "tests/support/Sandbox.h"

#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

bool ChildProcess::start(const QStringList& argv, int keepFd, const QString& logFile)
{
    stop();
    std::vector<QByteArray> bytes;
    for (const QString& a : argv)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> args;
    for (QByteArray& b : bytes)
        args.push_back(b.data());
    args.push_back(nullptr);
    const QByteArray log = logFile.isEmpty() ? QByteArray("/dev/null") : logFile.toLocal8Bit();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::setpgid(0, 0);
        const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        const int in = ::open("/dev/null", O_RDONLY);
        if (in >= 0)
            ::dup2(in, 0);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                ::close(fd);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    FPid = pid;
    return true;
}

bool ChildProcess::running() const
{
    if (FPid <= 0)
        return false;
    int status = 0;
    return ::waitpid(FPid, &status, WNOHANG) == 0;
}

void ChildProcess::stop()
{
    if (FPid <= 0)
        return;
    ::kill(FPid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        const pid_t r = ::waitpid(FPid, &status, WNOHANG);
        if (r == FPid || (r < 0 && errno == ECHILD)) {
            FPid = -1;
            return;
        }
        ::usleep(10000);
    }
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
}

bool XvfbServer::start(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return false;
    const QStringList argv{QStringLiteral("Xvfb"), QStringLiteral("-displayfd"), QString::number(fds[1]),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("%1x%2x24").arg(width).arg(height)};
    const bool ok = FProcess.start(argv, fds[1], sandbox().root + QStringLiteral("/xvfb.log"));
    ::close(fds[1]);
    if (!ok) {
        ::close(fds[0]);
        return false;
    }
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0) {
        char c;
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0 || c == '\n')
            break;
        number.append(c);
    }
    ::close(fds[0]);
    if (number.isEmpty()) {
        FProcess.stop();
        return false;
    }
    FDisplay = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

XvfbServer* sharedXvfb()
{
    static XvfbServer server;
    return &server;
}

} // namespace testsupport

#pragma once
// Waiting in tests: serves the GUI thread's events while a condition is not yet true.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>

namespace testsupport {

// True as soon as done() is; false when limit passed first.
template <typename F>
bool waitUntil(F&& done, std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

template <typename F>
bool waitUntil(F&& done, int limitMs)
{
    return waitUntil(std::forward<F>(done), std::chrono::milliseconds(limitMs));
}

} // namespace testsupport

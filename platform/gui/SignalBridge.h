#pragma once
// SIGTERM and SIGINT reach the GUI thread as a Qt signal: the handler only writes the
// signal number into a pipe, a socket notifier reads it on the GUI thread.
#include <QObject>

class QSocketNotifier;

namespace gui {

class SignalBridge final : public QObject {
    Q_OBJECT
public:
    // One per process; the previous handlers come back when it goes.
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

signals:
    void signalled(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* FNotifier = nullptr;
};

} // namespace gui

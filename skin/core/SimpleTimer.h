#pragma once
// A light interval timer on the GUI thread's event loop.
#include <QObject>

#include <functional>

class QTimer;

namespace skin {

class TSimpleTimer final : public QObject {
public:
    explicit TSimpleTimer(std::function<void()> handler = {}, unsigned interval = 1000, QObject* parent = nullptr);
    ~TSimpleTimer() override;

    bool Start();
    bool Stop(bool disable);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned value);
    bool AutoDisable() const { return FAutoDisable; }
    void SetAutoDisable(bool value) { FAutoDisable = value; }
    void SetOnTimer(std::function<void()> handler);
    bool running() const;

private:
    void tick();
    QTimer* FTimer = nullptr;  // child
    std::function<void()> FOnTimer;
    unsigned FInterval = 1000;
    bool FEnabled = false;
    bool FAutoDisable = false;
};

} // namespace skin

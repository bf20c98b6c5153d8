#include "skin/core/SimpleTimer.h"

#include <QTimer>

namespace skin {

TSimpleTimer::TSimpleTimer(std::function<void()> handler, unsigned interval, QObject* parent)
    : QObject(parent), FTimer(new QTimer(this)), FOnTimer(std::move(handler)), FInterval(interval)
{
    connect(FTimer, &QTimer::timeout, this, [this] { tick(); });
}

TSimpleTimer::~TSimpleTimer() = default;

bool TSimpleTimer::running() const
{
    return FTimer->isActive();
}

bool TSimpleTimer::Start()
{
    if (FInterval == 0)
        return false;
    if (FEnabled)
        Stop(false);
    FTimer->start(static_cast<int>(FInterval));
    FEnabled = true;
    return true;
}

bool TSimpleTimer::Stop(bool disable)
{
    if (disable)
        FEnabled = false;
    const bool wasRunning = FTimer->isActive();
    FTimer->stop();
    return wasRunning;
}

void TSimpleTimer::SetEnabled(bool value)
{
    if (value)
        Start();
    else
        Stop(true);
}

void TSimpleTimer::SetInterval(unsigned value)
{
    if (value == FInterval)
        return;
    FInterval = value;
    if (FEnabled) {
        if (FInterval != 0)
            Start();
        else
            Stop(false);  // stays enabled, waiting for an interval
    }
}

void TSimpleTimer::SetOnTimer(std::function<void()> handler)
{
    FOnTimer = std::move(handler);
    if (!FOnTimer)
        Stop(false);
}

void TSimpleTimer::tick()
{
    if (FAutoDisable)
        Stop(true);
    if (FOnTimer)
        FOnTimer();
}

} // namespace skin

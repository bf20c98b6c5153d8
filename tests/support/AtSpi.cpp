#include "tests/support/AtSpi.h"

#include "tests/support/Sandbox.h"

#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace testsupport {
namespace {

// Polls until check() holds or the time is up (before any event loop exists).
template <class F>
bool pollFor(F check, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (check())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return check();
}

} // namespace

bool AtSpiBus::start()
{
    const QString socket = sandbox().root + QStringLiteral("/session-bus");
    FAddress = QStringLiteral("unix:path=") + socket;
    if (!FDbus.start({QStringLiteral("dbus-daemon"), QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--nopidfile"), QStringLiteral("--address=") + FAddress},
                     -1, sandbox().root + QStringLiteral("/dbus.log")))
        return false;
    if (!pollFor([&] { return QFileInfo::exists(socket); }, std::chrono::seconds(10)))
        return false;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", FAddress.toLocal8Bit().constData(), 1);
    ::setenv("NO_AT_BRIDGE", "0", 1);
    ::setenv("QT_ACCESSIBILITY", "1", 1);
    ::setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    if (!FLauncher.start({QStringLiteral("/usr/libexec/at-spi-bus-launcher"), QStringLiteral("--launch-immediately")},
                         -1, sandbox().root + QStringLiteral("/at-spi.log")))
        return false;
    // The launcher owns its name once the accessibility bus is up.
    return pollFor(
        [] {
            return std::system("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                               "org.a11y.Bus.GetAddress >/dev/null 2>&1")
                   == 0;
        },
        std::chrono::seconds(20));
}

void AtSpiBus::stop()
{
    FLauncher.stop();
    FDbus.stop();
}

AtSpiBus* sharedAtSpi()
{
    static AtSpiBus bus;
    return &bus;
}

} // namespace testsupport

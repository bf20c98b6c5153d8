#pragma once
// A private accessibility bus for atspi tests: a session dbus-daemon of the test's own and
// the AT-SPI bus launcher on it (which starts the registry), on the test's X server, so
// Qt's bridge and an outside client (pyatspi) meet there and nowhere else.
#include "tests/support/Xvfb.h"

#include <QString>

namespace testsupport {

class AtSpiBus {
public:
    // Needs DISPLAY set; sets DBUS_SESSION_BUS_ADDRESS and turns Qt's bridge on.
    bool start();
    void stop();
    QString address() const { return FAddress; }

private:
    ChildProcess FDbus;
    ChildProcess FLauncher;
    QString FAddress;
};

// The process-wide bus of an atspi test binary (started by the test main before the QApplication).
AtSpiBus* sharedAtSpi();

} // namespace testsupport

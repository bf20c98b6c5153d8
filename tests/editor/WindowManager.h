#pragma once
// openbox on the test binary's X server, for tests that close windows as a user does.
#include "tests/support/Oracle.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <memory>

namespace editortest {

// Started once per binary; true once it manages windows.
inline bool startWindowManager()
{
    static std::unique_ptr<testsupport::ChildProcess> wm;
    if (wm && wm->running())
        return true;
    if (!testsupport::requireTool(QStringLiteral("openbox"), QStringLiteral("openbox")))
        return false;
    wm = std::make_unique<testsupport::ChildProcess>();
    if (!wm->start({QStringLiteral("openbox")}))
        return false;
    // Windows mapped before the window manager runs are taken over late: wait for it.
    return testsupport::waitUntil(
        [] {
            return testsupport::runProcess(QStringLiteral("xprop"),
                                           {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}, 5000)
                .out.contains("window id");
        },
        10000);
}

} // namespace editortest

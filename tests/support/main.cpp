// The one test main: sandbox first, then (for x11 and atspi binaries) an X server of our
// own, then (atspi) a private accessibility bus, then the application object, created only
// when tests really run.
#include "tests/support/AtSpi.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/QtMessages.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Xvfb.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool listingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            return true;
    return false;
}

class ApplicationEnvironment : public ::testing::Environment {
public:
    ApplicationEnvironment(int& argc, char** argv) : FArgc(argc), FArgv(argv) {}
    void SetUp() override
    {
        const bool x11 = std::strcmp(MURELD_TEST_LABEL, "x11") == 0 || std::strcmp(MURELD_TEST_LABEL, "atspi") == 0;
        if (x11) {
            testsupport::XvfbServer* xvfb = testsupport::sharedXvfb();
            ASSERT_TRUE(xvfb->start()) << "Xvfb did not start (apt-get install xvfb)";
            qputenv("DISPLAY", xvfb->display().toLocal8Bit());
        }
        if (std::strcmp(MURELD_TEST_LABEL, "atspi") == 0) {
            ASSERT_TRUE(testsupport::sharedAtSpi()->start())
                << "the accessibility bus did not start (apt-get install dbus at-spi2-core)";
        }
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
        FApp = std::make_unique<QApplication>(FArgc, FArgv);
        QCoreApplication::setOrganizationName(QStringLiteral("mureld-tests"));
    }
    void TearDown() override
    {
        FApp.reset();
        testsupport::stopSharedPulse();
        testsupport::sharedAtSpi()->stop();
        testsupport::sharedXvfb()->stop();
    }

private:
    int& FArgc;
    char** FArgv;
    std::unique_ptr<QApplication> FApp;
};

} // namespace

int main(int argc, char** argv)
{
    testsupport::setUpSandbox(MURELD_TEST_LABEL);
#ifdef MURELD_TEST_SCALE_FACTOR
    // A binary that checks drawing at another device-pixel ratio sets it before the application exists.
    ::setenv("QT_SCALE_FACTOR", MURELD_TEST_SCALE_FACTOR, 1);
#endif
    ::testing::InitGoogleMock(&argc, argv);
    testsupport::installQtMessageGuard();
    if (!listingOnly(argc, argv))
        ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment(argc, argv));
    const int status = RUN_ALL_TESTS();
    testsupport::removeSandbox();
    return status;
}

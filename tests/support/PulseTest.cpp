#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"

#include <gtest/gtest.h>

using namespace testsupport;

TEST(PulseDaemon, ServesNullSinksAndSourcesOfItsOwn)
{
    PulseDaemon& pa = sharedPulse();
    ASSERT_TRUE(pa.running()) << "apt-get install pulseaudio pulseaudio-utils";
    EXPECT_EQ(qEnvironmentVariable("PULSE_SERVER"), pa.server());
    const int sink = pa.addNullSink(QStringLiteral("probe_sink"));
    const int source = pa.addNullSource(QStringLiteral("probe_source"));
    ASSERT_GE(sink, 0);
    ASSERT_GE(source, 0);
    const QString sources = pa.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")});
    EXPECT_TRUE(sources.contains(QStringLiteral("probe_sink.monitor")));
    EXPECT_TRUE(sources.contains(QStringLiteral("probe_source")));
    pa.unloadModule(source);
    pa.unloadModule(sink);
    EXPECT_FALSE(pa.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
                     .contains(QStringLiteral("probe_source")));
}

#include "recorder/frmabout.h"

#include "tests/support/Sandbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using recorder::Tfrmabout;

namespace {
QList<QStringList> waitForStubCalls(int n)
{
    QElapsedTimer t;
    t.start();
    QList<QStringList> calls;
    while ((calls = testsupport::stubCalls()).size() < n && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return calls;
}
} // namespace

TEST(frmabout, LinksOpenTheSiteAndANewMailAndOkCloses)
{
    testsupport::clearStubCalls();
    Tfrmabout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Miravel Recorder XP"));
    emit about.lweb->linkActivated(QStringLiteral("#"));
    emit about.lmail->linkActivated(QStringLiteral("#"));
    const QList<QStringList> calls = waitForStubCalls(2);
    ASSERT_EQ(calls.size(), 2);
    QStringList opened{calls[0].value(1), calls[1].value(1)};
    opened.sort();
    EXPECT_EQ(opened, (QStringList{Tfrmabout::WebSite, QStringLiteral("mailto:") + Tfrmabout::SupportMail}));
    about.show();
    about.btnok->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

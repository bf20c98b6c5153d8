#include "recorder/frmabout.h"

#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using recorder::Tfrmabout;

TEST(frmabout, LinksOpenTheSiteAndANewMailAndOkCloses)
{
    testsupport::clearStubCalls();
    Tfrmabout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Miravel Recorder XP"));
    emit about.lweb->linkActivated(QStringLiteral("#"));
    emit about.lmail->linkActivated(QStringLiteral("#"));
    ASSERT_TRUE(testsupport::waitUntil([] { return testsupport::stubCalls().size() >= 2; }));
    const QList<QStringList> calls = testsupport::stubCalls();
    ASSERT_EQ(calls.size(), 2);
    QStringList opened{calls[0].value(1), calls[1].value(1)};
    opened.sort();
    EXPECT_EQ(opened, (QStringList{Tfrmabout::WebSite, QStringLiteral("mailto:") + Tfrmabout::SupportMail}));
    about.show();
    about.btnok->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}

// The recorder hands its last recording to the built editor, as a user does with the editor button.
#include "editor/Paths.h"
#include "recorder/core/EditorProgram.h"
#include "recorder/core/Settings.h"
#include "recorder/frmmain.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::sharedPulse;
using testsupport::waitUntil;

namespace {

QStringList editorWindows()
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QStringLiteral("^Miravel Editor XP$")},
        5000);
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray recentList()
{
    QFile file(editor::SetTrailingBackslash(editor::GetMyDocumentsPath(), true) + QStringLiteral("tarnix/openlist.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The recorder starts the editor that lies beside the running program: put the built one there.
struct EditorBesideUs {
    QString link = QCoreApplication::applicationDirPath() + QStringLiteral("/tarnix");
    EditorBesideUs()
    {
        QFile::remove(link);
        QFile::link(QStringLiteral(TARNIX_PROGRAM), link);
    }
    ~EditorBesideUs() { QFile::remove(link); }
};

} // namespace

TEST(EndToEnd, TheRecordersEditorButtonOpensTheRecordingInTheEditor)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    ASSERT_TRUE(sharedPulse().running());
    ASSERT_TRUE(editortest::startWindowManager());
    const int tone = sharedPulse().loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=e2etone"));
    sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("e2etone")});
    EditorBesideUs beside;
    ASSERT_EQ(recorder::EditorProgram(), beside.link);

    const QString folder = testsupport::makeTempDir(QStringLiteral("rec dir")) + QStringLiteral("/my takes/");
    QString recorded;
    {
        recorder::Tfrmmain window;
        ASSERT_TRUE(window.FormCreate());
        window.show();
        ASSERT_TRUE(window.FormShow());
        window.Settings().fresh.format = 0;
        window.Settings().fresh.name = QStringLiteral("my take.wav");
        window.Settings().option.output = folder;
        window.Settings().option.outputfolder = false;
        window.btnrecordClick();
        ASSERT_TRUE(window.Recording());
        recorded = window.Settings().option.output + QStringLiteral("my take.wav");
        ASSERT_TRUE(waitUntil([&] { return QFileInfo(recorded).size() > 100000; }, 10000)) << recorded.toStdString();
        window.btnstopClick();
        ASSERT_EQ(window.LastFile(), recorded);
        window.btneditorClick();
        ASSERT_TRUE(waitUntil([] { return editorWindows().size() == 1; }, 20000)) << "no editor window";
    }
    // The editor took the path whole, blanks and all, as its file: it opened and listed it.
    ASSERT_TRUE(waitUntil([&] { return recentList().startsWith(recorded.toUtf8() + '\n'); }, 10000))
        << recentList().toStdString();

    const QString id = editorWindows().value(0);
    const QString pid = QString::fromUtf8(
        testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), id}, 5000).out).trimmed();
    testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), id,
                                                        QStringLiteral("key"), QStringLiteral("alt+F4")},
                            5000);
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/") + pid); }, 10000))
        << "the editor did not end";
    sharedPulse().unloadModule(tone);
}

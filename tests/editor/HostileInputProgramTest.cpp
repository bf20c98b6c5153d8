// The built tarnix given what a careless user or a hostile file gives it, on our own X server
// with openbox: paths that are no files, read as a screen reader reads the message box.
#include "platform/gui/SingleInstance.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

namespace {

const QString kTitle = QStringLiteral("Miravel Editor XP");

using editortest::windowsNamed;

// The texts of tarnix's message boxes as pyatspi reads them, joined; empty while none is up.
QString alertText()
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("/usr/bin/python3"), {QStringLiteral(MURELD_SOURCE_DIR "/tests/editor/atspi_alerts.py")}, 20000);
    QStringList out;
    for (const QJsonValue& v : QJsonDocument::fromJson(r.out).array())
        out << v.toString();
    return out.join(u'\n');
}

using editortest::statusTexts;

// The status bar's first panel (the open file's name).
QString panelZero()
{
    return statusTexts().value(0);
}

void key(const QString& window, const QString& keys)
{
    testsupport::runProcess(QStringLiteral("xdotool"),
                            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"), keys},
                            5000);
}

class HostileInput : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("/usr/bin/python3"), QStringLiteral("python3-pyatspi")));
        ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    }
    const QString dir = testsupport::makeTempDir(QStringLiteral("hostile"));

    // A second of tone and a second of silence (88200 frames): DeleteSilence shortens it.
    QString gapFile()
    {
        const QString gap = dir + QStringLiteral("/gap.wav");
        EXPECT_TRUE(testsupport::makeSound(gap, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                                 QStringLiteral("440"), QStringLiteral("pad"), QStringLiteral("0"),
                                                 QStringLiteral("1")}));
        return gap;
    }
    // Edit, tenth entry: DeleteSilence; done once the length panel shows the shorter document.
    static void deleteSilence(const QString& window)
    {
        QStringList keys{QStringLiteral("alt+h")};
        for (int i = 0; i < 5; ++i)
            keys << QStringLiteral("Left");
        for (int i = 0; i < 9; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        testsupport::runProcess(QStringLiteral("xdotool"),
                                QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                                            QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} +
                                    keys,
                                10000);
        ASSERT_TRUE(testsupport::waitUntil(
            [] {
                const QStringList panels = statusTexts();
                return panels.size() > 2 && !panels.at(2).isEmpty() && panels.at(2) != QStringLiteral("88200");
            },
            20000))
            << "DeleteSilence did not shorten the document: " << statusTexts().join(u' ').toStdString();
    }
};

} // namespace

// A path that is no file opens nothing and says what the path is; the window stays usable
// and closes as always. A FIFO used to hold the open for good, the window deaf to its close box.
TEST_F(HostileInput, APathThatIsNoFileIsRefusedWithAMessageAndTheWindowStillCloses)
{
    const QString fifo = dir + QStringLiteral("/x.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir + QStringLiteral("/a folder.mp3");
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Case {
        const char* what;
        QString path;
        QString says;
    } cases[] = {
        {"a FIFO", fifo, QStringLiteral("it is a named pipe (FIFO), not a file")},
        {"a folder", folder, QStringLiteral("it is a folder, not a file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editortest::Program editor(QStringLiteral(TARNIX_PROGRAM), {c.path});
        // The box comes up over the window, with the window's title.
        ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 2; }, 20000))
            << "no message box; windows: " << windowsNamed(kTitle).size();
        QString text;
        ASSERT_TRUE(testsupport::waitUntil([&] { return !(text = alertText()).isEmpty(); }, 20000)) << "no box on the bus";
        EXPECT_TRUE(text.contains(c.path)) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        // Looked at by whoever changes the box: the window with the box over it.
        const QString shot = QStringLiteral(EDITOR_SHOT_DIR "/refused-%1.png").arg(&c - cases);
        testsupport::runProcess(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}, 20000);

        // Ok, then the window's close: the program ends normally.
        const QStringList windows = windowsNamed(kTitle);
        key(windows.value(1), QStringLiteral("Return"));
        ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 10000));
        key(windowsNamed(kTitle).value(0), QStringLiteral("alt+F4"));
        ASSERT_TRUE(editor.process.waitForFinished(15000)) << "the window did not close";
        EXPECT_EQ(editor.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.process.exitCode(), 0);
    }
}

// SIGTERM and SIGINT end the editor through its close, with status 0 and its single-instance
// lock gone: with a file open, with an edited one (no "Save changes?" waits for an answer), and
// while a message box runs its own loop.
TEST_F(HostileInput, SigtermAndSigintEndTheEditorThroughItsCloseAndLeaveNoLock)
{
    const QString tone = dir + QStringLiteral("/tone.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                              QStringLiteral("440")}));
    const QString gap = gapFile();
    const QString fifo = dir + QStringLiteral("/pipe.wav");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString lock = gui::lockFolder(QStringLiteral("tarnix")) + QStringLiteral("/TARNIX.lock");
    struct Case {
        const char* what;
        int signal;
        QString file;
        int windows; // the window, and a box over it
        bool edit;   // Edit > DeleteSilence before the signal
    } cases[] = {
        {"SIGTERM with a file open", SIGTERM, tone, 1, false},
        {"SIGINT with a file open", SIGINT, tone, 1, false},
        {"SIGTERM with an edited file", SIGTERM, gap, 1, true},
        {"SIGINT with an edited file", SIGINT, gap, 1, true},
        {"SIGTERM while a message box is up", SIGTERM, fifo, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editortest::Program editor(QStringLiteral(TARNIX_PROGRAM), {c.file});
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(kTitle).size() == c.windows; }, 20000));
        if (c.windows == 1)
            ASSERT_TRUE(testsupport::waitUntil([&] { return panelZero() == QFileInfo(c.file).fileName(); }, 20000));
        else
            ASSERT_TRUE(testsupport::waitUntil([] { return !alertText().isEmpty(); }, 20000));
        if (c.edit) {
            deleteSilence(windowsNamed(kTitle).value(0));
            ASSERT_FALSE(HasFatalFailure());
        }
        ASSERT_TRUE(QFileInfo::exists(lock)) << lock.toStdString();
        ::kill(pid_t(editor.process.processId()), c.signal);
        ASSERT_TRUE(editor.process.waitForFinished(15000)) << "the signal did not end the editor";
        EXPECT_EQ(editor.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.process.exitCode(), 0);
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
}

// Alt+F4 on an edited document asks "Save changes?" over the window; Escape (Cancel) keeps the
// window and the edit.
TEST_F(HostileInput, AltF4OnAnEditedDocumentAsksSaveChangesAndCancelKeepsIt)
{
    editortest::Program editor(QStringLiteral(TARNIX_PROGRAM), {gapFile()});
    ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 20000));
    ASSERT_TRUE(testsupport::waitUntil([] { return panelZero() == QStringLiteral("gap.wav"); }, 20000));
    deleteSilence(windowsNamed(kTitle).value(0));
    ASSERT_FALSE(HasFatalFailure());
    const QString edited = statusTexts().value(2);

    key(windowsNamed(kTitle).value(0), QStringLiteral("alt+F4"));
    ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 2; }, 20000))
        << "no box; the program " << (editor.process.state() == QProcess::NotRunning ? "ended" : "runs");
    QString text;
    ASSERT_TRUE(testsupport::waitUntil([&] { return !(text = alertText()).isEmpty(); }, 20000)) << "no box on the bus";
    EXPECT_EQ(text, QStringLiteral("Save changes?"));
    // Looked at by whoever changes the box: the question over the window.
    testsupport::runProcess(QStringLiteral("import"),
                            {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral(EDITOR_SHOT_DIR "/save-changes.png")},
                            20000);

    key(windowsNamed(kTitle).value(1), QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 10000));
    EXPECT_EQ(editor.process.state(), QProcess::Running);
    EXPECT_EQ(statusTexts().value(2), edited) << "the edited document stays";
}

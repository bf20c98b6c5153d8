// The built tarnix on our own X server with openbox, driven and looked at from outside.
#include "editor/Paths.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Program {
    QProcess process;
    explicit Program(const QStringList& args)
    {
        process.setProgram(QStringLiteral(TARNIX_PROGRAM));
        process.setArguments(args);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(5000)) {
                process.kill();
                process.waitForFinished(3000);
            }
        }
    }
};

// The ids of visible top-level windows with that exact title.
QStringList windowsNamed(const QString& title)
{
    const testsupport::ProcessResult r = testsupport::runProcess(
        QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QStringLiteral("^%1$").arg(title)},
        5000);
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

class EditorProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
        ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    }
};

} // namespace

TEST_F(EditorProgram, OpensTheFileGivenAndASecondCopyEndsAtOnceWithoutAWindow)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("tone dir"));
    const QString tone = dir + QStringLiteral("/tone one.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                              QStringLiteral("440")}));
    const QString title = QStringLiteral("Miravel Editor XP");
    Program first({tone});
    ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).size() == 1; }, 20000))
        << "no editor window; running: " << (first.process.state() == QProcess::Running)
        << " exit " << first.process.exitCode() << " any: "
        << testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("Miravel")}).out.toStdString();

    Program second({tone});
    ASSERT_TRUE(second.process.waitForFinished(5000)) << "a second copy must end at once";
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);
    EXPECT_EQ(windowsNamed(title).size(), 1);

    // What a user sees: the window with its bars, the file's name in the status bar.
    const QString shot = testsupport::makeTempDir(QStringLiteral("shot")) + QStringLiteral("/editor.png");
    const testsupport::ProcessResult grab = testsupport::runProcess(
        QStringLiteral("import"), {QStringLiteral("-window"), windowsNamed(title).value(0), shot}, 20000);
    ASSERT_TRUE(grab.ok()) << grab.err.toStdString();
    const QImage image(shot);
    EXPECT_GE(image.width(), 600);
    EXPECT_GE(image.height(), 400);

    // Closing it through the window manager ends the program normally.
    testsupport::runProcess(QStringLiteral("xdotool"),
                            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowsNamed(title).value(0),
                             QStringLiteral("key"), QStringLiteral("alt+F4")},
                            5000);
    ASSERT_TRUE(first.process.waitForFinished(10000));
    EXPECT_EQ(first.process.exitCode(), 0);
}

TEST_F(EditorProgram, AFileDraggedFromAnotherProgramOntoTheWaveformOpensAndIsListed)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("drag"));
    const QString tone = dir + QStringLiteral("/dragged tone.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                              QStringLiteral("300")}));
    const QString title = QStringLiteral("Miravel Editor XP");
    Program editor({});
    ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).size() == 1; }, 20000));
    QProcess source;
    source.setProgram(QStringLiteral(DRAG_SOURCE));
    source.setArguments({tone});
    source.start();
    ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(QStringLiteral("drag source")).size() == 1; }, 20000));

    auto centre = [](const QString& window) {
        const QString text = QString::fromUtf8(
            testsupport::runProcess(QStringLiteral("xdotool"),
                                    {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, 5000).out);
        int x = 0, y = 0, w = 0, h = 0;
        for (const QString& line : text.split(u'\n')) {
            const QString value = line.section(u'=', 1);
            if (line.startsWith(QLatin1String("X="))) x = value.toInt();
            if (line.startsWith(QLatin1String("Y="))) y = value.toInt();
            if (line.startsWith(QLatin1String("WIDTH="))) w = value.toInt();
            if (line.startsWith(QLatin1String("HEIGHT="))) h = value.toInt();
        }
        return QPoint(x + w / 2, y + h / 2);
    };
    const QPoint from = centre(windowsNamed(QStringLiteral("drag source")).value(0));
    const QPoint to = centre(windowsNamed(title).value(0)) + QPoint(0, 40);
    auto xdo = [](const QStringList& args) { testsupport::runProcess(QStringLiteral("xdotool"), args, 5000); };
    xdo({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 20; ++step) {
        const QPoint at = from + (to - from) * step / 20;
        xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return source.canReadLine(); }, 10000));
    EXPECT_EQ(source.readLine().trimmed(), QByteArray::number(int(Qt::CopyAction)));

    // Opened and listed: the recent list on disk names it.
    const QString list = editor::SetTrailingBackslash(editor::GetMyDocumentsPath(), true) + QStringLiteral("tarnix/openlist.ini");
    ASSERT_TRUE(testsupport::waitUntil([&] {
        QFile file(list);
        return file.open(QIODevice::ReadOnly) && file.readAll().startsWith(tone.toUtf8() + '\n');
    }, 10000)) << list.toStdString() << " holds " << [&] {
        QFile file(list);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("nothing");
    }();
    source.kill();
    source.waitForFinished(3000);
}

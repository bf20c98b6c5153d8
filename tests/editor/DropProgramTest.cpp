// Files dragged from another program onto the built tarnix, on our own X server with openbox:
// what the source is told, what opens (read as a screen reader reads the status bar), what
// the recent list on disk holds, and which window asks next.
#include "editor/Paths.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kTitle = QStringLiteral("Miravel Editor XP");

using editortest::windowsNamed;

using editortest::statusTexts;

QString panelZero()
{
    return statusTexts().value(0);
}

QByteArrayList recentList()
{
    QFile file(editor::SetTrailingBackslash(editor::GetMyDocumentsPath(), true) + QStringLiteral("tarnix/openlist.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\n');
}

// The test's drag source: one window dragging what its arguments name.
struct Source {
    QProcess process;
    explicit Source(const QStringList& args)
    {
        process.setProgram(QStringLiteral(DRAG_SOURCE));
        process.setArguments(args);
        process.start();
    }
    ~Source()
    {
        process.kill();
        process.waitForFinished(3000);
        // Its window outlives it a moment; the next source must not be confused with it.
        testsupport::waitUntil([] { return windowsNamed(QStringLiteral("drag source")).isEmpty(); }, 5000);
    }
    // The drag's outcome as the source was told it: the first line that is not a running answer.
    QByteArray outcome()
    {
        QByteArray line;
        while (testsupport::waitUntil([&] { return process.canReadLine(); }, 15000)) {
            line = process.readLine().trimmed();
            if (!line.startsWith("action "))
                return line;
        }
        return "no answer";
    }
    // Whether the target said it is done with the drop; until then it may still read the data.
    bool finished()
    {
        while (testsupport::waitUntil([&] { return process.canReadLine(); }, 15000))
            if (process.readLine().trimmed() == "finished")
                return true;
        return false;
    }
};

class DropOnTheProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("/usr/bin/python3"), QStringLiteral("python3-pyatspi")));
        ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    }
    QString sound(const QString& name, const QString& hz = QStringLiteral("440"))
    {
        const QString path = dir + u'/' + name;
        EXPECT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("0.5"), QStringLiteral("sine"), hz}));
        return path;
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Drags what the arguments name from a new source onto the editor's waveform and drops it.
    // The source stays up until the next drag, as a program a user drags from does: the editor
    // reads the data from it after the drop, and a drop is over once the editor says it is done.
    QByteArray dragOntoEditor(const QStringList& sourceArgs)
    {
        source.reset();
        source = std::make_unique<Source>(sourceArgs);
        if (!testsupport::waitUntil([] { return windowsNamed(QStringLiteral("drag source")).size() == 1; }, 20000))
            return "no source window";
        const QPoint from = editortest::windowCentre(windowsNamed(QStringLiteral("drag source")).value(0));
        const QPoint to = editortest::windowCentre(windowsNamed(kTitle).value(0)) + QPoint(0, 40);
        editortest::pressAndMove(from, to);
        // Dropped once the editor's acceptance reached the source: it answers each move, and the
        // first answers may come from the way there.
        QByteArray line;
        while (line != "action copy" && testsupport::waitUntil([&] { return source->process.canReadLine(); }, 10000))
            line = source->process.readLine().trimmed();
        testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}, 5000);
        const QByteArray told = source->outcome();
        if (told != "ignore" && !source->finished())
            return told + ", never finished";
        return told;
    }
    void TearDown() override { source.reset(); }

    const QString dir = testsupport::makeTempDir(QStringLiteral("dropped files"));
    std::unique_ptr<Source> source;
};

// A WAVE header that promises a format with no channels.
QByteArray damagedWave()
{
    QByteArray b("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\0\0\x44\xac\0\0\0\0\0\0\0\0\x10\0data\x08\0\0\0", 44);
    return b + QByteArray(8, '\0');
}

} // namespace

TEST_F(DropOnTheProgram, WhatADropOpensAndWhatTheSourceIsTold)
{
    const QString first = sound(QStringLiteral("first take.wav"));
    const QString second = sound(QStringLiteral("second.mp3"), QStringLiteral("300"));
    const QString notes = file(QStringLiteral("notes.txt"), "not a sound\n");
    struct Case {
        const char* what;
        QStringList args;      // the source's arguments
        QByteArray told;       // what the source hears when the drag ends
        QString opens;         // panel 0 afterwards; empty: nothing opens
    } cases[] = {
        {"two sound files open the first", {first, second}, "copy", QStringLiteral("first take.wav")},
        {"a text file opens nothing", {notes}, "copy", {}},
        // Taken, as an item without a path, which no extension matches.
        {"a web address alone opens nothing", {QStringLiteral("--url"), QStringLiteral("https://example.org/a.wav")},
         "copy", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editortest::Program editor(QStringLiteral(TARNIX_PROGRAM), {});
        ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 20000));
        ASSERT_TRUE(testsupport::waitUntil([] { return statusTexts().size() == 7; }, 20000)) << "not on the bus";
        EXPECT_EQ(dragOntoEditor(c.args), c.told);
        if (!c.opens.isEmpty()) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return panelZero() == c.opens; }, 15000)) << panelZero().toStdString();
            EXPECT_EQ(recentList().value(0), first.toUtf8());
            EXPECT_NE(recentList().value(1), second.toUtf8()) << "only the first is opened";
            continue;
        }
        // Nothing opened: a sound dropped after it is the one that shows and heads the list.
        const QString after = sound(QStringLiteral("after %1.wav").arg(&c - cases));
        EXPECT_EQ(dragOntoEditor({after}), QByteArray("copy"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return panelZero() == QFileInfo(after).fileName(); }, 15000))
            << panelZero().toStdString();
        EXPECT_EQ(recentList().value(0), after.toUtf8()) << recentList().join('|').constData();
        EXPECT_FALSE(recentList().contains(notes.toUtf8()));
    }
}

// The raw layout dialog asks only after the drop was answered (the source is not kept waiting on
// it), and a damaged file's error leaves the window working.
TEST_F(DropOnTheProgram, ADialogAfterADropComesOnceTheSourceHasItsAnswer)
{
    const QString raw = file(QStringLiteral("take.pcm"), QByteArray(4096, '\x10'));
    const QString damaged = file(QStringLiteral("damaged.wav"), damagedWave());
    struct Case {
        const char* what;
        QString dropped;
        QString asks;      // title of the window that asks
        QString key;       // what the user answers it with
        bool opens;        // the file opens once the window is closed
    } cases[] = {
        // Opened with the layout shown whichever button closes the dialog.
        {"raw data asks for its layout", raw, QStringLiteral("Set RAW Format"), QStringLiteral("Escape"), true},
        {"a damaged file says it cannot open it", damaged, kTitle, QStringLiteral("Return"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editortest::Program editor(QStringLiteral(TARNIX_PROGRAM), {});
        ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 20000));
        ASSERT_TRUE(testsupport::waitUntil([] { return statusTexts().size() == 7; }, 20000)) << "not on the bus";
        const QStringList before = windowsNamed(c.asks);
        // Told while the dialog still waits: a modal dialog inside the drop would hold the answer back.
        EXPECT_EQ(dragOntoEditor({c.dropped}), QByteArray("copy"));
        QString asking;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                for (const QString& id : windowsNamed(c.asks))
                    if (!before.contains(id))
                        asking = id;
                return !asking.isEmpty();
            },
            15000));
        testsupport::runProcess(QStringLiteral("xdotool"),
                                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), asking,
                                 QStringLiteral("key"), c.key},
                                5000);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !windowsNamed(c.asks).contains(asking); }, 10000));
        if (c.opens) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return panelZero() == QFileInfo(c.dropped).fileName(); }, 15000))
                << panelZero().toStdString();
        }
        EXPECT_EQ(recentList().contains(c.dropped.toUtf8()), c.opens);

        // Still usable: the next drop opens.
        const QString good = sound(QStringLiteral("good %1.wav").arg(&c - cases));
        EXPECT_EQ(dragOntoEditor({good}), QByteArray("copy"));
        EXPECT_TRUE(testsupport::waitUntil([&] { return panelZero() == QFileInfo(good).fileName(); }, 15000))
            << panelZero().toStdString();
    }
}

// Real drags between X clients on the test's own server: a Qt source and a GTK source (each its
// own program, driven by xdotool) drop onto a file drop target in this process.
#include "dragdrop/DropFileTarget.h"
#include "dragdrop/core/Initialize.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace dragdrop;

namespace {

class RealDrop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        dragdrop::initialize();
        window.setWindowTitle(QStringLiteral("drop target"));
        window.setGeometry(400, 300, 300, 200);
        area = new QWidget(&window);
        area->setGeometry(50, 50, 200, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        target = std::make_unique<TDropFileTarget>(nullptr);
        target->SetTarget(area);
        target->OnDragOver = [this](QObject*, TShiftState shift, QPoint, std::uint32_t&) { lastShift = shift; };
        target->OnLeave = [this](QObject*) { ++leaves; };
        target->OnDrop = [this](QObject*, TShiftState, QPoint, std::uint32_t& effect) {
            dropEffect = effect;
            for (int i = 0; i < target->DroppedFiles().Count(); ++i)
                dropped << target->DroppedFiles()[i];
            ++drops;
        };
        dir = testsupport::makeTempDir(QStringLiteral("xdnd"));
        for (const char* name : {"a b.wav", "é.mp3", "50%.ogg"}) {
            QFile file(dir + u'/' + QString::fromUtf8(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
            files << file.fileName();
        }
    }
    void TearDown() override
    {
        if (source.state() != QProcess::NotRunning) {
            source.kill();
            source.waitForFinished(3000);
        }
        target.reset();
        dragdrop::shutdown();
    }

    // Runs xdotool while this process keeps answering the X server.
    void xdo(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(p.waitForStarted(5000));
        ASSERT_TRUE(testsupport::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 10000));
    }
    void startSource(const QString& program, const QStringList& args, const QString& title)
    {
        source.setProgram(program);
        source.setArguments(args);
        source.start();
        ASSERT_TRUE(source.waitForStarted(5000));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                return !testsupport::runProcess(QStringLiteral("xdotool"),
                                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)},
                                                5000)
                            .out.trimmed()
                            .isEmpty();
            },
            20000));
    }
    // Drags from the source's window (at the top left) onto the target area, holding the keys
    // (xdotool names, e.g. "ctrl+shift") over it, and drops once the source has the answer it
    // should have (`answer`; empty: the drag is refused).
    void dragOntoTarget(const QString& answer, const QString& keys = {}, TShiftState expectedShift = {})
    {
        const QPoint from(100, 75);
        const QPoint to = area->mapToGlobal(QPoint(100, 50));
        auto move = [&](QPoint at) { xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}); };
        move(from);
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 10; ++step)
            move(from + (to - from) * step / 10);
        ASSERT_TRUE(testsupport::waitUntil([&] { return target->Target() == area; }, 10000)) << "the drag never arrived";
        if (!keys.isEmpty()) {
            xdo({QStringLiteral("keydown"), keys});
            move(to + QPoint(1, 1));
            // Buttons come with the keys: only the keys are looked for.
            ASSERT_TRUE(testsupport::waitUntil([&] { return (lastShift * expectedShift) == expectedShift; }, 10000))
                << "the keys never arrived";
        }
        if (!answer.isEmpty()) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return lastAction() == answer; }, 10000))
                << "the source was told " << lastAction().toStdString();
        }
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (!keys.isEmpty())
            xdo({QStringLiteral("keyup"), keys});
    }
    // The source's answer during the drag, from its "action" lines.
    QString lastAction()
    {
        readLines();
        return FAction;
    }
    // The next line the source prints, answers during the drag aside.
    QString sourceSays()
    {
        if (!testsupport::waitUntil([&] { return readLines(), !FLines.isEmpty(); }, 10000))
            return QStringLiteral("(nothing)");
        return FLines.takeFirst();
    }
    void readLines()
    {
        while (source.canReadLine()) {
            const QString line = QString::fromUtf8(source.readLine().trimmed());
            if (line.startsWith(QLatin1String("action ")))
                FAction = line.mid(7);
            else
                FLines << line;
        }
    }

    QWidget window;
    QWidget* area = nullptr;
    std::unique_ptr<TDropFileTarget> target;
    QProcess source;
    QString dir;
    QStringList files;
    QStringList dropped;
    TShiftState lastShift;
    std::uint32_t dropEffect = 0;
    int drops = 0;
    int leaves = 0;
    QString FAction;
    QStringList FLines;
};

}  // namespace

TEST_F(RealDrop, AQtSourcesFilesArriveAsTheirPathsAndTheSourceIsToldTheEffect)
{
    struct Case {
        const char* name;
        QString actions;
        QString keys;
        TShiftState shift;
        std::uint32_t onDrop;  // 0: refused
        const char* told;
    };
    const Case cases[] = {
        {"no key copies", QStringLiteral("copy,move,link"), {}, {}, DROPEFFECT_COPY, "copy"},
        {"Ctrl+Shift links", QStringLiteral("copy,move,link"), QStringLiteral("ctrl+shift"), {ssCtrl, ssShift},
         DROPEFFECT_LINK, "link"},
        {"a move-only source is refused", QStringLiteral("move"), {}, {}, 0, "ignore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dropped.clear();
        drops = 0;
        FAction.clear();
        FLines.clear();
        startSource(QStringLiteral(DRAG_SOURCE),
                    QStringList{QStringLiteral("--actions"), c.actions, QStringLiteral("--default"),
                                c.actions.section(u',', 0, 0)}
                        + files,
                    QStringLiteral("drag source"));
        dragOntoTarget(c.onDrop ? QString::fromLatin1(c.told) : QString(), c.keys, c.shift);
        EXPECT_EQ(sourceSays(), QString::fromLatin1(c.told));
        if (c.onDrop) {
            // The source tells its answer before the drop has reached us: it is done once we
            // have told it we are.
            EXPECT_EQ(sourceSays(), QStringLiteral("finished"));
            EXPECT_EQ(drops, 1);
            EXPECT_EQ(dropEffect, c.onDrop);
            EXPECT_EQ(dropped, files);
        } else {
            EXPECT_EQ(drops, 0);
        }
        EXPECT_EQ(target->DroppedFiles().Count(), 0);
        source.kill();
        source.waitForFinished(3000);
    }
}

TEST_F(RealDrop, AGtkSourcesUriListDecodesToTheSamePaths)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/python3")));
    startSource(QStringLiteral("/usr/bin/python3"),
                QStringList{QStringLiteral(MURELD_SOURCE_DIR "/tests/support/gtk-drag-source.py")} + files,
                QStringLiteral("gtk drag source"));
    // What the source offers, decoded by Python from the URIs GLib made.
    QStringList offered;
    for (int i = 0; i < files.size(); ++i)
        offered << sourceSays().section(u' ', 1);
    EXPECT_EQ(offered, files);
    dragOntoTarget(QStringLiteral("copy"));
    EXPECT_EQ(sourceSays(), QStringLiteral("copy"));
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(dropEffect, DROPEFFECT_COPY);
    EXPECT_EQ(dropped, offered);
}

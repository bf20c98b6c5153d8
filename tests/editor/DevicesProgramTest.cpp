// The built tarnix's Input Device dialog as a user opens it from the Tools menu, on our own X
// server with openbox and our own sound server: where it opens, and a shot of it to look at.
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QStringList visibleWindows(const QString& title)
{
    const auto r = testsupport::runProcess(QStringLiteral("xdotool"),
                                           {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                            QStringLiteral("^%1$").arg(QRegularExpression::escape(title))},
                                           5000);
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

// Where the window is on the screen, frame excluded.
QRect geometryOf(const QString& window)
{
    const auto r = testsupport::runProcess(QStringLiteral("xdotool"),
                                           {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, 5000);
    QRect g;
    for (const QByteArray& line : r.out.split('\n')) {
        const QList<QByteArray> kv = line.split('=');
        if (kv.size() != 2)
            continue;
        const int v = kv[1].toInt();
        if (kv[0] == "X")
            g.moveLeft(v);
        else if (kv[0] == "Y")
            g.moveTop(v);
        else if (kv[0] == "WIDTH")
            g.setWidth(v);
        else if (kv[0] == "HEIGHT")
            g.setHeight(v);
    }
    return g;
}

} // namespace

TEST(DevicesProgram, TheInputDeviceDialogOpensOverTheMainWindow)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
    ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    ASSERT_TRUE(testsupport::sharedPulse().running());
    const int sine = testsupport::sharedPulse().loadModule(QStringLiteral("module-sine-source"),
                                                           QStringLiteral("source_name=sine"));
    testsupport::sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("sine")});
    const QString tone = testsupport::makeTempDir(QStringLiteral("tone")) + QStringLiteral("/tone.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                              QStringLiteral("440")}));
    editortest::Program running(QStringLiteral(TARNIX_PROGRAM), {tone});
    const QString title = QStringLiteral("Miravel Editor XP");
    ASSERT_TRUE(testsupport::waitUntil([&] { return visibleWindows(title).size() == 1; }, 20000)) << "no editor window";
    const QString main = visibleWindows(title).value(0);
    // Tools > Input Device...: the Help menu by its mnemonic, one menu to the left, its first entry.
    testsupport::runProcess(QStringLiteral("xdotool"),
                            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), main, QStringLiteral("key"),
                             QStringLiteral("--delay"), QStringLiteral("50"), QStringLiteral("alt+h"), QStringLiteral("Left"),
                             QStringLiteral("Return")},
                            10000);
    ASSERT_TRUE(testsupport::waitUntil([&] { return visibleWindows(QStringLiteral("Devices")).size() == 1; }, 10000));
    const QString devices = visibleWindows(QStringLiteral("Devices")).value(0);
    const QRect over = geometryOf(main);
    const QRect dialog = geometryOf(devices);
    EXPECT_TRUE(over.contains(dialog.center())) << "main " << over.x() << ',' << over.y() << ' ' << over.width() << 'x'
                                                << over.height() << ", dialog " << dialog.x() << ',' << dialog.y() << ' '
                                                << dialog.width() << 'x' << dialog.height();
    EXPECT_LE((dialog.center() - over.center()).manhattanLength(), 60);
    const QString shots = qEnvironmentVariable("TARNIX_DIALOG_SHOTS", testsupport::makeTempDir(QStringLiteral("shots")));
    const auto grab = testsupport::runProcess(
        QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shots + QStringLiteral("/input_devices.png")},
        20000);
    EXPECT_TRUE(grab.ok());
    testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), devices,
                                                        QStringLiteral("key"), QStringLiteral("Escape")},
                            10000);
    EXPECT_TRUE(testsupport::waitUntil([&] { return visibleWindows(QStringLiteral("Devices")).isEmpty(); }, 10000));
    testsupport::sharedPulse().unloadModule(sine);
}

// The built tarnix on our own X server with openbox, driven and looked at from outside.
#include "editor/Paths.h"
#include "editor/frmabout.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The built tarnix.
struct Program : editortest::Program {
    explicit Program(const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
        : editortest::Program(QStringLiteral(TARNIX_PROGRAM), args, environment)
    {
    }
};

using editortest::windowsNamed;

// The colour most pixels of the shot have: the form's.
QRgb commonest(const QImage& shot)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) | 0xFF000000u];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

// The picture as a user should see it on the form's colour: every pixel blended by its alpha,
// each one a scale x scale block. Qt's own PNG reader decodes it.
QImage expectedOn(const QImage& picture, QRgb form, int scale)
{
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(straight.size() * scale, QImage::Format_RGB32);
    auto mix = [](int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; };
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = straight.pixel(x / scale, y / scale);
            const int a = qAlpha(p);
            out.setPixel(x, y, qRgb(mix(qRed(p), qRed(form), a), mix(qGreen(p), qGreen(form), a),
                                    mix(qBlue(p), qBlue(form), a)));
        }
    return out;
}

// Where in the shot the expected picture shows, every channel within 2; (-1, -1) when nowhere.
QPoint findIn(const QImage& shot, const QImage& expected)
{
    auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
               std::abs(qBlue(a) - qBlue(b)) <= 2;
    };
    const QPoint centre(expected.width() / 2, expected.height() / 2);
    for (int oy = 0; oy + expected.height() <= shot.height(); ++oy)
        for (int ox = 0; ox + expected.width() <= shot.width(); ++ox) {
            if (!near(shot.pixel(ox + centre.x(), oy + centre.y()), expected.pixel(centre)))
                continue;
            bool all = true;
            for (int y = 0; all && y < expected.height(); ++y)
                for (int x = 0; all && x < expected.width(); ++x)
                    all = near(shot.pixel(ox + x, oy + y), expected.pixel(x, y));
            if (all)
                return {ox, oy};
        }
    return {-1, -1};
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

    const QPoint from = editortest::windowCentre(windowsNamed(QStringLiteral("drag source")).value(0));
    const QPoint to = editortest::windowCentre(windowsNamed(title).value(0)) + QPoint(0, 40);
    auto xdo = [](const QStringList& args) { testsupport::runProcess(QStringLiteral("xdotool"), args, 5000); };
    editortest::pressAndMove(from, to);
    // Dropped once the source heard the editor take it (its "action" lines are the answers while it moves).
    QByteArray told;
    while (testsupport::waitUntil([&] { return source.canReadLine(); }, 10000)
           && (told = source.readLine().trimmed()) != "action copy") {
    }
    EXPECT_EQ(told, QByteArray("action copy"));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    // The last line is what the source was told.
    while (testsupport::waitUntil([&] { return source.canReadLine(); }, 10000)
           && (told = source.readLine().trimmed()).startsWith("action ")) {
    }
    EXPECT_EQ(told, QByteArray("copy"));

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

// Help, About from the keyboard; the box's two pictures show through their transparency: clear
// pixels in the form's colour, half-clear ones blended with it; at twice the scale in 2 x 2 blocks.
TEST_F(EditorProgram, TheAboutBoxShowsItsPicturesOverTheFormAtScaleOneAndTwo)
{
    const QImage logo(editor::Tfrmabout::LogoPicture);
    const QImage badge(editor::Tfrmabout::BadgePicture);
    ASSERT_FALSE(logo.isNull());
    ASSERT_FALSE(badge.isNull());
    // Both kinds of pixel are there to be looked at.
    for (const QImage* picture : {&logo, &badge}) {
        const QImage argb = picture->convertToFormat(QImage::Format_ARGB32);
        bool clear = false, half = false;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const int a = qAlpha(argb.pixel(x, y));
                clear = clear || a == 0;
                half = half || (a > 0 && a < 255);
            }
        EXPECT_TRUE(clear && half);
    }

    const QString title = QStringLiteral("Miravel Editor XP");
    const QString aboutTitle = QStringLiteral("About Miravel Editor XP");
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        Program editor({}, environment);
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).size() == 1; }, 20000));
        testsupport::runProcess(QStringLiteral("xdotool"),
                                {QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowsNamed(title).value(0),
                                 QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                                 QStringLiteral("alt+h"), QStringLiteral("Up"), QStringLiteral("Return")},
                                10000);
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(aboutTitle).size() == 1; }, 10000))
            << "Help, About opened no about box";

        const QString shot = testsupport::makeTempDir(QStringLiteral("about")) +
                             QStringLiteral("/about-%1x.png").arg(scale);
        // The box may still be painting when it is mapped: look until both pictures show.
        QPoint logoAt(-1, -1), badgeAt(-1, -1);
        const bool seen = testsupport::waitUntil(
            [&] {
                const testsupport::ProcessResult grab = testsupport::runProcess(
                    QStringLiteral("import"), {QStringLiteral("-window"), windowsNamed(aboutTitle).value(0), shot},
                    20000);
                const QImage image(shot);
                if (!grab.ok() || image.isNull())
                    return false;
                const QRgb form = commonest(image);
                logoAt = findIn(image, expectedOn(logo, form, scale));
                badgeAt = findIn(image, expectedOn(badge, form, scale));
                return logoAt.x() >= 0 && badgeAt.x() >= 0;
            },
            10000);
        EXPECT_TRUE(seen) << "logo at " << logoAt.x() << "," << logoAt.y() << ", badge at " << badgeAt.x() << ","
                          << badgeAt.y() << " in " << shot.toStdString();
        // The emblem stands above the badge, as laid out.
        EXPECT_LT(logoAt.y(), badgeAt.y());

        testsupport::runProcess(QStringLiteral("xdotool"),
                                {QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                                 windowsNamed(aboutTitle).value(0), QStringLiteral("key"), QStringLiteral("Return")},
                                5000);
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(aboutTitle).isEmpty(); }, 10000))
            << "Ok did not close the about box";
    }
}

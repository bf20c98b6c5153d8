// Every dialog of the built tarnix opened from its menu entry with the keyboard, looked at (its
// title whole, the buttons of its title bar) and closed, on our own X server with openbox.
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Miravel Editor XP");

QStringList windowsNamed(const QString& title)
{
    const auto r = testsupport::runProcess(QStringLiteral("xdotool"),
                                           {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                            QStringLiteral("^%1$").arg(QRegularExpression::escape(title))},
                                           5000);
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

void keys(const QString& window, const QStringList& sequence)
{
    testsupport::runProcess(QStringLiteral("xdotool"),
                            QStringList{QStringLiteral("windowactivate"), QStringLiteral("--sync"), window, QStringLiteral("key"),
                                        QStringLiteral("--delay"), QStringLiteral("50")} + sequence,
                            10000);
}

// The keys that open a menu entry: the Help menu by its mnemonic, then left to the menu, down
// to the entry (separators are skipped), right into a submenu.
QStringList menuKeys(int menusLeftOfHelp, int entry, int submenuEntry = -1)
{
    QStringList k{QStringLiteral("alt+h")};
    for (int i = 0; i < menusLeftOfHelp; ++i)
        k << QStringLiteral("Left");
    for (int i = 0; i < entry; ++i)
        k << QStringLiteral("Down");
    if (submenuEntry >= 0) {
        k << QStringLiteral("Right");
        for (int i = 0; i < submenuEntry; ++i)
            k << QStringLiteral("Down");
    }
    k << QStringLiteral("Return");
    return k;
}

// The dialogs a user can resize; every other one has a fixed size.
const QStringList kResizable{QStringLiteral("Cue List"), QStringLiteral("Options")};

struct Row {
    const char* title;
    int menu;  // menus left of Help: Tools 1, Feature 2, Filters 3, Operation 4, Edit 5, View 6, File 7
    int entry;
    int submenuEntry;
    QStringList close;  // what the user presses in the dialog
};

QStringList esc() { return {QStringLiteral("Escape")}; }
QStringList ok() { return {QStringLiteral("Return")}; }

// Starts tarnix on a tone, opens each row's dialog from its menu entry, looks at it and closes it.
void openEach(const std::vector<Row>& rows)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("tone"));
    const QString tone = dir + QStringLiteral("/tone.wav");
    ASSERT_TRUE(testsupport::makeSound(tone, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                              QStringLiteral("440")}));
    const QString shots = qEnvironmentVariable("TARNIX_DIALOG_SHOTS", testsupport::makeTempDir(QStringLiteral("shots")));
    // The device dialogs list our own sound server's sinks and sources.
    ASSERT_TRUE(testsupport::sharedPulse().running());
    const int sink = testsupport::sharedPulse().addNullSink(QStringLiteral("speakers"));
    struct Running {
        QProcess process;
        ~Running()
        {
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(3000);
        }
    } running;
    QProcess& editor = running.process;
    editor.setProgram(QStringLiteral(TARNIX_PROGRAM));
    editor.setArguments({tone});
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start();
    ASSERT_TRUE(testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 20000)) << "no editor window";
    const QString main = windowsNamed(kTitle).value(0);
    for (const Row& row : rows) {
        const QString title = QString::fromLatin1(row.title);
        SCOPED_TRACE(row.title);
        keys(main, menuKeys(row.menu, row.entry, row.submenuEntry));
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).size() == 1; }, 10000))
            << "the menu entry opened no \"" << row.title << "\"";
        const QString window = windowsNamed(title).value(0);
        // Its title bar shows the title whole.
        const int width = editortest::windowSize(window).width();
        EXPECT_TRUE(editortest::titleFits(title, width)) << "a title bar " << width << " wide cuts the title";
        // A dialog of fixed size has only the close button: the window manager offers neither
        // minimize nor maximize (the frame's shot shows its title bar).
        if (!kResizable.contains(title)) {
            const QByteArray actions = editortest::allowedActions(window);
            EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE")) << actions.constData();
            EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MINIMIZE")) << actions.constData();
            EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE")) << actions.constData();
        }
        const QString shot = shots + u'/' + title.simplified().replace(u' ', u'_') + QStringLiteral(".png");
        const auto grab = testsupport::runProcess(
            QStringLiteral("import"), {QStringLiteral("-frame"), QStringLiteral("-window"), window, shot}, 20000);
        EXPECT_TRUE(grab.ok());
        const QImage image(shot);
        EXPECT_GT(image.width(), 150);
        EXPECT_GT(image.height(), 60);
        keys(window, row.close);
        EXPECT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).isEmpty(); }, 10000))
            << row.close.join(u' ').toStdString() << " did not close it";
    }
    EXPECT_EQ(editor.state(), QProcess::Running);
    testsupport::sharedPulse().unloadModule(sink);
}

class DialogProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
        ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    }
};

} // namespace

TEST_F(DialogProgram, TheFileEditAndViewDialogsOpenFromTheirEntriesShowAndClose)
{
    openEach({
            {"Convert Sample Type", 7, 2, -1, esc()},
            {"MP3 Settings", 7, 3, 0, esc()},
            {"WMA Settings", 7, 3, 1, esc()},
            {"OggVorbis Settings", 7, 3, 2, esc()},
            {"MP2 Settings", 7, 3, 3, esc()},
            {"PCM Settings", 7, 4, 4, esc()},
            {"ADPCM Settings", 7, 3, 5, esc()},
            {"GSM Settings", 7, 3, 6, esc()},
            {"VOX Settings", 7, 3, 7, esc()},
            {"RAW Settings", 7, 3, 9, esc()},
            {"A-LAW Settings", 7, 3, 10, esc()},
            {"U-LAW Settings", 7, 3, 11, esc()},
            {"G.721 Settings", 7, 3, 12, esc()},
            {"G.723 Settings", 7, 3, 13, esc()},
            {"G.726 Settings", 7, 3, 14, esc()},
            {"Cue List", 6, 4, -1, esc()},
            {"Mix Action", 5, 6, -1, esc()},
            {"Insert Silence Action", 5, 8, -1, esc()},
            {"New Recording", 7, 0, -1, ok()},
    });
}

TEST_F(DialogProgram, TheEffectToolAndNewRecordingDialogsOpenFromTheirEntriesShowAndClose)
{
    openEach({
            {"Amplify + Action", 4, 0, -1, ok()},
            {"Amplify - Action", 4, 1, -1, ok()},
            {"Fade In Action", 4, 2, -1, esc()},
            {"Fade Out Action", 4, 3, -1, esc()},
            {"Normailize Action", 4, 4, -1, ok()},
            {"Flanger Action", 4, 6, -1, esc()},
            {"Delay Action", 4, 7, -1, esc()},
            {"Vibrato Action", 4, 8, -1, esc()},
            {"Band Pass Filter Action", 3, 0, -1, esc()},
            {"High Pass Filter Action", 3, 1, -1, esc()},
            {"Low Pass Filter Action", 3, 2, -1, esc()},
            {"High Shelf Filter Action", 3, 3, -1, esc()},
            {"Low Shelf Filter Action", 3, 4, -1, esc()},
            {"Notch Filter Action", 3, 5, -1, esc()},
            {"FFT Action", 3, 6, -1, esc()},
            {"Peak EQ filter Action", 3, 8, -1, esc()},
            {"Add Noise Action", 2, 0, -1, esc()},
            {"Equalizer Action", 2, 1, -1, ok()},
            {"chorus Action", 2, 2, -1, esc()},
            {"Compressor Action", 2, 3, -1, esc()},
            {"Expander Action", 2, 4, -1, esc()},
            {"Trim Action", 2, 6, -1, esc()},
            {"Time Stretch Action", 2, 7, -1, esc()},
            {"Resample Action", 2, 9, -1, esc()},
            {"Pitch Shift Action", 2, 10, -1, esc()},
            {"Mix Stereo Channels Action", 2, 11, -1, esc()},
            {"Devices", 1, 0, -1, esc()},
            {"Devices", 1, 1, -1, esc()},
            {"Options", 1, 2, -1, ok()},
    });
}

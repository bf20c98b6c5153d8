// The program block and main window over the real editor: files made by sox, sound through our
// own PulseAudio, the window as the user gets it from editor::Application.
#include "editor/Application.h"
#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using testsupport::sharedPulse;
using testsupport::waitUntil;

namespace {

QString tone(const QString& name, int channels)
{
    const QString path = testsupport::makeTempDir(QStringLiteral("real dir")) + u'/' + name;
    EXPECT_TRUE(testsupport::makeSound(path, {QStringLiteral("synth"), QStringLiteral("1.5"), QStringLiteral("sine"),
                                              QStringLiteral("440")},
                                       44100, channels));
    return path;
}

QString samplesByFfprobe(const QString& path)
{
    const QJsonObject stream = testsupport::ffprobe(path).value(QStringLiteral("streams")).toArray().at(0).toObject();
    return stream.value(QStringLiteral("duration_ts")).toVariant().toString();
}

class RealEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::installErrorBox();
        ASSERT_TRUE(sharedPulse().running());
        FSink = sharedPulse().addNullSink(QStringLiteral("speakers"));
        sharedPulse().pactl({QStringLiteral("set-default-sink"), QStringLiteral("speakers")});
        FSource = sharedPulse().loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=mic"));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    }
    void TearDown() override
    {
        sharedPulse().unloadModule(FSource);
        sharedPulse().unloadModule(FSink);
    }
    QStringList messages;
    gui::MessageBoxAnswerer answerer{[this](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return r.text == QLatin1String("Save changes?") ? gui::mrNo : gui::mrOk;
    }};
    int FSink = -1, FSource = -1;
};

} // namespace

TEST_F(RealEngine, ACommandLineFileFillsTheStatusBarAndTheChannelButtons)
{
    for (int channels : {2, 1}) {
        SCOPED_TRACE(channels);
        const QString path = tone(QStringLiteral("tone %1.wav").arg(channels), channels);
        editor::Application app({path});
        app.Start();
        editor::Tfrmmain& w = *app.MainWindow();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(w.PanelText(0), QFileInfo(path).fileName());
        EXPECT_EQ(w.PanelText(2), samplesByFfprobe(path));
        EXPECT_FALSE(w.PanelText(1).isEmpty());
        editor::MenuSurface& m = w.Menus();
        EXPECT_TRUE(m.checked(w.btnlchannel));
        EXPECT_EQ(m.enabled(w.btnrchannel), channels == 2);
        EXPECT_EQ(m.checked(w.btnrchannel), channels == 2);
        // The left button on a mono document raises nothing.
        m.click(w.btnlchannel);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(w.EditorView()->isEnabled());
    }
}

TEST_F(RealEngine, TheStatusBarShowsTheSampleTypeAndTheFormatOfTheOpenedFile)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
    const QString dir = testsupport::makeTempDir(QStringLiteral("formats"));
    const QString wav = dir + QStringLiteral("/source.wav");
    ASSERT_TRUE(testsupport::makeSound(wav, {QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440")}));
    auto sox = [&](const QString& name, const QStringList& encoding) {
        const QString path = dir + u'/' + name;
        EXPECT_TRUE(testsupport::runProcess(QStringLiteral("sox"), QStringList{wav} + encoding + QStringList{path}).ok()) << name.toStdString();
        return path;
    };
    auto ffmpeg = [&](const QString& name, const QStringList& codec) {
        const QString path = dir + u'/' + name;
        EXPECT_TRUE(testsupport::runProcess(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"),
                                                                                   QStringLiteral("-i"), wav} +
                                                                          codec + QStringList{path})
                        .ok())
            << name.toStdString();
        return path;
    };
    const struct {
        QString path;
        QString shown;
    } cases[] = {
        {sox(QStringLiteral("s16.wav"), {}), QStringLiteral("PCM, 44100 Hz, 16 bit, stereo")},
        {sox(QStringLiteral("u8.wav"), {QStringLiteral("-b"), QStringLiteral("8"), QStringLiteral("-c"), QStringLiteral("1"),
                                        QStringLiteral("-r"), QStringLiteral("8000")}),
         QStringLiteral("PCM, 8000 Hz, 8 bit, mono")},
        {sox(QStringLiteral("s24.wav"), {QStringLiteral("-b"), QStringLiteral("24"), QStringLiteral("-r"), QStringLiteral("48000")}),
         QStringLiteral("PCM, 48000 Hz, 24 bit, stereo")},
        {sox(QStringLiteral("f32.wav"), {QStringLiteral("-e"), QStringLiteral("floating-point"), QStringLiteral("-b"), QStringLiteral("32")}),
         QStringLiteral("PCM, 44100 Hz, 32 bit float, stereo")},
        {ffmpeg(QStringLiteral("take.mp3"), {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k")}),
         QStringLiteral("MP3, 44100 Hz, 128 kbps, stereo")},
        {ffmpeg(QStringLiteral("take.wma"), {QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("96k"),
                                             QStringLiteral("-ac"), QStringLiteral("1")}),
         QStringLiteral("WMA 2, 44100 Hz, 96 kbps, mono")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        editor::Application app({c.path});
        app.Start();
        editor::Tfrmmain& w = *app.MainWindow();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(w.PanelText(1), c.shown);
        const QString shot = QStringLiteral(EDITOR_SHOT_DIR "/status_%1.png").arg(QFileInfo(c.path).fileName());
        EXPECT_TRUE(testsupport::runProcess(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}, 20000).ok());
    }
}

TEST_F(RealEngine, PlayReachesTheSoundServer)
{
    const QString path = tone(QStringLiteral("play.wav"), 2);
    editor::Application app({path});
    app.Start();
    app.MainWindow()->Menus().click(app.MainWindow()->Menus().find(QStringLiteral("btnplay")));
    EXPECT_TRUE(waitUntil([] {
        return !sharedPulse().pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")})
                    .trimmed()
                    .isEmpty();
    }, 5000)) << "no stream reached the server";
    app.MainWindow()->Menus().click(app.MainWindow()->Menus().find(QStringLiteral("btnstop")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(RealEngine, ExitDuringARecordingLeavesNoStreamAndNoSpillFiles)
{
    const QString path = tone(QStringLiteral("rec.wav"), 2);
    const QString temp = testsupport::makeTempDir(QStringLiteral("spill"));
    {
        editor::Application app({path});
        app.Start();
        app.Engine().SetTempDirectory(temp);
        editor::Tfrmmain& w = *app.MainWindow();
        w.Menus().click(w.Menus().find(QStringLiteral("btnrecord")));
        ASSERT_TRUE(waitUntil([] {
            return !sharedPulse().pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                        .trimmed()
                        .isEmpty();
        }, 5000)) << "the recording did not start";
        // The recording ends and is kept: once it holds frames the edited document asks first
        // (the source may not have handed any over yet), and No lets it go.
        w.Menus().click(w.Menus().find(QStringLiteral("mnuExit_OLD")));
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(messages.isEmpty() || messages == QStringList{QStringLiteral("Save changes?")})
            << messages.join(u'\n').toStdString();
        messages.clear();
    }
    EXPECT_TRUE(waitUntil([] {
        return sharedPulse().pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
            .trimmed()
            .isEmpty();
    }, 5000));
    EXPECT_TRUE(QDir(temp).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        << QDir(temp).entryList(QDir::Files).join(u',').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(RealEngine, ACorruptFileGivesTheErrorBoxAndLeavesTheWindowEnabled)
{
    const QString path = testsupport::makeTempDir(QStringLiteral("bad")) + QStringLiteral("/broken.wav");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("RIFF\x10\x00\x00\x00WAVEjunkjunkjunk", 24));
    }
    editor::Application app({path});
    app.Start();
    editor::Tfrmmain& w = *app.MainWindow();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(w.EditorView()->isEnabled());
    EXPECT_TRUE(w.Menus().enabled(w.Menus().menuBar()));
    EXPECT_TRUE(w.PanelText(2).isEmpty());
}

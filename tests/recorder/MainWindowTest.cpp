#include "recorder/frmmain.h"

#include "platform/audio/Backend.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/core/IniFile.h"
#include "platform/shell/core/HtmlHelp.h"
#include "recorder/core/FormatDescription.h"
#include "recorder/core/Settings.h"
#include "recorder/Application.h"
#include "recorder/frmnew.h"
#include "recorder/frmoption.h"
#include "recorder/frmwiz.h"
#include "skin/Slider.h"
#include "skin/BarPopupMenu.h"
#include "skin/CorvelControls.h"
#include "skin/SysTrayIcon.h"
#include "tests/support/Desktop.h"
#include "tests/support/Oracle.h"
#include "tests/support/Processes.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"
#include "tests/support/Xvfb.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QPaintEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <unistd.h>
#include <optional>

using namespace recorder;
using testsupport::sharedPulse;
using testsupport::waitUntil;

namespace {


QString outputFolder()
{
    return QDir::homePath() + QStringLiteral("/output/");
}

void resetSettings()
{
    QFile::remove(SettingsFileName());
    QDir(outputFolder()).removeRecursively();
}

// Starts the program; its environment is the test's (sandboxed HOME, our X and sound servers).
struct Program {
    QProcess process;
    explicit Program(const QStringList& args)
    {
        process.setProgram(QStringLiteral(MURELD_PROGRAM));
        process.setArguments(args);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start();
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
};

double durationOf(const QString& file)
{
    return testsupport::ffprobe(file).value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
}

// The windows of a test process share one connection to the sound server, which learns of a
// change a moment after pactl made it: waits until it has.
template <typename F>
bool recorderSees(F&& fact)
{
    return waitUntil([&] {
        const std::optional<audio::ServerSnapshot> snap = audio::backend().serverSnapshot();
        return fact(snap ? *snap : audio::ServerSnapshot{});
    }, 5000);
}

const audio::ServerSource* sourceNamed(const audio::ServerSnapshot& snap, const char* name)
{
    for (const audio::ServerSource& s : snap.sources)
        if (s.name == name)
            return &s;
    return nullptr;
}

} // namespace

class MureldProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedPulse().running());
        resetSettings();
        // Something to record: a tone played into the default sink, whose monitor we record.
        FSource = sharedPulse().loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=tone"));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("tone")});
    }
    void TearDown() override { sharedPulse().unloadModule(FSource); }
    int FSource = -1;
};

TEST_F(MureldProgram, RunRecordsAtOnceTheStopHotKeyFinalizesAndASecondCopyEndsAtOnce)
{
    Program first({QStringLiteral("-RUN")});
    const QString file = outputFolder() + QStringLiteral("rectest.mp3");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > 20000; }, 20000)) << "the recording did not start";

    Program second({});
    ASSERT_TRUE(second.process.waitForFinished(5000)) << "a second copy must end at once";
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0);

    const auto r = testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F3")});
    ASSERT_TRUE(r.ok()) << "xdotool (apt-get install xdotool)";
    // Stopped: the file stops growing and the output folder is opened.
    ASSERT_TRUE(waitUntil([&] {
        for (const QStringList& call : testsupport::stubCalls())
            if (call.value(0) == QLatin1String("xdg-open") && call.value(1) == outputFolder())
                return true;
        return false;
    }));
    const qint64 size = QFileInfo(file).size();
    // Closed, so it cannot grow any more, and nothing came after the stop.
    ASSERT_TRUE(waitUntil([&] { return !testsupport::holdsFileOpen(first.process.processId(), file); }));
    EXPECT_EQ(QFileInfo(file).size(), size);
    const QJsonObject probe = testsupport::ffprobe(file);
    EXPECT_EQ(probe.value(QStringLiteral("streams")).toArray().at(0).toObject().value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("mp3"));
    EXPECT_GT(durationOf(file), 0.5);

    first.process.terminate();
    EXPECT_TRUE(first.process.waitForFinished(5000));
}

TEST_F(MureldProgram, SigtermFinalizesARunningWavRecording)
{
    {
        gui::IniFile ini = SettingsFile();
        ini.WriteInteger(QStringLiteral("new"), QStringLiteral("format"), 0);
        ini.WriteString(QStringLiteral("new"), QStringLiteral("name"), QStringLiteral("take one.wav"));
    }
    Program program({QStringLiteral("-run")});
    const QString file = outputFolder() + QStringLiteral("take one.wav");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > 200000; }, 20000));
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(5000));
    EXPECT_EQ(program.process.exitCode(), 0);
    // The header covers every byte written: the duration it gives matches the file's size.
    const QJsonObject stream = testsupport::ffprobe(file).value(QStringLiteral("streams")).toArray().at(0).toObject();
    const double bytesPerSecond = stream.value(QStringLiteral("sample_rate")).toString().toDouble()
                                  * stream.value(QStringLiteral("channels")).toInt() * 2;
    ASSERT_GT(bytesPerSecond, 0);
    EXPECT_NEAR(durationOf(file), double(QFileInfo(file).size() - 44) / bytesPerSecond, 0.01);
}

// The data size a WAV file's header gives; -1 when there is no header yet.
qint64 headerDataSize(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray h = f.read(44);
    if (h.size() < 44)
        return -1;
    return qint64(quint8(h[40])) | qint64(quint8(h[41])) << 8 | qint64(quint8(h[42])) << 16 | qint64(quint8(h[43])) << 24;
}

// A history count far past what the list holds: the header still follows what is recorded,
// SIGTERM still ends the program, and the new entry goes after the entries there are.
TEST_F(MureldProgram, AHistoryCountPastTheListStallsNeitherTheRecordingNorItsEnd)
{
    {
        gui::IniFile ini = SettingsFile();
        ini.WriteInteger(QStringLiteral("new"), QStringLiteral("format"), 0);
        ini.WriteString(QStringLiteral("new"), QStringLiteral("name"), QStringLiteral("counted.wav"));
        ini.WriteInteger(QStringLiteral("recordnum"), QStringLiteral("number"), 2147483647);
        ini.WriteString(QStringLiteral("recordlist"), QStringLiteral("1"), QStringLiteral("/elsewhere/old take.wav"));
    }
    Program program({QStringLiteral("-run")});
    const QString file = outputFolder() + QStringLiteral("counted.wav");
    // A second of audio (44100 Hz, mono, 16 bits) described while it records.
    ASSERT_TRUE(waitUntil([&] { return headerDataSize(file) >= 88200; }, 20000))
        << "the header says " << headerDataSize(file) << " bytes of " << QFileInfo(file).size();
    program.process.terminate();
    ASSERT_TRUE(program.process.waitForFinished(10000)) << "SIGTERM was not acted on";
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
    EXPECT_EQ(headerDataSize(file), QFileInfo(file).size() - 44);
    EXPECT_NEAR(durationOf(file), double(QFileInfo(file).size() - 44) / 88200, 0.01);
    const gui::IniFile ini = SettingsFile();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("recordnum"), QStringLiteral("number"), 0), 2);
    EXPECT_EQ(ReadHistoryEntry(ini, 2), file);
}

// A press and a release at once (xdotool click, or press and release with nothing between) on a
// spot of the face that is no control, under a window manager that moves the window for it:
// afterwards the window does not follow the pointer, so a click on the minimize button, with
// the pointer gone across the screen and back, reaches the button.
class FaceClick : public MureldProgram, public ::testing::WithParamInterface<const char*> {};

TEST_P(FaceClick, LeavesTheWindowInPlace)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    ASSERT_TRUE(testsupport::startWindowManager()) << "openbox did not start";
    Program program({});
    QString id;
    ASSERT_TRUE(waitUntil([&] {
        id = QString::fromUtf8(testsupport::runProcess(QStringLiteral("xdotool"),
                                                       {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--pid"),
                                                        QString::number(program.process.processId())})
                                   .out.trimmed());
        return !id.isEmpty() && !id.contains(u'\n')
               && testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")})
                      .out.contains('=');
    }, 20000)) << "the recorder's window was not shown";
    auto xdo = [](const QStringList& args) { return testsupport::runProcess(QStringLiteral("xdotool"), args); };
    auto origin = [&] {
        const QString text = QString::fromUtf8(xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}).out);
        QPoint at;
        for (const QString& line : text.split(u'\n')) {
            if (line.startsWith(QLatin1String("X=")))
                at.setX(line.mid(2).toInt());
            if (line.startsWith(QLatin1String("Y=")))
                at.setY(line.mid(2).toInt());
        }
        return at;
    };
    const QPoint placed = origin();
    const QPoint grip = placed + QPoint(240, 25);  // bare face
    QStringList click = {QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y())};
    click << QString::fromLatin1(GetParam()).split(u' ');
    ASSERT_TRUE(xdo(click).ok());

    const QPoint minimize = placed + QPoint(302, 12);
    ASSERT_TRUE(xdo({QStringLiteral("mousemove"), QString::number(grip.x() + 300), QString::number(grip.y() + 200),
                     QStringLiteral("mousemove"), QString::number(minimize.x()), QString::number(minimize.y()),
                     QStringLiteral("click"), QStringLiteral("1")})
                    .ok());
    EXPECT_TRUE(waitUntil([&] {
        return testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_STATE")})
            .out.contains("Iconic");
    }, 5000)) << "the click on the minimize button did not reach it: the window was moved to "
              << origin().x() << "," << origin().y() << " from " << placed.x() << "," << placed.y();
    EXPECT_EQ(origin(), placed);
}

INSTANTIATE_TEST_SUITE_P(Clicks, FaceClick, ::testing::Values("click 1", "mousedown 1 mouseup 1"),
                         [](const auto& info) { return info.index == 0 ? std::string("click") : std::string("pressAndRelease"); });

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedPulse().running());
        resetSettings();
        FSource = sharedPulse().addNullSource(QStringLiteral("mic_in"));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("mic_in")});
        ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) {
            return sourceNamed(s, "mic_in") && s.defaultSource == "mic_in";
        })) << "the recorder's connection did not see the new input";
        window = std::make_unique<Tfrmmain>();
        ASSERT_TRUE(window->FormCreate());
        window->show();
        ASSERT_TRUE(window->FormShow());
    }
    void TearDown() override
    {
        window.reset();
        sharedPulse().unloadModule(FSource);
        // So the next test's input of the same name is not taken for this one.
        EXPECT_TRUE(recorderSees([](const audio::ServerSnapshot& s) { return !sourceNamed(s, "mic_in"); }));
    }
    QString sourceVolume(const QString& source)
    {
        return sharedPulse().pactl({QStringLiteral("get-source-volume"), source});
    }
    // A box nobody expected fails the test instead of waiting for a click (tests that expect
    // one answer it with their own).
    gui::MessageBoxAnswerer FUnexpectedBox{[](const gui::MessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
        return r.buttons.contains(gui::mbCancel) ? gui::mrCancel : gui::mrOk;
    }};
    std::unique_ptr<Tfrmmain> window;
    int FSource = -1;
};

TEST_F(MainWindow, TheSourceMenuListsTheServersInputsAndMarksTheOneThatIsOn)
{
    QStringList names;
    for (QAction* a : window->sourcepopmenu->actions())
        names << a->text();
    ASSERT_GE(names.size(), 2) << names.join(u',').toStdString();
    ASSERT_GE(window->SelectedInput(), 0);
    const QString on = names[window->SelectedInput()];
    EXPECT_TRUE(on.contains(QStringLiteral("mic_in"), Qt::CaseInsensitive) || on.contains(QStringLiteral("Null")))
        << on.toStdString();
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [](const QString& n) { return n.contains(QStringLiteral("Monitor")); }));
}

TEST_F(MainWindow, VolumeButtonsSetTheSourceVolumeInStepsOfFiveAndStoreIt)
{
    // Nothing stored: the gauge starts from the input's own volume.
    EXPECT_EQ(window->RecordVolume(), 100);
    window->btnvdownClick();
    ASSERT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("95%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();
    EXPECT_EQ(ReadRecordVolume(SettingsFile()), 95);
    for (int i = 0; i < 19; ++i)
        window->btnvdownClick();
    EXPECT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral(" 0%")); }, 3000));
    EXPECT_EQ(ReadRecordVolume(SettingsFile()), 0);
    EXPECT_EQ(window->sourcevoluem->toolTip(), QStringLiteral("0"));
}

TEST_F(MainWindow, TheEditorGetsTheLastRecordingAsOneArgumentAndPlayStopsAtTheEnd)
{
    // A stub editor on the sandbox's PATH records what it was given (one beside the program
    // would be shared by every copy of this binary that runs at the time).
    ASSERT_EQ(Tfrmmain::EditorProgram(), QStringLiteral("tarnix")) << "an editor beside the test program would start";
    const QString editor = testsupport::sandbox().stubDir + QStringLiteral("/tarnix");
    const QString log = testsupport::makeTempDir() + QStringLiteral("/editor.log");
    {
        QFile f(editor);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + log.toUtf8() + "'\n");
    }
    QFile::setPermissions(editor, QFile::permissions(editor) | QFileDevice::ExeOwner);

    window->Settings().fresh.format = 0;
    window->Settings().fresh.name = QStringLiteral("my take.wav");
    window->Settings().option.outputfolder = false;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    const QString recorded = outputFolder() + QStringLiteral("my take.wav");
    // Half a second of sound written before the stop.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(recorded).size() > 44 + 88200; }));
    window->btnstopClick();
    ASSERT_FALSE(window->Recording());
    EXPECT_EQ(window->LastFile(), recorded);

    window->btneditorClick();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(log).size() > 0; }, 5000));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("1|") + recorded + QStringLiteral("|"));
    f.close();
    QFile::remove(log);
    // The menu's "Sound Editor" starts it without a file.
    window->SoundEditor1->trigger();
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(log).size() > 0; }, 5000));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0|"));
    QFile::remove(editor);

    // Play it back: the window shows its data and returns to idle when it ends.
    ASSERT_TRUE(window->btnplay->isEnabled());
    window->btnplayClick();
    ASSERT_TRUE(window->Playing());
    EXPECT_EQ(window->lstatus->text(), QStringLiteral("Playing"));
    EXPECT_TRUE(window->linfo->text().startsWith(QStringLiteral("44100 Hz 16 bit"))) << window->linfo->text().toStdString();
    EXPECT_FALSE(window->btnrecord->isEnabled());
    // Pause and stop hot keys do nothing while only a playback runs.
    window->WMHotKey(Tfrmmain::FStopAtom);
    EXPECT_TRUE(window->Playing());
    ASSERT_TRUE(waitUntil([&] { return !window->Playing(); }, 5000));
    EXPECT_EQ(window->lstatus->text(), QStringLiteral("Stop Playing"));
    EXPECT_TRUE(window->btnrecord->isEnabled());
}

// Every format the recorder writes plays back with the file's data shown, and the window is
// idle again within a second of the real end.
class PlaybackOfEachFormat : public MainWindow, public ::testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(PlaybackOfEachFormat, ShowsTheFilesDataAndEndsWithTheFile)
{
    const auto [format, name] = GetParam();
    const int tone = sharedPulse().loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=tone2"));
    sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("tone2")});
    window.reset();
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    window->Settings().fresh.format = format;
    window->Settings().fresh.name = QString::fromLatin1(name);
    window->Settings().option.outputfolder = false;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording()) << name;
    QElapsedTimer t;
    t.start();
    waitUntil([&] { return t.elapsed() > 2000; });
    window->btnstopClick();
    ASSERT_FALSE(window->Recording());
    const QString file = outputFolder() + QString::fromLatin1(name);
    const double seconds = durationOf(file);
    ASSERT_GT(seconds, 1.0) << name;

    window->btnplayClick();
    ASSERT_TRUE(window->Playing()) << name;
    EXPECT_EQ(window->lstatus->text(), QStringLiteral("Playing"));
    EXPECT_EQ(window->lname->text(), QString::fromLatin1(name));
    EXPECT_TRUE(window->linfo->text().startsWith(QStringLiteral("44100 Hz ")) || window->linfo->text().contains(QStringLiteral(" Hz ")))
        << window->linfo->text().toStdString();
    // The real end: the moment the sound server has played the last sample.
    const audio::HSTREAM stream = window->PlayStream();
    const double length = audio::BASS_ChannelBytes2Seconds(stream, audio::BASS_ChannelGetLength(stream));
    QElapsedTimer clock;
    clock.start();
    double lastPosition = 0, lastSeen = 0;
    ASSERT_TRUE(waitUntil([&] {
        if (!window->Playing())
            return true;
        lastPosition = audio::BASS_ChannelBytes2Seconds(stream, audio::BASS_ChannelGetPosition(stream));
        lastSeen = clock.elapsed() / 1000.0;
        return false;
    }, int(seconds * 1000) + 10000)) << name;
    const double idleAt = clock.elapsed() / 1000.0;
    const double soundEnded = lastSeen + (length - lastPosition);  // from the last position seen
    EXPECT_GT(idleAt, soundEnded - 0.1) << name << ": stopped before the end";
    EXPECT_LT(idleAt, soundEnded + 1.0) << name << ": idle long after the end";
    EXPECT_EQ(window->lstatus->text(), QStringLiteral("Stop Playing"));
    EXPECT_TRUE(window->btnplay->isEnabled());
    sharedPulse().unloadModule(tone);
}

INSTANTIATE_TEST_SUITE_P(Formats, PlaybackOfEachFormat,
                         ::testing::Values(std::pair<int, const char*>{0, "a.wav"}, std::pair<int, const char*>{1, "b.mp3"},
                                           std::pair<int, const char*>{2, "c.wma"}, std::pair<int, const char*>{3, "d.ogg"}),
                         [](const auto& info) { return QString::fromLatin1(info.param.second).replace(u'.', u'_').toStdString(); });

TEST_F(MainWindow, HideToTrayAndRestoreByDoubleClick)
{
    testsupport::ChildProcess tray;
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("trayer"), QStringLiteral("trayer")));
    ASSERT_TRUE(tray.start({QStringLiteral("trayer"), QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                            QStringLiteral("--height"), QStringLiteral("24")}));
    ASSERT_TRUE(waitUntil([&] { return window->TrayAvailable(); }, 10000)) << "no notification area";
    window->TBItem11Click();
    ASSERT_TRUE(waitUntil([&] { return !window->isVisible(); }, 3000));
    EXPECT_TRUE(window->SysTrayIcon1->IconVisible());
    EXPECT_EQ(window->SysTrayIcon1->shownTip(), QStringLiteral("Stop Recording"));

    // Recording while hidden: the icon animates and says so.
    window->Settings().option.outputfolder = false;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    EXPECT_EQ(window->SysTrayIcon1->shownTip(), QStringLiteral("Recording"));
    EXPECT_TRUE(window->SysTrayIcon1->CycleIcons());
    EXPECT_FALSE(window->Engine().DisplayClockOn()) << "nothing is drawn in a hidden window";

    window->SysTrayIcon1->TrayMessage(skin::tnLeftDown);
    window->SysTrayIcon1->TrayMessage(skin::tnLeftUp);
    window->SysTrayIcon1->TrayMessage(skin::tnLeftDouble);
    ASSERT_TRUE(waitUntil([&] { return window->isVisible(); }, 3000));
    EXPECT_FALSE(window->SysTrayIcon1->IconVisible());
    EXPECT_TRUE(window->Engine().DisplayClockOn()) << "the spectrum runs again once the window is back";
    window->btnstopClick();
    EXPECT_FALSE(window->Engine().DisplayClockOn());
}

TEST_F(MainWindow, HelpOpensTheRecordersPage)
{
    testsupport::clearStubCalls();
    window->btnhelpClick();
    ASSERT_TRUE(waitUntil([&] { return !testsupport::stubCalls().isEmpty(); }, 5000));
    const QStringList call = testsupport::stubCalls().first();
    EXPECT_EQ(call.value(0), QStringLiteral("xdg-open"));
    EXPECT_TRUE(call.value(1).endsWith(QStringLiteral("/help/mureld/index.html"))) << call.value(1).toStdString();
    EXPECT_TRUE(QFileInfo(call.value(1)).isFile());
}

// The sound server goes away during a recording: the face is idle when the message shows and after.
TEST_F(MainWindow, AStopByFailureLeavesTheFaceIdle)
{
    window->Settings().option.outputfolder = false;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    ASSERT_FALSE(window->btnrecord->isEnabled());
    struct Face {
        bool record, stop, pause, recordItem, stopItem;
        QString status;
    };
    auto face = [&] {
        return Face{window->btnrecord->isEnabled(), window->btnstop->isEnabled(), window->btnpause->isEnabled(),
                    window->btnrecord1->isEnabled(), window->btnstop1->isEnabled(), window->lstatus->text()};
    };
    std::optional<Face> atMessage;
    QString message;
    gui::MessageBoxAnswerer answer([&](const gui::MessageBoxRequest& r) {
        atMessage = face();
        message = r.text;
        return gui::mrOk;
    });
    // The sound server goes away (a removed input would only move the stream to another).
    testsupport::stopSharedPulse();
    FSource = -1;
    ASSERT_TRUE(waitUntil([&] { return atMessage.has_value(); }, 10000)) << "no message";
    EXPECT_TRUE(message.startsWith(QStringLiteral("Recording stopped: the sound input was lost."))) << message.toStdString();
    EXPECT_FALSE(window->Recording());
    for (const Face& f : {*atMessage, face()}) {
        EXPECT_TRUE(f.record);
        EXPECT_TRUE(f.recordItem);
        EXPECT_FALSE(f.stop);
        EXPECT_FALSE(f.pause);
        EXPECT_FALSE(f.stopItem);
        EXPECT_EQ(f.status, QStringLiteral("Stop Recording"));
    }
}

// Output folders as users store them: one that cannot be written says so with the system's
// reason, a missing one is made with its parents, and one without its trailing "/" is a folder.
struct FolderCase {
    const char* name;
    const char* stored;  // below the home folder
    const char* made;    // made before Record, empty: none
    bool writable;
    const char* file;    // where the recording lands, empty: nowhere
};

class OutputFolders : public MainWindow, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(OutputFolders, RecordTellsOrRecordsWhereTheUserMeant)
{
    const FolderCase& c = GetParam();
    const QString home = QDir::homePath();
    QDir(home + QLatin1String(c.stored)).removeRecursively();
    if (*c.made) {
        ASSERT_TRUE(QDir().mkpath(home + QLatin1String(c.made)));
    }
    // Root writes anywhere; an immutable folder it cannot write either.
    const QString locked = home + QLatin1String(c.made);
    auto lock = [&](bool on) {
        if (::geteuid() == 0)
            return testsupport::runProcess(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), locked}).ok();
        return QFile::setPermissions(locked, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                               : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    };
    if (!c.writable) {
        ASSERT_TRUE(lock(true)) << "chattr (e2fsprogs)";
    }
    QStringList messages;
    gui::MessageBoxAnswerer answer([&](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return gui::mrOk;
    });
    window->Settings().option.output = home + QLatin1String(c.stored);
    window->Settings().option.outputfolder = false;
    window->Settings().fresh.format = 0;
    window->Settings().fresh.name = QStringLiteral("take.wav");
    window->btnrecordClick();
    const bool recording = window->Recording();
    if (recording)
        window->btnstopClick();
    if (!c.writable)
        lock(false);

    if (!*c.file) {
        EXPECT_FALSE(recording);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The output folder cannot be written."))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("not permitted")) || messages[0].contains(QStringLiteral("denied")))
            << messages[0].toStdString();
        EXPECT_EQ(ReadHistoryCount(SettingsFile()), 0);
        EXPECT_TRUE(window->btnrecord->isEnabled());
        return;
    }
    EXPECT_TRUE(recording) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(home + QLatin1String(c.file)).isFile()) << c.file;
    EXPECT_EQ(ReadHistoryEntry(SettingsFile(), 1), home + QLatin1String(c.file));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputFolders,
    ::testing::Values(FolderCase{"unwritable", "/locked/", "/locked", false, ""},
                      FolderCase{"missing_with_parents", "/missing/deeper/", "", true, "/missing/deeper/take.wav"},
                      FolderCase{"without_trailing_slash", "/plain", "/plain", true, "/plain/take.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

// Minimize, restore, hide to the tray and restore from it, in every order, on a desktop with
// a window manager and a tray: restoring always brings the window back, shown and active.
// m: the face's minimize button, w: the window manager restores it (as a task bar would),
// h: "Hide to tray icon", R: "Restory from tray icon", d: a double click on the icon.
class TrayRestore : public MainWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The desktop runs before the window shows, as a user's does. A window manager that
        // starts later takes over a window already shown: it names the frame before it puts
        // the window into it and maps it again, so a hide in between would be undone by it
        // and the recorder would see its hidden window mapped once more.
        ASSERT_TRUE(testsupport::startWindowManager()) << "openbox did not start";
        ASSERT_TRUE(testsupport::startTray()) << "trayer did not start";
        MainWindow::SetUp();
    }
    QString xprop(const char* property)
    {
        return QString::fromUtf8(testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-id"),
                                                                                  QString::number(window->winId()),
                                                                                  QLatin1String(property)})
                                     .out);
    }
    static WId activeWindow()
    {
        const QByteArray out = testsupport::runProcess(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}).out;
        return WId(out.mid(out.lastIndexOf(' ') + 1).trimmed().toULongLong(nullptr, 16));
    }
    bool viewable()
    {
        const auto r = testsupport::runProcess(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window->winId())});
        return r.out.contains("IsViewable");
    }
};

TEST_P(TrayRestore, RestoreAlwaysBringsTheWindowBack)
{
    ASSERT_TRUE(waitUntil([&] { return window->TrayAvailable(); }, 10000)) << "no notification area";
    ASSERT_TRUE(waitUntil([&] { return viewable(); }, 5000));
    // The window manager has taken the window over.
    ASSERT_TRUE(waitUntil([&] { return xprop("_NET_FRAME_EXTENTS").contains(QLatin1Char('=')); }, 10000));
    const QString steps = QString::fromLatin1(GetParam());
    for (int i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps.left(i + 1).toStdString());
        switch (steps[i].toLatin1()) {
        case 'm':
            window->btnminiClick();
            ASSERT_TRUE(waitUntil([&] { return !viewable() && window->isMinimized(); }, 5000)) << "not minimized";
            break;
        case 'w': {
            // As a task bar's click would; asked again while the window manager has not acted.
            QElapsedTimer asked;
            ASSERT_TRUE(waitUntil([&] {
                if (!asked.isValid() || asked.elapsed() > 1000) {
                    testsupport::runProcess(QStringLiteral("xdotool"),
                                            {QStringLiteral("windowactivate"), QString::number(window->winId())});
                    asked.start();
                }
                return viewable() && !window->isMinimized();
            }, 8000)) << "the window manager did not restore it: viewable " << viewable() << " minimized "
                      << window->isMinimized() << " " << xprop("WM_STATE").toStdString() << " "
                      << xprop("_NET_WM_STATE").toStdString();
            break;
        }
        case 'h':
            window->TBItem11Click();
            ASSERT_TRUE(waitUntil([&] { return !viewable(); }, 5000));
            EXPECT_TRUE(window->SysTrayIcon1->IconVisible());
            break;
        case 'R':
            window->Restoryfromtrayicon1->trigger();
            break;
        case 'd':
            window->SysTrayIcon1->TrayMessage(skin::tnLeftDown);
            window->SysTrayIcon1->TrayMessage(skin::tnLeftUp);
            window->SysTrayIcon1->TrayMessage(skin::tnLeftDouble);
            break;
        }
        // A user acts again only once the window is back; a minimize sent while the window
        // manager has not yet mapped it would race with the map, as no user can.
        if (steps[i] == u'R' || steps[i] == u'd') {
            ASSERT_TRUE(waitUntil([&] { return viewable(); }, 5000)) << "still invisible";
            // Shown, not minimized and active as the window manager shows it.
            EXPECT_TRUE(waitUntil([&] { return !window->isMinimized() && activeWindow() == window->winId(); }, 5000))
                << "not active: minimized " << window->isMinimized();
        }
    }
    EXPECT_FALSE(xprop("_NET_WM_STATE").contains(QStringLiteral("HIDDEN"))) << xprop("_NET_WM_STATE").toStdString();
    EXPECT_FALSE(window->SysTrayIcon1->IconVisible());
}

INSTANTIATE_TEST_SUITE_P(Sequences, TrayRestore,
                         ::testing::Values("mwhR", "mwhd", "mhR", "mhd", "hR", "hd", "mR", "hRmwhR", "mwmwhd"),
                         [](const auto& info) { return std::string(info.param); });

// SIGTERM or SIGINT while a start-up box shows (before the program's own event loop runs):
// the program ends, status 0, instead of going on to its window.
struct StartupBox {
    const char* name;
    bool unusableFolder;  // else: the file exists and the overwrite question comes
    int signal;
};

class SignalDuringStartupBox : public MureldProgram, public ::testing::WithParamInterface<StartupBox> {};

TEST_P(SignalDuringStartupBox, EndsTheProgram)
{
    const StartupBox& c = GetParam();
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    {
        gui::IniFile ini = SettingsFile();
        ini.WriteInteger(QStringLiteral("new"), QStringLiteral("format"), 0);
        ini.WriteString(QStringLiteral("new"), QStringLiteral("name"), QStringLiteral("there.wav"));
        if (c.unusableFolder) {
            // Below a plain file: no folder can be made there, not even by root.
            const QString file = testsupport::makeTempDir() + QStringLiteral("/plain");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ini.WriteString(QStringLiteral("option"), QStringLiteral("output"), file + QStringLiteral("/a/"));
        } else {
            ASSERT_TRUE(QDir().mkpath(outputFolder()));
            QFile f(outputFolder() + QStringLiteral("there.wav"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    Program program({QStringLiteral("-run")});
    // The box and the window carry the same title: two visible windows of that name.
    auto windows = [] {
        const auto r = testsupport::runProcess(QStringLiteral("xdotool"),
                                               {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QStringLiteral("Miravel Recorder XP")});
        return r.out.trimmed().isEmpty() ? 0 : int(r.out.trimmed().split('\n').size());
    };
    ASSERT_TRUE(waitUntil([&] { return windows() >= 2; }, 20000)) << "no box";
    ::kill(pid_t(program.process.processId()), c.signal);
    ASSERT_TRUE(program.process.waitForFinished(5000)) << "the program went on after the box";
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, SignalDuringStartupBox,
                         ::testing::Values(StartupBox{"cannot_create_term", true, SIGTERM},
                                           StartupBox{"overwrite_question_term", false, SIGTERM},
                                           StartupBox{"overwrite_question_int", false, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// Picking another input and then the first again: the gauge and its buttons act on the input
// that records, which is the one picked last.
TEST_F(MainWindow, VolumeButtonsActOnTheInputThatRecords)
{
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("70%")});
    const int other = sharedPulse().addNullSource(QStringLiteral("other_in"));
    ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) {
        const audio::ServerSource* mic = sourceNamed(s, "mic_in");
        return mic && mic->volume == 70 && sourceNamed(s, "other_in");
    }));
    window.reset();
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(window->RecordVolume(), 70);
    window->btnsourceClick();  // the menu as the server has it now
    window->sourcepopmenu->hide();
    int mic = -1, second = -1;
    const QList<QAction*> items = window->sourcepopmenu->actions();
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->text().contains(QStringLiteral("mic_in")))
            mic = i;
        if (items[i]->text().contains(QStringLiteral("other_in")))
            second = i;
    }
    ASSERT_GE(mic, 0);
    ASSERT_GE(second, 0);
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("other_in"), QStringLiteral("40%")});
    items[second]->trigger();
    items[mic]->trigger();
    ASSERT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("other_in")).contains(QStringLiteral("70%")); }, 3000));
    window->btnvupClick();
    ASSERT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("75%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();
    EXPECT_TRUE(sourceVolume(QStringLiteral("other_in")).contains(QStringLiteral("70%")));
    sharedPulse().unloadModule(other);
}

// The gauge is the input's real volume: at start, whatever was stored, after a change made
// elsewhere (pactl), and the "+" and "-" buttons step from it; the wizard shows the same.
TEST_F(MainWindow, TheGaugeAndTheWizardShowTheInputsRealVolume)
{
    window.reset();
    {
        gui::IniFile ini = SettingsFile();
        WriteRecordVolume(ini, 30);
    }
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("60%")});
    ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) {
        const audio::ServerSource* mic = sourceNamed(s, "mic_in");
        return mic && mic->volume == 60;
    }));
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(window->sourcevoluem->Progress(), 60);
    EXPECT_EQ(window->sourcevoluem->toolTip(), QStringLiteral("60"));
    window->btnvupClick();
    EXPECT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("65%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();

    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("40%")});
    EXPECT_TRUE(waitUntil([&] { return window->sourcevoluem->Progress() == 40; }, 5000))
        << window->sourcevoluem->Progress();
    EXPECT_EQ(window->sourcevoluem->toolTip(), QStringLiteral("40"));
    window->btnvdownClick();
    EXPECT_TRUE(waitUntil([&] { return sourceVolume(QStringLiteral("mic_in")).contains(QStringLiteral("35%")); }, 3000))
        << sourceVolume(QStringLiteral("mic_in")).toStdString();

    Tfrmwiz wizard(window->Settings());
    wizard.SelectedInput = [&] { return window->SelectedInput(); };
    wizard.RecordVolume = [&] { return window->RecordVolume(); };
    wizard.show();
    EXPECT_EQ(wizard.sourcevolume->value(), 35);
    wizard.nbtn->click();  // the input's page, the device open again
    EXPECT_EQ(wizard.sourcevolume->value(), 35);
    sharedPulse().pactl({QStringLiteral("set-source-volume"), QStringLiteral("mic_in"), QStringLiteral("50%")});
    EXPECT_TRUE(waitUntil([&] { return wizard.sourcevolume->value() == 50; }, 5000)) << wizard.sourcevolume->value();
    EXPECT_TRUE(waitUntil([&] { return window->sourcevoluem->Progress() == 50; }, 5000));
    wizard.hide();
}

// Recording, a pause, recording again: the face's time is the audio the file holds, the
// part-seconds before the pause included.
TEST_F(MainWindow, TheTimeShownOverAPauseIsTheAudioWritten)
{
    window->Settings().fresh.format = rfWav;
    window->Settings().fresh.name = QStringLiteral("paused.wav");
    window->Settings().option.outputfolder = false;
    auto runFor = [](int ms) {
        QElapsedTimer t;
        t.start();
        waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
    };
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    runFor(1600);
    window->btnpauseClick();
    runFor(1000);
    window->btnpauseClick();
    runFor(1600);
    window->btnstopClick();
    const double seconds = durationOf(outputFolder() + QStringLiteral("paused.wav"));
    ASSERT_GT(seconds, 3.0);
    EXPECT_EQ(window->ltime->text(), TRecorderEngine::TimeText(std::int64_t(seconds))) << seconds << " s written";
}

// An input that appears while the recorder runs is in the source menu the next time it opens.
TEST_F(MainWindow, TheSourceMenuShowsInputsThatAppearedMeanwhile)
{
    const int late = sharedPulse().addNullSource(QStringLiteral("late_in"));
    auto listed = [&] {
        for (QAction* a : window->sourcepopmenu->actions())
            if (a->text().contains(QStringLiteral("late_in")) || a->text().contains(QStringLiteral("Null Input (")))
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] {
        window->btnsourceClick();
        window->sourcepopmenu->hide();
        return listed();
    }, 5000));
    sharedPulse().unloadModule(late);
}

namespace {

// What reaches the default sink, as its monitor hands it over; latency 0: the server's
// choice, as parecord makes it.
class MonitorTap {
public:
    explicit MonitorTap(int latencyMs)
    {
        QStringList args{QStringLiteral("--record"), QStringLiteral("--device=testsink.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=44100"), QStringLiteral("--channels=2")};
        if (latencyMs > 0)
            args << QStringLiteral("--latency-msec=%1").arg(latencyMs);
        FProcess.start(QStringLiteral("pacat"), args);
        FProcess.waitForStarted();
    }
    ~MonitorTap()
    {
        FProcess.kill();
        FProcess.waitForFinished();
    }
    // Frames heard so far.
    std::int64_t frames()
    {
        FBytes.append(FProcess.readAllStandardOutput());
        return FBytes.size() / 4;
    }
    // The first frame from a given one on whose sample of a channel is loud, or -1.
    std::int64_t firstSoundFrom(std::int64_t from, int channel = 0)
    {
        const std::int64_t end = frames();
        for (std::int64_t i = from; i < end; ++i) {
            const auto at = qsizetype(i * 4 + channel * 2);
            const auto v = std::int16_t(quint8(FBytes.at(at)) | quint8(FBytes.at(at + 1)) << 8);
            if (std::abs(v) > 2000)
                return i;
        }
        return -1;
    }

private:
    QProcess FProcess;
    QByteArray FBytes;
};

} // namespace

// Play on an idle sink, as parecord on its monitor leaves it, is heard at once and the face's
// time runs from the click: paplay started a second later on the same sink is heard a second
// after it, not before it.
TEST_F(MainWindow, PlayIsHeardAtOnceAndTheFaceTimeRunsFromTheClick)
{
    const QString dir = testsupport::makeTempDir();
    const QString left = dir + QStringLiteral("/left.wav");
    const QString right = dir + QStringLiteral("/right.wav");
    for (const auto& [file, remix] : {std::pair{left, QStringLiteral("1 0")}, std::pair{right, QStringLiteral("0 1")}})
        ASSERT_TRUE(testsupport::makeSound(file, QStringList{QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("sine"),
                                                             QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.5"),
                                                             QStringLiteral("remix")} + remix.split(u' ')));
    MonitorTap tap(0);
    ASSERT_TRUE(waitUntil([&] { return tap.frames() > 0; }, 10000)) << "pacat (pulseaudio-utils)";
    const std::int64_t from = tap.frames();
    QElapsedTimer sincePlay;
    sincePlay.start();
    window->PlayFile(left);
    ASSERT_TRUE(window->Playing());
    waitUntil([&] { return sincePlay.elapsed() >= 1000; });
    const double gap = sincePlay.elapsed() / 1000.0;
    QProcess paplay;
    paplay.start(QStringLiteral("paplay"), {QStringLiteral("--device=testsink"), right});
    const audio::HSTREAM stream = window->PlayStream();
    const double shown = audio::BASS_ChannelBytes2Seconds(stream, audio::BASS_ChannelGetPosition(stream));
    ASSERT_TRUE(paplay.waitForStarted());
    std::int64_t ours = -1, theirs = -1;
    ASSERT_TRUE(waitUntil([&] {
        ours = tap.firstSoundFrom(from, 0);
        theirs = tap.firstSoundFrom(from, 1);
        return ours >= 0 && theirs >= 0;
    }, 15000)) << ours << " " << theirs;
    window->btnstopClick();
    paplay.kill();
    paplay.waitForFinished();
    // How much later Play was heard than a start at the click would be, paplay's start being at once.
    const double late = gap - double(theirs - ours) / 44100.0;
    std::printf("Play heard %.3f s late against paplay; the face's time %.3f s after %.3f s\n", late, shown, gap);
    // paplay's own start up to a process launch blurs both by a little; a late start is a second and more.
    EXPECT_LT(late, 0.6) << "Play is heard late";
    EXPECT_GT(shown, gap - 0.6) << "the face's time lags the click";
}

// The sound server restarts without an input it had: while none runs the source menu offers
// nothing, and once one runs it offers that server's inputs, not the old ones.
TEST_F(MainWindow, AfterTheSoundServerRestartsTheSourceMenuListsOnlyItsInputs)
{
    auto listed = [&] {
        window->btnsourceClick();
        window->sourcepopmenu->hide();
        // Gone from the screen before it may pop up again.
        EXPECT_TRUE(waitUntil([&] {
            const QWindow* w = window->sourcepopmenu->windowHandle();
            return !w || !w->isExposed();
        }, 5000));
        QStringList names;
        for (QAction* a : window->sourcepopmenu->actions())
            names << a->text();
        return names;
    };
    ASSERT_TRUE(listed().contains(QStringLiteral("Null Input"))) << listed().join(u',').toStdString();
    testsupport::stopSharedPulse();
    FSource = -1;
    EXPECT_TRUE(waitUntil([&] { return listed().isEmpty(); }, 5000)) << listed().join(u',').toStdString();

    ASSERT_TRUE(sharedPulse().running());
    const int back = sharedPulse().loadModule(QStringLiteral("module-null-source"),
                                              QStringLiteral("source_name=back_in description=BackIn"));
    QStringList names;
    EXPECT_TRUE(waitUntil([&] { return (names = listed()).contains(QStringLiteral("BackIn")); }, 5000))
        << names.join(u',').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Null Input"))) << names.join(u',').toStdString();
    sharedPulse().unloadModule(back);
}

// The input a recording takes goes away: the server would carry the stream over to another
// input; the recording stops instead, says why, and the file is finalized.
TEST_F(MainWindow, AnInputThatGoesAwayStopsTheRecordingWithAMessageAndAFinalizedFile)
{
    window->Settings().option.outputfolder = false;
    window->Settings().fresh.format = 0;
    window->Settings().fresh.name = QStringLiteral("gone.wav");
    window->Settings().fresh.over = true;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    const QString file = outputFolder() + QStringLiteral("gone.wav");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > 44 + 88200; }, 10000));
    QStringList messages;
    gui::MessageBoxAnswerer answer([&](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return gui::mrOk;
    });
    sharedPulse().unloadModule(FSource);
    FSource = -1;
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 10000)) << "recording on from another input, without a word";
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("Recording stopped: the sound input was lost.\n")))
        << messages.value(0).toStdString();
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("went away"))) << messages.value(0).toStdString();
    EXPECT_FALSE(window->Recording());
    EXPECT_TRUE(window->btnrecord->isEnabled());
    EXPECT_EQ(window->lstatus->text(), QStringLiteral("Stop Recording"));
    // Finalized: the header's sizes cover the file.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray h = f.read(44);
    ASSERT_EQ(h.size(), 44);
    auto u32 = [&](int at) { return quint32(quint8(h[at])) | quint32(quint8(h[at + 1])) << 8 | quint32(quint8(h[at + 2])) << 16 | quint32(quint8(h[at + 3])) << 24; };
    EXPECT_EQ(qint64(u32(4)), f.size() - 8);
    EXPECT_EQ(qint64(u32(40)), f.size() - 44);
}

// The face after a restart: the file and format of the settings, and the last recording plays.
TEST_F(MainWindow, AfterARestartTheFaceShowsTheSettingsAndPlaysTheLastRecording)
{
    window->Settings().fresh.format = 0;
    window->Settings().fresh.name = QStringLiteral("kept.wav");
    window->Settings().option.wavhz = 2;  // 22050 Hz
    window->Settings().option.wavbit = 0;
    window->Settings().option.wavchannel = 1;
    window->Settings().option.outputfolder = false;
    {
        gui::IniFile ini = SettingsFile();
        window->Settings().SaveOptions(ini);
        window->Settings().SaveNew(ini);
    }
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    const QString during = window->linfo->text();
    EXPECT_TRUE(during.contains(QStringLiteral("22050"))) << during.toStdString();
    window->btnstopClick();

    window.reset();
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    EXPECT_EQ(window->lname->text(), QStringLiteral("kept.wav"));
    EXPECT_EQ(window->linfo->text(), during);
    EXPECT_TRUE(window->btnplay->isEnabled());
    EXPECT_EQ(window->LastFile(), outputFolder() + QStringLiteral("kept.wav"));
}

// Out-of-range stored settings: the face, the options dialog and the recording agree on the
// first-run values, and Record records.
TEST_F(MainWindow, OutOfRangeSettingsRecordWithTheirDefaults)
{
    window.reset();
    {
        QDir().mkpath(QFileInfo(SettingsFileName()).absolutePath());
        QFile f(SettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[new]\nformat=99\nname=odd.mp3\n[option]\nmp3bit=-1\nmp3rate=40\noutputfolder=0\n");
    }
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    const TRecorderSettings fresh;
    EXPECT_EQ(window->linfo->text(), FormatDescription(fresh.fresh.format, fresh.option, fresh.wma));
    QStringList messages;
    gui::MessageBoxAnswerer answer([&](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return gui::mrOk;
    });
    window->btnrecordClick();
    EXPECT_TRUE(window->Recording()) << messages.join(u'|').toStdString();
    window->btnstopClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(ReadHistoryCount(SettingsFile()), 1);
}

// Keys outside their range as a user's hand or an old version left them: what the options show,
// the hot key that works and the file that is written all follow the first-run values, and the
// file's extension says what it holds.
TEST_F(MainWindow, OutOfRangeKeysActAsTheirDefaultsAndTheExtensionFollowsTheFormat)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    window.reset();
    {
        QDir().mkpath(QFileInfo(SettingsFileName()).absolutePath());
        QFile f(SettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[new]\nformat=9\nname=rec-21.ogg\n[option]\nstopvalue=abc\nslientvalue=-5\noutputfolder=0\n"
                "[keystart]\nkeyctrl=0\nkeyshift=0\nkeyalt=1\nhotkey=99\n");
    }
    window = std::make_unique<Tfrmmain>();
    ASSERT_TRUE(window->FormCreate());
    window->show();
    ASSERT_TRUE(window->FormShow());
    {
        Tfrmoption options(window->Settings());
        EXPECT_EQ(options.etimestop->text(), QStringLiteral("60"));
        EXPECT_EQ(options.eslient->text(), QStringLiteral("10"));
        EXPECT_EQ(options.cboHotkey->currentText(), QStringLiteral("F1"));
    }
    EXPECT_EQ(window->lname->text(), QStringLiteral("rec-21.ogg.mp3"));
    const auto r = testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F1")});
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(waitUntil([&] { return window->Recording(); }, 5000)) << "Alt+F1 did not start the recording";
    const QString file = outputFolder() + QStringLiteral("rec-21.ogg.mp3");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(file).size() > 4000; }, 10000));
    window->btnstopClick();
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + QStringLiteral("rec-21.ogg")));
    EXPECT_EQ(testsupport::ffprobe(file).value(QStringLiteral("streams")).toArray().at(0).toObject()
                  .value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("mp3"));
}

// Help, the About box's address and "open folder" when the desktop's opener is missing or
// fails: a message box says so, with the reason.
struct OpenerCase {
    const char* name;
    bool present;  // else: no xdg-open on PATH at all
};

class DesktopOpeners : public MainWindow, public ::testing::WithParamInterface<OpenerCase> {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        FPath = qgetenv("PATH");
        const QString bin = testsupport::makeTempDir() + QStringLiteral("/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        if (GetParam().present) {
            QFile f(bin + QStringLiteral("/xdg-open"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho 'xdg-open: no method available for opening it' >&2\nexit 3\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only our folder and the system's basic tools: the sandbox's logging stub is gone.
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin/nonexistent");
        shell::detail::resetHtmlHelpBinding();
        // As the program's main does: an error raised in a handler shows the error box.
        gui::installErrorBox();
    }
    void TearDown() override
    {
        gui::SetExceptionHandler({});
        qputenv("PATH", FPath);
        shell::detail::resetHtmlHelpBinding();
        MainWindow::TearDown();
    }
    QByteArray FPath;
};

TEST_P(DesktopOpeners, SayWhyNothingOpened)
{
    QStringList messages;
    gui::MessageBoxAnswerer answer([&](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return gui::mrOk;
    });
    const std::pair<const char*, std::function<void()>> actions[] = {
        {"help", [&] { window->btnhelpClick(); }},
        {"open folder", [&] { window->OpenFolder(outputFolder()); }},
    };
    for (const auto& [what, act] : actions) {
        messages.clear();
        act();
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 10000)) << what << ": nothing said";
        const QString& m = messages.first();
        if (GetParam().present)
            EXPECT_TRUE(m.contains(QStringLiteral("no method available"))) << what << ": " << m.toStdString();
        else
            EXPECT_FALSE(m.trimmed().isEmpty()) << what;
    }
    // The help's box says in this system's words what failed, and why.
    messages.clear();
    window->btnhelpClick();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The help viewer could not be started:")))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(GetParam().present ? QStringLiteral("no method available")
                                                             : QStringLiteral("xdg-open was not found")))
        << messages.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Openers, DesktopOpeners,
                         ::testing::Values(OpenerCase{"failing", true}, OpenerCase{"missing", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole program in this process, its forms bound to each other as at start-up, for what a
// user does across the face and its dialogs.
class RecorderForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedPulse().running());
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        resetSettings();
        FSource = sharedPulse().loadModule(QStringLiteral("module-sine-source"), QStringLiteral("source_name=formtone"));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("formtone")});
        ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) { return s.defaultSource == "formtone"; }));
    }
    void TearDown() override
    {
        app.reset();
        sharedPulse().unloadModule(FSource);
        EXPECT_TRUE(recorderSees([](const audio::ServerSnapshot& s) { return !sourceNamed(s, "formtone"); }));
    }
    static void writeSettings(const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(SettingsFileName()).absolutePath());
        QFile f(SettingsFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void start()
    {
        app = std::make_unique<Application>(QStringList{});
        ASSERT_TRUE(app->Start());
        window = app->MainWindow();
    }
    // Opens a modal dialog with open(); once it is up and has the keyboard, drive() acts on it.
    // A dialog drive() leaves open is cancelled, so a failing test never hangs.
    static void whileShown(QDialog* dialog, const std::function<void()>& drive, const std::function<void()>& open)
    {
        bool reached = false;
        QTimer::singleShot(0, dialog, [&] {
            dialog->activateWindow();
            reached = waitUntil([&] { return dialog->isVisible() && dialog->isActiveWindow(); }, 5000);
            if (reached)
                drive();
            if (dialog->isVisible())
                dialog->reject();
        });
        open();
        EXPECT_TRUE(reached) << "the dialog did not come up";
    }
    // A key as the user presses it, to the window that has the keyboard.
    static void press(const char* key)
    {
        EXPECT_TRUE(testsupport::runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QLatin1String(key)}).ok());
    }
    static bool closedBy(QDialog* dialog) { return waitUntil([&] { return !dialog->isVisible(); }, 5000); }
    // Records about a second with the settings in force; the file it made.
    QString recordASecond()
    {
        window->btnrecordClick();
        EXPECT_TRUE(window->Recording());
        const QString file = window->Engine().LastFile();
        waitUntil([&] { return QFileInfo(file).size() > 0 && window->Engine().ElapsedSeconds() >= 1; }, 5000);
        window->btnstopClick();
        return file;
    }
    static QJsonObject streamOf(const QString& file)
    {
        return testsupport::ffprobe(file).value(QStringLiteral("streams")).toArray().at(0).toObject();
    }

    std::unique_ptr<Application> app;
    Tfrmmain* window = nullptr;
    int FSource = -1;
    gui::MessageBoxAnswerer FUnexpectedBox{[](const gui::MessageBoxRequest& r) {
        ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
        return r.buttons.contains(gui::mbCancel) ? gui::mrCancel : gui::mrOk;
    }};
};

// Esc in the options dialog is Cancel: what was changed there is gone from the dialog, from
// the next recording and from a later Apply.
TEST_F(RecorderForms, EscapeInTheOptionsDialogKeepsNothingOfWhatWasChanged)
{
    writeSettings("[option]\noggrate=0\noggchannel=0\noutputfolder=0\n[new]\nformat=3\nname=take.ogg\n");
    start();
    whileShown(frmoption, [&] {
        frmoption->ShowPage(Tfrmoption::opOgg);
        frmoption->oggratecom->setCurrentIndex(2);  // 32000
        frmoption->oggmodecom->setCurrentIndex(1);  // Stereo
        frmoption->cobaction->setCurrentIndex(1);
        emit frmoption->cobaction->activated(1);    // the start keys are written as the action changes
        press("Escape");
        EXPECT_TRUE(closedBy(frmoption));
    }, [&] { window->btnoptionClick(); });
    EXPECT_EQ(frmoption->result(), QDialog::Rejected);
    whileShown(frmoption, [&] {
        EXPECT_EQ(frmoption->oggratecom->currentText(), QStringLiteral("48000"));
        EXPECT_EQ(frmoption->oggmodecom->currentText(), QStringLiteral("Mono"));
        EXPECT_EQ(frmoption->cobaction->currentIndex(), 0);
        press("Escape");
        EXPECT_TRUE(closedBy(frmoption));
    }, [&] { window->btnoptionClick(); });

    const QString file = recordASecond();
    const QJsonObject stream = streamOf(file);
    EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("48000"));
    EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), 1);

    // Apply on another page writes the values in force, not the cancelled ones.
    whileShown(frmoption, [&] {
        frmoption->ShowPage(Tfrmoption::opWav);
        frmoption->dxButton2->click();
    }, [&] { window->btnoptionClick(); });
    const gui::IniFile ini = SettingsFile();
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("option"), QStringLiteral("oggrate"), -1), 0);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("option"), QStringLiteral("oggchannel"), -1), 0);
    const THotKeySettings altF1{false, false, true, HotKeyF1};
    EXPECT_EQ(ReadHotKeyForRegistering(ini, haStart), altF1);
}

// Cancel in the new-recording dialog: the face shows the file and format Record then makes.
TEST_F(RecorderForms, AfterCancelInTheNewRecordingDialogTheFaceShowsWhatRecordMakes)
{
    writeSettings("[option]\noutputfolder=0\n");
    start();
    for (const char* how : {"Escape", "Cancel"}) {
        SCOPED_TRACE(how);
        // A choice applied for this run only, not saved.
        whileShown(frmnew, [&] {
            frmnew->fromatcom->setCurrentIndex(rfWav);
            emit frmnew->fromatcom->activated(rfWav);
            frmnew->dxButton2->click();
        }, [&] { window->btnnewClick(); });
        EXPECT_EQ(window->lname->text(), QStringLiteral("rectest.wav"));
        EXPECT_TRUE(window->linfo->text().startsWith(QStringLiteral("WAV"))) << window->linfo->text().toStdString();
        // Showing the dialog again brings back the stored choice; then it is cancelled.
        whileShown(frmnew, [&] {
            if (QLatin1String(how) == QLatin1String("Escape"))
                press("Escape");
            else
                frmnew->dxButton1->click();
            EXPECT_TRUE(closedBy(frmnew));
        }, [&] { window->btnnewClick(); });
        const QString faceName = window->lname->text();
        const QString faceInfo = window->linfo->text();
        const QString file = recordASecond();
        EXPECT_EQ(faceName, QFileInfo(file).fileName());
        EXPECT_EQ(faceInfo, window->linfo->text()) << "the recording's format";
        EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("rectest.mp3"));
        EXPECT_EQ(streamOf(file).value(QStringLiteral("codec_name")).toString(), QStringLiteral("mp3"));
        QFile::remove(file);
    }
}

// The spectrum on the screen while a 440 Hz tone records: its band rises and the box is
// repainted where bars move, never across the bands the tone leaves dark.
class SpectrumOnScreen : public ::testing::Test, public QObject {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sharedPulse().running());
        resetSettings();
        FSource = sharedPulse().loadModule(QStringLiteral("module-sine-source"),
                                           QStringLiteral("source_name=low_tone frequency=440 "
                                                          "source_properties=device.description=low_tone"));
        sharedPulse().pactl({QStringLiteral("set-default-source"), QStringLiteral("low_tone")});
        ASSERT_TRUE(recorderSees([](const audio::ServerSnapshot& s) { return s.defaultSource == "low_tone"; }));
        window = std::make_unique<Tfrmmain>();
        ASSERT_TRUE(window->FormCreate());
        window->show();
        ASSERT_TRUE(window->FormShow());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The tone's input chosen in the source menu, whatever an earlier window recorded from.
        window->btnsourceClick();
        window->sourcepopmenu->hide();
        const QList<QAction*> items = window->sourcepopmenu->actions();
        const auto tone = std::find_if(items.begin(), items.end(),
                                       [](const QAction* a) { return a->text().contains(QStringLiteral("low_tone")); });
        ASSERT_NE(tone, items.end());
        (*tone)->trigger();
        window->GaugePaintBox->installEventFilter(this);
    }
    void TearDown() override
    {
        window.reset();
        sharedPulse().unloadModule(FSource);
        EXPECT_TRUE(recorderSees([](const audio::ServerSnapshot& s) { return s.defaultSource != "low_tone"; }));
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && FCounting)
            FPainted.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
    // The bar of a band at the picture's bottom row: lit or black.
    bool barLit(int band) const
    {
        return qGray(window->SpectrumView().picture().pixel(4 * band + 3, Spectrum::Height - 2)) > 0;
    }
    std::unique_ptr<Tfrmmain> window;
    int FSource = -1;
    bool FCounting = false;
    std::vector<QRect> FPainted;
};

TEST_F(SpectrumOnScreen, ItsBarsFollowTheSoundAndOnlyWhatMovesIsRepainted)
{
    window->Settings().fresh.format = rfWav;
    window->Settings().fresh.name = QStringLiteral("tone.wav");
    window->Settings().option.outputfolder = false;
    ASSERT_FALSE(barLit(3));
    FCounting = true;
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    // 440 Hz lies in band 3 (bins 4 to 6 of 86 Hz each): its bar stands, the high bands stay dark.
    EXPECT_TRUE(waitUntil([&] { return barLit(3); }, 10000))
        << FPainted.size() << " paints; display shown " << window->Engine().DisplayShown() << ", minimized "
        << window->isMinimized() << ", " << window->Engine().BytesWritten() << " bytes written from input "
        << window->SelectedInput();
    EXPECT_FALSE(barLit(12));
    EXPECT_FALSE(barLit(24));
    // Silence: the bar falls two rows a frame and goes out.
    const std::size_t shown = FPainted.size();
    sharedPulse().pactl({QStringLiteral("set-source-mute"), QStringLiteral("low_tone"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return !barLit(3); }, 10000)) << "the bar stays up";
    EXPECT_GE(FPainted.size() - shown, 5u) << "the fall is not shown frame by frame";
    FCounting = false;
    ASSERT_FALSE(FPainted.empty());
    // What changed lies at the left, the tone's band and its neighbours: never the whole box.
    const int band8 = 4 * 8 + 2;
    for (const QRect& r : FPainted)
        EXPECT_LT(r.right(), band8) << "repainted " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    window->btnstopClick();
}

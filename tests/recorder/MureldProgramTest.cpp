// The recorder as a program: "-run", signals, a second copy, clicks on its face under a window manager.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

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

// The recorder waits in Qt's own event loop, which costs its GUI thread less at each
// wake-up than GLib's: it picks it before its application object exists.
TEST_F(MureldProgram, WaitsInTheEventLoopItChose)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mureld.recorder.debug=true"));
    environment.remove(QStringLiteral("QT_NO_GLIB"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MURELD_PROGRAM), {});
    QByteArray said;
    ASSERT_TRUE(waitUntil([&] { return (said += program.readAllStandardError()).contains("event loop:"); }, 20000))
        << said.constData();
    EXPECT_TRUE(said.contains("event loop: Qt's own")) << said.constData();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(5000));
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

// The main window playing recordings: the editor button, every format, the face while playing.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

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

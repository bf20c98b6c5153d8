// The main window recording: output folders, stops by failure, pauses, out-of-range settings.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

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

// Recording, a pause, recording again: the face's time is the audio the file holds, the
// part-seconds before the pause included.
TEST_F(MainWindow, TheTimeShownOverAPauseIsTheAudioWritten)
{
    window->Settings().fresh.format = rfWav;
    window->Settings().fresh.name = QStringLiteral("paused.wav");
    window->Settings().option.outputfolder = false;
    // Until the recording has taken this much audio from the input.
    auto taken = [&] {
        const audio::HRECORD channel = window->Engine().RecordChannel();
        return audio::BASS_ChannelBytes2Seconds(channel, audio::BASS_ChannelGetPosition(channel));
    };
    auto recordUntilTaken = [&](double seconds) { return waitUntil([&] { return taken() >= seconds; }, 10000); };
    window->btnrecordClick();
    ASSERT_TRUE(window->Recording());
    ASSERT_TRUE(recordUntilTaken(1.6)) << taken() << " s taken";
    window->btnpauseClick();
    {
        // A second of the input's sound goes by during the pause.
        MonitorTap input(0, QStringLiteral("mic_in"));
        ASSERT_TRUE(waitUntil([&] { return input.frames() >= 44100; }, 10000)) << "pacat (pulseaudio-utils)";
    }
    window->btnpauseClick();
    ASSERT_TRUE(recordUntilTaken(3.2)) << taken() << " s taken";
    window->btnstopClick();
    const double seconds = durationOf(outputFolder() + QStringLiteral("paused.wav"));
    ASSERT_GT(seconds, 3.0);
    EXPECT_EQ(window->ltime->text(), TRecorderEngine::TimeText(std::int64_t(seconds))) << seconds << " s written";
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

// The whole program in this process: the face and its dialogs together.
#include "tests/recorder/MainWindowTestSupport.h"

using namespace recorder;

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

#pragma once
// What the recorder's window and program tests share: the sandbox's output folder and
// settings, the program started as a process, the sound server as the recorder sees it, and
// the fixtures that start the program or build its main window.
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

namespace apptest {

using recorder::SettingsFileName;
using testsupport::sharedPulse;
using testsupport::waitUntil;

inline QString outputFolder()
{
    return QDir::homePath() + QStringLiteral("/output/");
}

inline void resetSettings()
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

inline double durationOf(const QString& file)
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

inline const audio::ServerSource* sourceNamed(const audio::ServerSnapshot& snap, const char* name)
{
    for (const audio::ServerSource& s : snap.sources)
        if (s.name == name)
            return &s;
    return nullptr;
}

// What reaches a source, as pacat hands it over; latency 0: the server's choice, as parecord
// makes it. By default the test sink's monitor: what is played.
class MonitorTap {
public:
    explicit MonitorTap(int latencyMs, const QString& device = QStringLiteral("testsink.monitor"))
    {
        QStringList args{QStringLiteral("--record"), QStringLiteral("--device=") + device, QStringLiteral("--raw"),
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

} // namespace apptest

using namespace apptest;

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
        window = std::make_unique<recorder::Tfrmmain>();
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
    std::unique_ptr<recorder::Tfrmmain> window;
    int FSource = -1;
};

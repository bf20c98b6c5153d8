// Real recordings through a private PulseAudio daemon: a played tone recorded by a recorder
// process, and what is left of the file when that process is killed, terminated or runs
// out of file space.
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <memory>

using namespace testsupport;

namespace {

std::uint32_t u32At(const QByteArray& b, int at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

class EnginePulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulseDaemon& pa = sharedPulse();
        ASSERT_TRUE(pa.running()) << "apt-get install pulseaudio pulseaudio-utils";
        sink = QStringLiteral("rec_%1").arg(++serial());
        module = pa.addNullSink(sink);
        ASSERT_GE(module, 0);
        bool ok = false;
        pa.pactl({QStringLiteral("set-default-source"), sink + QStringLiteral(".monitor")}, &ok);
        ASSERT_TRUE(ok);
        dir = makeTempDir();
        tone = dir + QStringLiteral("/tone.wav");
        ASSERT_TRUE(makeSound(tone, {QStringLiteral("synth"), QStringLiteral("30"), QStringLiteral("sine"),
                                     QStringLiteral("1000"), QStringLiteral("vol"), QStringLiteral("0.5")}));
    }
    void TearDown() override
    {
        if (child && child->state() != QProcess::NotRunning) {
            child->kill();
            child->waitForFinished(5000);
        }
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(5000);
        }
        sharedPulse().unloadModule(module);
    }
    static int& serial()
    {
        static int n = 0;
        return n;
    }

    void play()
    {
        player.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink, tone});
        ASSERT_TRUE(player.waitForStarted(5000)) << "apt-get install pulseaudio-utils";
        QThread::msleep(1500);  // the player is under way before the capture starts
    }
    void startChild(int seconds, qint64 fileLimit = -1)
    {
        child = std::make_unique<QProcess>();
        QStringList args{dir, QStringLiteral("take.wav"), QString::number(seconds)};
        if (fileLimit > 0)
            args << QString::number(fileLimit);
        child->start(QStringLiteral(ENGINE_RECORD_CHILD), args);
        ASSERT_TRUE(child->waitForStarted(5000));
    }
    // Waits for a stdout line that starts with prefix; returns it (empty on time-out or exit).
    QString waitForLine(const QString& prefix, int timeoutMs = 20000)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            while (child->canReadLine()) {
                const QString line = QString::fromUtf8(child->readLine()).trimmed();
                output << line;
                if (line.startsWith(prefix))
                    return line;
            }
            if (child->state() == QProcess::NotRunning && !child->canReadLine())
                return {};
            child->waitForReadyRead(100);
        }
        return {};
    }
    QString path() const { return dir + QStringLiteral("/take.wav"); }
    QByteArray header()
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.read(44) : QByteArray();
    }
    void expectFinalized()
    {
        const QByteArray h = header();
        ASSERT_EQ(h.size(), 44);
        const qint64 size = QFileInfo(path()).size();
        EXPECT_EQ(u32At(h, 4), size - 8);
        EXPECT_EQ(u32At(h, 40), size - 44);
    }
    double soxDuration()
    {
        const ProcessResult r = runProcess(QStringLiteral("soxi"), {QStringLiteral("-D"), path()});
        return r.ok() ? QString::fromUtf8(r.out).trimmed().toDouble() : -1;
    }

    QString sink;
    int module = -1;
    QString dir;
    QString tone;
    QProcess player;
    std::unique_ptr<QProcess> child;
    QStringList output;
};

} // namespace

TEST_F(EnginePulse, RecordsAPlayedToneThatSoxConfirms)
{
    play();
    startChild(3);
    ASSERT_FALSE(waitForLine(QStringLiteral("tick 3")).isEmpty()) << output.join(QLatin1Char('\n')).toStdString()
                                                                  << child->readAllStandardError().constData();
    ASSERT_TRUE(child->waitForFinished(10000));
    EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().constData();
    expectFinalized();
    // Three record-clock seconds; the sound server takes a moment to start delivering, so
    // sox's duration is held against what the recorder reported written at its last tick.
    const double duration = soxDuration();
    const QString last = output.filter(QRegularExpression(QStringLiteral("^tick 3 "))).value(0);
    const double atLastTick = last.section(QLatin1Char(' '), 2).toDouble() / 176400.0;
    EXPECT_GE(duration, atLastTick) << output.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(duration, atLastTick + 0.5);
    EXPECT_GT(duration, 0.5);
    EXPECT_LT(duration, 3.2);
    // The tone is there: its energy lies between 600 Hz and 1500 Hz.
    auto rmsAfter = [&](const QStringList& effect) {
        const ProcessResult r = runProcess(QStringLiteral("sox"), QStringList{path(), QStringLiteral("-n")} + effect +
                                                                     QStringList{QStringLiteral("stat")});
        const auto m = QRegularExpression(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.]+)")).match(QString::fromUtf8(r.err));
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    const double all = rmsAfter({});
    EXPECT_NEAR(all, 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_LT(rmsAfter({QStringLiteral("sinc"), QStringLiteral("1500")}), 0.01);
    EXPECT_LT(rmsAfter({QStringLiteral("sinc"), QStringLiteral("-600")}), 0.01);
}

TEST_F(EnginePulse, KilledRecorderLeavesAHeaderCoveringWhatWasWrittenBeforeTheLastTick)
{
    play();
    startChild(100);
    ASSERT_FALSE(waitForLine(QStringLiteral("tick 2")).isEmpty()) << output.join(QLatin1Char('\n')).toStdString();
    const qint64 seen = QFileInfo(path()).size() - 44;  // written before the next tick
    ASSERT_GT(seen, 0);
    ASSERT_FALSE(waitForLine(QStringLiteral("tick 3")).isEmpty());
    ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
    ASSERT_TRUE(child->waitForFinished(5000));
    const QByteArray h = header();
    ASSERT_EQ(h.size(), 44);
    const qint64 covered = u32At(h, 40);
    const qint64 size = QFileInfo(path()).size();
    EXPECT_GE(covered, seen);
    EXPECT_LE(covered, size - 44);
    EXPECT_EQ(u32At(h, 4), covered + 36);
    EXPECT_LE(size - 44 - covered, 2 * 176400) << "at most about a second is not covered";
    EXPECT_NEAR(soxDuration(), covered / 176400.0, 1e-3);
}

TEST_F(EnginePulse, TerminatedRecorderFinalizesTheFile)
{
    play();
    startChild(100);
    const QString tick = waitForLine(QStringLiteral("tick 2"));
    ASSERT_FALSE(tick.isEmpty()) << output.join(QLatin1Char('\n')).toStdString();
    const double atTick = tick.section(QLatin1Char(' '), 2).toDouble() / 176400.0;
    QThread::msleep(400);
    ::kill(static_cast<pid_t>(child->processId()), SIGTERM);
    ASSERT_FALSE(waitForLine(QStringLiteral("finalized"), 10000).isEmpty());
    ASSERT_TRUE(child->waitForFinished(5000));
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child->exitCode(), 0);
    expectFinalized();
    EXPECT_NEAR(soxDuration(), (QFileInfo(path()).size() - 44) / 176400.0, 1e-3);
    EXPECT_GT(soxDuration(), atTick + 0.2) << "what came after the last tick is in the file too";
}

TEST_F(EnginePulse, FullDiskStopsWithOneMessageAndLeavesAValidFile)
{
    play();
    const qint64 limit = 44 + 2 * 176400 + 1000;
    startChild(100, limit);
    ASSERT_TRUE(child->waitForFinished(20000));
    const QString err = QString::fromUtf8(child->readAllStandardError());
    EXPECT_EQ(child->exitCode(), 2) << err.toStdString();
    EXPECT_EQ(err.count(QStringLiteral("ERROR: ")), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("ERROR: Recording stopped: the file could not be written.\n") + path()))
        << err.toStdString();
    EXPECT_LE(QFileInfo(path()).size(), limit);
    expectFinalized();
    EXPECT_NEAR(soxDuration(), 2.0, 0.01);
}

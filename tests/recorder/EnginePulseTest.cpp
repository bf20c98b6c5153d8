// Real recordings through a private PulseAudio daemon: a played tone recorded by a recorder
// process, what is left of the file when that process is killed, terminated or runs out of
// file space, and how the files of a time split join.
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Strace.h"
#include "tests/support/Wait.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <map>
#include <memory>
#include <numeric>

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
        // The player is under way before the capture starts: its stream plays on our sink.
        auto& pa = sharedPulse();
        ASSERT_TRUE(testsupport::waitUntil([&] {
            const QStringList sinks = pa.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).split(u'\n');
            return std::any_of(sinks.begin(), sinks.end(), [&](const QString& line) {
                const QStringList fields = line.split(u'\t');
                return fields.value(1) == sink && fields.value(4) == QLatin1String("RUNNING");
            });
        })) << pa.pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")}).toStdString();
    }
    void startChild(int seconds, qint64 fileLimit = -1, const QStringList& options = {}, const QString& name = QStringLiteral("take.wav"),
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        child = std::make_unique<QProcess>();
        child->setProcessEnvironment(environment);
        QStringList args{dir, name, QString::number(seconds)};
        if (fileLimit > 0)
            args << QString::number(fileLimit);
        child->start(QStringLiteral(ENGINE_RECORD_CHILD), args + options);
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
    const double atLastTick = last.section(QLatin1Char(' '), 2, 2).toDouble() / 176400.0;
    // After the last tick the stop still brings what the file waited for (two hand-overs of
    // 500 ms while shown) and what the server held.
    EXPECT_GE(duration, atLastTick) << output.join(QLatin1Char('\n')).toStdString();
    EXPECT_LT(duration, atLastTick + 1.0) << output.join(QLatin1Char('\n')).toStdString();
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
    ASSERT_GT(seen, 0) << output.join(QLatin1Char('\n')).toStdString();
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
    const double atTick = tick.section(QLatin1Char(' '), 2, 2).toDouble() / 176400.0;
    // More than the last tick covers is written before the signal.
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo(path()).size() - 44 > (atTick + 0.3) * 176400; }));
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

namespace {

// Seconds of audio a decoder gets out of a file (ffmpeg, to 44100 Hz mono); -1 when it fails.
double decodedSeconds(const QString& file)
{
    const ProcessResult r = runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
                                                                  QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                                                                  QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("44100"),
                                                                  QStringLiteral("-")});
    return r.ok() ? double(r.out.size()) / 2.0 / 44100.0 : -1;
}

struct KillCase {
    const char* name;
    const char* format;
    bool sound;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledRecorder : public EnginePulse, public ::testing::WithParamInterface<KillCase> {};

} // namespace

// SIGKILL loses what the process held, never more than about a second of what the capture had
// handed over, in every format, with sound or silence: the file opens and plays up to there.
TEST_P(KilledRecorder, KeepsAllButAboutASecond)
{
    ASSERT_TRUE(requireTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")));
    const KillCase& k = GetParam();
    if (k.sound)
        play();
    const QString name = QStringLiteral("take.") + QLatin1String(k.format);
    startChild(100, -1, {QStringLiteral("format=") + QLatin1String(k.format)}, name);
    ASSERT_FALSE(waitForLine(QStringLiteral("recording")).isEmpty()) << child->readAllStandardError().constData();
    QElapsedTimer wall;
    wall.start();
    // Killed from the fourth second on, once more than a second and a half has been handed
    // over: a loaded machine may start the capture late.
    QString tick;
    double handed = 0;
    while (tick.section(QLatin1Char(' '), 1, 1).toInt() < 4 || handed <= 1.5) {
        tick = waitForLine(QStringLiteral("tick "));
        ASSERT_FALSE(tick.isEmpty()) << output.join(QLatin1Char('\n')).toStdString();
        ASSERT_LT(tick.section(QLatin1Char(' '), 1, 1).toInt(), 60) << "the capture hands little over";
        handed = tick.section(QLatin1Char(' '), 3, 3).toDouble() / 44100.0;
    }
    ::kill(static_cast<pid_t>(child->processId()), SIGKILL);
    const double wallSeconds = wall.elapsed() / 1000.0;
    ASSERT_TRUE(child->waitForFinished(5000));
    const double kept = decodedSeconds(dir + QLatin1Char('/') + name);
    std::printf("%s: killed %.2f s after the start; %.2f s handed to the writer at the last tick; %.2f s in the file\n",
                k.name, wallSeconds, handed, kept);
    RecordProperty("lost_since_start", std::to_string(wallSeconds - kept));
    RecordProperty("lost_of_handed_over", std::to_string(handed - kept));
    ASSERT_GE(kept, 0) << "the killed file does not open";
    EXPECT_GT(handed, 1.5);
    EXPECT_LE(handed - kept, 1.0) << "more than about a second lost";
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledRecorder,
                         ::testing::Values(KillCase{"wav", "wav", true}, KillCase{"mp3", "mp3", true},
                                           KillCase{"ogg", "ogg", true}, KillCase{"silent_ogg", "ogg", false}),
                         [](const ::testing::TestParamInfo<KillCase>& i) { return std::string(i.param.name); });

namespace {

// A stereo WAV whose frame i carries i + 1: its low 16 bits on the left, its high ones on the
// right. Whatever reaches a recording unchanged tells exactly which frames it holds.
bool writeCounterWav(const QString& path, std::int64_t frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 data = quint32(frames * 4);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(2) << quint32(44100) << quint32(176400) << quint16(4) << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    for (std::int64_t i = 1; i <= frames; ++i)
        out << quint16(i & 0xFFFF) << quint16((i >> 16) & 0xFFFF);
    return out.status() == QDataStream::Ok;
}

// The counter values of a recorded 44100 Hz stereo WAV, 0 where it holds silence.
std::vector<std::int64_t> counterFrames(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    std::vector<std::int64_t> v;
    for (qsizetype at = 44; at + 4 <= b.size(); at += 4) {
        const auto u16 = [&](qsizetype o) { return std::int64_t(quint8(b[o])) | std::int64_t(quint8(b[o + 1])) << 8; };
        v.push_back(u16(at) | u16(at + 2) << 16);
    }
    return v;
}

} // namespace

// "New recording after 0 s" at least ten times over, against a signal that numbers its frames: every
// frame is in exactly one file, the next file going on with the frame after the last one.
TEST_F(EnginePulse, SplitFilesJoinWithoutAGap)
{
    tone = dir + QStringLiteral("/counter.wav");
    ASSERT_TRUE(writeCounterWav(tone, 30 * 44100));
    play();
    // The monitor may deliver its first audio a moment late: the first files may hold none.
    startChild(100, -1, {QStringLiteral("split=0"), QStringLiteral("files=14")});
    ASSERT_TRUE(child->waitForFinished(60000)) << output.join(QLatin1Char('\n')).toStdString();
    while (child->canReadLine())
        output << QString::fromUtf8(child->readLine()).trimmed();
    ASSERT_EQ(child->exitCode(), 0) << child->readAllStandardError().constData();
    QStringList files;
    for (const QString& line : output)
        if (line.startsWith(QStringLiteral("file ")))
            files << line.mid(5);
    // A split due just as the stop comes may open one more file.
    ASSERT_GE(files.size(), 14) << output.join(QLatin1Char('\n')).toStdString();

    std::vector<std::vector<std::int64_t>> takes;
    QStringList names;
    for (const QString& file : files) {
        std::vector<std::int64_t> t = counterFrames(file);
        // Within a file the frames follow each other (after the silence before the player's first).
        std::size_t from = 0;
        while (from < t.size() && t[from] == 0)
            ++from;
        for (std::size_t i = from + 1; i < t.size(); ++i)
            ASSERT_EQ(t[i], t[i - 1] + 1) << file.toStdString() << " frame " << i;
        if (from == t.size() && (takes.empty() || file == files.back()))
            continue;  // before the first audio, or a last file the stop left empty
        ASSERT_EQ(from, takes.empty() ? from : 0u) << "silence inside the recording, in " << file.toStdString();
        takes.push_back(std::move(t));
        names << file;
    }
    ASSERT_GE(takes.size(), 11u) << "ten joins with sound on both sides";
    std::int64_t missing = 0;
    for (std::size_t k = 1; k < takes.size(); ++k) {
        const std::int64_t gap = takes[k].front() - takes[k - 1].back() - 1;
        EXPECT_EQ(gap, 0) << "between " << names[int(k) - 1].toStdString() << " and " << names[int(k)].toStdString();
        missing += std::abs(gap);
    }
    std::printf("frames missing or doubled at the %zu joins: %lld\n", takes.size() - 1, static_cast<long long>(missing));
}

// What the server hands over reaches the file in few writes with one header update each, not
// in a write and an update every 50 ms: half a second and more, hidden (nobody watches) or
// shown (the display reads the audio as it comes, the file can wait). Every frame arrives.
struct PieceCase {
    const char* name;
    const char* options;  // the child's key=value options
    double shortest;      // seconds a write holds at least, a stop's tail aside
};

void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class RecordingPieces : public EnginePulse, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(RecordingPieces, TheAudioReachesTheFileInWholeHandOvers)
{
    const PieceCase& c = GetParam();
    play();
    QStringList args{dir, QStringLiteral("take.wav"), QStringLiteral("6")};
    if (*c.options)
        args << QString::fromLatin1(c.options);
    const Trace trace = traceCalls(QStringLiteral(ENGINE_RECORD_CHILD), args, {QStringLiteral("write")});
    ASSERT_TRUE(trace.run.ok()) << trace.run.err.constData();
    static const QRegularExpression written(QStringLiteral("\\)\\s*= (\\d+)$"));
    // The audio's writes: the only ones of more than a line of text, but for a stop's last
    // crumbs, which may be shorter.
    std::vector<qint64> pieces;
    for (const TracedCall& call : trace.named(QStringLiteral("write"))) {
        const QRegularExpressionMatch m = written.match(call.line);
        if (m.hasMatch() && m.captured(1).toLongLong() > 1000)
            pieces.push_back(m.captured(1).toLongLong());
    }
    const qint64 data = QFileInfo(path()).size() - 44;
    const qint64 traced = std::accumulate(pieces.begin(), pieces.end(), qint64{0});
    EXPECT_LE(traced, data);
    EXPECT_GE(traced, data - 2000);
    const qint64 second = u32At(header(), 28);  // by the header's byte rate
    ASSERT_GE(data, 4 * second);
    ASSERT_GE(pieces.size(), 2u);
    // The first audio goes on at once; the stop fetches the rest of the buffer in pieces of
    // its own.
    const auto shortOnes =
        std::count_if(pieces.begin() + 1, pieces.end(), [&](qint64 n) { return n < qint64(c.shortest * double(second)); });
    QStringList sizes;
    for (qint64 n : pieces)
        sizes << QString::number(n);
    EXPECT_LE(shortOnes, 2) << sizes.join(QLatin1Char(' ')).toStdString();
    expectFinalized();
}

INSTANTIATE_TEST_SUITE_P(Windows, RecordingPieces,
                         ::testing::Values(PieceCase{"hidden", "hidden=1", 0.5}, PieceCase{"shown", "", 0.45}),
                         [](const auto& info) { return std::string(info.param.name); });

// The thread that takes the server's packets reads its socket and waits for it (and writes the
// file), and nothing more: no wake-up of its own loop written and read again around every
// packet. (Starting and stopping talk to that thread; the steady middle of the recording does
// not.)
TEST_F(EnginePulse, TheServerThreadTakesItsPacketsWithoutWakingItself)
{
    play();
    const Trace trace = traceCalls(QStringLiteral(ENGINE_RECORD_CHILD), {dir, QStringLiteral("take.wav"), QStringLiteral("5"), QStringLiteral("hidden=1")},
                                   {QStringLiteral("recvmsg"), QStringLiteral("write"), QStringLiteral("read")});
    ASSERT_TRUE(trace.run.ok()) << trace.run.err.constData();
    const std::vector<TracedCall> receives = trace.named(QStringLiteral("recvmsg"));
    std::map<int, int> received;  // by thread
    for (const TracedCall& call : receives)
        ++received[call.tid];
    ASSERT_FALSE(received.empty());
    const int server = std::max_element(received.begin(), received.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    double first = 0;
    double last = 0;
    for (const TracedCall& call : receives) {
        if (call.tid != server)
            continue;
        first = first == 0 ? call.at : first;
        last = call.at;
    }
    ASSERT_GE(last - first, 3.0);
    int middle = 0;
    QStringList other;
    for (const TracedCall& call : trace.calls) {
        if (call.tid != server || call.at < first + 1.0 || call.at > last - 1.0)
            continue;
        static const QRegularExpression small(QStringLiteral("\\)\\s*= ([0-9]|1[0-5])$"));
        if (call.name == QLatin1String("recvmsg"))
            ++middle;
        else if (small.match(call.line).hasMatch())  // a wake-up: a pipe's byte, an eventfd's count
            other << call.line;
    }
    // A second of audio comes in some six packets of at most 64 KB, each read in two.
    EXPECT_GE(middle, 10);
    EXPECT_TRUE(other.isEmpty()) << other.size() << " calls beside " << middle << " reads of the socket, as "
                                 << other.value(0).toStdString();
}

namespace {

// Minor page faults of the child's thread of that name so far (-1: no such thread).
long long faultsOf(qint64 pid, const QByteArray& thread)
{
    for (const QFileInfo& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(task.filePath() + QStringLiteral("/comm"));
        QFile stat(task.filePath() + QStringLiteral("/stat"));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != thread || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // After the name in parentheses: state, then minflt as the 8th field.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 7 ? fields[7].toLongLong() : -1;
    }
    return -1;
}

} // namespace

// Once a recording runs, the thread that takes its audio and writes the file touches no memory
// it had not touched before: on a virtual machine each new page costs a fault of some 20 us.
// (Hidden: the record clock sleeps, the hand-overs are longest. Mono, as a new user records:
// the stereo capture is converted.)
TEST_F(EnginePulse, ARunningRecordingTakesNoNewMemoryOnItsAudioThread)
{
    play();
    startChild(15, -1, {QStringLiteral("hidden=1"), QStringLiteral("channels=1")});
    ASSERT_FALSE(waitForLine(QStringLiteral("second 5")).isEmpty()) << output.join(QLatin1Char('\n')).toStdString();
    const long long before = faultsOf(child->processId(), "mureld-pulse");
    ASSERT_GE(before, 0);
    ASSERT_FALSE(waitForLine(QStringLiteral("second 10")).isEmpty()) << output.join(QLatin1Char('\n')).toStdString();
    const long long after = faultsOf(child->processId(), "mureld-pulse");
    EXPECT_EQ(after - before, 0) << "page faults from the 5th to the 10th second";
    ASSERT_TRUE(child->waitForFinished(30000));
}

namespace {

struct EndCase {
    const char* name;
    int seconds;
    const char* options;  // the child's key=value options, blank-separated
    bool terminated;      // ended by SIGTERM after its first second
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class RecorderEnd : public EnginePulse, public ::testing::WithParamInterface<EndCase> {};

} // namespace

// However a recording ends, the process ends cleanly, with the sound server's thread stopped
// while the application still stands. Left running into the process's last destructors, that
// thread posted the server's reports to an object already gone: a rare crash at the end.
TEST_P(RecorderEnd, StopsTheSoundServerThreadWhileTheApplicationStands)
{
    const EndCase& e = GetParam();
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(PULSE_LOOP_GUARD)));
    play();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PULSE_LOOP_GUARD));
    startChild(e.seconds, -1, QString::fromLatin1(e.options).split(u' ', Qt::SkipEmptyParts), QStringLiteral("take.wav"),
               environment);
    if (e.terminated) {
        ASSERT_FALSE(waitForLine(QStringLiteral("tick 1")).isEmpty()) << output.join(QLatin1Char('\n')).toStdString();
        ::kill(static_cast<pid_t>(child->processId()), SIGTERM);
    }
    ASSERT_TRUE(child->waitForFinished(30000));
    const std::string err = child->readAllStandardError().toStdString();
    EXPECT_EQ(child->exitStatus(), QProcess::NormalExit) << err;
    EXPECT_EQ(child->exitCode(), 0) << err;
    EXPECT_EQ(err.find("pulse loop guard"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Ends, RecorderEnd,
                         ::testing::Values(EndCase{"after_its_time", 1, "", false},
                                           EndCase{"after_split_files", 100, "split=0 files=3", false},
                                           EndCase{"terminated", 100, "", true}),
                         [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

// Whole-file work as the kernel sees it: tarnix-enginecheck under strace. Sample-wise edits are
// worked by several threads and write 16-bit results as 16 bits; the temporary data an edit
// drops is given back by another thread than the program's main one, in whole ranges; a
// compressed file is decoded by several threads at once; a 16-bit WAV is saved by several
// threads at once, and goes to the disk as it is written; the large file a save replaces is let
// go by a thread of its own.
#include "tests/support/Oracle.h"
#include "tests/support/Strace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <map>
#include <set>

using testsupport::runProcess;
using testsupport::traceCalls;

namespace {

constexpr int kSeconds = 30;
constexpr std::int64_t kFrames = kSeconds * 44100;
// A sample-wise edit that computes and stores its result: the left channel kept, the right made
// the sum of both (a reverse, a gain or a swap only reads the old samples another way).
const QString kMix = QStringLiteral("MixChannels(100, 0, 100, 100)");

int cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

class WholeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        in = dir.filePath(QStringLiteral("in.wav"));
        ASSERT_TRUE(testsupport::makeSound(in, {QStringLiteral("synth"), QString::number(kSeconds),
                                                QStringLiteral("whitenoise"), QStringLiteral("sine"), QStringLiteral("300-3000"),
                                                QStringLiteral("vol"), QStringLiteral("0.5")}));
    }
    // The fixture's sound at half the level, so the sum of its channels stays inside 16 bits.
    QString quiet()
    {
        const QString file = dir.filePath(QStringLiteral("quiet.wav"));
        EXPECT_TRUE(runProcess(QStringLiteral("sox"), {in, file, QStringLiteral("vol"), QStringLiteral("0.5")}).ok());
        return file;
    }
    testsupport::Trace check(const QStringList& options, const QString& input, const QStringList& calls)
    {
        testsupport::Trace t = traceCalls(QStringLiteral(TARNIX_ENGINECHECK),
                                          QStringList(options) << input << dir.filePath(QStringLiteral("out.wav")), calls);
        EXPECT_TRUE(t.run.ok()) << t.run.err.constData();
        EXPECT_NE(t.mainTid, 0);
        return t;
    }
    // The descriptor of the temporary file a save writes (made in the folder of the saved file).
    QString savedFileDescriptor(const testsupport::Trace& t) const
    {
        static const QRegularExpression temporary(QStringLiteral("O_TMPFILE.*\\) = (\\d+)$"));
        const QString folder = QLatin1Char('"') + dir.path() + QLatin1Char('"');
        for (const auto& c : t.named(QStringLiteral("openat")))
            if (const auto m = temporary.match(c.line); m.hasMatch() && c.line.contains(folder))
                return m.captured(1);
        return {};
    }
    QByteArray raw(const QString& file, const QStringList& effects = {})
    {
        return runProcess(QStringLiteral("sox"), QStringList{file, QStringLiteral("-t"), QStringLiteral("raw"),
                                                             QStringLiteral("-")} << effects)
            .out;
    }
    QTemporaryDir dir;
    QString in;
};

// The left channel kept and the right made the sum of both, on 16-bit audio: every result sample
// is a 16-bit value, so the temporary data takes two bytes a sample, written from more than one
// thread into more than one file (threads writing into one file wait on its lock in turn); the
// saved file is sox's mix exactly.
TEST_F(WholeFile, SampleWiseEditsWriteSixteenBitResultsCompactlyFromSeveralThreads)
{
    const QString input = quiet();
    const testsupport::Trace t = check({QStringLiteral("--transform"), kMix}, input,
                                       {QStringLiteral("openat"), QStringLiteral("pwrite64")});
    static const QRegularExpression written(QStringLiteral("\\)\\s*= (\\d+)$"));
    // The saved file's own writes aside.
    const QString saved = savedFileDescriptor(t);
    std::int64_t bytes = 0;
    std::set<int> threads;
    std::set<QString> files;
    for (const auto& c : t.named(QStringLiteral("pwrite64"))) {
        const QString fd = c.line.section(QLatin1Char('('), 1).section(QLatin1Char(','), 0, 0);
        if (fd == saved)
            continue;
        const auto m = written.match(c.line);
        ASSERT_TRUE(m.hasMatch()) << c.line.toStdString();
        bytes += m.captured(1).toLongLong();
        threads.insert(c.tid);
        files.insert(fd);
    }
    EXPECT_EQ(bytes, kFrames * 2 * 2);
    EXPECT_GE(int(threads.size()), std::min(2, cores()));
    EXPECT_GE(int(files.size()), std::min(2, cores()));
    EXPECT_LE(int(files.size()), cores());
    const QByteArray expected =
        raw(input, {QStringLiteral("remix"), QStringLiteral("-m"), QStringLiteral("1"), QStringLiteral("1,2")});
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(raw(dir.filePath(QStringLiteral("out.wav"))) == expected);
}

// A stored edit, Undo, Amplify: the second edit drops the first one's result (42 runs of
// temporary data, written by several threads, each into a file of its own); the main thread
// punches none of it, and what is punched goes in a range or two of each file.
TEST_F(WholeFile, TheEditAfterAnUndoLeavesTheDroppedDataToAnotherThreadInWholeRanges)
{
    const testsupport::Trace t = check({QStringLiteral("--transform"), kMix, QStringLiteral("--undo"),
                                        QStringLiteral("--transform"), QStringLiteral("Amplify(50)")},
                                       quiet(), {QStringLiteral("fallocate")});
    const auto punched = t.named(QStringLiteral("fallocate"));
    ASSERT_FALSE(punched.empty());
    int onMain = 0;
    std::map<QString, int> perFile;
    for (const auto& c : punched) {
        onMain += c.tid == t.mainTid;
        ++perFile[c.line.section(QLatin1Char('('), 1).section(QLatin1Char(','), 0, 0)];
    }
    EXPECT_EQ(onMain, 0);
    for (const auto& [fd, calls] : perFile)
        EXPECT_LE(calls, 2) << "file " << fd.toStdString();
    EXPECT_LE(perFile.size(), std::size_t(cores()));
    const QByteArray expected = raw(in, {QStringLiteral("vol"), QStringLiteral("0.5")});
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(raw(dir.filePath(QStringLiteral("out.wav"))).size(), expected.size());
}

// An MP3 is opened (and decoded) by several threads, one per span of the file.
TEST_F(WholeFile, CompressedFilesAreDecodedBySeveralThreadsAtOnce)
{
    const QString mp3 = dir.filePath(QStringLiteral("in.mp3"));
    ASSERT_TRUE(runProcess(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), in, mp3}).ok());
    const testsupport::Trace t = check({}, mp3, {QStringLiteral("openat")});
    std::set<int> threads;
    for (const auto& c : t.named(QStringLiteral("openat")))
        if (c.line.contains(QLatin1String("in.mp3\"")) && !c.line.contains(QLatin1String(" = -")))
            threads.insert(c.tid);
    EXPECT_GE(int(threads.size()), std::min(2, cores()));
}

// A 16-bit WAV save of audio read through a gain (half its samples off the 16-bit grid) is
// written by several threads, each piece at its place; the file is the same as one pass writes
// (the headerless save of the same audio, whose dither runs in one stream), and every byte of it
// went through those writes.
TEST_F(WholeFile, SixteenBitWavSavesAreWrittenInPiecesBySeveralThreadsAsOnePassWrites)
{
    const QStringList amplify{QStringLiteral("--transform"), QStringLiteral("Amplify(150)")};
    const testsupport::Trace t = check(amplify, in, {QStringLiteral("openat"), QStringLiteral("pwrite64")});
    static const QRegularExpression written(QStringLiteral("^pwrite64\\((\\d+),.*\\)\\s*= (\\d+)$"));
    const QString fd = savedFileDescriptor(t);
    ASSERT_FALSE(fd.isEmpty()) << "no temporary file";
    std::int64_t bytes = 0;
    std::set<int> threads;
    for (const auto& c : t.named(QStringLiteral("pwrite64")))
        if (const auto m = written.match(c.line); m.hasMatch() && m.captured(1) == fd) {
            bytes += m.captured(2).toLongLong();
            threads.insert(c.tid);
        }
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    EXPECT_EQ(bytes, QFileInfo(out).size());
    EXPECT_GE(int(threads.size()), std::min(2, cores()));

    const QString headerless = dir.filePath(QStringLiteral("out.raw"));
    const auto oneStream = runProcess(QStringLiteral(TARNIX_ENGINECHECK),
                                      QStringList(amplify) << QStringLiteral("--format") << QStringLiteral("raw:1:44100:2:16")
                                                           << in << headerless);
    ASSERT_TRUE(oneStream.ok()) << oneStream.err.constData();
    QFile raw16(headerless);
    ASSERT_TRUE(raw16.open(QIODevice::ReadOnly));
    const QByteArray expected = raw16.readAll();
    EXPECT_EQ(expected.size(), kFrames * 2 * 2);
    EXPECT_TRUE(raw(out) == expected);
}

// A 16-bit WAV save sends its samples on to the disk while it writes them: a thread that writes
// none of them starts their write-back in file order, every byte from the file's start to the
// samples' end once, and flushes them from the disk's cache (the file is over 16 MB), all before
// the save's fsync, which then finds little left to do; the file holds the audio exactly.
TEST_F(WholeFile, SixteenBitWavSavesGoToTheDiskWhileTheyAreWritten)
{
    constexpr std::int64_t kLongFrames = 120 * 44100;
    const QString longer = dir.filePath(QStringLiteral("long.wav"));
    ASSERT_TRUE(testsupport::makeSound(longer, {QStringLiteral("synth"), QStringLiteral("120"), QStringLiteral("whitenoise"),
                                                QStringLiteral("vol"), QStringLiteral("0.5")}));
    const testsupport::Trace t = check({}, longer,
                                       {QStringLiteral("openat"), QStringLiteral("pwrite64"), QStringLiteral("sync_file_range"),
                                        QStringLiteral("fdatasync"), QStringLiteral("fsync")});
    const QString fd = savedFileDescriptor(t);
    ASSERT_FALSE(fd.isEmpty()) << "no temporary file";
    const auto onFile = [&](const QString& name) {
        std::vector<testsupport::TracedCall> out;
        for (const auto& c : t.named(name))
            if (c.line.section(QLatin1Char('('), 1).section(QLatin1Char(','), 0, 0).section(QLatin1Char(')'), 0, 0) == fd)
                out.push_back(c);
        return out;
    };
    std::set<int> writers;
    for (const auto& c : onFile(QStringLiteral("pwrite64")))
        writers.insert(c.tid);
    const auto fsyncs = onFile(QStringLiteral("fsync"));
    ASSERT_FALSE(fsyncs.empty());
    const double synced = fsyncs.front().at;

    static const QRegularExpression range(QStringLiteral("^sync_file_range\\(\\d+, (\\d+), (\\d+), SYNC_FILE_RANGE_WRITE\\) = 0$"));
    const auto started = onFile(QStringLiteral("sync_file_range"));
    ASSERT_FALSE(started.empty()) << "no write-back started while the samples were written";
    const int behind = started.front().tid;
    EXPECT_EQ(writers.count(behind), 0u) << "the write-back is started by a thread that writes pieces";
    std::int64_t end = 0;
    for (const auto& c : started) {
        EXPECT_EQ(c.tid, behind);
        EXPECT_LT(c.at, synced);
        const auto m = range.match(c.line);
        ASSERT_TRUE(m.hasMatch()) << c.line.toStdString();
        EXPECT_EQ(m.captured(1).toLongLong(), end) << "out of order or overlapping: " << c.line.toStdString();
        end = m.captured(1).toLongLong() + m.captured(2).toLongLong();
    }
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    EXPECT_EQ(end, 44 + kLongFrames * 4);
    EXPECT_EQ(QFileInfo(out).size(), 44 + kLongFrames * 4);

    int flushes = 0;
    for (const auto& c : onFile(QStringLiteral("fdatasync")))
        if (c.tid == behind) {
            ++flushes;
            EXPECT_LT(c.at, synced);
        }
    EXPECT_GE(flushes, 1) << "nothing flushed from the disk's cache before the fsync";

    const QByteArray expected = raw(longer);
    ASSERT_EQ(expected.size(), kLongFrames * 4);
    EXPECT_TRUE(raw(out) == expected);
}

// A save over a large file holds the old file from before the rename, and a thread that does
// nothing else lets it go, so the freeing of its blocks does not hold up the save (the program
// waits for it at its end instead of leaving it to a race with the exit); the folder
// keeps no other file, and the saved file holds the new audio.
TEST_F(WholeFile, TheLargeFileASaveReplacesIsLetGoByAThreadOfItsOwn)
{
    const QString out = dir.filePath(QStringLiteral("out.wav"));
    ASSERT_TRUE(testsupport::makeSound(out, {QStringLiteral("synth"), QStringLiteral("60"), QStringLiteral("sine"),
                                             QStringLiteral("440")}));
    const testsupport::Trace t = check({}, in, {QStringLiteral("openat"), QStringLiteral("close")});
    static const QRegularExpression held(QStringLiteral("O_PATH.*\\) = (\\d+)$"));
    int saver = 0;
    QString fd;
    for (const auto& c : t.named(QStringLiteral("openat")))
        if (const auto m = held.match(c.line); m.hasMatch() && c.line.contains(QLatin1String("out.wav\""))) {
            saver = c.tid;
            fd = m.captured(1);
        }
    ASSERT_FALSE(fd.isEmpty()) << "the old file is not held across the rename";
    const QString closing = QStringLiteral("close(%1)").arg(fd);
    std::map<int, std::vector<QString>> byThread;
    for (const auto& c : t.calls)
        byThread[c.tid].push_back(c.line.section(QLatin1Char(' '), 0, 0));
    bool letGo = false;
    for (const auto& [tid, lines] : byThread)
        letGo = letGo || (tid != saver && lines == std::vector<QString>{closing});
    EXPECT_TRUE(letGo) << "no thread of its own closes descriptor " << fd.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("in.wav"), QStringLiteral("out.wav")}));
    const QByteArray expected = raw(in);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(raw(out) == expected);
}

} // namespace

#include "recorder/frmhrl.h"

#include "DialogTestSupport.h"
#include "platform/gui/MessageBox.h"
#include "recorder/core/RecordingInfo.h"
#include "recorder/core/Settings.h"
#include "tests/support/Processes.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

using namespace recorder;
using dialogtest::DialogTest;

namespace {

// A canonical 16-bit PCM WAV file of the given length.
void writeWav(const QString& path, int rate, int channels, double seconds)
{
    const quint32 blockAlign = quint32(channels) * 2;
    const quint32 data = quint32(seconds * rate) * blockAlign;
    QByteArray b;
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    b.append("RIFF");
    u32(36 + data);
    b.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(rate));
    u32(quint32(rate) * blockAlign);
    u16(quint16(blockAlign));
    u16(16);
    b.append("data");
    u32(data);
    b.append(QByteArray(int(data), '\0'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

template <class Done>
void waitFor(Done done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class HistoryTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        FDir = testsupport::makeTempDir(QStringLiteral("history"));
        testsupport::clearStubCalls();
    }
    QString file(const QString& name) const { return FDir + QLatin1Char('/') + name; }
    void record(const QString& path)
    {
        gui::IniFile ini = SettingsFile();
        AddToHistory(ini, path, false);
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int i = 0; i < FList.audiolist->topLevelItemCount(); ++i)
            out << FList.audiolist->topLevelItem(i)->text(c);
        return out;
    }
    void select(std::initializer_list<int> rows)
    {
        FList.audiolist->clearSelection();
        for (int r : rows) {
            FList.audiolist->topLevelItem(r)->setSelected(true);
            FList.audiolist->setCurrentItem(FList.audiolist->topLevelItem(r), 0, QItemSelectionModel::Select);
        }
    }

    QString FDir;
    Tfrmhrl FList;
};

TEST_F(HistoryTest, ListsExistingValidFilesNewestFirstAndKeepsTheHistory)
{
    writeWav(file("one.wav"), 8000, 1, 0.05);
    writeWav(file("two.WAVX"), 44100, 2, 1.5);
    writeBytes(file("junk.mp3"), QByteArray("this is no MPEG audio at all"));
    writeBytes(file("notes.txt"), QByteArray("text"));
    record(file("one.wav"));
    record(file("gone.wav"));
    record(file("junk.mp3"));
    record(file("two.WAVX"));
    record(file("notes.txt"));
    // An overwritten recording adds no second entry.
    gui::IniFile ini = SettingsFile();
    AddToHistory(ini, file("one.wav"), true);

    FList.show();
    EXPECT_EQ(FList.windowTitle(), QStringLiteral("Record Histroy List"));
    EXPECT_TRUE(FList.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(column(Tfrmhrl::colFileName), (QStringList{"two.WAVX", "one.wav"}));
    EXPECT_EQ(column(Tfrmhrl::colType), (QStringList{"WAV", "WAV"}));
    EXPECT_EQ(column(Tfrmhrl::colLength), (QStringList{"00:01", "00:00"}));
    EXPECT_EQ(column(Tfrmhrl::colSize), (QStringList{"258kB", "844Bytes"}));
    EXPECT_EQ(column(Tfrmhrl::colInfo), (QStringList{"44100 Hz 16 bit Stereo", "8000 Hz 16 bit Mono"}));
    EXPECT_EQ(FList.audiolist->headerItem()->text(Tfrmhrl::colFileName), QStringLiteral("FileName"));
    EXPECT_EQ(ReadHistoryCount(ini), 5);
}

TEST_F(HistoryTest, PlayIsRefusedWhileRecording)
{
    writeWav(file("a.wav"), 8000, 1, 0.5);
    writeWav(file("b.wav"), 8000, 1, 0.5);
    record(file("a.wav"));
    record(file("b.wav"));
    QStringList played;
    bool recording = false;
    FList.PlayFile = [&](const QString& p) { played << p; };
    FList.Recording = [&] { return recording; };
    FList.show();

    FList.dxButton1->click(); // nothing selected
    select({1});
    FList.dxButton1->click();
    emit FList.audiolist->itemDoubleClicked(FList.audiolist->topLevelItem(1), 0);
    recording = true;
    FList.dxButton1->click();
    emit FList.audiolist->itemDoubleClicked(FList.audiolist->topLevelItem(1), 0);
    EXPECT_EQ(played, (QStringList{file("a.wav"), file("a.wav")}));

    int stopped = 0;
    FList.StopPlayback = [&] { ++stopped; };
    FList.dxButton6->click();
    EXPECT_EQ(stopped, 1);
}

TEST_F(HistoryTest, ClearListStartsTheHistoryAgainAtOne)
{
    writeWav(file("a.wav"), 8000, 1, 0.5);
    record(file("a.wav"));
    record(file("a.wav"));
    FList.show();
    EXPECT_EQ(FList.audiolist->topLevelItemCount(), 2);
    FList.dxButton2->click();
    EXPECT_EQ(FList.audiolist->topLevelItemCount(), 0);
    gui::IniFile ini = SettingsFile();
    EXPECT_EQ(ReadHistoryCount(ini), 0);
    writeWav(file("b.wav"), 8000, 1, 0.5);
    record(file("b.wav"));
    EXPECT_EQ(ReadHistoryEntry(ini, 1), file("b.wav"));
    FList.LoadHistory();
    EXPECT_EQ(column(Tfrmhrl::colFileName), QStringList{"b.wav"});
}

TEST_F(HistoryTest, MailAttachesEverySelectedFile)
{
    const QSet<qint64> before = testsupport::runningChildren();
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) {
        writeWav(file(QString::fromLatin1(n)), 8000, 1, 0.2);
        record(file(QString::fromLatin1(n)));
    }
    FList.show();
    FList.audiolist->clearSelection();
    FList.dxButton3->click();
    select({0, 2});
    FList.dxButton3->click();
    waitFor([] { return !testsupport::stubCalls().isEmpty(); });
    // Every program the clicks started has ended, so a stray second call is in the log.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (testsupport::runningChildren() - before).isEmpty(); }));
    const QList<QStringList> calls = testsupport::stubCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QStringList{"xdg-email", "--subject", "Share", "--body", "Please see the attached file.",
                                     "--attach", file("c.wav"), "--attach", file("a.wav")}));
}

TEST_F(HistoryTest, RightClickOpensTheFilesFolder)
{
    writeWav(file("a.wav"), 8000, 1, 0.2);
    record(file("a.wav"));
    FList.show();
    QTreeWidgetItem* row = FList.audiolist->topLevelItem(0);
    const QPoint at = FList.audiolist->visualItemRect(row).center();
    QTest::mousePress(FList.audiolist->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(FList.audiolist->viewport(), Qt::RightButton, {}, at);
    waitFor([] { return !testsupport::stubCalls().isEmpty(); });
    EXPECT_EQ(testsupport::stubCalls().value(0), (QStringList{"xdg-open", FDir}));
}

TEST_F(HistoryTest, CopyOverwritesAndReportsWhatFailed)
{
    writeWav(file("a.wav"), 8000, 1, 0.5);
    writeWav(file("b.wav"), 8000, 2, 0.5);
    record(file("a.wav"));
    record(file("b.wav"));
    const QString target = testsupport::makeTempDir(QStringLiteral("copies"));
    writeBytes(target + QStringLiteral("/a.wav"), QByteArray("an older copy"));
    FList.show();

    QStringList boxes;
    gui::MessageBoxAnswerer answerer([&](const gui::MessageBoxRequest& r) {
        boxes << r.text;
        return gui::mrOk;
    });
    int finished = 0;
    QList<TCopyFailure> failures;
    FList.OnCopyFinished = [&](const QList<TCopyFailure>& f) {
        ++finished;
        failures = f;
    };
    QStringList captions;
    QString answer = target;
    FList.SelectFolder = [&](const QString& caption) {
        captions << caption;
        return answer;
    };

    FList.audiolist->clearSelection();
    FList.dxButton5->click(); // nothing selected: no folder is asked
    EXPECT_TRUE(captions.isEmpty());

    select({0, 1});
    FList.dxButton5->click();
    waitFor([&] { return finished == 1; });
    ASSERT_EQ(finished, 1);
    EXPECT_EQ(captions, QStringList{QStringLiteral("Please select folder that you copy to")});
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(readBytes(target + QStringLiteral("/a.wav")), readBytes(file("a.wav")));
    EXPECT_EQ(readBytes(target + QStringLiteral("/b.wav")), readBytes(file("b.wav")));

    // A missing folder, and a file where the folder should be: both fail and are told.
    const QString plainFile = target + QStringLiteral("/a.wav");
    for (const QString& bad : {target + QStringLiteral("/missing/deeper"), plainFile}) {
        boxes.clear();
        answer = bad;
        FList.dxButton5->click();
        waitFor([&] { return finished >= 2 && !boxes.isEmpty(); });
        ASSERT_EQ(failures.size(), 2) << bad.toStdString();
        EXPECT_EQ(failures[0].file, file("b.wav"));
        EXPECT_EQ(failures[1].file, file("a.wav"));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("These files could not be copied:\n"))) << boxes[0].toStdString();
        EXPECT_TRUE(boxes[0].contains(file("a.wav")));
        EXPECT_TRUE(boxes[0].contains(file("b.wav")));
    }
    EXPECT_EQ(readBytes(plainFile), readBytes(file("a.wav")));
}

TEST_F(HistoryTest, CopyingAFileOntoItselfLeavesItWhole)
{
    writeWav(file("a.wav"), 8000, 1, 0.5);
    const QByteArray before = readBytes(file("a.wav"));
    TFileCopier copier;
    bool done = false;
    QList<TCopyFailure> failures{{QStringLiteral("x"), QStringLiteral("y")}};
    copier.OnFinished = [&](const QList<TCopyFailure>& f, bool) {
        failures = f;
        done = true;
    };
    ASSERT_TRUE(copier.Start({file("a.wav"), file("none.wav")}, FDir));
    EXPECT_FALSE(copier.Start({file("a.wav")}, FDir));
    waitFor([&] { return done; });
    EXPECT_EQ(readBytes(file("a.wav")), before);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].file, file("none.wav"));
}

TEST(RecordingInfoTexts, LengthAndSize)
{
    const std::pair<double, const char*> lengths[] = {{0, "00:00"},       {59.99, "00:59"},    {61, "01:01"},
                                                      {3599.5, "59:59"},  {3600, "60:00"},     {3725.7, "62:05"},
                                                      {36000, "600:00"}, {-1, "00:00"}};
    for (const auto& [seconds, text] : lengths)
        EXPECT_EQ(DurationText(seconds), QString::fromLatin1(text)) << seconds;
    const std::pair<std::int64_t, const char*> sizes[] = {
        {0, "0Bytes"},       {1024, "1024Bytes"},  {1025, "1kB"},          {1048576, "1024kB"},
        {1048577, "1.00MB"}, {2097152, "2MB"},     {105119744, "100.MB"}, {5033164, "4.79MB"}};
    for (const auto& [size, text] : sizes)
        EXPECT_EQ(FileSizeText(size), QString::fromLatin1(text)) << size;
    EXPECT_EQ(FormatOfExtension(QStringLiteral("/a/b.WAVX")), rfWav);
    EXPECT_EQ(FormatOfExtension(QStringLiteral("/a.mp3/b")), -1);
    EXPECT_EQ(FormatOfExtension(QStringLiteral("x.oggy")), rfOgg);
}

} // namespace

// The recorder's and the editor's readers side by side on the same files: where their
// rules differ on purpose, and where both must agree with ffprobe.
#include "audiotags/MPEGaudio.h"
#include "audiotags/OggVorbis.h"
#include "audiotags/WMAfile.h"

#include "tests/audiotags/TagTestFiles.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <gtest/gtest.h>

using namespace audiotags;
using namespace tagtest;

namespace {

QJsonObject firstStream(const QString& path)
{
    return testsupport::ffprobe(path).value(QStringLiteral("streams")).toArray().at(0).toObject();
}

double ffDuration(const QString& path)
{
    return testsupport::ffprobe(path).value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
}

} // namespace

TEST(ReaderProfiles, MpegMiddleBlockFoundByBoth)
{
    const QString dir = testsupport::makeTempDir();
    const QString mp3 = makeMp3(dir, QStringLiteral("a.mp3"), {QStringLiteral("-t"), QStringLiteral("-b"), QStringLiteral("128")}, 3.0);
    // Junk before the audio that holds no frame pair: only the middle block finds the stream.
    const QByteArray audio = readFile(mp3);
    const QString path = writeFile(dir, QStringLiteral("mid.mp3"), QByteArray(30000, '\x01') + audio);
    TMPEGaudio editor, recorder(rpRecorder);
    ASSERT_TRUE(editor.LoadStreamFile(path));
    ASSERT_TRUE(recorder.LoadStreamFile(path));
    ASSERT_TRUE(editor.IsValidStream());
    ASSERT_TRUE(recorder.IsValidStream());
    EXPECT_EQ(editor.AudioStart(), 30000);
    EXPECT_GT(recorder.AudioStart(), 30000) << "the recorder starts at a frame of the middle block";
    EXPECT_LT(recorder.Frame().Position, 3458) << "its position stays inside the block";
    const QJsonObject s = firstStream(mp3);
    for (const TMPEGaudio* m : {&editor, &recorder}) {
        EXPECT_EQ(m->SampleRate(), s.value(QStringLiteral("sample_rate")).toString().toInt());
        EXPECT_EQ(m->BitRate(), 128);
    }
    EXPECT_NEAR(editor.Duration(), ffDuration(mp3), 0.05);
    EXPECT_LT(recorder.Duration(), editor.Duration()) << "counted from the frame it found";
}

TEST(ReaderProfiles, TinyFilesAndLyricsFollowEachProfilesRules)
{
    const QString dir = testsupport::makeTempDir();
    const QString tiny = writeFile(dir, QStringLiteral("tiny.mp3"), mpegFrames({}, 1).left(120));
    TMPEGaudio editor, recorder(rpRecorder);
    EXPECT_TRUE(editor.LoadStreamFile(tiny));
    EXPECT_FALSE(editor.IsValidStream());
    EXPECT_FALSE(recorder.LoadStreamFile(tiny));

    const QString mp3 = makeMp3(dir, QStringLiteral("l.mp3"), {QStringLiteral("-b"), QStringLiteral("64")});
    TID3v1 tag;
    tag.SetTitle(QStringLiteral("Title"));
    tag.SetLyrics(QStringLiteral("LAME9.99 in the lyrics is not an encoder tag"));
    ASSERT_TRUE(tag.WriteTagFile(mp3));
    ASSERT_TRUE(editor.LoadStreamFile(mp3));
    ASSERT_TRUE(recorder.LoadStreamFile(mp3));
    EXPECT_TRUE(editor.ID3v1().LyricsExists());
    EXPECT_FALSE(recorder.ID3v1().LyricsExists());
    EXPECT_EQ(editor.ID3v1().Title(), recorder.ID3v1().Title());
    EXPECT_EQ(editor.AudioEnd(), QFileInfo(mp3).size() - editor.ID3v1().TotalTagSize());
    EXPECT_NE(editor.EncoderName(), QStringLiteral("LAME 9.99"));
    EXPECT_NEAR(editor.Duration(), ffDuration(mp3), 0.1);
}

TEST(ReaderProfiles, Wma320kIsValidOnlyForTheRecorder)
{
    const QString path = makeWithFfmpeg(testsupport::makeTempDir(), QStringLiteral("w.wma"),
                                        {QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("320k")});
    TWMAfile editor, recorder(rpRecorder);
    ASSERT_TRUE(editor.LoadStreamFile(path));
    ASSERT_TRUE(recorder.LoadStreamFile(path));
    ASSERT_GE(recorder.MaxBitRate(), 320000);
    EXPECT_FALSE(editor.Valid());
    ASSERT_TRUE(recorder.Valid());
    const QJsonObject s = firstStream(path);
    EXPECT_EQ(recorder.Channels(), s.value(QStringLiteral("channels")).toInt());
    EXPECT_EQ(recorder.SampleRate(), s.value(QStringLiteral("sample_rate")).toString().toInt());
}

TEST(ReaderProfiles, Ogg96kKeepsItsFullRateInBothProfiles)
{
    const QString dir = testsupport::makeTempDir();
    const QString wav = QDir(dir).filePath(QStringLiteral("s.wav"));
    ASSERT_TRUE(testsupport::makeSound(wav, {QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440")}, 96000, 2));
    const QString path = QDir(dir).filePath(QStringLiteral("s.ogg"));
    ASSERT_TRUE(testsupport::runProcess(QStringLiteral("oggenc"), {QStringLiteral("-Q"), wav, QStringLiteral("-o"), path}).ok());
    TOggVorbis editor, recorder(rpRecorder);
    ASSERT_TRUE(editor.LoadStreamFile(path));
    ASSERT_TRUE(recorder.LoadStreamFile(path));
    EXPECT_EQ(editor.SampleRate(), firstStream(path).value(QStringLiteral("sample_rate")).toString().toInt());
    EXPECT_EQ(recorder.SampleRate(), editor.SampleRate());
    EXPECT_NEAR(editor.Duration(), ffDuration(path), 0.01);
    EXPECT_NEAR(recorder.Duration(), ffDuration(path), 0.01);
}

// File Information: which message boxes and dialogs each kind of file gives.
#include "tests/editor/EditorFixture.h"

#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"

#include <QDialog>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <map>

using editortest::EditorFixture;

namespace {

QString g_dir;

QString made(const QString& name)
{
    return g_dir + u'/' + name;
}

bool run(const QString& program, const QStringList& args)
{
    const testsupport::ProcessResult r = testsupport::runProcess(program, args);
    EXPECT_TRUE(r.ok()) << program.toStdString() << ": " << r.err.toStdString();
    return r.ok();
}

void copyDamaged(const QString& from, const QString& to)
{
    QFile in(from);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // Garbage in place of every header the readers look for.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 37 + 11) & 0x7f);
    QFile out(to);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

class FileInformation : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("lame"), QStringLiteral("lame")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("oggenc"), QStringLiteral("vorbis-tools")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg")));
        g_dir = testsupport::makeTempDir(QStringLiteral("info"));
        const QString wav = made(QStringLiteral("tone.wav"));
        ASSERT_TRUE(testsupport::makeSound(wav, {QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                                                 QStringLiteral("440")}));
        ASSERT_TRUE(run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, made(QStringLiteral("tone.mp3"))}));
        ASSERT_TRUE(run(QStringLiteral("oggenc"), {QStringLiteral("-Q"), wav, QStringLiteral("-o"), made(QStringLiteral("tone.ogg"))}));
        ASSERT_TRUE(run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), wav,
                                                   QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"),
                                                   QStringLiteral("128k"), made(QStringLiteral("tone.wma"))}));
        ASSERT_TRUE(run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), wav,
                                                   QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-f"),
                                                   QStringLiteral("mpeg"), made(QStringLiteral("tone.mpeg"))}));
        copyDamaged(made(QStringLiteral("tone.mp3")), made(QStringLiteral("broken.mp3")));
        copyDamaged(made(QStringLiteral("tone.ogg")), made(QStringLiteral("broken.ogg")));
        copyDamaged(made(QStringLiteral("tone.wma")), made(QStringLiteral("broken.wma")));
    }
};

} // namespace

TEST_F(FileInformation, EachKindOfFileGivesItsMessagesOrItsDialog)
{
    struct Case {
        const char* file;
        QStringList messages;   // %1 = the path
        QString dialog;         // the dialog's caption when one shows
        std::vector<std::pair<const char*, QString>> labels;  // what the dialog's labels show
    };
    const QString mpeg = QStringLiteral("MPEG file info box + ID3 tag editor");
    const QString ogg = QStringLiteral("Ogg Vorbis info + tag editor");
    const QString wma = QStringLiteral("WMA info + tag editor");
    const std::vector<Case> cases = {
        {"", {}, {}, {}},
        {"tone.mpeg", {QStringLiteral("Invalid file name.")}, {}, {}},
        {"tone.wav", {QStringLiteral("No More Info for - %1")}, {}, {}},
        {"tone.mp3", {}, mpeg,
         {{"lbFreq_Channels", QStringLiteral("44100Hz Joint Stereo")}, {"lbLength", QStringLiteral("Length: 2 seconds")}}},
        {"broken.mp3", {QStringLiteral("Not a valid MPEG file - %1"), QStringLiteral("No More Info for - %1")}, {}, {}},
        {"tone.ogg", {}, ogg,
         {{"lbSamplingRate", QStringLiteral("Sampling rate: 44100 Hz")}, {"lbLength", QStringLiteral("Length: 0:02")}}},
        {"broken.ogg", {QStringLiteral("Not a valid OGG Vorbis file - %1"), QStringLiteral("No More Info for - %1")}, {}, {}},
        {"tone.wma", {}, wma,
         {{"lbSamplingrate", QStringLiteral("Samplingrate: 44100 Hz")}, {"lbLength", QStringLiteral("Length: 0:02")}}},
        {"broken.wma", {QStringLiteral("Not a valid WMA file - %1"), QStringLiteral("No More Info for - %1")}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EditorFixture f;
        f.start();
        const QString path = *c.file ? made(QString::fromLatin1(c.file)) : QString();
        f.window->CurrentFileName = path;
        QString caption;
        std::map<std::string, QString> shown;
        f.onModal = [&](QDialog& dialog) {
            dialog.show();  // fills it, as showing it modally does
            caption = dialog.windowTitle();
            for (const auto& [name, text] : c.labels)
                if (auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name)))
                    shown[name] = label->text();
            dialog.hide();
            return int(QDialog::Rejected);
        };
        f.click(QStringLiteral("mnuInfoList_OLD"));
        QStringList expected;
        for (const QString& m : c.messages)
            expected << QString(m).replace(QStringLiteral("%1"), path);
        EXPECT_EQ(f.messages, expected);
        EXPECT_EQ(caption, c.dialog);
        for (const auto& [name, text] : c.labels)
            EXPECT_EQ(shown[name], text) << name;
        // The popup's entry does the same.
        f.messages.clear();
        f.click(QStringLiteral("popInfo"));
        EXPECT_EQ(f.messages, expected);
    }
}

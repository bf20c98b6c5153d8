// The save-format dialogs over the real editor: what the user chose arrives in the file, as
// ffprobe and sox read it; refused settings, a refused replacement, a VOX file read back and
// cues saved with the extra information.
#include "tests/editor/RealDialogFixture.h"
#include "editor/RadioGroup.h"
#include "editor/frmconvert.h"
#include "editor/frmcuelist.h"
#include "editor/frmmain.h"
#include "editor/frmoptions.h"
#include "editor/frmvox.h"
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/formats/SaveFormat.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

#include <gtest/gtest.h>

using testsupport::sharedPulse;

using editortest::RealDialogs;
using namespace editortest;

using RealSave = RealDialogs;

TEST_F(RealSave, TheChoicesOfEachFormatDialogArriveInTheFile)
{
    start(tone());
    struct Probe {
        const char* codec;  // prefix of ffprobe's codec name
        int rate;
        int channels;
        int kbps;  // 0: not checked
    };
    struct Row {
        const char* entry;
        const char* name;   // as typed; the dialog completes it
        const char* saved;
        std::function<void(QDialog&)> set;
        Probe probe = {};
        QStringList soxReads = {};  // headerless: how sox reads it
    };
    const audioeditor::WmaRow wma = audioeditor::kWmaTable[9];
    const Row rows[] = {
        {"WAV", "pcm8", "pcm8.wav",
         [](QDialog& d) { choose(d, "cmbFrequency", "22050"); choose(d, "cmbBits", "8"); radio(d, "rgChannels", 0); },
         {"pcm_u8", 22050, 1, 0}},
        // The dialog keeps what was chosen last time: the row sets every list.
        {"WAV", "pcm24", "pcm24.wav",
         [](QDialog& d) { choose(d, "cmbFrequency", "44100"); choose(d, "cmbBits", "24"); radio(d, "rgChannels", 1); },
         {"pcm_s24le", 44100, 2, 0}},
        {"ADPCM", "ima", "ima.pcm", {}, {"adpcm", 44100, 2, 0}},
        {"MP3", "m", "m.mp3",
         [](QDialog& d) { choose(d, "cmbBitrate", "96"); radio(d, "rgChannels", 0); choose(d, "cmbFrequency", "32000"); },
         {"mp3", 32000, 1, 96}},
        {"MP2", "m", "m.mp2", [](QDialog& d) { choose(d, "cmbFrequency", "48000"); choose(d, "cmbBitrate", "192"); },
         {"mp2", 48000, 2, 192}},
        {"OGG", "o", "o.ogg",
         [](QDialog& d) { radio(d, "rgChannels", 0); choose(d, "cmbFrequency", "22050"); choose(d, "cmbNominal", "48"); },
         {"vorbis", 22050, 1, 0}},
        {"WMA", "w", "w.wma", {}, {"wmav2", wma.rate, wma.channels, 0}},
        {"G726", "g", "g.726", [](QDialog& d) { choose(d, "cmbBits", "4"); }, {"adpcm_g726", 8000, 1, 0}},
        {"DSP", "d.dsp", "d.dsp.wav", {}, {"", 44100, 2, 0}},
        {"GSM", "g", "g.gsm", {}, {}, {"-t", "gsm", "-r", "8000", "-c", "1"}},
        {"VOX", "v", "v.vox", {}, {}, {"-t", "vox", "-r", "8000", "-c", "1"}},
        {"A-LAW", "a", "a.raw", {}, {}, {"-t", "al", "-r", "8000", "-c", "1"}},
        {"U-LAW", "u", "u.raw", [](QDialog& d) { radio(d, "rgChannels", 1); choose(d, "cmbFrequency", "16000"); }, {},
         {"-t", "ul", "-r", "16000", "-c", "2"}},
        {"RAW", "r", "r.raw", [](QDialog& d) { choose(d, "cmbFrequency", "22050"); radio(d, "rgChannels", 0); }, {},
         {"-t", "raw", "-e", "signed-integer", "-b", "16", "-L", "-r", "22050", "-c", "1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saved);
        messages.clear();
        save(QString::fromLatin1(row.entry), QString::fromLatin1(row.name), row.set);
        const QString path = folder + QString::fromLatin1(row.saved);
        ASSERT_TRUE(QFileInfo::exists(path)) << messages.join(u'\n').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        if (!row.soxReads.isEmpty()) {
            EXPECT_NEAR(soxSeconds(path, row.soxReads), 1.5, 0.05);
            continue;
        }
        const QJsonObject stream = firstStream(path);
        EXPECT_TRUE(stream.value(QStringLiteral("codec_name")).toString().startsWith(QLatin1String(row.probe.codec)))
            << stream.value(QStringLiteral("codec_name")).toString().toStdString();
        EXPECT_EQ(stream.value(QStringLiteral("sample_rate")).toString().toInt(), row.probe.rate);
        EXPECT_EQ(stream.value(QStringLiteral("channels")).toInt(), row.probe.channels);
        if (row.probe.kbps) {
            EXPECT_EQ(stream.value(QStringLiteral("bit_rate")).toString().toInt(), row.probe.kbps * 1000);
        }
        // Encoders round up to whole packets (WMA most).
        EXPECT_NEAR(stream.value(QStringLiteral("duration")).toString().toDouble(), 1.5, 0.2);
    }
}

TEST_F(RealSave, RefusedSettingsAndARefusedReplacementWriteNothing)
{
    start(tone());
    // Settings the encoders refuse: a message, no file.
    const struct {
        const char* entry;
        std::function<void(QDialog&)> set;
        const char* name;
    } refused[] = {
        {"OGG", [](QDialog& d) { choose(d, "cmbFrequency", "6000"); choose(d, "cmbNominal", "320"); }, "o.ogg"},
        {"MP2", [](QDialog& d) { choose(d, "cmbFrequency", "8000"); }, "m.mp2"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.entry);
        messages.clear();
        save(QString::fromLatin1(row.entry), QString::fromLatin1(row.name), row.set);
        EXPECT_FALSE(QFileInfo::exists(folder + QString::fromLatin1(row.name)));
        EXPECT_TRUE(messages.contains(QStringLiteral("The encoder does not accept these settings. Choose other values.")))
            << messages.join(u'\n').toStdString();
    }
    // "take" completes to an existing "take.wav": No keeps it byte for byte.
    QFile old(folder + QStringLiteral("take.wav"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older take");
    old.close();
    gui::MessageBoxAnswerer no([](const gui::MessageBoxRequest&) { return gui::mrNo; });
    save(QStringLiteral("WAV"), QStringLiteral("take"));
    QFile again(folder + QStringLiteral("take.wav"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("an older take"));
}

TEST_F(RealSave, AVoxFileSavedHereReopensThroughItsImportDialogWithItsLength)
{
    start(tone());
    save(QStringLiteral("VOX"), QStringLiteral("speech"));
    const QString vox = folder + QStringLiteral("speech.vox");
    ASSERT_TRUE(QFileInfo::exists(vox));
    const QString decoded = vox + QStringLiteral(".decoded.wav");
    ASSERT_EQ(testsupport::runProcess(QStringLiteral("sox"), {QStringLiteral("-t"), QStringLiteral("vox"), QStringLiteral("-r"),
                                                              QStringLiteral("8000"), QStringLiteral("-c"), QStringLiteral("1"),
                                                              vox, decoded})
                  .exitCode,
              0);
    const QString frames = firstStream(decoded).value(QStringLiteral("duration_ts")).toVariant().toString();
    answers = QStringList{vox};
    onModal = [](QDialog& d) {
        auto& dialog = dynamic_cast<editor::TfrmVox&>(d);
        dialog.rgFrequency->SetItemIndex(int(editor::ImportRates().indexOf(8000)));
        dialog.OKClick();
        return d.result();
    };
    w->Menus().click(w->Menus().find(QStringLiteral("mnuOpen_OLD")));
    EXPECT_EQ(shown.last(), QStringLiteral("frmVox"));
    EXPECT_EQ(w->PanelText(0), QStringLiteral("speech.vox"));
    EXPECT_EQ(w->PanelText(2), frames);
    EXPECT_EQ(w->editor().FileInfo().SampleRate(), 8000u);
}

TEST_F(RealSave, CuesSavedWithTheExtraInformationAreInTheWaveFile)
{
    start(tone());
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("sndfile-info"), QStringLiteral("sndfile-programs")));
    onModal = [](QDialog& d) {
        auto& options = dynamic_cast<editor::TfrmOptions&>(d);
        options.chSENAI->setChecked(true);
        return int(QDialog::Accepted);
    };
    w->Menus().click(w->Menus().find(QStringLiteral("mnuOptions_OLD")));
    onModal = [](QDialog& d) {
        auto& cues = dynamic_cast<editor::TfrmCueList&>(d);
        for (const char* at : {"4410", "22050"}) {
            cues.tPosition->setText(QString::fromLatin1(at));
            cues.tLength->setText(QStringLiteral("0"));
            cues.tLabel->setText(QStringLiteral("cue at ") + QString::fromLatin1(at));
            cues.btnAdd->click();
        }
        return int(QDialog::Rejected);
    };
    w->Menus().click(w->Menus().find(QStringLiteral("mnuMarkerList_OLD")));
    save(QStringLiteral("WAV"), QStringLiteral("marked"));
    const auto info = testsupport::runProcess(QStringLiteral("sndfile-info"), {folder + QStringLiteral("marked.wav")});
    EXPECT_TRUE(info.ok()) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QLatin1String("Count : 2"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QLatin1String("labl : 2 : cue at 22050"))) << info.out.toStdString();
    EXPECT_FALSE(info.out.contains(QLatin1String("Error"))) << info.out.toStdString();
}

namespace {

// The frame count of a WAV's fact chunk, -1 when it has none.
qint64 factFrames(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.read(4096);
    for (qint64 at = 12; at + 12 <= b.size();) {
        const quint32 size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        if (b.mid(at, 4) == "fact")
            return qFromLittleEndian<quint32>(b.constData() + at + 8);
        at += 8 + size + (size & 1);
    }
    return -1;
}

// What ffprobe says about the file on its error channel (warnings included).
QString ffprobeWarnings(const QString& path)
{
    return QString::fromUtf8(testsupport::runProcess(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("warning"),
                                                                                  QStringLiteral("-show_streams"), path})
                                 .err);
}

} // namespace

TEST_F(RealSave, AnAdpcmFileStatesTheFramesItHoldsInMonoAndStereo)
{
    const QString ten = folder + QStringLiteral("ten seconds.wav");
    ASSERT_TRUE(testsupport::makeSound(ten, {QStringLiteral("synth"), QStringLiteral("10"), QStringLiteral("sine"), QStringLiteral("440")}));
    start(ten);
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const QString name = QStringLiteral("ima%1").arg(channels);
        messages.clear();
        save(QStringLiteral("ADPCM"), name, [channels](QDialog& d) { radio(d, "rgChannels", channels - 1); });
        ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const QString path = folder + name + QStringLiteral(".pcm");
        EXPECT_EQ(firstStream(path).value(QStringLiteral("channels")).toInt(), channels);
        EXPECT_EQ(factFrames(path), 441000);
        EXPECT_EQ(firstStream(path).value(QStringLiteral("duration_ts")).toVariant().toLongLong(), 441000);
        EXPECT_FALSE(ffprobeWarnings(path).contains(QLatin1String("sample_count"))) << ffprobeWarnings(path).toStdString();
    }
}

TEST_F(RealSave, AWmaFileStatesTheLengthOfItsAudioWithinOneCodecFrame)
{
    const QString ten = folder + QStringLiteral("ten seconds.wav");
    ASSERT_TRUE(testsupport::makeSound(ten, {QStringLiteral("synth"), QStringLiteral("10"), QStringLiteral("sine"), QStringLiteral("440")}));
    start(ten);
    save(QStringLiteral("WMA"), QStringLiteral("ten"));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    const QString path = folder + QStringLiteral("ten.wma");
    const double frame = 2048.0 / 44100;  // wmav2 at 44.1 kHz
    const QJsonObject format = testsupport::ffprobe(path).value(QStringLiteral("format")).toObject();
    EXPECT_NEAR(format.value(QStringLiteral("duration")).toString().toDouble(), 10.0, frame);
    const testsupport::ProcessResult m =
        testsupport::mutagen(QStringLiteral("import sys, mutagen\nprint(mutagen.File(sys.argv[1]).info.length)"), path);
    ASSERT_TRUE(m.ok()) << m.err.toStdString();
    EXPECT_NEAR(m.out.trimmed().toDouble(), 10.0, frame) << m.out.toStdString();
    // All of the tone is still there to hear, up to its last frame.
    const QString decoded = path + QStringLiteral(".decoded.wav");
    ASSERT_TRUE(testsupport::runProcess(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                                                    path, decoded})
                    .ok());
    const testsupport::ProcessResult tail = testsupport::runProcess(
        QStringLiteral("sox"), {decoded, QStringLiteral("-n"), QStringLiteral("trim"), QStringLiteral("9.8"), QStringLiteral("0.15"),
                                QStringLiteral("stat")});
    EXPECT_GT(tail.err.mid(tail.err.indexOf("RMS     amplitude:") + 18).trimmed().split('\n').value(0).toDouble(), 0.3)
        << tail.err.toStdString();
}

TEST_F(RealSave, AnEmptyFileOfAValidFormatOpensAsAnEmptyDocument)
{
    start(tone());
    // A WAV this editor saved from a new, empty document.
    onModal = [](QDialog& d) {
        auto& convert = dynamic_cast<editor::TfrmConvert&>(d);
        convert.OKClick();
        return d.result();
    };
    w->Menus().click(w->Menus().find(QStringLiteral("mnuNew_OLD")));
    ASSERT_EQ(w->PanelText(2), QStringLiteral("0"));
    save(QStringLiteral("WAV"), QStringLiteral("saved empty"));
    ASSERT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    QStringList files{folder + QStringLiteral("saved empty.wav")};
    // And empty files sox makes: 8, 16, 24 and 32-bit float WAV, AIFF, AU.
    const struct {
        const char* name;
        QStringList encoding;
    } made[] = {{"u8.wav", {"-b", "8"}},         {"s16.wav", {"-b", "16"}},   {"s24.wav", {"-b", "24"}},
                {"f32.wav", {"-e", "floating-point", "-b", "32"}}, {"s16.aiff", {"-b", "16"}}, {"s16.au", {"-b", "16"}}};
    for (const auto& m : made) {
        const QString path = folder + QString::fromLatin1(m.name);
        ASSERT_TRUE(testsupport::runProcess(QStringLiteral("sox"), QStringList{QStringLiteral("-n"), QStringLiteral("-r"),
                                                                              QStringLiteral("22050"), QStringLiteral("-c"),
                                                                              QStringLiteral("1")} +
                                                                      m.encoding + QStringList{path, QStringLiteral("trim"),
                                                                                               QStringLiteral("0"), QStringLiteral("0")})
                        .ok());
        files << path;
    }
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        messages.clear();
        answers = QStringList{path};
        w->Menus().click(w->Menus().find(QStringLiteral("mnuOpen_OLD")));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        EXPECT_EQ(w->PanelText(0), QFileInfo(path).fileName());
        EXPECT_EQ(w->PanelText(2), QStringLiteral("0"));
        EXPECT_TRUE(w->EditorView()->isEnabled());
    }
    EXPECT_EQ(w->editor().FileInfo().SampleRate(), 22050u);
    EXPECT_EQ(w->editor().FileInfo().Channels(), 1);
}

// Tags written from File Information while the file is open in the editor: the document (decoded
// audio) stays as it was; and the built tarnix, driven as a user drives it, writes what is typed.
#include "audiotags/ui/MPEGFileInfoForm.h"
#include "editor/Application.h"
#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/MessageBox.h"
#include "tests/audiotags/TagTestFiles.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/PulseDaemon.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString makeTagged(const QString& dir, const QString& name)
{
    const QString wav = dir + QStringLiteral("/tone.wav");
    if (!QFile::exists(wav)) {
        EXPECT_TRUE(testsupport::makeSound(wav, {QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                                                 QStringLiteral("440")}));
    }
    const QString out = dir + u'/' + name;
    QStringList args;
    if (name.endsWith(QLatin1String(".mp3")))
        args = {QStringLiteral("--quiet"), QStringLiteral("--tt"), QStringLiteral("Old"), QStringLiteral("--add-id3v2"), wav, out};
    else if (name.endsWith(QLatin1String(".ogg")))
        args = {QStringLiteral("-Q"), QStringLiteral("-t"), QStringLiteral("Old"), wav, QStringLiteral("-o"), out};
    else
        args = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), wav, QStringLiteral("-c:a"),
                QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("128k"), QStringLiteral("-metadata"),
                QStringLiteral("title=Old"), out};
    const QString tool = name.endsWith(QLatin1String(".mp3")) ? QStringLiteral("lame")
                         : name.endsWith(QLatin1String(".ogg")) ? QStringLiteral("oggenc")
                                                                : QStringLiteral("ffmpeg");
    const testsupport::ProcessResult r = testsupport::runProcess(tool, args);
    EXPECT_TRUE(r.ok()) << tool.toStdString() << ": " << r.err.toStdString();
    return out;
}

// The title as mutagen reads it, whatever the format.
QString titleOf(const QString& path)
{
    const QJsonObject m = tagtest::mutagenDump(path);
    if (!m[QStringLiteral("id3")].isNull() && m.contains(QStringLiteral("id3")))
        return m[QStringLiteral("id3")][QStringLiteral("frames")][QStringLiteral("TIT2")][0][0].toString();
    for (const QJsonValue c : m[QStringLiteral("vorbis")][QStringLiteral("comments")].toArray())
        if (c[0].toString().compare(QLatin1String("title"), Qt::CaseInsensitive) == 0)
            return c[1].toString();
    for (const QJsonValue a : m[QStringLiteral("asf")].toArray())
        if (a[0].toString() == QLatin1String("Title"))
            return a[2].toString();
    return {};
}

} // namespace

TEST(TagsOnTheOpenDocument, UpdateChangesTheFileAndLeavesTheDocumentAsDecoded)
{
    gui::installErrorBox();
    ASSERT_TRUE(testsupport::sharedPulse().running());
    QStringList messages;
    gui::MessageBoxAnswerer answerer([&](const gui::MessageBoxRequest& r) {
        messages << r.text;
        return gui::mrOk;
    });
    const QString dir = testsupport::makeTempDir(QStringLiteral("open doc"));
    const QString mp3 = makeTagged(dir, QStringLiteral("open.mp3"));
    editor::Application app({mp3});
    app.Start();
    editor::Tfrmmain& w = *app.MainWindow();
    const QString samples = w.PanelText(2);
    ASSERT_FALSE(samples.isEmpty());
    auto saved = [&](const QString& name) {
        const QString path = dir + u'/' + name;
        app.Engine().SaveFile(path, false);
        EXPECT_TRUE(testsupport::waitUntil([&] { return QFile::exists(path); }, 20000)) << name.toStdString();
        return tagtest::decodedMd5(path);
    };
    const QString before = saved(QStringLiteral("before.wav"));

    w.ShowModal = [](QDialog& dialog) {
        auto* form = dynamic_cast<audiotags::TMPEGFileInfoForm*>(&dialog);
        EXPECT_NE(form, nullptr) << dialog.objectName().toStdString();
        if (!form)
            return int(QDialog::Rejected);
        form->show();
        // Longer than the tag's room, so the file is rebuilt and its audio moves.
        form->Tag2_Comment->setPlainText(QString(3000, u'c'));
        form->Tag2_Title->setText(QStringLiteral("New"));
        form->btnUpdate->click();
        return form->result();
    };
    w.Menus().click(w.Menus().find(QStringLiteral("mnuInfoList_OLD")));
    EXPECT_EQ(titleOf(mp3), QStringLiteral("New"));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(w.PanelText(2), samples);
    EXPECT_EQ(saved(QStringLiteral("after.wav")), before);
}

namespace {

QString xdotool(const QStringList& args)
{
    return QString::fromUtf8(testsupport::runProcess(QStringLiteral("xdotool"), args, 10000).out).trimmed();
}

QStringList windowsNamed(const QString& title)
{
    return editortest::windowsNamed(QRegularExpression::escape(title));
}

} // namespace

// File Information from the waveform's popup menu, the title typed, Enter for Update.
TEST(TagDialogsInTarnix, TheTitleTypedIntoEachDialogReachesTheFile)
{
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
    ASSERT_TRUE(testsupport::requireTool(QStringLiteral("import"), QStringLiteral("imagemagick")));
    ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    const QString dir = testsupport::makeTempDir(QStringLiteral("typed"));
    const std::pair<const char*, QString> cases[] = {
        {"typed.mp3", QStringLiteral("MPEG file info box + ID3 tag editor")},
        {"typed.ogg", QStringLiteral("Ogg Vorbis info + tag editor")},
        {"typed.wma", QStringLiteral("WMA info + tag editor")},
    };
    for (const auto& [name, dialogTitle] : cases) {
        SCOPED_TRACE(name);
        const QString file = makeTagged(dir, QString::fromLatin1(name));
        editortest::Program editor(QStringLiteral(TARNIX_PROGRAM), {file});
        const QString mainTitle = QStringLiteral("Miravel Editor XP");
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(mainTitle).size() == 1; }, 20000));
        const QString window = windowsNamed(mainTitle).value(0);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        // The waveform fills the middle of the window; its popup ends with File Information.
        const QString geometry = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        int x = 0, y = 0, width = 0, height = 0;
        for (const QString& line : geometry.split(u'\n')) {
            const int value = line.section(u'=', 1).toInt();
            if (line.startsWith(QLatin1String("X="))) x = value;
            if (line.startsWith(QLatin1String("Y="))) y = value;
            if (line.startsWith(QLatin1String("WIDTH="))) width = value;
            if (line.startsWith(QLatin1String("HEIGHT="))) height = value;
        }
        xdotool({QStringLiteral("mousemove"), QString::number(x + width / 2), QString::number(y + height / 2),
                 QStringLiteral("click"), QStringLiteral("3")});
        xdotool({QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("key"), QStringLiteral("Up"),
                 QStringLiteral("Return")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(dialogTitle).size() == 1; }, 10000))
            << "File Information showed no " << dialogTitle.toStdString();
        const QString dialog = windowsNamed(dialogTitle).value(0);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog, QStringLiteral("key"),
                 QStringLiteral("ctrl+a"), QStringLiteral("type"), QStringLiteral("Typed Title")});
        const QString shot = dir + u'/' + QString::fromLatin1(name) + QStringLiteral(".png");
        ASSERT_TRUE(testsupport::runProcess(QStringLiteral("import"), {QStringLiteral("-window"), dialog, shot}, 20000).ok());
        EXPECT_GE(QImage(shot).width(), 300);
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        EXPECT_TRUE(testsupport::waitUntil([&] { return windowsNamed(dialogTitle).isEmpty(); }, 10000))
            << "Update did not close the dialog";
        EXPECT_TRUE(testsupport::waitUntil([&] { return titleOf(file) == QLatin1String("Typed Title"); }, 10000))
            << "mutagen reads " << titleOf(file).toStdString();
    }
}

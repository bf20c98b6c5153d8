// What the built tarnix tells and keeps when something fails, and how its number boxes take keys:
// driven from outside with xdotool on our own X server with openbox, read back as a user would
// (a message box as a screen reader reads it, a number box's number copied from it, files by
// mutagen).
#include "tests/audiotags/TagTestFiles.h"
#include "tests/editor/WindowManager.h"
#include "tests/support/Oracle.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using editortest::keys;
using editortest::menuKeys;
using editortest::xdotool;

const QString kTitle = QStringLiteral("Miravel Editor XP");

QStringList windowsNamed(const QString& title)
{
    return editortest::windowsNamed(QRegularExpression::escape(title));
}

QString clipboard()
{
    return QString::fromUtf8(testsupport::runProcess(QStringLiteral("xclip"),
                                                     {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                      QStringLiteral("clipboard")},
                                                     5000)
                                 .out);
}

// A number box's number, selected and copied with Ctrl+C.
QString copied(const QString& window, const QStringList& select)
{
    testsupport::runProcess(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                      QStringLiteral("/dev/null")},
                            5000);
    keys(window, select + QStringList{QStringLiteral("ctrl+c")});
    QString text;
    testsupport::waitUntil([&] { return !(text = clipboard()).isEmpty(); }, 5000);
    return text;
}

// The editor's message boxes carry the program's title, as its main window does: the one that
// is not the main window.
QString messageBox(const QString& main)
{
    QString box;
    testsupport::waitUntil(
        [&] {
            for (const QString& w : windowsNamed(kTitle))
                if (w != main)
                    box = w;
            return !box.isEmpty();
        },
        10000);
    return box;
}

// The texts of the boxes on screen, as a screen reader reads them, once they hold awaited.
QString boxText(const QString& awaited = {})
{
    QString text;
    testsupport::waitUntil(
        [&] {
            const testsupport::ProcessResult r = testsupport::runProcess(
                QStringLiteral("/usr/bin/python3"), {QStringLiteral(MURELD_SOURCE_DIR "/tests/editor/atspi_alerts.py")},
                20000);
            QStringList texts;
            for (const QJsonValue label : QJsonDocument::fromJson(r.out).array())
                texts << label.toString();
            text = texts.join(u'\n');
            return !text.isEmpty() && text.contains(awaited);
        },
        20000);
    return text;
}

class EditorFeedback : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xdotool"), QStringLiteral("xdotool")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("xclip"), QStringLiteral("xclip")));
        ASSERT_TRUE(testsupport::requireTool(QStringLiteral("/usr/bin/python3"), QStringLiteral("python3-pyatspi")));
        ASSERT_TRUE(editortest::startWindowManager()) << "openbox did not start";
    }

    // tarnix on file with environment; its main window's id once it shows.
    QString start(const QStringList& args, const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        FProgram = std::make_unique<editortest::Program>(QStringLiteral(TARNIX_PROGRAM), args, environment);
        if (!testsupport::waitUntil([] { return windowsNamed(kTitle).size() == 1; }, 20000))
            return {};
        return windowsNamed(kTitle).value(0);
    }

    QString tone()
    {
        const QString file = testsupport::makeTempDir(QStringLiteral("tone")) + QStringLiteral("/tone.wav");
        EXPECT_TRUE(testsupport::makeSound(file, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                                  QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")}));
        return file;
    }

    std::unique_ptr<editortest::Program> FProgram;
};

// Help, WebSite and Mail Support when the desktop's opener fails (no browser, no mail program)
// and when there is none at all: a box names what failed and why.
struct OpenerCase {
    const char* name;
    bool present;   // else: no xdg-open on PATH
    QString reason; // what the box must say
};

void PrintTo(const OpenerCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenerFailures : public EditorFeedback, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(OpenerFailures, HelpWebSiteAndMailSupportSayWhatFailedAndWhy)
{
    const QString bin = testsupport::makeTempDir(QStringLiteral("bin"));
    if (GetParam().present) {
        QFile f(bin + QStringLiteral("/xdg-open"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho \"$1\" >> \"$0.calls\"\n"
                "echo 'xdg-open: no method available for opening '\"'$1'\" >&2\nexit 3\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), bin);
    const QString main = start({}, environment);
    ASSERT_FALSE(main.isEmpty()) << "no editor window";
    const struct {
        const char* entry;
        int index;          // in the Help menu
        const char* names;  // what the box names
    } entries[] = {
        {"Help", 0, "help"},
        {"WebSite", 1, "https://mureld.example.org/tarnix/"},
        {"Mail Support", 2, "support@mureld.example.org"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.entry);
        keys(main, menuKeys(0, e.index));
        const QString box = messageBox(main);
        ASSERT_FALSE(box.isEmpty()) << "nothing was said";
        // A message box's title bar has only the close button.
        const QByteArray actions = editortest::allowedActions(box);
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MINIMIZE")) << actions.constData();
        EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE")) << actions.constData();
        const QString text = boxText();
        EXPECT_TRUE(text.contains(QString::fromLatin1(e.names), Qt::CaseInsensitive)) << text.toStdString();
        // Without any opener, help says so in the help binding's own words.
        if (GetParam().present || e.index != 0) {
            EXPECT_TRUE(text.contains(GetParam().reason)) << text.toStdString();
        }
        keys(box, {QStringLiteral("Return")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(kTitle).size() == 1; }, 10000));
    }
    if (GetParam().present) {
        QFile calls(bin + QStringLiteral("/xdg-open.calls"));
        ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
        const QStringList asked = QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(asked.size(), 3);
        EXPECT_TRUE(asked[0].endsWith(QLatin1String("index.html"))) << asked[0].toStdString();
        EXPECT_EQ(asked[1], QStringLiteral("https://mureld.example.org/tarnix/"));
        EXPECT_EQ(asked[2], QStringLiteral("mailto:support@mureld.example.org"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Openers, OpenerFailures,
    ::testing::Values(OpenerCase{"failing", true, QStringLiteral("no method available")},
                      OpenerCase{"missing", false, QStringLiteral("xdg-open")}),
    [](const auto& info) { return std::string(info.param.name); });

// An effect dialog's number box has the focus when it opens: typed digits and Up/Down change it,
// a number short of the range becomes its end once the box is left, a digit past it is refused.
TEST_F(EditorFeedback, AFocusedNumberBoxTakesTypedNumbersAndUpDown)
{
    const QString main = start({tone()});
    ASSERT_FALSE(main.isEmpty()) << "no editor window";
    const struct {
        const char* title;
        int menu, entry;  // menus left of Help, entry
        QStringList typed;
        const char* shows;
    } rows[] = {
        {"Amplify + Action", 4, 0, {QStringLiteral("ctrl+a"), QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("5")}, "175"},
        {"Amplify + Action", 4, 0, {QStringLiteral("Up"), QStringLiteral("Up")}, "142"},
        {"Amplify + Action", 4, 0, {QStringLiteral("ctrl+a"), QStringLiteral("5"), QStringLiteral("Tab")}, "100"},
        {"Amplify - Action", 4, 1, {QStringLiteral("Down")}, "59"},
        {"Amplify - Action", 4, 1, {QStringLiteral("ctrl+a"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("0")}, "35"},
        {"Add Noise Action", 2, 0, {QStringLiteral("ctrl+a"), QStringLiteral("minus"), QStringLiteral("4"), QStringLiteral("2")}, "-42"},
        {"Mix Action", 5, 6, {QStringLiteral("Page_Up")}, "60"},
    };
    for (const auto& row : rows) {
        const QString title = QString::fromLatin1(row.title);
        SCOPED_TRACE(row.title + (u' ' + row.typed.join(u' ')).toStdString());
        keys(main, menuKeys(row.menu, row.entry));
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).size() == 1; }, 10000)) << "no dialog";
        const QString dialog = windowsNamed(title).value(0);
        keys(dialog, row.typed);
        // Back to the box (Tab left it in one row), then its number as the box shows it.
        if (row.typed.last() == QLatin1String("Tab"))
            keys(dialog, {QStringLiteral("shift+Tab")});
        EXPECT_EQ(copied(dialog, {QStringLiteral("ctrl+a")}), QString::fromLatin1(row.shows));
        keys(dialog, {QStringLiteral("Escape")});
        ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(title).isEmpty(); }, 10000));
    }
}

// Update on a read-only MP3: the box says the file cannot be written and why, the dialog stays with
// what was typed, and once the file may be written the same Update writes it.
TEST_F(EditorFeedback, ATagUpdateOnAReadOnlyFileSaysWhyAndKeepsTheEdits)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("read only"));
    const QString mp3 = dir + QStringLiteral("/song.mp3");
    ASSERT_TRUE(testsupport::runProcess(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("--tt"),
                                                                 QStringLiteral("Old"), QStringLiteral("--add-id3v2"),
                                                                 tone(), mp3})
                    .ok());
    const auto titleOf = [&] {
        return tagtest::mutagenDump(mp3)[QStringLiteral("id3")][QStringLiteral("frames")][QStringLiteral("TIT2")][0][0]
            .toString();
    };
    ASSERT_EQ(titleOf(), QStringLiteral("Old"));
    const QByteArray before = [&] {
        QFile f(mp3);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QFile::setPermissions(mp3, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    const QString main = start({mp3});
    ASSERT_FALSE(main.isEmpty()) << "no editor window";
    // File Information from the waveform's popup menu.
    const QPoint centre = editortest::windowCentre(main);
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("3")});
    xdotool({QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("key"), QStringLiteral("Up"),
             QStringLiteral("Return")});
    const QString dialogTitle = QStringLiteral("MPEG file info box + ID3 tag editor");
    ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(dialogTitle).size() == 1; }, 10000));
    const QString dialog = windowsNamed(dialogTitle).value(0);
    keys(dialog, {QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("Typed Title")});
    keys(dialog, {QStringLiteral("Return")});

    const QString box = messageBox(main);
    ASSERT_FALSE(box.isEmpty()) << "Update said nothing";
    const QString text = boxText(mp3 + QStringLiteral(" cannot be written"));
    EXPECT_TRUE(text.contains(mp3 + QStringLiteral(" cannot be written: the file is read-only."))) << text.toStdString();
    keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return windowsNamed(kTitle).size() == 1; }, 10000));
    EXPECT_EQ(windowsNamed(dialogTitle).size(), 1) << "the dialog closed and lost the edits";
    QFile after(mp3);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "a read-only file was written";
    after.close();

    ASSERT_TRUE(QFile::setPermissions(mp3, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    keys(dialog, {QStringLiteral("Return")});
    EXPECT_TRUE(testsupport::waitUntil([&] { return windowsNamed(dialogTitle).isEmpty(); }, 10000));
    EXPECT_TRUE(testsupport::waitUntil([&] { return titleOf() == QLatin1String("Typed Title"); }, 10000))
        << "mutagen reads " << titleOf().toStdString();
}

} // namespace

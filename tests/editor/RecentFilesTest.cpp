// The recent-file list: the File menu, openlist.ini and opening from an entry.
#include "tests/editor/EditorFixture.h"

#include "tests/support/Sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using editortest::EditorFixture;

namespace {

// The File menu as a user reads it, '|' for a separator.
QString fileMenu(EditorFixture& f)
{
    editor::MenuSurface& m = f.window->Menus();
    QStringList out;
    for (int i = 0; i < m.count(f.window->mnuFile_OLD); ++i) {
        editor::MenuSurface::Item item = m.itemAt(f.window->mnuFile_OLD, i);
        out << (m.isSeparator(item) ? QStringLiteral("|") : m.captionAt(f.window->mnuFile_OLD, i));
    }
    return out.join(u',');
}

const QString kHead = QStringLiteral("New,Open...,|,Convert Sample Type ...,|,Save as...,Save Selected as,Save Wave Image,|");

QByteArray iniBytes()
{
    QFile file(editortest::settingsFolder() + QStringLiteral("openlist.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

void writeIni(const QByteArray& bytes)
{
    QDir().mkpath(editortest::settingsFolder());
    QFile file(editortest::settingsFolder() + QStringLiteral("openlist.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void openThrough(EditorFixture& f, const QString& path)
{
    f.fileAnswers = {path};
    f.click(QStringLiteral("btnopen"));
}

} // namespace

TEST(RecentFiles, ScenariosOfOpeningAndListing)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("recent"));
    auto file = [&](const QString& name) {
        QFile f(dir + u'/' + name);
        f.open(QIODevice::WriteOnly);
        return dir + u'/' + name;
    };
    const QString a = file(QStringLiteral("a.wav")), b = file(QStringLiteral("b.wav")), c = file(QStringLiteral("c.wav")),
                  d = file(QStringLiteral("d.wav")), e = file(QStringLiteral("e.wav")), upper = file(QStringLiteral("A.wav"));
    const QString missing = dir + QStringLiteral("/gone.wav");
    // A name with a line break whose first line names another file.
    file(QStringLiteral("split"));
    const QString split = file(QStringLiteral("split\n.wav"));
    QByteArray thousands;
    for (int i = 0; i < 2000; ++i)
        thousands += (a + u'\n' + b + u'\n' + c + u'\n' + d + u'\n' + e + u'\n').toUtf8();

    struct Scenario {
        const char* name;
        QByteArray iniBefore;   // written before start; empty: no file
        QStringList opens;      // through the open dialog, in order
        QStringList list;       // RecentList afterwards
        QStringList menu;       // the entries the File menu shows
        QByteArray iniAfter;
    };
    auto lines = [](const QStringList& paths) {
        QByteArray out;
        for (const QString& p : paths)
            out += p.toUtf8() + '\n';
        return out;
    };
    const std::vector<Scenario> scenarios = {
        {"nothing yet", {}, {}, {}, {}, "<none>"},
        {"two", {}, {a, b}, {b, a}, {b, a}, lines({b, a})},
        {"a fifth drops the oldest", {}, {a, b, c, d, e}, {e, d, c, b}, {e, d, c, b}, lines({e, d, c, b})},
        {"a listed file keeps the order", {}, {a, b, c, a}, {c, b, a}, {c, b, a}, lines({c, b, a})},
        {"another letter case is another file", {}, {a, upper}, {upper, a}, {upper, a}, lines({upper, a})},
        {"missing files are neither shown nor kept", lines({a, missing, b}), {}, {a, b}, {a, b}, lines({a, missing, b})},
        {"a missing file leaves the file at the next add", lines({a, missing, b}), {c}, {c, a, b}, {c, a, b},
         lines({c, a, b})},
        {"a list of thousands gives its first four", thousands, {}, {a, b, c, d}, {a, b, c, d}, thousands},
        {"a name with a line break is not written as other paths", {}, {a, split}, {a}, {a}, lines({a})},
        {"carriage returns of another system are dropped", "x\r\n" + a.toUtf8() + "\r\n", {}, {a}, {a},
         "x\r\n" + a.toUtf8() + "\r\n"},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        EditorFixture f;
        if (!s.iniBefore.isEmpty())
            writeIni(s.iniBefore);
        f.start();
        for (const QString& path : s.opens)
            openThrough(f, path);
        EXPECT_EQ(f.window->RecentList, s.list);
        const QString entries = s.menu.isEmpty() ? QString() : u',' + s.menu.join(u',') + QStringLiteral(",|");
        EXPECT_EQ(fileMenu(f), kHead + entries + QStringLiteral(",Exit"));
        EXPECT_EQ(iniBytes(), s.iniAfter);
        EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
    }
}

TEST(RecentFiles, AnEntryOpensItsOwnPathWhateverWasHovered)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("amp"));
    const QString first = dir + QStringLiteral("/rock & roll.wav");
    const QString second = dir + QStringLiteral("/second.wav");
    for (const QString& p : {first, second}) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EditorFixture f;
    f.start();
    openThrough(f, first);
    openThrough(f, second);
    editor::MenuSurface& m = f.window->Menus();
    // A '&' is shown, not taken as a mnemonic.
    EXPECT_EQ(m.captionAt(f.window->mnuFile_OLD, 10), QString(first).replace(u'&', QStringLiteral("&&")));
    m.hover(m.itemAt(f.window->mnuFile_OLD, 9));
    EXPECT_EQ(f.window->RecentIndex, 9);
    f.fake.ClearCalls();
    m.click(m.itemAt(f.window->mnuFile_OLD, 10));
    EXPECT_EQ(f.actions(), QStringList{QStringLiteral("OpenFile(\"%1\",0)").arg(first)});
    EXPECT_EQ(f.window->CurrentFileName, first);
    EXPECT_EQ(f.window->OpenDialog1.FileName, first);
    // Opening from the list does not reorder it.
    EXPECT_EQ(f.window->RecentList, (QStringList{second, first}));
}

// The command line takes the road of the other opens: a headerless file asks for its layout first.
TEST(RecentFiles, TheCommandLineFileIsListedAndOpened)
{
    struct Case {
        const char* name;
        const char* dialog;
    };
    const Case cases[] = {{"tone one.wav", nullptr}, {"speech.vox", "frmVox"}, {"take.pcm", "frmRaw"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = editortest::makeFile(QString::fromLatin1(c.name));
        EditorFixture f({path});
        f.start();
        EXPECT_EQ(f.modals, c.dialog ? QStringList{QString::fromLatin1(c.dialog)} : QStringList{});
        EXPECT_EQ(f.actions(), QStringList{QStringLiteral("OpenFile(\"%1\",0)").arg(path)});
        EXPECT_EQ(f.window->RecentList.value(0), path);
        EXPECT_EQ(f.window->CurrentFileName, path);
        EXPECT_TRUE(f.window->FileOpened);
        EXPECT_EQ(f.window->PanelText(0), QString::fromLatin1(c.name));
    }
}

TEST(RecentFiles, AnUncreatableSettingsFolderIsSaidOnceAndTheListLivesInMemory)
{
    // A plain file where the folder should be: nothing can create it (root included).
    const QString folder = editortest::settingsFolder();
    const QString a = editortest::makeFile(QStringLiteral("a.wav"));
    const QString b = editortest::makeFile(QStringLiteral("b.wav"));
    {
        EditorFixture f;
        QDir().mkpath(QFileInfo(folder.chopped(1)).path());
        QFile blocker(folder.chopped(1));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        f.start();
        EXPECT_EQ(f.messages, QStringList{QStringLiteral("Cannot create ") + folder});
        EXPECT_FALSE(f.window->SettingsFolderUsable());
        f.messages.clear();
        openThrough(f, a);
        openThrough(f, b);
        EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();
        EXPECT_EQ(f.window->RecentList, (QStringList{b, a}));
        EXPECT_EQ(f.actions().filter(QStringLiteral("OpenFile")).size(), 2);
        EXPECT_EQ(fileMenu(f), kHead + u',' + b + u',' + a + QStringLiteral(",|,Exit"));
    }
    QFile::remove(folder.chopped(1));
}

// The document as the main window shows and keeps it, over the real editor: the length panel and
// the scroll bar after every change, "Save changes?" before an edited document goes, and the
// recent list after a failed open.
#include "tests/editor/RealDialogFixture.h"

#include "editor/RadioGroup.h"
#include "editor/frmmain.h"
#include "audioeditor/IAudioEditor2.h"
#include "tests/support/Wait.h"

#include <QFile>
#include <QScrollBar>

using namespace editortest;
using testsupport::waitUntil;

namespace {

QString recentListOnDisk(editor::Tfrmmain& w)
{
    QFile file(w.RecentFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList recentEntries(editor::Tfrmmain& w)
{
    QStringList out;
    editor::MenuSurface& m = w.Menus();
    for (int i = 0; i < m.count(w.mnuFile_OLD); ++i) {
        const QVariant data = m.data(m.itemAt(w.mnuFile_OLD, i));
        if (!data.toString().isEmpty())
            out << data.toString();
    }
    return out;
}

qint64 framesOnDisk(const QString& path)
{
    return firstStream(path).value(QStringLiteral("duration_ts")).toVariant().toLongLong();
}

class RealDocument : public RealDialogs {
protected:
    QString file(const QString& name, const QStringList& effects, int rate = 44100, int channels = 2)
    {
        const QString path = folder + name;
        EXPECT_TRUE(testsupport::makeSound(path, effects, rate, channels));
        return path;
    }
    QString fourSeconds(const QString& name)
    {
        return file(name, {QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("sine"), QStringLiteral("440"),
                           QStringLiteral("vol"), QStringLiteral("0.5")});
    }
    QScrollBar* scrollBar() { return w->EditorView()->findChild<QScrollBar*>(); }
    void click(const char* item) { w->Menus().click(w->Menus().find(QString::fromLatin1(item))); }
    // Selects [from, to) and cuts it from the main bar.
    void cut(qint64 from, qint64 to)
    {
        app->Engine().Position().SetSelectionStart(from);
        app->Engine().Position().SetSelectionEnd(to);
        click("btncut");
    }
};

} // namespace

// The length panel and the scroll bar's range and thumb follow every change of the length.
TEST_F(RealDocument, TheLengthPanelAndTheScrollBarFollowEveryChangeOfLength)
{
    auto expectFollowing = [&](const char* after) {
        SCOPED_TRACE(after);
        audioeditor::IAudioEditor2Position& p = app->Engine().Position();
        const qint64 length = p.Length();
        EXPECT_EQ(w->PanelText(2), QString::number(length));
        const qint64 span = p.ViewEnd() - p.ViewStart();
        ASSERT_NE(scrollBar(), nullptr);
        EXPECT_EQ(scrollBar()->pageStep(), span);
        EXPECT_EQ(scrollBar()->maximum(), std::max<qint64>(length - span, 0));
        EXPECT_EQ(scrollBar()->value(), p.ViewStart());
    };
    start(fourSeconds(QStringLiteral("four.wav")));
    EXPECT_EQ(w->PanelText(2), QStringLiteral("176400"));
    cut(44100, 88200);
    EXPECT_EQ(app->Engine().Position().Length(), 132300);
    expectFollowing("Cut");
    click("btnundo");
    EXPECT_EQ(app->Engine().Position().Length(), 176400);
    expectFollowing("Undo");
    click("btnzoomin");
    click("btnzoomin");
    cut(0, 88200);
    expectFollowing("Cut while zoomed in");
    app.reset();

    // A second of tone and one of silence, twice: DeleteSilence takes the silence out.
    start(file(QStringLiteral("gaps.wav"), {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sine"),
                                           QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5"),
                                           QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("1"),
                                           QStringLiteral("repeat"), QStringLiteral("1")}));
    EXPECT_EQ(w->PanelText(2), QStringLiteral("176400"));
    click("mnuDeleteSilence_OLD");
    EXPECT_LT(app->Engine().Position().Length(), 176400);
    expectFollowing("DeleteSilence");
    app.reset();

    // 8 kHz made 44.1 kHz through Convert Sample Type: five and a half times as many frames.
    start(file(QStringLiteral("eight.wav"), {QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                                            QStringLiteral("440")},
               8000, 1));
    onModal = [&](QDialog& d) {
        d.findChild<editor::TRadioGroup*>(QStringLiteral("rgFrequency"))->SetItemIndex(8);  // 44100
        d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        return d.result();
    };
    click("mnuConvertSampleType_OLD");
    onModal = nullptr;
    EXPECT_EQ(app->Engine().Position().Length(), 88200);
    expectFollowing("Convert Sample Type");
    click("btnundo");
    EXPECT_EQ(app->Engine().Position().Length(), 16000);
    expectFollowing("Undo of the conversion");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// A file that cannot be opened is not listed, from the command line, the Open dialog or a drop.
TEST_F(RealDocument, AFileThatFailsToOpenIsNotAddedToTheRecentFiles)
{
    const QString good = fourSeconds(QStringLiteral("good.wav"));
    const QString broken = folder + QStringLiteral("broken.wav");
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("RIFF\x10\x00\x00\x00WAVEjunkjunkjunk", 24));
    }
    start(broken);
    EXPECT_EQ(messages.size(), 1) << "the open failed with its error box";
    EXPECT_FALSE(recentListOnDisk(*w).contains(broken));
    EXPECT_FALSE(recentEntries(*w).contains(broken));
    EXPECT_TRUE(w->PanelText(0).isEmpty());

    answers = QStringList{good};
    click("btnopen");
    ASSERT_EQ(w->PanelText(2), QStringLiteral("176400"));
    EXPECT_EQ(recentEntries(*w), QStringList{good});

    struct Case {
        const char* how;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Open", [&] {
             answers = QStringList{broken};
             click("btnopen");
         }},
        {"drop", [&] { gui::guarded([&] { w->OpenDroppedFile(broken); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        messages.clear();
        c.open();
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(recentListOnDisk(*w), good + u'\n');
        EXPECT_EQ(recentEntries(*w), QStringList{good});
        // The document and its name stay the good file's.
        EXPECT_EQ(w->PanelText(0), QStringLiteral("good.wav"));
        EXPECT_EQ(w->CurrentFileName, good);
        EXPECT_EQ(app->Engine().Position().Length(), 176400);
    }
}

// Before an edited document is closed or replaced: Yes saves it through the save road, No lets it
// go, Cancel keeps it. An unchanged document goes without a question.
TEST_F(RealDocument, SaveChangesIsAskedBeforeAnEditedDocumentIsClosedOrReplaced)
{
    const QString original = fourSeconds(QStringLiteral("take.wav"));
    const QString other = fourSeconds(QStringLiteral("other.wav"));
    struct Way {
        const char* name;
        bool closes;
        std::function<void()> go;
    };
    const Way ways[] = {
        {"Exit", true, [this] { click("mnuExit_OLD"); }},
        {"window close (Alt+F4)", true, [this] { w->close(); }},
        {"Open", false, [this, &other] {
             answers.prepend(other);
             click("btnopen");
         }},
        {"recent file", false, [this, &other] {
             w->AddRecentFile(other);
             w->Menus().click(w->Menus().find(QStringLiteral("recent1")));
         }},
        {"drop", false, [this, &other] { w->OpenDroppedFile(other); }},
        {"New", false, [this] {
             onModal = [](QDialog& d) {
                 d.findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                 return d.result();
             };
             click("btnnew");
             onModal = nullptr;
         }},
    };
    for (const Way& way : ways)
        for (const int answer : {gui::mrCancel, gui::mrNo, gui::mrYes}) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(answer == gui::mrYes ? "Yes" : answer == gui::mrNo ? "No" : "Cancel");
            QFile::remove(folder + QStringLiteral("kept.wav"));
            start(original);
            cut(0, 44100);
            ASSERT_EQ(app->Engine().Position().Length(), 132300);
            QStringList asked;
            gui::MessageBoxAnswerer reply{[&](const gui::MessageBoxRequest& r) {
                asked << r.text;
                return r.text == QLatin1String("Save changes?") ? answer : gui::mrOk;
            }};
            // The save dialog of Yes offers the document's own name; the test saves elsewhere.
            answers = QStringList{folder + QStringLiteral("kept.wav")};
            way.go();
            EXPECT_EQ(asked, QStringList{QStringLiteral("Save changes?")});
            if (answer == gui::mrCancel) {
                EXPECT_TRUE(w->isVisible());
                EXPECT_EQ(app->Engine().Position().Length(), 132300) << "the edited document stays";
                EXPECT_TRUE(app->Engine().Modified());
            } else {
                EXPECT_EQ(w->isVisible(), !way.closes);
                if (!way.closes) {
                    EXPECT_NE(app->Engine().Position().Length(), 132300) << "replaced";
                }
            }
            EXPECT_EQ(QFile::exists(folder + QStringLiteral("kept.wav")), answer == gui::mrYes);
            if (answer == gui::mrYes) {
                EXPECT_EQ(framesOnDisk(folder + QStringLiteral("kept.wav")), 132300);
            }
            EXPECT_EQ(framesOnDisk(original), 176400) << "the opened file is untouched";
            app.reset();
        }

    // Unchanged, and again after an edit that was undone or saved: no question.
    start(original);
    QStringList asked;
    gui::MessageBoxAnswerer reply{[&](const gui::MessageBoxRequest& r) {
        asked << r.text;
        return gui::mrCancel;
    }};
    answers = QStringList{other};
    click("btnopen");
    cut(0, 44100);
    click("btnundo");
    answers = QStringList{original};
    click("btnopen");
    cut(0, 44100);
    save(QStringLiteral("WAV"), QStringLiteral("saved.wav"));
    click("mnuExit_OLD");
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'\n').toStdString();
    EXPECT_FALSE(w->isVisible());
}

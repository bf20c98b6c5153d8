// Files dropped on the waveform: Qt's drop events as the desktop sends them, through the
// window's file drop target.
#include "tests/editor/EditorFixture.h"

#include "editor/RadioGroup.h"
#include "editor/frmraw.h"
#include "editor/frmvox.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

using editortest::EditorFixture;

namespace {

// Sends enter and drop with these files; true when the window took the drop.
bool drop(EditorFixture& f, const QStringList& files, Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction,
          Qt::DropAction proposed = Qt::CopyAction)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& file : files)
        urls << (file.contains(QLatin1String("://")) ? QUrl(file) : QUrl::fromLocalFile(file));
    mime.setUrls(urls);
    QWidget* view = f.window->EditorView();
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), actions, &mime, Qt::LeftButton, Qt::NoModifier);
    enter.setDropAction(proposed);
    QCoreApplication::sendEvent(view, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
    dropped.setDropAction(proposed);
    QCoreApplication::sendEvent(view, &dropped);
    return dropped.isAccepted();
}

} // namespace

TEST(Drop, WhatADropOpensAndWhichDialogItAsksFirst)
{
    const QString dir = testsupport::makeTempDir(QStringLiteral("drop"));
    auto file = [&](const QString& name) {
        QFile f(dir + u'/' + name);
        f.open(QIODevice::WriteOnly);
        return dir + u'/' + name;
    };
    struct Case {
        const char* name;
        QStringList files;
        bool accepted;      // the drop itself is taken
        QString opened;     // empty: nothing opens
        QStringList modals;
    };
    const QString one = file(QStringLiteral("one.wav")), two = file(QStringLiteral("two.mp3")),
                  three = file(QStringLiteral("three.ogg"));
    const std::vector<Case> cases = {
        {"three files open the first", {one, two, three}, true, one, {}},
        {"a text file is ignored", {file(QStringLiteral("notes.txt"))}, true, {}, {}},
        {"pcm asks for its layout", {file(QStringLiteral("take.pcm"))}, true, dir + QStringLiteral("/take.pcm"),
         {QStringLiteral("frmRaw")}},
        {"raw asks for its layout", {file(QStringLiteral("take.RAW"))}, true, dir + QStringLiteral("/take.RAW"),
         {QStringLiteral("frmRaw")}},
        {"vox asks for its rate", {file(QStringLiteral("take.vox"))}, true, dir + QStringLiteral("/take.vox"),
         {QStringLiteral("frmVox")}},
        {"the editor's own G.721 file", {file(QStringLiteral("speech.721"))}, true, dir + QStringLiteral("/speech.721"), {}},
        {"a G.726 file", {file(QStringLiteral("speech.g726"))}, true, dir + QStringLiteral("/speech.g726"), {}},
        // Taken as an item without a path, which no extension matches.
        {"a web address is not a file", {QStringLiteral("https://example.org/a.wav")}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFixture f;
        f.start();
        f.fake.ClearCalls();
        EXPECT_EQ(drop(f, c.files), c.accepted);
        // The open waits until the drop is answered.
        EXPECT_TRUE(f.actions().isEmpty());
        if (c.opened.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(f.actions().isEmpty());
            EXPECT_TRUE(f.window->RecentList.isEmpty());
            continue;
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return !f.actions().isEmpty(); }, 3000));
        EXPECT_EQ(f.actions(), QStringList{QStringLiteral("OpenFile(\"%1\",0)").arg(c.opened)});
        EXPECT_EQ(f.modals, c.modals);
        EXPECT_EQ(f.window->CurrentFileName, c.opened);
        EXPECT_EQ(f.window->OpenDialog1.FileName, c.opened);
        EXPECT_EQ(f.window->RecentList, QStringList{c.opened});
    }
}

TEST(Drop, AMoveIsRefusedAndAFailedOpenIsNotListed)
{
    const QString path = editortest::makeFile(QStringLiteral("broken.wav"));
    EditorFixture f;
    f.start();
    EXPECT_FALSE(drop(f, {path}, Qt::MoveAction, Qt::MoveAction));
    EXPECT_TRUE(drop(f, {path}, Qt::LinkAction, Qt::LinkAction));
    f.fake.FailNext(QStringLiteral("OpenFile"), QStringLiteral("Not a sound file"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.messages.isEmpty(); }, 3000));
    EXPECT_EQ(f.messages, QStringList{QStringLiteral("Not a sound file")});
    EXPECT_TRUE(f.window->RecentList.isEmpty());
    EXPECT_TRUE(f.window->CurrentFileName.isEmpty());
    // The window is usable again.
    EXPECT_TRUE(f.window->EditorView()->isEnabled());
}

TEST(Drop, TheRawDialogsOkPassesTheChosenLayout)
{
    struct Case {
        int rate, channels, compression;
        QString call;
    };
    const Case cases[] = {
        {44100, 1, 0, QStringLiteral("FileFormat.SetRaw(1,44100,2,16)")},
        {8, 0, 1, QStringLiteral("FileFormat.SetRaw(2,48000,1,8)")},
        {1, 0, 2, QStringLiteral("FileFormat.SetRaw(3,8000,1,8)")},
    };
    for (const Case& c : cases) {
        EditorFixture f;
        f.start();
        f.onModal = [&](QDialog& dialog) {
            if (c.rate != 44100)
                f.raw->rgFrequency->SetItemIndex(c.rate == 8 ? 9 : c.rate);
            f.raw->rgChannels->SetItemIndex(c.channels);
            f.raw->rgCompression->SetItemIndex(c.compression);
            f.raw->OKClick();
            return dialog.result();
        };
        f.fake.ClearCalls();
        ASSERT_TRUE(drop(f, {editortest::makeFile(QStringLiteral("x.raw"))}));
        ASSERT_TRUE(testsupport::waitUntil([&] { return f.actions().size() >= 2; }, 3000));
        EXPECT_EQ(f.actions().first(), c.call);
    }
}

TEST(Drop, TheVoxDialogsOkPassesTheRateAndCancelPassesNothing)
{
    EditorFixture f;
    f.start();
    f.onModal = [&](QDialog&) {
        f.vox->rgFrequency->SetItemIndex(1);
        f.vox->OKClick();
        return int(QDialog::Accepted);
    };
    const QString path = editortest::makeFile(QStringLiteral("x.vox"));
    f.fake.ClearCalls();
    ASSERT_TRUE(drop(f, {path}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return f.actions().size() >= 2; }, 3000));
    EXPECT_EQ(f.actions(), (QStringList{QStringLiteral("FileFormat.SetVox(8000)"),
                                        QStringLiteral("OpenFile(\"%1\",0)").arg(path)}));
    // Cancelled: the file opens all the same, with no format call.
    f.onModal = nullptr;
    f.fake.ClearCalls();
    ASSERT_TRUE(drop(f, {path}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.actions().isEmpty(); }, 3000));
    EXPECT_EQ(f.actions(), QStringList{QStringLiteral("OpenFile(\"%1\",0)").arg(path)});
}

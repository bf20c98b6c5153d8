// The save request: whatever window it is posted to, one save with the dialog's name.
#include "tests/editor/EditorFixture.h"

#include "platform/gui/core/Messages.h"
#include "tests/support/Wait.h"

#include <QCoreApplication>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

using editortest::EditorFixture;

TEST(SaveRoad, ARequestPostedAnywhereSavesOnceWithTheSubmenusFlag)
{
    gui::reserveMessages();
    EditorFixture f;
    f.start();
    QDialog dialog(f.window.get());
    QObject plain;
    struct Case {
        const char* target;
        QObject* receiver;
        const char* submenu;
        const char* flag;
    };
    const Case cases[] = {
        {"main window", f.window.get(), "TBSubmenuItem2", "false"},
        {"a dialog", &dialog, "TBSubmenuItem3", "true"},
        {"a plain object", &plain, "TBSubmenuItem2", "false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        f.window->Menus().enter(f.item(QString::fromLatin1(c.submenu)));
        f.window->SaveDialog1.FileName = QStringLiteral("/out/take.wav");
        f.fake.ClearCalls();
        gui::PostMessage(c.receiver, editor::Tfrmmain::WM_SAVE_REQUEST);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !f.actions().isEmpty(); }, 3000));
        QCoreApplication::processEvents();
        EXPECT_EQ(f.actions(), QStringList{QStringLiteral("SaveFile(\"/out/take.wav\",%1,0)").arg(QLatin1String(c.flag))});
    }
    // Another private message saves nothing; the save request is not consumed.
    f.fake.ClearCalls();
    gui::PostMessage(f.window.get(), 1126);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.actions().isEmpty());

    struct Receiver : QObject {
        int seen = 0;
        bool event(QEvent* e) override
        {
            if (e->type() == QEvent::Type(editor::Tfrmmain::WM_SAVE_REQUEST))
                ++seen;
            return QObject::event(e);
        }
    } receiver;
    gui::PostMessage(&receiver, editor::Tfrmmain::WM_SAVE_REQUEST);
    ASSERT_TRUE(testsupport::waitUntil([&] { return receiver.seen == 1; }, 3000));
    EXPECT_EQ(f.actions().size(), 1);
}

TEST(SaveRoad, AFailedSaveShowsTheEnginesErrorAndLeavesTheWindowEnabled)
{
    gui::reserveMessages();
    EditorFixture f;
    f.start();
    f.window->SaveDialog1.FileName = QStringLiteral("/nowhere/x.wav");
    f.fake.FailNext(QStringLiteral("SaveFile"), QStringLiteral("Cannot write /nowhere/x.wav"));
    gui::PostMessage(f.window.get(), editor::Tfrmmain::WM_SAVE_REQUEST);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !f.messages.isEmpty(); }, 3000));
    EXPECT_EQ(f.messages, QStringList{QStringLiteral("Cannot write /nowhere/x.wav")});
    EXPECT_TRUE(f.window->EditorView()->isEnabled());
}

// The file dialog's type list shows each filter's own text, once, as the filter names it.
TEST(FileDialogTypes, ShowEachFiltersTextAsItStands)
{
    EditorFixture f;
    f.window->RunFileDialog = nullptr;
    struct Case {
        const char* filter;
        QStringList shown;
    };
    const Case cases[] = {
        {"OggVorbis files (*.OGG)|*.OGG", {QStringLiteral("OggVorbis files (*.OGG)")}},
        {"BMP files (*.BMP)|*.BMP", {QStringLiteral("BMP files (*.BMP)")}},
        {"All Support File|*.wav;*.mp3|RAW Files (*.raw; *.pcm*.gsm)|*.raw;*.pcm;*.gsm",
         {QStringLiteral("All Support File"), QStringLiteral("RAW Files (*.raw; *.pcm*.gsm)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        editor::FileDialogState state;
        state.Filter = QString::fromLatin1(c.filter);
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            for (int i = 0; i < types->count(); ++i)
                shown << types->itemText(i);
            dialog->reject();
        });
        EXPECT_FALSE(f.window->FileDialog(state, true));
        EXPECT_EQ(shown, c.shown);
    }
}

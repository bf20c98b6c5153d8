#pragma once
// The editor's main window and its start-up dialogs over the call-logging engine, with the
// modal dialogs, file dialogs and message boxes answered by the test.
#include "editor/frmmain.h"
#include "tests/support/FakeAudioEditor.h"
#include "platform/gui/MessageBox.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace toolbar {
class TTBCustomToolbar;
}

namespace editor {
class Tfrmabout;
class TfrmRaw;
class TfrmVox;
} // namespace editor

namespace editortest {

struct EditorFixture {
    explicit EditorFixture(const QStringList& args = {});
    ~EditorFixture();

    // Runs FormCreate and FormShow as the program does; an error they raise goes to the box.
    void start();
    // The menu, bar or popup item of that name (fails the test when missing).
    editor::MenuSurface::Item item(const QString& name) const;
    void click(const QString& name);
    // Calls the engine took that change something.
    QStringList actions() const { return fake.Actions(); }

    editor::ThemeLayer themeLayer;
    audioeditor::FakeAudioEditor fake;
    std::unique_ptr<editor::Tfrmmain> window;
    std::unique_ptr<editor::TfrmVox> vox;
    std::unique_ptr<editor::TfrmRaw> raw;
    std::unique_ptr<editor::Tfrmabout> about;

    // What the test saw: modal dialogs by objectName, dialog commands, message texts.
    QStringList modals;
    std::vector<editor::TDialogCommand> dialogCommands;
    QStringList messages;
    // The next file dialogs' answers, in order; an empty entry cancels. No entry cancels too.
    QStringList fileAnswers;
    QStringList fileDialogTitles;
    // What a modal dialog does before it closes (default: nothing, closes with Cancel).
    std::function<int(QDialog&)> onModal;

private:
    gui::MessageBoxAnswerer FAnswerer;
};

// The toolbars of a window (the menu bar among them), in creation order.
std::vector<toolbar::TTBCustomToolbar*> toolbarsOf(QWidget& window);

// Where the window keeps openlist.ini (with its trailing '/').
QString settingsFolder();

// A file with some bytes in a fresh folder, for opening and listing.
QString makeFile(const QString& name, const QByteArray& bytes = QByteArray("x"));

} // namespace editortest

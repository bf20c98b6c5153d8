#include "tests/editor/EditorFixture.h"

#include "dragdrop/core/Initialize.h"
#include "editor/frmabout.h"
#include "editor/frmraw.h"
#include "editor/frmvox.h"
#include "editor/Paths.h"
#include "platform/gui/ExceptionGuard.h"
#include "tests/support/Sandbox.h"
#include "toolbar/Toolbar.h"

#include <QDialog>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace editortest {

EditorFixture::EditorFixture(const QStringList& args)
    : FAnswerer([this](const gui::MessageBoxRequest& request) {
          messages << request.text;
          return gui::mrOk;
      })
{
    // As the program's main does: the drop target reads through the format registry.
    dragdrop::initialize();
    gui::installErrorBox();
    // Each window starts from an empty settings folder.
    QFile::remove(settingsFolder().chopped(1));
    QDir(settingsFolder()).removeRecursively();
    window = std::make_unique<editor::Tfrmmain>(fake, nullptr, args);
    editor::frmmain = window.get();
    vox = std::make_unique<editor::TfrmVox>(fake, window.get());
    editor::frmVox = vox.get();
    raw = std::make_unique<editor::TfrmRaw>(fake, window.get());
    editor::frmRaw = raw.get();
    about = std::make_unique<editor::Tfrmabout>(window.get());
    editor::frmabout = about.get();
    window->ShowModal = [this](QDialog& dialog) {
        modals << dialog.objectName();
        return onModal ? onModal(dialog) : int(QDialog::Rejected);
    };
    window->OnDialogCommand = [this](editor::TDialogCommand command) { dialogCommands.push_back(command); };
    window->RunFileDialog = [this](editor::FileDialogState& state, bool) {
        fileDialogTitles << state.Title;
        if (fileAnswers.isEmpty())
            return false;
        const QString answer = fileAnswers.takeFirst();
        if (answer.isEmpty())
            return false;
        state.FileName = answer;
        return true;
    };
}

EditorFixture::~EditorFixture()
{
    editor::frmabout = nullptr;
    editor::frmRaw = nullptr;
    editor::frmVox = nullptr;
    editor::frmmain = nullptr;
    about.reset();
    raw.reset();
    vox.reset();
    window.reset();
    dragdrop::shutdown();
}

void EditorFixture::start()
{
    gui::guarded([&] { window->FormCreate(); });
    gui::guarded([&] { window->FormShow(); });
}

std::vector<toolbar::TTBCustomToolbar*> toolbarsOf(QWidget& window)
{
    // No qobject_cast: the toolbar adds no meta-object of its own.
    std::vector<toolbar::TTBCustomToolbar*> bars;
    for (QWidget* w : window.findChildren<QWidget*>())
        if (auto* bar = dynamic_cast<toolbar::TTBCustomToolbar*>(w))
            bars.push_back(bar);
    return bars;
}

editor::MenuSurface::Item EditorFixture::item(const QString& name) const
{
    editor::MenuSurface::Item found = window->Menus().find(name);
    EXPECT_NE(found, nullptr) << "no item " << name.toStdString();
    return found;
}

void EditorFixture::click(const QString& name)
{
    if (editor::MenuSurface::Item i = item(name))
        window->Menus().click(i);
}

QString settingsFolder()
{
    return editor::SetTrailingBackslash(editor::GetMyDocumentsPath(), true) + QStringLiteral("tarnix/");
}

QString makeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = testsupport::makeTempDir(QStringLiteral("f")) + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

} // namespace editortest

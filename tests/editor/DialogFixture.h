#pragma once
// The main window with its command dialogs over the call-logging engine.
#include "editor/Dialogs.h"
#include "tests/editor/EditorFixture.h"

#include <QDialog>

namespace editortest {

struct DialogFixture : EditorFixture {
    DialogFixture()
    {
        dialogs = std::make_unique<editor::TDialogs>(fake, *window);
        window->OnDialogCommand = [this](editor::TDialogCommand command) {
            dialogCommands.push_back(command);
            dialogs->Run(command);
        };
    }
    ~DialogFixture() { dialogs.reset(); }

    // Clicks the item; the dialog it shows runs `use`, whose answer is its modal result.
    void use(const QString& item, std::function<int(QDialog&)> act)
    {
        onModal = std::move(act);
        click(item);
        onModal = nullptr;
    }

    std::unique_ptr<editor::TDialogs> dialogs;
};

} // namespace editortest

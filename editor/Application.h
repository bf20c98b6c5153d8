#pragma once
// The editor's program block: creates the engine and the forms in their order, runs the
// start-up steps and destroys the forms in reverse before the application goes.
#include "editor/MenuSurface.h"

#include <QStringList>

#include <memory>

class QWidget;

namespace audioeditor {
class IAudioEditor2;
}

namespace gui {
class SignalBridge;
}

namespace editor {

class TDialogs;
class Tfrmabout;
class Tfrmmain;
class TfrmRaw;
class TfrmVox;

class Application final {
public:
    explicit Application(const QStringList& args);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates and shows the forms. Errors of the start-up steps are shown and the window stays.
    // False when SIGTERM or SIGINT came meanwhile: the program ends without its loop.
    bool Start();
    Tfrmmain* MainWindow() const { return FMain.get(); }
    audioeditor::IAudioEditor2& Engine() const { return *FEditor; }

private:
    void CreateEngine();
    void CreateForms();
    void EndOnSignal();

    ThemeLayer FThemes; // first in, last out: the forms paint through it
    QStringList FArgs;
    audioeditor::IAudioEditor2* FEditor = nullptr; // the view below
    QWidget* FView = nullptr; // the central area; the main window owns it
    std::unique_ptr<Tfrmmain> FMain;
    std::unique_ptr<TfrmVox> FVox;
    std::unique_ptr<TfrmRaw> FRaw;
    std::unique_ptr<TDialogs> FDialogs;
    std::unique_ptr<Tfrmabout> FAbout;
    std::unique_ptr<gui::SignalBridge> FSignals;
    bool FQuitRequested = false;
};

} // namespace editor

#pragma once
// The recorder's program block: creates the forms in their order, binds them to each other,
// runs the start-up steps and destroys the forms in reverse before the application goes.
#include <QStringList>

#include <memory>

namespace gui {
class SignalBridge;
}
namespace scheduler {
class TMainForm;
}

namespace recorder {

class Tfrmmain;
class Tfrmhrl;
class Tfrmnew;
class Tfrmoption;
class Tfrmwiz;

class Application final {
public:
    explicit Application(const QStringList& args);
    ~Application();
    // Before the application object exists. The windows are small and the spectrum repaints
    // many times a second: their pictures go to the X server in the request itself, not
    // through shared memory, whose every reuse waits for the server's answer (two wake-ups
    // a frame instead of one). The GUI thread waits in Qt's own event loop, not in GLib's,
    // which costs more at each of the several wake-ups a second of a shown recording; nothing
    // in the process needs GLib's loop (no GTK theme, no GIO sources).
    static void PrepareDisplay();
    // Once the application object exists: the programs the recorder starts get the
    // environment it was given.
    static void DisplayPrepared();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates and shows the forms; false when the program must end (a message said why).
    bool Start();
    // A request of a later copy: kRunRequest records as the Record button would (nothing
    // when a recording runs), kShowRequest brings the window to the front. True: accepted.
    bool Request(const QString& request);
    static constexpr char kRunRequest[] = "run";
    static constexpr char kShowRequest[] = "show";
    // SIGTERM or SIGINT arrived: the program ends (status 0) wherever it was.
    bool QuitRequested() const { return FQuitRequested; }
    // The command line asks for an immediate recording ("-run").
    static bool RunRequested(const QStringList& args);
    Tfrmmain* MainWindow() const { return FMain.get(); }

private:
    void CreateForms();
    void BindForms();

    QStringList FArgs;
    bool FStarted = false;
    bool FQuitRequested = false;
    bool FRunPending = false;
    std::unique_ptr<gui::SignalBridge> FSignals;
    std::unique_ptr<Tfrmmain> FMain;
    std::unique_ptr<Tfrmnew> FNew;
    std::unique_ptr<Tfrmoption> FOption;
    std::unique_ptr<Tfrmwiz> FWiz;
    std::unique_ptr<Tfrmhrl> FHistory;
    std::unique_ptr<scheduler::TMainForm> FTasks;
};

} // namespace recorder

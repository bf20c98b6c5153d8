#include "editor/Application.h"

#include "editor/Dialogs.h"
#include "editor/frmabout.h"
#include "editor/frmmain.h"
#include "editor/frmraw.h"
#include "editor/frmvox.h"
#include "editor/RunJob.h"
#include "audioeditor/IAudioEditor2.h"
#include "audioeditor/ui/TAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"
#include "platform/gui/SignalBridge.h"

#include <QCoreApplication>
#include <QWidget>

namespace editor {

Application::Application(const QStringList& args) : FArgs(args) {}

Application::~Application()
{
    // Reverse order of creation; the global names go first so nobody reaches a dying form.
    frmabout = nullptr;
    frmRaw = nullptr;
    frmVox = nullptr;
    frmmain = nullptr;
    FAbout.reset();
    FDialogs.reset();
    FRaw.reset();
    FVox.reset();
    FMain.reset();
}

void Application::CreateEngine()
{
    // The engine is the window's central widget; the main window owns it.
    auto* widget = new audioeditor::TAudioEditor2;
    widget->SetJobWaiter(RunJob);
    FEditor = widget;
    FView = widget;
}

void Application::CreateForms()
{
    FMain = std::make_unique<Tfrmmain>(*FEditor, FView, FArgs);
    frmmain = FMain.get();
    FVox = std::make_unique<TfrmVox>(*FEditor, FMain.get());
    frmVox = FVox.get();
    FRaw = std::make_unique<TfrmRaw>(*FEditor, FMain.get());
    frmRaw = FRaw.get();
    FDialogs = std::make_unique<TDialogs>(*FEditor, *FMain);
    FMain->OnDialogCommand = [this](TDialogCommand command) { FDialogs->Run(command); };
    FAbout = std::make_unique<Tfrmabout>(FMain.get());
    frmabout = FAbout.get();
}

bool Application::Start()
{
    EndOnSignal();
    CreateEngine();
    CreateForms();
    gui::guarded([&] { FMain->FormCreate(); });
    if (FQuitRequested)
        return false;
    FMain->show();
    gui::guarded([&] { FMain->FormShow(); });
    return !FQuitRequested;
}

void Application::EndOnSignal()
{
    // SIGTERM and SIGINT (log-out, kill, Ctrl+C) end the program through the window's close:
    // a running job is cancelled first, and the close waits until its wait is over.
    FSignals = std::make_unique<gui::SignalBridge>();
    QObject::connect(FSignals.get(), &gui::SignalBridge::signalled, FSignals.get(), [this](int) {
        if (FQuitRequested)
            return;
        FQuitRequested = true;
        if (FMain)
            FMain->EndWithoutQuestion();
        if (FEditor && JobRunning())
            gui::guarded([&] { FEditor->FinishBeforeClose(); });
        WhenNoJob([this] {
            if (FMain)
                FMain->close();
            QCoreApplication::exit(0);
        });
    });
}

} // namespace editor

#include "editor/Application.h"

#include "editor/Dialogs.h"
#include "editor/frmabout.h"
#include "editor/frmmain.h"
#include "editor/frmraw.h"
#include "editor/frmvox.h"
#include "editor/RunJob.h"
#include "platform/audioeditor/ui/TAudioEditor2.h"
#include "platform/gui/ExceptionGuard.h"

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
    FMain->OnDialogCommand = [this](const QString& handler) { FDialogs->Run(handler); };
    FAbout = std::make_unique<Tfrmabout>(FMain.get());
    frmabout = FAbout.get();
}

void Application::Start()
{
    CreateEngine();
    CreateForms();
    gui::guarded([&] { FMain->FormCreate(); });
    FMain->show();
    gui::guarded([&] { FMain->FormShow(); });
}

} // namespace editor

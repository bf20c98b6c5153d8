#include "editor/Application.h"

#include "editor/frmabout.h"
#include "editor/frmmain.h"
#include "editor/frmraw.h"
#include "editor/frmvox.h"
#include "platform/audioeditor/FakeAudioEditor.h"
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
    FRaw.reset();
    FVox.reset();
    FMain.reset();
    FEngine.reset();
}

void Application::CreateEngine()
{
    // The one place that decides which engine and view the window gets.
    FEngine = std::make_unique<audioeditor::FakeAudioEditor>();
    FView = new QWidget;
    FView->setAutoFillBackground(true);
}

void Application::CreateForms()
{
    FMain = std::make_unique<Tfrmmain>(*FEngine, FView, FArgs);
    frmmain = FMain.get();
    FVox = std::make_unique<TfrmVox>(*FEngine, FMain.get());
    frmVox = FVox.get();
    FRaw = std::make_unique<TfrmRaw>(*FEngine, FMain.get());
    frmRaw = FRaw.get();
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

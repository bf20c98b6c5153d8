#include "recorder/Application.h"

#include "platform/gui/SignalBridge.h"
#include "recorder/Forms.h"
#include "recorder/core/RuleName.h"
#include "recorder/frmhrl.h"
#include "recorder/frmmain.h"
#include "recorder/frmnew.h"
#include "recorder/frmoption.h"
#include "recorder/frmwiz.h"
#include "scheduler/Taskmain.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QLabel>
#include <QMetaObject>

#include <utility>

Q_LOGGING_CATEGORY(lcApplication, "mureld.recorder")

namespace recorder {

Application::Application(const QStringList& args) : FArgs(args) {}

namespace {
bool gLoopChosen = false;  // QT_NO_GLIB was set here, not by the user
} // namespace

void Application::PrepareDisplay()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
        gLoopChosen = true;
    }
}

void Application::DisplayPrepared()
{
    if (std::exchange(gLoopChosen, false))
        qunsetenv("QT_NO_GLIB");
    const QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    qCDebug(lcApplication) << "event loop:" << (loop && loop->inherits("QEventDispatcherGlib") ? "GLib's" : "Qt's own");
}

Application::~Application()
{
    // Reverse order of creation; the global names go first so nobody reaches a dying form.
    MainForm = nullptr;
    frmhrl = nullptr;
    frmwiz = nullptr;
    frmoption = nullptr;
    frmnew = nullptr;
    frmmain = nullptr;
    FTasks.reset();
    FHistory.reset();
    FWiz.reset();
    FOption.reset();
    FNew.reset();
    FMain.reset();
}

void Application::CreateForms()
{
    FMain = std::make_unique<Tfrmmain>(FArgs);
    frmmain = FMain.get();
    FNew = std::make_unique<Tfrmnew>(FMain->Settings(), FMain.get());
    frmnew = FNew.get();
    FOption = std::make_unique<Tfrmoption>(FMain->Settings(), FMain.get());
    frmoption = FOption.get();
    FWiz = std::make_unique<Tfrmwiz>(FMain->Settings(), FMain.get());
    frmwiz = FWiz.get();
    FHistory = std::make_unique<Tfrmhrl>(FMain.get());
    frmhrl = FHistory.get();
    FTasks = std::make_unique<scheduler::TMainForm>();
    FTasks->RecorderWindow = FMain.get();
    MainForm = FTasks.get();
}

void Application::BindForms()
{
    Tfrmmain* main = FMain.get();
    auto setLname = [main](const QString& text) { main->SetFaceText(main->lname, text); };
    auto setLinfo = [main](const QString& text) { main->SetFaceText(main->linfo, text); };
    auto ruleName = [main] {
        return BuildRuleName(main->Settings(), main->Engine().FileCounter(), QDateTime::currentDateTime(), false);
    };
    FNew->Setlname = setLname;
    FNew->Setlinfo = setLinfo;
    FNew->BuildRuleNameHook = ruleName;
    FOption->Setlinfo = setLinfo;
    FOption->BuildRuleNameHook = ruleName;
    FOption->ReRegisterHotKeys = [main] { main->ReRegisterHotKeys(); };
    FOption->Setsoundcheck = [main](bool greyed) { main->Engine().SetSoundcheck(greyed ? scUn : scOff); };
    FWiz->Setlname = setLname;
    FWiz->BuildRuleNameHook = ruleName;
    FWiz->Setlinfo = setLinfo;
    FWiz->RecordDevice = [main] { return main->RecordDevice(); };
    FWiz->SelectedInput = [main] { return main->SelectedInput(); };
    FWiz->RecordVolume = [main] { return main->RecordVolume(); };
    FWiz->SetRecordVolume = [main](int volume) { main->SetRecordVolume(volume); };
    FWiz->RebuildSourceMenu = [main](const QStringList& names, int chosen) { main->RebuildSourceMenu(names, chosen); };
    FWiz->Terminate = [] { QCoreApplication::exit(1); };
    // A silence rule stored by an earlier run greys the sound-activated switch from the start.
    if (FOption->SilenceRuleOn())
        main->Engine().SetSoundcheck(scUn);
    FHistory->MainWindow = main;
    FHistory->Recording = [main] { return main->Recording(); };
    FHistory->PlayFile = [main](const QString& path) { main->PlayFile(path); };
    FHistory->StopPlayback = [main] { main->StopPlayback(); };
}

bool Application::Start()
{
    // SIGTERM and SIGINT (log-out, kill, Ctrl+C) close the window: a recording is finalized.
    FSignals = std::make_unique<gui::SignalBridge>();
    QObject::connect(FSignals.get(), &gui::SignalBridge::signalled, FSignals.get(), [this](int) {
        // A start-up box runs its own loop before the program's: remember the request, so
        // the program ends once that box has gone, instead of going on to its window.
        FQuitRequested = true;
        if (FMain)
            FMain->FormClose();
        QCoreApplication::exit(0);
    });
    CreateForms();
    BindForms();
    if (!FMain->FormCreate() || FQuitRequested)
        return false;
    FMain->show();
    if (!FMain->FormShow() || FQuitRequested)
        return false;
    FStarted = true;
    if (std::exchange(FRunPending, false))
        Request(QLatin1String(kRunRequest));
    return true;
}

bool Application::RunRequested(const QStringList& args)
{
    return !args.isEmpty() && args.first().compare(QLatin1String("-run"), Qt::CaseInsensitive) == 0;
}

bool Application::Request(const QString& request)
{
    const bool run = request == QLatin1String(kRunRequest);
    if (!run && request != QLatin1String(kShowRequest))
        return false;
    if (!FStarted) {
        // Still starting (a start-up box may be showing): the run follows once the window is up.
        FRunPending = FRunPending || run;
        return true;
    }
    // After the answer went out: Record may ask questions of its own.
    QMetaObject::invokeMethod(
        FMain.get(),
        [main = FMain.get(), run] {
            if (!run)
                main->btnrestoryClick();
            else if (!main->Recording())
                main->btnrecordClick();
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace recorder

#pragma once
// Offscreen runs of the scheduler's windows: a store of their own, a virtual
// clock, message boxes answered by the test, and modal dialogs driven from a
// zero-delay timer while exec() runs.
#include "scheduler/Dialogs.h"
#include "scheduler/Props.h"
#include "scheduler/TaskSheet.h"
#include "scheduler/TaskDialogs.h"
#include "tests/scheduler/SchedulerFixture.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace schedtest {

struct ShownMessage {
    scheduler::BoxKind kind;
    QString text;
};

class GuiFixture : public SchedulerFixture {
protected:
    std::vector<ShownMessage> messages;
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    void SetUp() override
    {
        SchedulerFixture::SetUp();
        scheduler::InstallTaskSheet();
        scheduler::SetMessageBoxHook([this](QWidget*, scheduler::BoxKind kind, const QString& text,
                                            QMessageBox::StandardButtons) {
            messages.push_back({kind, text});
            return answer;
        });
    }
    void TearDown() override { scheduler::SetMessageBoxHook({}); }

    std::function<std::unique_ptr<taskservice::TaskService>()> factory()
    {
        return [this] {
            auto service = std::make_unique<taskservice::TaskService>(taskservice::TaskStore(folder), &clock,
                                                                      QTimeZone::utc());
            service->setWaker(&waker);
            return service;
        };
    }
};

// Runs `drive` on the modal dialog of type T once `open` has shown it. A dialog
// that `drive` leaves open is rejected so the test never hangs.
template <typename T>
bool whileModal(const std::function<void(T&)>& drive, const std::function<void()>& open)
{
    bool reached = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        reached = true;
        drive(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    open();
    return reached;
}

} // namespace schedtest

#include "editor/RunJob.h"

#include "platform/audioeditor/Engine.h"
#include "platform/gui/core/Result.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>

namespace editor {

namespace {
bool g_running = false;
}

bool JobRunning()
{
    return g_running;
}

void RunJob(audioeditor::JobTicket& ticket)
{
    if (g_running)
        throw gui::Exception(QCoreApplication::translate("editor", "Another operation is still running."));
    g_running = true;
    struct State {
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    // The callback may come after we returned (a ticket finished before we asked): it holds
    // its own share of the state.
    auto state = std::make_shared<State>();
    QEventLoop loop;
    state->loop = &loop;
    ticket.whenFinished([state] {
        state->done = true;
        if (state->loop)
            state->loop->quit();
    });
    if (!state->done && !ticket.finished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    state->loop = nullptr;
    g_running = false;
}

} // namespace editor

#include "editor/RunJob.h"

#include "audioeditor/EditorEngine.h"
#include "platform/gui/core/Result.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <memory>
#include <utility>
#include <vector>

namespace editor {

namespace {
bool g_running = false;
std::vector<std::function<void()>> g_afterJob;
}

bool JobRunning()
{
    return g_running;
}

void WhenNoJob(std::function<void()> then)
{
    if (g_running)
        g_afterJob.push_back(std::move(then));
    else
        then();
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
    // After the call that started the job has returned.
    for (auto& then : std::exchange(g_afterJob, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
}

} // namespace editor

// The job runner: a long operation's work on its own thread, the wait for it, its commit.
#include "audioeditor/EditorEngineState.h"

#include <QEventLoop>

#include <thread>

namespace audioeditor {

// Runs work on the job thread and waits through the waiter; the commit it returns runs here.
void Engine::Private::runJob(Work work)
{
    refuseWhileBusy();
    ensureSpill();
    auto j = std::make_shared<Job>(&context, [this](int p) {
        if (job && job->showedArriving())
            self.arrivingChanged(false);
        self.OnBlockOperation(p);
    });
    job = j;
    QObject* ctx = &context;
    std::thread thread([j, ctx, work = std::move(work)] {
        try {
            j->commit = work(*j);
        } catch (const JobCancelled&) {
            // Raised only once the job's cancel flag is set: the flag says it below.
        } catch (...) {
            j->error = std::current_exception();
        }
        QMetaObject::invokeMethod(ctx, [j] { j->markFinished(); }, Qt::QueuedConnection);
    });
    // A waiter that refuses (another job's loop is running) cancels this one.
    std::exception_ptr refused;
    try {
        if (waiter)
            waiter(*j);
    } catch (...) {
        refused = std::current_exception();
        j->cancel();
    }
    while (!j->finished()) {
        QEventLoop loop;
        j->whenFinished([&loop] { loop.quit(); });
        // The application is ending (no loop runs any more, and the job's end would never be
        // delivered): the job's thread is joined instead.
        if (!j->finished() && loop.exec() < 0) {
            j->whenFinished([] {});
            break;
        }
    }
    thread.join();
    job.reset();
    if (j->showedArriving())
        self.arrivingChanged(true);
    if (refused) {
        self.OnEndOperation();
        std::rethrow_exception(refused);
    }
    // A Cancel given before the job's end reached this thread wins, even when the work had
    // already run to its end: the user saw it running when they cancelled.
    if (j->error || j->cancelled() || !j->commit) {
        self.OnEndOperation();
        if (j->error)
            std::rethrow_exception(j->error);
        return;
    }
    try {
        j->commit();
    } catch (...) {
        self.OnEndOperation();
        throw;
    }
    self.OnEndOperation();
}

} // namespace audioeditor

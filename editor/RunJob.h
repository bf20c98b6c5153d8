#pragma once
// The editor engine's job waiter: the call that started a long operation waits here, on the
// GUI thread, while the job thread works. Paint, timers and the job's progress are served;
// user input waits until the job is over (the window is disabled meanwhile through the engine's
// OnBlockOperation, and enabled again by its OnEndOperation, which every job ends with).
#include <functional>

namespace audioeditor {
class JobTicket;
}

namespace editor {

// Returns once ticket has finished. Raises gui::Exception when a job is already being waited
// for (a second job never starts from inside the first one's wait).
void RunJob(audioeditor::JobTicket& ticket);

// Whether a job is being waited for now.
bool JobRunning();

// Runs then now when no job is waited for, else once the wait is over (from the event loop).
void WhenNoJob(std::function<void()> then);

} // namespace editor

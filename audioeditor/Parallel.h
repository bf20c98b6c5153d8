#pragma once
// A job's work spread over the cores: pieces 0..count-1 are handed out in order to the calling
// thread (the job thread) and to helpers, one per further core this process may run on.
//
// Thread: called on the job thread; the helpers live only inside the call and are joined before
// it returns. Failure: the first exception a piece raises (JobCancelled included) stops the
// handing out and is raised again on the calling thread once every helper has stopped.
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace audioeditor {

// The cores this process may run on (its affinity, so `taskset` counts), at least 1.
unsigned usableCores();

// makeWorker() is called once per thread and returns that thread's callable(std::size_t piece),
// so buffers are made once per thread, not per piece.
template <typename MakeWorker>
void forEachPiece(std::size_t count, MakeWorker makeWorker)
{
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto run = [&] {
        try {
            auto worker = makeWorker();
            for (std::size_t i = next++; i < count; i = next++)
                worker(i);
        } catch (...) {
            std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
            next = count;
        }
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < usableCores() && t < count; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread& t : helpers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace audioeditor

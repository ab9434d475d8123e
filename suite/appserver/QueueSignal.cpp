/*
 * Keeps a process-wide submission counter under a mutex with a condition variable. Each submission
 * increments it and notifies all waiters, and a waiter returns once the count differs from the
 * value it read earlier or the timeout passes. Comparing counts means a notification made before
 * the wait begins is not lost.
 */
#include "suite/appserver/QueueSignal.h"

#include <condition_variable>
#include <mutex>

namespace kv {

namespace {

struct TSignal {
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t count = 0;
};

TSignal& Signal() {
    static TSignal signal;
    return signal;
}

}  // namespace

void NotifyJobSubmitted() {
    auto& signal = Signal();
    {
        std::lock_guard lock(signal.mutex);
        ++signal.count;
    }
    signal.changed.notify_all();
}

std::uint64_t JobSubmissions() {
    auto& signal = Signal();
    std::lock_guard lock(signal.mutex);
    return signal.count;
}

void WaitForJobSubmission(std::uint64_t seen, std::chrono::milliseconds timeout) {
    auto& signal = Signal();
    std::unique_lock lock(signal.mutex);
    signal.changed.wait_for(lock, timeout, [&] { return signal.count != seen; });
}

void WakeQueueWorkers() {
    NotifyJobSubmitted();
}

}  // namespace kv

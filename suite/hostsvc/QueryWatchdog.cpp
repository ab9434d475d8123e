/*
 * Runs one watchdog thread for the process. Each TWatch arms an entry when constructed and disarms
 * it when destroyed. Run sweeps the entries under the mutex: it marks and interrupts the
 * connections whose deadline has passed, then sleeps until the earliest remaining deadline or
 * until woken. Arm wakes the thread only when the new deadline is earlier than wakeAt_.
 */
#include "suite/hostsvc/QueryWatchdog.h"

#include <sqlite3.h>

namespace kv {

TQueryWatchdog& TQueryWatchdog::Instance() {
    // Created on first use; at exit its destructor stops and joins the thread.
    static TQueryWatchdog watchdog;
    return watchdog;
}

TQueryWatchdog::TQueryWatchdog() : thread_([this] { Run(); }) {}

TQueryWatchdog::~TQueryWatchdog() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the lock, so the thread cannot miss it between its check and its
        // wait.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::uint64_t TQueryWatchdog::Arm(sqlite3* db, Clock::time_point deadline,
                                  std::atomic<bool>* fired) {
    std::uint64_t ticket;
    bool wake;
    {
        std::lock_guard lock(mutex_);
        ticket = nextTicket_++;
        entries_.emplace(ticket, TEntry{db, deadline, fired});
        // With wakeAt_ five seconds away, a deadline in two seconds wakes the thread, while one in
        // eight does not.
        wake = deadline < wakeAt_;
        if (wake) wakeAt_ = deadline;
    }
    if (wake) changed_.notify_all();
    return ticket;
}

void TQueryWatchdog::Disarm(std::uint64_t ticket) {
    // Interrupts happen under the lock, so none reaches the connection after this. The thread
    // is not woken: it finds the entry gone when its time comes.
    std::lock_guard lock(mutex_);
    entries_.erase(ticket);
}

void TQueryWatchdog::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        auto next = Clock::time_point::max();
        const auto now = Clock::now();
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.deadline <= now) {
                // The flag is stored before the interrupt, so the query sees it as soon as its
                // step fails.
                it->second.fired->store(true, std::memory_order_relaxed);
                sqlite3_interrupt(it->second.db);
                it = entries_.erase(it);
            } else {
                next = std::min(next, it->second.deadline);
                ++it;
            }
        }
        // Set before waiting; a spurious wake-up only causes another sweep.
        wakeAt_ = next;
        if (next == Clock::time_point::max())
            changed_.wait(lock);
        else
            changed_.wait_until(lock, next);
    }
}

TQueryWatchdog::TWatch::TWatch(sqlite3* db, Clock::time_point deadline)
    : ticket_(Instance().Arm(db, deadline, &fired_)) {}

TQueryWatchdog::TWatch::~TWatch() {
    Instance().Disarm(ticket_);
}

}  // namespace kv

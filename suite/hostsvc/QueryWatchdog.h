// A watchdog that interrupts a SQLite connection when a query's time is up, whatever the query
// is doing: the progress handler only runs between VM steps, so a query that waits (for a lock,
// for the disk) or spends long in one step is stopped from this thread through
// sqlite3_interrupt. One thread serves every armed query of the process.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

struct sqlite3;

namespace kv {

class TQueryWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    static TQueryWatchdog& Instance();
    ~TQueryWatchdog();
    TQueryWatchdog(const TQueryWatchdog&) = delete;
    TQueryWatchdog& operator=(const TQueryWatchdog&) = delete;

    // Watches one query on `db` from construction to destruction; after the deadline the
    // connection is interrupted and Fired() is true. No interrupt happens once it is destroyed.
    class TWatch {
    public:
        TWatch(sqlite3* db, Clock::time_point deadline);
        ~TWatch();
        TWatch(const TWatch&) = delete;
        TWatch& operator=(const TWatch&) = delete;
        bool Fired() const { return fired_.load(std::memory_order_relaxed); }

    private:
        std::uint64_t ticket_;
        std::atomic<bool> fired_{false};
    };

private:
    struct TEntry {
        sqlite3* db;
        Clock::time_point deadline;
        std::atomic<bool>* fired;
    };

    TQueryWatchdog();
    std::uint64_t Arm(sqlite3* db, Clock::time_point deadline, std::atomic<bool>* fired);
    void Disarm(std::uint64_t ticket);
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint64_t, TEntry> entries_;
    std::uint64_t nextTicket_ = 1;
    // When the thread wakes next (max: when something is armed). An armed deadline later than
    // this needs no wake-up, so a query that ends in time costs no switch to the thread.
    Clock::time_point wakeAt_ = Clock::time_point::max();
    bool stopping_ = false;
    std::thread thread_;  // last, so it starts after the members it uses
};

}  // namespace kv

// The wake-up of idle queue workers in this process when a job is submitted here, so an
// "at once" job starts without waiting for the next poll. Workers in other processes poll.
#pragma once

#include <chrono>
#include <cstdint>

namespace kv {

// Tells the waiting workers of this process that a job was submitted.
void NotifyJobSubmitted();
// The count of submissions so far; a worker reads it before it looks for work.
std::uint64_t JobSubmissions();
// Waits until the count differs from seen or the time is up.
void WaitForJobSubmission(std::uint64_t seen, std::chrono::milliseconds timeout);
// Wakes every waiting worker (at shutdown).
void WakeQueueWorkers();

}  // namespace kv

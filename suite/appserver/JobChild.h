// One run of a job's server module in a child process (the program kvjobrun), so that a module
// that crashes, hangs or eats memory ends that run and never the server. The child is started
// with posix_spawn (safe in a process with threads), reads the call array on its standard
// input, loads the module, runs it under the memory limit and hands its result back on
// descriptor 3; the parent ends it at the time limit. The child dies with the thread that
// started it, so a killed runner leaves no run behind.
#pragma once

#include <functional>
#include <string>

namespace kv {

struct TChildLimits {
    int timeLimitSeconds = 600;
    int memoryMiB = 2048;
};

struct TChildResult {
    bool ran = false;      // the module's run returned (it may still have reported an error)
    std::string messages;  // the module's error text, or why the run failed
};

// The result protocol on descriptor 3: one line "ran" or "failed", then the text.
inline constexpr int kChildResultFd = 3;

// Runs program for moduleFile with the encoded call array. While it runs, tick is called
// about every tickMs milliseconds; when it answers false the child is ended and the run fails
// with stopReason.
TChildResult RunJobChild(const std::string& program, const std::string& moduleFile,
                         const std::string& encodedCallArray, const TChildLimits& limits,
                         const std::function<bool()>& tick, int tickMs,
                         const std::string& stopReason);

}  // namespace kv

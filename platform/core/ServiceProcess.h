// What every service program of the suite does at start: stop cleanly on SIGTERM or SIGINT,
// and tell a starter that asked for a free port which one it got.
#pragma once

#include <atomic>
#include <string>

namespace kv {

// The handlers of SIGTERM and SIGINT only set the flag answered (the program's loop watches
// it); SIGPIPE is ignored, so a peer that went away fails the write instead of ending the
// process. The program may set the flag itself to end its own watchers.
std::atomic<bool>& InstallStopSignals();

// Writes the port through a temporary file and a rename, so a reader never sees half of it.
void WritePortFile(const std::string& fileName, int port);

}  // namespace kv

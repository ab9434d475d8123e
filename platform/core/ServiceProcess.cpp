/*
 * Sets up the signal handling a service process depends on and writes its listening port to a
 * file. The signal handler only stores into one process-wide atomic flag, which InstallStopSignals
 * returns for the main loop to poll.
 */
#include "platform/core/ServiceProcess.h"

#include <csignal>
#include <filesystem>
#include <fstream>

namespace kv {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void RequestStop(int) {
    stopRequested = true;
}

}  // namespace

std::atomic<bool>& InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    return stopRequested;
}

void WritePortFile(const std::string& fileName, int port) {
    const std::string temporary = fileName + ".tmp";
    std::ofstream(temporary) << port << "\n";
    std::filesystem::rename(temporary, fileName);
}

}  // namespace kv

// What the daemon tests read from outside: the daemon's memory and processor time from /proc,
// its log, a configuration file, and raw connections that misbehave on purpose.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/net/Socket.h"

namespace kv {

// A field of /proc/<pid>/status in KiB ("VmRSS", "VmHWM").
inline long ProcessKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// User and system time of the process in clock ticks.
inline long ProcessCpuTicks(pid_t pid) {
    std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stol(field);
        if (i == 15) system = std::stol(field);
    }
    return user + system;
}

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), {}};
}

inline std::string WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

// True when the peer closed the connection (or it failed) within timeoutMs.
inline bool ClosedWithin(TTcpSocket& socket, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        pollfd waiter{socket.Fd(), POLLIN, 0};
        if (poll(&waiter, 1, 50) <= 0) continue;
        char byte;
        const ssize_t got = ::recv(socket.Fd(), &byte, 1, MSG_DONTWAIT);
        if (got <= 0) return true;
    }
    return false;
}

// The 32-bit length that starts a frame.
inline std::string FrameHeader(std::uint32_t length) {
    return std::string(reinterpret_cast<const char*>(&length), sizeof length);
}

}  // namespace kv

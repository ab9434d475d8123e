// A virtual X server of its own (Xvfb on a free display number, found by the server itself
// through -displayfd) and the programs run on it as children of this process: they are waited
// for here, so an ended child is seen as ended (an orphan left to a container's init may stay
// a zombie that still answers kill -0). The children's output goes to files, never to a pipe
// nobody reads. Used by the window tests and the window benchmark.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kv::test {

// The environment of the children: this one's, with DISPLAY set and nothing that would send
// them elsewhere (an offscreen Qt platform, another display's authority file).
inline std::vector<std::string> XChildEnvironment(const std::string& display) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (text.starts_with("DISPLAY=") || text.starts_with("QT_QPA_PLATFORM=") ||
            text.starts_with("XAUTHORITY=") || text.starts_with("WAYLAND_DISPLAY="))
            continue;
        env.push_back(text);
    }
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
    return env;
}

// One child process, waited for by its owner; killed when still running at the end.
class TChildProcess {
public:
    TChildProcess() = default;
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;
    ~TChildProcess() { Kill(); }

    // Starts argv[0] (a path) with that environment, standard output and error to outFile;
    // passFd, when not -1, is handed to the child as descriptor 3.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& outFile, int passFd = -1) {
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& entry : env)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (passFd >= 0) posix_spawn_file_actions_adddup2(&actions, passFd, 3);
        const int failed =
            ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) pid_ = -1;
        return pid_ > 0;
    }
    // Whether it still runs (an ended child is reaped here and its exit code kept).
    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pid_ = -1;
        return false;
    }
    // Waits up to that long for the end; answers whether it ended.
    bool WaitFor(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    void Kill() {
        if (!Running()) return;
        ::kill(pid_, SIGTERM);
        if (!WaitFor(std::chrono::seconds(3))) {
            ::kill(pid_, SIGKILL);
            WaitFor(std::chrono::seconds(3));
        }
    }
    int ExitCode() const { return exitCode_; }

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

// Runs a command line through the shell on that display and answers its output.
inline std::string RunOnDisplay(const std::string& display, const std::string& command) {
    std::string out;
    const std::string line =
        "env -u XAUTHORITY -u QT_QPA_PLATFORM DISPLAY=" + display + " " + command + " 2>/dev/null";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) return out;
    std::array<char, 512> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        out += buffer.data();
    ::pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

inline std::string FindProgram(const char* name) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        const std::string path = std::string(dir) + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

// Xvfb on a display number it picks itself, up until destroyed.
class TXDisplay {
public:
    // Starts the server (1280x1024, 24 bit, no TCP); answers "" or why it could not.
    std::string Start(const std::string& logFile) {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) return "Xvfb is not installed (scripts/bootstrap.sh)";
        std::array<int, 2> fds{};
        if (::pipe(fds.data()) != 0) return "no pipe for Xvfb's display number";
        const bool started = server_.Start(
            {xvfb, "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            XChildEnvironment(":0"), logFile, fds[1]);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        // The server writes the number once it accepts clients.
        while (started && ::read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        ::close(fds[0]);
        if (number.empty()) return "Xvfb did not start (see " + logFile + ")";
        display_ = ":" + number;
        return {};
    }
    const std::string& Name() const { return display_; }
    std::vector<std::string> ChildEnvironment() const { return XChildEnvironment(display_); }
    std::string Run(const std::string& command) const { return RunOnDisplay(display_, command); }

private:
    TChildProcess server_;
    std::string display_;
};

}  // namespace kv::test

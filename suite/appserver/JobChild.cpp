/*
 * Runs one job module in a separate program and turns how it ended into a TChildResult.
 * RunJobChild writes the call array into a pipe on the child's standard input and reads the answer
 * from a second pipe placed on kChildResultFd. While waiting it reaps without blocking, enforces a
 * wall-clock deadline and calls tick on its own schedule. It polls the answer pipe and, when the
 * kernel gives one, a pidfd. A deadline or a false tick kills the child; otherwise ReadResult or
 * ExitReason explains the outcome.
 */
#include "suite/appserver/JobChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>

extern char** environ;

namespace kv {

namespace {

using TClock = std::chrono::steady_clock;

// Both ends are close-on-exec, so the spawned program inherits only the descriptors duplicated
// into place. CloseRead and CloseWrite set an end to -1 so it is never closed twice.
struct TPipe {
    int read = -1;
    int write = -1;
    TPipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe");
        read = fds[0];
        write = fds[1];
    }
    ~TPipe() {
        CloseRead();
        CloseWrite();
    }
    void CloseRead() {
        if (read >= 0) ::close(read);
        read = -1;
    }
    void CloseWrite() {
        if (write >= 0) ::close(write);
        write = -1;
    }
};

pid_t Spawn(const std::string& program, const std::vector<std::string>& args, TPipe& input,
            TPipe& result) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard input becomes the read end of the request pipe; dup2 clears
    // close-on-exec on the target descriptor.
    posix_spawn_file_actions_adddup2(&actions, input.read, STDIN_FILENO);
    // The module's own printing goes to the server's error stream, never into its answers.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    // The answer goes out on descriptor 3, apart from anything the module prints.
    posix_spawn_file_actions_adddup2(&actions, result.write, kChildResultFd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // A non-zero result means no child was started, and -1 reports that.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    return pid;
}

// A descriptor that becomes readable when the child ends (-1 when the kernel gives none).
struct TExitFd {
    int fd;
    explicit TExitFd(pid_t pid) : fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))) {}
    ~TExitFd() {
        if (fd >= 0) ::close(fd);
    }
    TExitFd(const TExitFd&) = delete;
    TExitFd& operator=(const TExitFd&) = delete;
};

// Writes all of the request; a child that died early leaves the rest unwritten.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; any other error or a zero-byte write stops writing.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// A SIGXCPU death means the child hit its own CPU limit, which RunJobChild sets five seconds above
// the wall-clock limit, so it is reported as the time limit. Exit code 127 is reported as a start
// failure; any other code or signal is reported with its number.
std::string ExitReason(int status, const TChildLimits& limits) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU)
            return "服务器模块超过时间限制 " + std::to_string(limits.timeLimitSeconds) +
                   " 秒, 已终止";
        return "服务器模块异常终止 (信号 " + std::to_string(signal) + ": " + strsignal(signal) +
               ")";
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 127) return "无法启动作业执行程序";
    return "作业执行程序异常结束 (代码 " + std::to_string(code) + "), 没有交回结果";
}

// Only an exact first line "ran" sets ran, and the rest is the message. An answer without a
// newline is all head and yields an empty message.
TChildResult ReadResult(const std::string& answer) {
    const auto end = answer.find('\n');
    const std::string head = answer.substr(0, end);
    const std::string text = end == std::string::npos ? "" : answer.substr(end + 1);
    return {head == "ran", text};
}

}  // namespace

TChildResult RunJobChild(const std::string& program, const std::string& moduleFile,
                         const std::string& encodedCallArray, const TChildLimits& limits,
                         const std::function<bool()>& tick, int tickMs,
                         const std::string& stopReason) {
    std::signal(SIGPIPE, SIG_IGN);  // a child that died early fails the write, not the server
    TPipe input;
    TPipe result;
    // The CPU limit given to the child is five seconds above the wall-clock limit, so the parent's
    // deadline normally ends a run first.
    const std::vector<std::string> args = {
        "--module",      moduleFile,
        "--memory-mib",  std::to_string(limits.memoryMiB),
        "--cpu-seconds", std::to_string(limits.timeLimitSeconds + 5)};
    const pid_t pid = Spawn(program, args, input, result);
    if (pid < 0) return {false, "无法启动作业执行程序 " + program};
    // The parent closes the child's ends of both pipes. If the result pipe's write end stayed open
    // here, that pipe would never report end of file. The input is closed after writing so the
    // child sees the end of the request.
    input.CloseRead();
    result.CloseWrite();
    WriteAll(input.write, encodedCallArray);
    input.CloseWrite();

    // The deadline and ticks run on the steady clock, so a change of the system time neither
    // shortens nor extends a run.
    const auto deadline = TClock::now() + std::chrono::seconds(limits.timeLimitSeconds);
    auto nextTick = TClock::now() + std::chrono::milliseconds(tickMs);
    // The child's end as a descriptor to wait on, so that neither its answer nor its exit waits
    // for a timer; without one (an old kernel) the exit is looked for every millisecond.
    const TExitFd exited(pid);
    std::string answer;
    std::string killedFor;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        const auto now = TClock::now();
        // The deadline is checked before tick, so when both fall due the time-limit reason wins.
        // Once a reason is set, neither is checked again.
        if (killedFor.empty() && now >= deadline)
            killedFor =
                "服务器模块超过时间限制 " + std::to_string(limits.timeLimitSeconds) + " 秒, 已终止";
        if (killedFor.empty() && now >= nextTick) {
            nextTick = now + std::chrono::milliseconds(tickMs);
            if (tick && !tick()) killedFor = stopReason;
        }
        // The blocking waitpid after the kill reaps the child, so no zombie remains.
        if (!killedFor.empty()) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        pollfd fds[2];
        nfds_t count = 0;
        // While the result pipe is open it is always fds[0], which the revents check below relies
        // on.
        if (result.read >= 0) fds[count++] = {result.read, POLLIN, 0};
        if (exited.fd >= 0) fds[count++] = {exited.fd, POLLIN, 0};
        if (count == 0) {
            ::usleep(1000);  // the answer is in; the child is on its way out
            continue;
        }
        const auto untilNext = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min(nextTick, deadline) - now);
        // Waits until the next tick or the deadline, clamped to 1..20 ms. A tick due in 250 ms
        // waits 20 ms, and an overdue one waits 1 ms. waitpid therefore runs at least every 20 ms
        // even with a pidfd.
        const int timeout = static_cast<int>(std::clamp<std::int64_t>(untilNext.count(), 1, 20));
        if (::poll(fds, count, timeout) > 0 && result.read >= 0 && fds[0].revents != 0) {
            char buffer[4096];
            const ssize_t n = ::read(result.read, buffer, sizeof buffer);
            if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
            // A read of zero is end of file: the child closed descriptor 3, and from then on the
            // pipe is no longer polled.
            if (n == 0) result.CloseRead();
        }
    }
    if (!killedFor.empty()) return {false, killedFor};
    if (result.read >= 0) {  // what the child wrote before it ended
        char buffer[4096];
        for (ssize_t n; (n = ::read(result.read, buffer, sizeof buffer)) > 0;)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    const bool exitedCleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // After a clean exit the answer is trusted. After an unclean exit only an answer that says the
    // run failed is kept, so a module that wrote "ran" and then crashed is reported by its exit
    // status.
    if (!answer.empty() && exitedCleanly) return ReadResult(answer);
    if (!answer.empty() && !ReadResult(answer).ran) return ReadResult(answer);
    return {false, ExitReason(status, limits)};
}

}  // namespace kv

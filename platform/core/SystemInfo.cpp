/*
 * Answers questions about the host and the running process, from environment variables, POSIX
 * calls and /proc, and launches files and programs. GetACP maps an override or locale variable to
 * a code page number. User, host name, temp folder, OS version and local addresses each come from
 * the matching system call. ProgramArguments reads /proc/self/cmdline unless SetProgramArguments
 * has installed a mutex-guarded override. ShellOpen and StartProgram hand their request to a
 * handler installed through SetLaunchHandler when there is one. Otherwise they resolve the
 * executable and start it detached through a double fork.
 */
#include "platform/core/SystemInfo.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

namespace kv {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // An unset variable and an empty one both give "".
    return value != nullptr ? value : "";
}

std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

unsigned int CodePageOfLocale(const std::string& locale) {
    // "zh_TW.Big5@euro" -> "ZH_TW"; "zh-tw" is taken as well.
    std::string region = AsciiUpper(locale.substr(0, locale.find_first_of(".@")));
    std::replace(region.begin(), region.end(), '-', '_');
    // ZH_CN and ZH_SG give 936, and ZH_TW, ZH_HK and ZH_MO give 950. Any other region gives 1252,
    // e.g. 'en_US.UTF-8'.
    if (region == "ZH_CN" || region == "ZH_SG") return 936;
    if (region == "ZH_TW" || region == "ZH_HK" || region == "ZH_MO") return 950;
    return 1252;
}

unsigned int ReadVersionNumber(std::string_view& text) {
    unsigned int number = 0;
    // With no leading digits it returns 0 and leaves the text unchanged, so later calls return 0
    // too. E.g. '5.15.0-91-generic' gives 5, then 15, then 0, and stops at '-'.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc()) return 0;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.starts_with('.')) text.remove_prefix(1);
    return number;
}

// The first executable file of that name along PATH, or "".
std::string FindInPath(const std::string& program) {
    const std::string path = Environment("PATH");
    std::size_t start = 0;
    while (start <= path.size()) {
        // An empty PATH, or an empty entry (leading, trailing or '::'), searches the current
        // directory. start reaches path.size() + 1 after the last entry, which ends the loop.
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        struct stat info {};
        // Only a regular file the process may execute counts, so a directory of that name is
        // skipped.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

// Starts the program in a grandchild of its own session, so that it outlives nothing of
// ours and leaves no zombie; only async-signal-safe calls happen after fork.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments) {
    // Built before fork: nothing may allocate in the child.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
        // Standard input, output and error go to /dev/null. If that cannot be opened, the
        // inherited descriptors stay.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // Retries the wait when a signal interrupts it, and gives up on any other error.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    // Success means the intermediate child exited with 0, that is, the second fork happened. The
    // grandchild's exec result is not reported back.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The executable file a program name stands for: a name with a "/" as it is, else along PATH.
std::string ResolveProgram(const std::string& program) {
    // A name containing '/' is used as given, so a relative one is taken from the current
    // directory.
    if (program.find('/') == std::string::npos) return FindInPath(program);
    struct stat info {};
    return ::stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                   ::access(program.c_str(), X_OK) == 0
               ? program
               : std::string();
}

TLaunchHandler& LaunchHandler() {
    // A function-local static that stays empty until SetLaunchHandler installs a handler.
    static TLaunchHandler handler;
    return handler;
}

}  // namespace

unsigned int GetACP() {
    const std::string setting = Environment("KV_ACP");
    unsigned int codePage = 0;
    const auto [end, error] =
        std::from_chars(setting.data(), setting.data() + setting.size(), codePage);
    // KV_ACP wins only when it is wholly a decimal number from 1 to 65535. '65001' is used, while
    // '65001x' or '0' fall through to the locale variables.
    if (!setting.empty() && error == std::errc() && end == setting.data() + setting.size() &&
        codePage >= 1 && codePage <= 65535)
        return codePage;
    // The first non-empty of LC_ALL, LC_CTYPE and LANG decides. With none set, the result is 1252.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const std::string locale = Environment(name);
        if (!locale.empty()) return CodePageOfLocale(locale);
    }
    return 1252;
}

std::string GetUserName() {
    const std::string user = Environment("USER");
    // USER is preferred. Only when it is empty does the passwd entry of the effective user id
    // decide.
    if (!user.empty()) return user;
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    // If 4096 bytes are too small for the entry, the call fails and the name is empty.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_name != nullptr)
        return found->pw_name;
    return {};
}

std::string GetComputerName() {
    std::array<char, 256> buffer{};
    // Passing size - 1 keeps the last zeroed byte as a terminator, even when the host name is
    // truncated.
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
    const std::string host(buffer.data());
    // The domain part is cut off and the rest ASCII-uppercased: 'host.lan' gives 'HOST'.
    return AsciiUpper(host.substr(0, host.find('.')));
}

std::string GetTempPath() {
    std::string folder = Environment("TMPDIR");
    if (folder.empty()) return "/tmp/";
    // The folder always ends in '/', so callers can append a file name directly.
    if (folder.back() != '/') folder += '/';
    return folder;
}

namespace {

// Shared between threads: `use` chooses the stored arguments over /proc, and `lock` guards both
// fields.
struct TArgumentOverride {
    std::mutex lock;
    bool use = false;
    std::vector<std::string> arguments;
};

TArgumentOverride& ArgumentOverride() {
    static TArgumentOverride value;
    return value;
}

}  // namespace

std::vector<std::string> ProgramArguments() {
    {
        auto& override = ArgumentOverride();
        std::lock_guard guard(override.lock);
        // Returns a copy taken under the lock, so a later SetProgramArguments does not change it.
        if (override.use) return override.arguments;
    }
    std::vector<std::string> arguments;
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    bool first = true;
    // cmdline holds NUL-terminated arguments. The first, the program itself, is dropped to match
    // the stored override.
    while (std::getline(file, argument, '\0')) {
        if (!first) arguments.push_back(argument);
        first = false;
    }
    return arguments;
}

void SetProgramArguments(std::vector<std::string> arguments, bool use) {
    auto& override = ArgumentOverride();
    std::lock_guard guard(override.lock);
    override.use = use;
    // Switching the override off also discards any stored arguments.
    override.arguments = use ? std::move(arguments) : std::vector<std::string>{};
}

TOSVersionInfo GetVersionEx() {
    TOSVersionInfo info;
    utsname names{};
    // If uname fails, the info comes back as it was default-constructed.
    if (::uname(&names) != 0) return info;
    info.SystemName = names.sysname;
    info.Release = names.release;
    info.Machine = names.machine;
    // A view over Release that ReadVersionNumber consumes, so the three numbers are read in order.
    std::string_view release = info.Release;
    info.MajorVersion = ReadVersionNumber(release);
    info.MinorVersion = ReadVersionNumber(release);
    info.BuildNumber = ReadVersionNumber(release);
    return info;
}

std::string GetOSVersionText() {
    const TOSVersionInfo info = GetVersionEx();
    return info.SystemName + " " + info.Release + " " + info.Machine;
}

std::vector<std::string> GetLocalAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // Interfaces without an address are skipped, and so is any family other than IPv4 or IPv6.
        if (entry->ifa_addr == nullptr) continue;
        const int family = entry->ifa_addr->sa_family;
        const void* raw = nullptr;
        if (family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        else if (family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
        else
            continue;
        std::array<char, INET6_ADDRSTRLEN> text{};
        if (::inet_ntop(family, raw, text.data(), text.size()) == nullptr) continue;
        std::string address(text.data());
        // An address found on several interfaces is listed once, in the order first seen.
        if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
            addresses.push_back(std::move(address));
    }
    ::freeifaddrs(list);
    return addresses;
}

TLaunchHandler SetLaunchHandler(TLaunchHandler handler) {
    // Returns the old handler so a caller can restore it. An empty handler restores the built-in
    // launching.
    TLaunchHandler previous = std::move(LaunchHandler());
    LaunchHandler() = std::move(handler);
    return previous;
}

bool ShellOpen(const std::string& target) {
    if (target.empty()) return false;
    // The handler gets the kind, the target and no arguments, and its result is returned as is.
    if (LaunchHandler()) return LaunchHandler()({TLaunchKind::Open, target, {}});
    // The opener is looked up along PATH on every call. Without it the result is false.
    const std::string opener = FindInPath("xdg-open");
    // A target starting with '-' would read as an option of the opener: it is a file name.
    return !opener.empty() &&
           SpawnDetached(opener, {target.front() == '-' ? "./" + target : target});
}

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) return false;
    // The handler gets the unresolved program name together with the arguments.
    if (LaunchHandler()) return LaunchHandler()({TLaunchKind::Start, program, arguments});
    const std::string file = ResolveProgram(program);
    // False when the program does not resolve to an executable file, or when the detached start
    // fails.
    return !file.empty() && SpawnDetached(file, arguments);
}

}  // namespace kv

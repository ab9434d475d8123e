// The daemon under abuse: a well-behaved client's call latency (p50/p99) and the daemon's
// memory, first alone, then while 1,000 connections idle, dribble or hold a half-sent 8 MiB
// frame, then while a hostile thread also keeps sending truncated, oversized, random, deeply
// nested and million-element frames. The daemon is a child process, so any build can be measured:
//
//     bench_daemon_abuse [path/to/kvappserver]    (default: kvappserver beside this program)
//
// A program with its own report, not a Google Benchmark: the figures of interest are
// percentiles under a background load, and whether the good client is served at all.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/ComObj.h"
#include "platform/net/RemoteProtocol.h"
#include "platform/net/SocketConnection.h"

namespace {

using namespace kv;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kProgId = "ReportCounterS.dmReportCounter";
constexpr int kCrowd = 1000;
constexpr int kHeldFrames = 32;  // each announces 8 MiB; more would let the old daemon swap
constexpr int kCalls = 2000;

long ProcessKiB(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

class TDaemon {
public:
    TDaemon(const std::string& program, const fs::path& folder) {
        const std::string config = (folder / "appserver.ini").string();
        std::ofstream(config) << "[AppServer]\n";
        const std::string port = (folder / "port").string();
        const std::string database = (folder / "company.db").string();
        const std::string log = (folder / "server.log").string();
        pid_ = fork();
        if (pid_ == 0) {
            execl(program.c_str(), program.c_str(), "--config", config.c_str(), "--port", "0",
                  "--database", database.c_str(), "--log", log.c_str(), "--port-file", port.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::ifstream(port) >> port_;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (port_ == 0) throw std::runtime_error("kvappserver did not start");
    }
    ~TDaemon() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

struct TFigures {
    bool served = false;
    std::string failure;
    double p50Ms = 0;
    double p99Ms = 0;
};

TFigures GoodClient(int port) {
    TFigures figures;
    try {
        TSocketConnection connection;
        connection.SetAddress("127.0.0.1");
        connection.SetPort(port);
        connection.SetServerName(kProgId);
        connection.SetTimeout(20000);
        // No user name and no secret: the Open request that daemons before both understand.
        connection.SetSecret("");
        const Variant server = connection.AppServer();
        const Variant request =
            VarArrayOf({Variant("DEMO"), Variant("GOOD"), Variant("KPQX07"), Variant("")});
        std::vector<double> ms;
        for (int i = 0; i < kCalls; ++i) {
            const auto start = Clock::now();
            OleCall(server, "GetPower", {request});
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(ms.begin(), ms.end());
        figures.p50Ms = ms[ms.size() / 2];
        figures.p99Ms = ms[ms.size() * 99 / 100];
        figures.served = true;
    } catch (const std::exception& error) {
        figures.failure = error.what();
    }
    return figures;
}

std::string Header(std::uint32_t length) {
    return std::string(reinterpret_cast<const char*>(&length), sizeof length);
}

// One hostile frame on a fresh connection; whatever the daemon does with it is fine.
void SendHostile(int port, int kind, std::mt19937& random) {
    try {
        TTcpSocket socket = TTcpSocket::Connect("127.0.0.1", port, 1000);
        std::string bytes;
        if (kind == 0) {
            bytes = Header(1000) + "KV\x01\x02" + std::string(100, 'x');  // truncated, then gone
        } else if (kind == 1) {
            bytes = Header(0x7fffffff);  // oversized
        } else if (kind == 2) {
            bytes = Header(4096);
            for (int i = 0; i < 4096; ++i)
                bytes += static_cast<char>(random());
        } else if (kind == 3) {
            Variant deep = Variant(1);
            for (int i = 0; i < 31; ++i)
                deep = VarArrayOf({deep});
            bytes = EncodeFrame(TFrameKind::Call, VarArrayOf({Variant(1), Variant("X"), deep}));
        } else {
            static const std::string empties = EncodeFrame(
                TFrameKind::Call, VarArrayOf({Variant(1), Variant("GetPower"),
                                              VarArrayOf({VarArrayCreate({0, (1 << 20) - 8})})}));
            bytes = empties;
        }
        socket.SendAll(bytes.data(), bytes.size());
        socket.SetTimeout(200);
        char byte;
        socket.ReceiveAll(&byte, 1);
    } catch (const std::exception&) {
        // Refused, closed or timed out: all expected.
    }
}

void Report(const char* phase, const TDaemon& daemon, const TFigures& figures) {
    if (figures.served)
        std::printf("%-28s served  p50 %7.3f ms  p99 %7.3f ms", phase, figures.p50Ms,
                    figures.p99Ms);
    else
        std::printf("%-28s NOT SERVED (%s)", phase, figures.failure.c_str());
    std::printf("  daemon RSS %6ld KiB  peak %6ld KiB\n", ProcessKiB(daemon.Pid(), "VmRSS"),
                ProcessKiB(daemon.Pid(), "VmHWM"));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    const std::string program =
        argc > 1 ? argv[1]
                 : (fs::read_symlink("/proc/self/exe").parent_path() / "kvappserver").string();
    const fs::path folder =
        fs::temp_directory_path() / ("kvappserver-abuse-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    {
        TDaemon daemon(program, folder);
        GoodClient(daemon.Port());  // warms the daemon and the database up, not reported
        Report("alone", daemon, GoodClient(daemon.Port()));

        std::vector<TTcpSocket> crowd;
        int refused = 0;
        for (int i = 0; i < kCrowd; ++i) {
            try {
                crowd.push_back(TTcpSocket::Connect("127.0.0.1", daemon.Port(), 2000));
                TTcpSocket& socket = crowd.back();
                if (i < kHeldFrames) {
                    const std::string start =
                        Header((8u << 20) - 1) + "KV\x01\x02" + std::string(60000, 'x');
                    socket.SendAll(start.data(), start.size());
                } else if (i % 2 == 1) {
                    socket.SendAll("\x40\x00", 2);  // half a header; the rest dribbles below
                }
            } catch (const std::exception&) {
                ++refused;
            }
        }
        std::atomic<bool> stop{false};
        std::thread dribbler([&] {
            while (!stop) {
                for (std::size_t i = kHeldFrames; i < crowd.size() && !stop; i += 2) {
                    try {
                        crowd[i].SendAll("x", 1);
                    } catch (const std::exception&) {
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::printf("crowd: %d connections opened, %d refused at connect\n", kCrowd - refused,
                    refused);
        // The crowd alone costs the daemon nothing while it waits; the hostile frames below
        // also cost this machine's CPU on the sending side.
        Report("with 1,000 idle or slow", daemon, GoodClient(daemon.Port()));
        std::atomic<bool> stopHostile{false};
        std::thread hostile([&] {
            std::mt19937 random(1211);
            for (int i = 0; !stopHostile; ++i)
                SendHostile(daemon.Port(), i % 5, random);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Report("... and hostile frames", daemon, GoodClient(daemon.Port()));
        stopHostile = true;
        stop = true;
        dribbler.join();
        hostile.join();
        crowd.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Report("after they left", daemon, GoodClient(daemon.Port()));
    }
    fs::remove_all(folder);
    return 0;
}

// Server modules for the work-queue tests, one behaviour per build (KV_TEST_MODULE_MODE):
// 0 does nothing, 1 sleeps KV_TEST_MODULE_SLEEP_MS first, 2 crashes, 3 hangs. Every run that
// completes appends "<job number>\n" to the file KV_TEST_RUN_LOG (when set), so a test counts
// how often each job was produced.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "src/runtime/SvrController.h"

namespace {

void RecordRun(const std::string& job) {
    const char* log = std::getenv("KV_TEST_RUN_LOG");
    if (log == nullptr || *log == '\0') return;
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string line = job + "\n";
    // One write with O_APPEND: lines of concurrent runs never interleave.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

class TTestController : public kv::TSvrController {
public:
    void Reserved0() override {}
    void Reserved1() override {}
    void GetErrorText(std::string& text) override { text.clear(); }
    void Run(const kv::Variant& arguments) override {
        const std::string job = arguments[arguments.LowBound(1)].AsString();
        switch (KV_TEST_MODULE_MODE) {
            case 1:
                if (const char* ms = std::getenv("KV_TEST_MODULE_SLEEP_MS"))
                    ::usleep(static_cast<useconds_t>(std::atoi(ms)) * 1000);
                break;
            case 2:
                std::raise(SIGSEGV);
                break;
            case 3:
                for (;;)
                    ::pause();
            default:
                break;
        }
        RecordRun(job);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) kv::TSvrController* GetSvrController() {
    return new TTestController;
}

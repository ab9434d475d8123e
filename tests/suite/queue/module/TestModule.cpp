// Server modules for the work-queue tests, one behaviour per build (KV_TEST_MODULE_MODE):
// 0 does nothing, 1 sleeps KV_TEST_MODULE_SLEEP_MS first, 2 crashes, 3 hangs. Every run that
// completes appends "<job number>\n" to the file KV_TEST_RUN_LOG (when set), so a test counts
// how often each job was produced. When KV_TEST_CALL_LOG is set, every run also appends the
// call array it received (its frame encoding in hexadecimal, one line), so a test reads the
// conditions each run was given.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/net/VariantCodec.h"
#include "src/runtime/SvrController.h"

namespace {

void AppendLine(const char* variable, const std::string& text) {
    const char* log = std::getenv(variable);
    if (log == nullptr || *log == '\0') return;
    const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string line = text + "\n";
    // One write with O_APPEND: lines of concurrent runs never interleave.
    [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    ::close(fd);
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

void RecordRun(const std::string& job, const kv::Variant& arguments) {
    AppendLine("KV_TEST_RUN_LOG", job);
    if (const char* calls = std::getenv("KV_TEST_CALL_LOG"); calls != nullptr && *calls != '\0')
        AppendLine("KV_TEST_CALL_LOG", Hex(kv::EncodeVariant(arguments)));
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
        RecordRun(job, arguments);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) kv::TSvrController* GetSvrController() {
    return new TTestController;
}

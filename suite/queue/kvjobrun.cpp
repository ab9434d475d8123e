// kvjobrun: runs one job's server module in a process of its own, started by a queue worker
// (JobChild.h). It reads the encoded call array on standard input, sets its memory and CPU
// limits, loads the module, runs its controller (operations 3 and 2, as the report form does)
// and writes the result on descriptor 3: "ran" or "failed", a line break, then the text.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "platform/core/Modules.h"
#include "platform/core/Utf8.h"
#include "platform/net/VariantCodec.h"
#include "src/runtime/SvrController.h"
#include "suite/appserver/JobChild.h"

namespace {

struct TArgs {
    std::string module;
    long memoryMiB = 2048;
    long cpuSeconds = 605;
};

TArgs ReadArgs(int argc, char** argv) {
    TArgs args;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--module") args.module = value;
        if (name == "--memory-mib") args.memoryMiB = std::atol(value);
        if (name == "--cpu-seconds") args.cpuSeconds = std::atol(value);
    }
    return args;
}

void Answer(bool ran, const std::string& text) {
    const std::string frame = std::string(ran ? "ran" : "failed") + "\n" + text;
    std::size_t done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::write(kv::kChildResultFd, frame.data() + done, frame.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(kv::kChildResultFd);
}

void SetLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

std::string WellFormed(const std::string& text) {
    return kv::IsValidUtf8(text) ? text : kv::CharsToUtf8(kv::Utf8ToChars(text));
}

struct TControllerFree {
    void operator()(kv::TSvrController* controller) const {
        try {
            controller->Free();
        } catch (...) {
            // A controller that refuses to go is left to the end of the process.
        }
    }
};

// Runs the module; answers its result, ran or the reason it did not.
std::pair<bool, std::string> RunModule(const std::string& file, const kv::Variant& arguments) {
    const kv::HMODULE module = kv::LoadLibrary(file);
    if (module == 0)
        return {false, "服务器模块 " + file + " 无法载入: " + kv::GetLastModuleError()};
    auto* get = kv::GetProcAddressAs<kv::TGetSvrControllerFunc>(module, kv::kGetSvrControllerName);
    if (get == nullptr)
        return {false, "服务器模块 " + file + " 没有导出 " + kv::kGetSvrControllerName};
    std::unique_ptr<kv::TSvrController, TControllerFree> controller(get());
    if (!controller) return {false, "服务器模块 " + file + " 没有给出控制器"};
    std::string raised;
    try {
        controller->Run(arguments);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        raised = WellFormed(error.what());
        if (raised.empty()) raised = "服务器模块 " + file + " 的执行出错";
    }
    std::string errorText;
    controller->GetErrorText(errorText);
    errorText = WellFormed(errorText);
    if (!raised.empty()) return {false, errorText.empty() ? raised : errorText + "\n" + raised};
    return {true, errorText};
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// A module that crashes must end the child by its signal in a sanitizer build too, so that the
// worker reports the crash as it does otherwise.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0";
}
#endif

int main(int argc, char** argv) {
    // Dies with the worker thread that started it: a killed runner leaves no run behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) return 2;
    const TArgs args = ReadArgs(argc, argv);
    if (args.module.empty()) {
        std::fprintf(stderr, "kvjobrun: started by the work queue only (--module FILE)\n");
        return 2;
    }
#if !defined(__SANITIZE_ADDRESS__)
    // An address-sanitizer build reserves terabytes of shadow address space: there the memory
    // limit cannot be an address-space limit, and only the time limits hold.
    SetLimit(RLIMIT_AS, static_cast<rlim_t>(args.memoryMiB) << 20);
#endif
    SetLimit(RLIMIT_CPU, static_cast<rlim_t>(args.cpuSeconds));
    try {
        const std::string request{std::istreambuf_iterator<char>(std::cin),
                                  std::istreambuf_iterator<char>()};
        const kv::Variant arguments = kv::DecodeVariant(request);
        const auto [ran, text] = RunModule(args.module, arguments);
        Answer(ran, text);
        // Leave at once: the module's static destructors are not the run's business.
        std::_Exit(0);
    } catch (const std::bad_alloc&) {
        Answer(false, "服务器模块超出内存限制 " + std::to_string(args.memoryMiB) + " MiB");
    } catch (const std::exception& error) {
        Answer(false, std::string("作业执行失败: ") + WellFormed(error.what()));
    } catch (...) {
        Answer(false, "作业执行失败: 未知的错误");
    }
    std::_Exit(0);
}

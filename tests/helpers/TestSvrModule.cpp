// A server module for the tests of running one: it exports GetSvrController, and its
// controller does what the environment tells it, since the module is loaded and unloaded for
// every run and cannot keep anything itself.
//
//   KV_TEST_SVR_RECORD  file that receives the call array of each run (the variant encoding)
//   KV_TEST_SVR_ERROR   the error text the controller reports after the run
//   KV_TEST_SVR_MODE    "raise": the run raises EOleException "the report failed";
//                       "raise-other": the run raises something that is no std::exception;
//                       "none": GetSvrController gives no controller;
//                       "raise-create": GetSvrController raises "no controller today"
//   KV_TEST_SVR_REPORT  the outputs a run writes into the user's report folder, as the report's
//                       module does ("pdf", "html" or "pdf,html"): "<PROGRAM>_<job>.<kind>"
//                       (the time without a job number), naming the module's version
//
// Built twice: as version "1" and, for the tests of the file update, as version "2".
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Modules.h"
#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "src/runtime/ReportFolder.h"
#include "src/runtime/SvrController.h"

#ifndef KV_TEST_SVR_VERSION
#define KV_TEST_SVR_VERSION "1"
#endif

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The program whose module this copy is: its file name without the "S.so".
std::string ProgramOfModule() {
    const std::string name = kv::ExtractFileName(kv::ModuleFileNameOf(&Environment));
    const std::size_t end = kv::UpperCase(name).rfind("S.SO");
    return end == std::string::npos ? name : name.substr(0, end);
}

// The outputs of a run in the user's report folder (user: element 3, job: element 0).
void WriteOutputs(const kv::Variant& arguments, const std::string& kinds) {
    const std::string user = kv::VarToStr(arguments[3]);
    std::string job = kv::VarToStr(arguments[0]);
    if (job.empty()) job = kv::FormatDateTime("yyyymmddhhnnss", kv::Now());
    const std::string folder = kv::UserReportFolder(user);
    if (folder.empty() || !kv::ForceDirectories(folder)) return;
    for (const char* kind : {kv::kReportPdfKind, kv::kReportHtmlKind}) {
        if (kinds.find(kind) == std::string::npos) continue;
        std::ofstream(folder + kv::ReportOutputName(ProgramOfModule(), job, kind))
            << "report of job " << job << '\n'
            << "module version " << KV_TEST_SVR_VERSION << '\n';
    }
}

class TTestSvrController : public kv::TSvrController {
public:
    void Reserved0() override {}
    void Reserved1() override {}
    void GetErrorText(std::string& text) override { text = Environment("KV_TEST_SVR_ERROR"); }
    void Run(const kv::Variant& arguments) override {
        const std::string record = Environment("KV_TEST_SVR_RECORD");
        if (!record.empty()) {
            std::ofstream out(record, std::ios::binary | std::ios::trunc);
            out << kv::EncodeVariant(arguments);
        }
        const std::string mode = Environment("KV_TEST_SVR_MODE");
        if (mode == "raise") throw kv::EOleException("the report failed");
        const std::string report = Environment("KV_TEST_SVR_REPORT");
        if (!report.empty()) WriteOutputs(arguments, report);
        if (mode == "raise-other") throw 42;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) kv::TSvrController* GetSvrController() {
    const std::string mode = Environment("KV_TEST_SVR_MODE");
    if (mode == "none") return nullptr;
    if (mode == "raise-create") throw kv::EOleException("no controller today");
    return new TTestSvrController();
}

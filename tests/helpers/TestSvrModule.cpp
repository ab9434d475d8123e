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
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/net/VariantCodec.h"
#include "src/runtime/SvrController.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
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

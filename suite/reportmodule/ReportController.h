// The controller of the report's server module (TSvrController): operation 3 runs the report
// with a call array, operation 2 answers what went wrong in the last run ("" after a clean
// one). A run never raises: every failure, whatever the array holds, becomes the error text.
#pragma once

#include <string>

#include "src/runtime/SvrController.h"
#include "suite/reportmodule/ReportRun.h"

namespace kv {

class TReportController : public TSvrController {
public:
    // The program whose report this module makes, and where its runs look for things (the
    // installation's configuration when not given).
    explicit TReportController(std::string program);
    TReportController(std::string program, TReportEnvironment environment);

    void Reserved0() override {}
    void Reserved1() override {}
    void GetErrorText(std::string& text) override { text = errorText_; }
    void Run(const Variant& arguments) override;

    // The outcome of the last successful run.
    const TRunOutcome& LastOutcome() const { return outcome_; }

private:
    std::string program_;
    std::optional<TReportEnvironment> environment_;
    std::string errorText_;
    TRunOutcome outcome_;
};

}  // namespace kv

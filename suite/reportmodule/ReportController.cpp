/*
 * Runs the program's report for each call, reading the request from the argument array and taking
 * the environment given at construction or else from the configuration. Messages of the outcome
 * become the error text; any exception becomes a message naming the program.
 */
#include "suite/reportmodule/ReportController.h"

#include <exception>

namespace kv {

TReportController::TReportController(std::string program) : program_(std::move(program)) {}

TReportController::TReportController(std::string program, TReportEnvironment environment)
    : program_(std::move(program)), environment_(std::move(environment)) {}

void TReportController::Run(const Variant& arguments) {
    errorText_.clear();
    // Both are reset first, so a failed run never leaves an earlier run's outcome or text.
    outcome_ = {};
    try {
        const TReportRequest request = ReadCallArray(arguments);
        const TReportEnvironment environment =
            environment_ ? *environment_ : EnvironmentFromConfiguration();
        outcome_ = RunReport(program_, request, environment);
        errorText_ = outcome_.messages;
    } catch (const std::exception& error) {
        errorText_ = "报表 " + program_ + " 产生失败: " + error.what();
    } catch (...) {
        errorText_ = "报表 " + program_ + " 产生失败: 未知的错误";
    }
}

}  // namespace kv

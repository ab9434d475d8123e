// The server module KPQX07S: the repair-order listing of the report program KPQX07. Its one
// export answers a new controller per call; the caller frees it before unloading the module.
#include "suite/reportmodule/ReportController.h"

extern "C" __attribute__((visibility("default"))) kv::TSvrController* GetSvrController() {
    return new kv::TReportController("KPQX07");
}

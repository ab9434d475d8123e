// One run of the report: the request read from the call array, the repair orders selected from
// the company database, the layout of the program's variant, and the outputs the job asks for
// (GenKinds: 1 PDF, 2 HTML, 4 direct print; a web report always gives HTML). A run with the
// number of a stored job stores its outputs in the application server's storage under the job
// and sub-job; a direct query also writes them to the user's report folder, where the report
// form opens the newest PDF (else HTML page) once the module has returned:
//
//     <report root>/<user>/<PROGRAM>_<job number or yyyymmddhhnnsszzz>.pdf / .html
#pragma once

#include <string>
#include <vector>

#include "suite/appserver/AppStore.h"
#include "suite/reportmodule/ReportRequest.h"

namespace kv {

// Where a run finds and puts things.
struct TReportEnvironment {
    std::string companyDatabase;           // the company database file
    std::string storeDatabase;             // the application server's storage
    std::vector<std::string> workFolders;  // searched for layout files, in order
    std::string reportFolder;              // the root of the users' report folders
    bool allowPrinting = true;             // false: kind 4 is reported, never sent
};

// The installation's settings: the application server's database (company data and storage
// in one file), the server's work-library folders and "<client root>/Report/".
TReportEnvironment EnvironmentFromConfiguration();

inline constexpr int kGenReportFile = 1;
inline constexpr int kGenHtml = 2;
inline constexpr int kGenPrint = 4;

struct TRunOutcome {
    std::vector<TReportOutput> outputs;
    std::vector<std::string> files;  // written to the report folder, the one to open first
    std::size_t rows = 0;
    std::string messages;  // what went wrong or was left undone; "" after a clean run
};

// Runs the report of the program; raises EReportError (or a database error) on failure.
// Problems that leave the outputs standing (no printer, an unusable layout file) go to the
// outcome's messages.
TRunOutcome RunReport(const std::string& program, const TReportRequest& request,
                      const TReportEnvironment& environment);

}  // namespace kv

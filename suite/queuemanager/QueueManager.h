// The suite's queue manager "QueueManagerC.Class1": opens a registered report job in the
// report designer kvdesigner, started as a program of its own.
//
// Members (late-bound, names without regard to case):
//   OpenReport([[job number, sub-job number, user, product id], user, show])
//       -> 0 when the designer was started for the job; otherwise a code below, with the
//          reason in ErrorDescript
//   ErrorDescript -> the reason of the last refusal ("" after a success)
//
// The designer's command line:
//   kvdesigner --program <PROGRAM> --variant <layout variant> --job <job number>
//              --layout-dir <work library> --database <company database file>
// The program and the layout variant (environment entries 1 and 14 of the job array) come
// from the job stored by the application server; the job must belong to the user who asks.
// The work library is the server configuration's folder that holds the program's server
// module (else its first "S_PKG" folder, else its first); the company database is the
// application server's.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Dispatch.h"

namespace kv {

inline constexpr const char* kQueueManagerProgId = "QueueManagerC.Class1";
inline constexpr const char* kDesignerProgram = "kvdesigner";

// OpenReport's answers.
inline constexpr int kOpenReportDone = 0;
inline constexpr int kOpenReportBadRequest = 1;
inline constexpr int kOpenReportUnknownJob = 2;
inline constexpr int kOpenReportNotStarted = 3;

struct TQueueManagerOptions {
    // The application server's database (jobs and company data).
    std::string databasePath;
    // The designer: a path, or a name sought along PATH.
    std::string designer = kDesignerProgram;
};

class TQueueManager : public TAutoObject {
public:
    explicit TQueueManager(TQueueManagerOptions options);

    // OpenReport as above; the reason of a refusal in LastError().
    int OpenReport(const Variant& request);
    const std::string& LastError() const { return lastError_; }

    // The designer's arguments for the job (without the program).
    static std::vector<std::string> DesignerArguments(const std::string& program,
                                                      const std::string& variant,
                                                      const std::string& job,
                                                      const std::string& layoutDir,
                                                      const std::string& database);

private:
    int Refuse(int code, const std::string& reason);

    TQueueManagerOptions options_;
    std::string lastError_;
};

// The work library of the program: the server configuration's folder that holds its module,
// else the first "S_PKG" folder, else the first folder; "" without a server configuration.
std::string ProgramWorkLibrary(const std::string& program);

}  // namespace kv

// The application server object "ReportCounterS.dmReportCounter": one object is one client
// session (its last error, its last scheme selection) over the shared company database.
//
// Members (late-bound, names without regard to case):
//   GetPower([database, user, program, ""])  -> rights array 0..5 (see below)
//   SQLType                                   -> 0 (the kind of SQL the server speaks)
//   Request(job array)                        -> job number, or "ERROR" (ErrorDescript tells)
//   Request1(job array, computer name)        -> job number of a local run, or "ERROR"
//   UpdateStatus1(job number, messages, when) -> records the end of a local run
//   ErrorDescript                             -> the session's last error text
//   LoadTable([user, program])                -> selects the user's schemes of the program
//   InsertConTable([name, user, "yyyymmdd", program, controls, values, replace]) -> "" or why
//   DeleteConTable([name, user, program])     -> "" or why
//   ChangeConName([old, user, program], [new, user, program]) -> "" or why
//   AS_GetProviderNames                       -> ["pvdConSave"]
//   AS_GetRecords(provider, [count, recsOut, options, ...]) -> the next packet of the last
//                                                selection (TRowProvider, ProviderRows.h)
//
// The work queue, for the users following their jobs (kvqueue):
//   ListJobs(user)                  -> [0..n-1] of job rows (QueueCalls.h)
//   ShowJob(job number)             -> one job row with its conditions and messages
//   GetJobOutput(job, sub-job, kind) -> the output's bytes
//   CancelJob(job number)           -> "" when cancelled, else why not
//   ReadInbox(user)                 -> [0..n-1] of the user's unread message rows (InboxCalls.h)
//   ClearInbox(user, last id)       -> how many of them, up to the id, are now read
//
// A session bound to a user (TSessionBinding) refuses every call that names
// another user, or a job of another user, with EOleException.
//
// Rights array: [0] the user, [1] "code,f2,f3,f4,f5,f6" (f4 carries the two lookup flags at
// characters 7 and 8), [2] and [3] texts, [4] the limit prefix, [5] [n, limit 1 .. limit n].
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/ProviderRows.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobQueue.h"

namespace kv {

inline constexpr const char* kReportCounterProgId = "ReportCounterS.dmReportCounter";
inline constexpr const char* kSchemeProvider = "pvdConSave";

struct TAppServerOptions {
    std::string databasePath;
    // Every commit reaches the disk before it is acknowledged (survives a power loss);
    // otherwise a commit survives the end of the process, not of the machine.
    bool fullSync = false;
    // The current date-time; replaceable so tests can fix the day of job numbers.
    std::function<double()> now;
    // The users' code page, in which scheme names are measured.
    unsigned int codePage = kDefaultSchemeCodePage;
};

// A session of a remote client acts for one user: the one it was opened for, else the first
// a call names. A call naming another user is refused and reported to `audit`.
struct TSessionBinding {
    std::string user;
    std::string peer;  // the client's address, for `audit`
    std::function<void(const std::string&)> audit;
};

class TdmReportCounter : public TAutoObject {
public:
    explicit TdmReportCounter(const TAppServerOptions& options,
                              std::optional<TSessionBinding> binding = std::nullopt);

private:
    void RegisterMembers();
    void RegisterSchemeMembers();
    Variant GetPower(const Variant& request);
    Variant Submit(const Variant& job, const std::string& computer, bool localRun);
    Variant UpdateStatus(const std::vector<Variant>& args);
    Variant LoadTable(const Variant& key);
    Variant InsertConTable(const Variant& record);
    Variant DeleteConTable(const Variant& key);
    Variant ChangeConName(const Variant& oldKey, const Variant& newKey);
    Variant ProviderRecords(std::vector<Variant>& args);
    void RegisterQueueMembers();
    Variant ListJobs(const std::string& user);
    Variant ShowJob(const std::string& number);
    Variant GetJobOutput(const std::vector<Variant>& args);
    Variant CancelJob(const std::string& number);
    Variant ReadInbox(const std::string& user);
    Variant ClearInbox(const std::string& user, const Variant& lastId);
    // The job, after checking that the session may see it; raises when it is unknown.
    TJobStatus SessionJob(const std::string& number, const char* call);
    double Now() const;
    // Refuses (and reports) a call naming another user than the session's.
    void RequireSessionUser(const std::string& user, const char* call);

    TAppServerOptions options_;
    std::unique_ptr<TAppStore> store_;
    std::optional<TSessionBinding> binding_;
    std::string lastError_;
    TRowProvider selection_;  // the last selection, handed out in packets
};

// Registers the class in this process, serving the database of options (the embedded
// default that a client configuration with the address 127.0.0.1 leads to).
void RegisterReportCounterClass(const TAppServerOptions& options);

}  // namespace kv

// The application server's storage on one SQLite company database: condition schemes, jobs
// (their arrays kept as encoded bytes, so they come back exactly as sent), runs of local jobs
// and user rights. One TAppStore is one connection; every session of the server owns its own,
// and SQLite's locking lets many of them work on the same file at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "suite/appserver/SqliteDb.h"

namespace kv {

struct TSchemeRecord {
    std::string name;        // NCONDITION
    std::string creator;     // CREATOR
    std::string programme;   // PROGRAMME
    std::string controls;    // SCONDITION
    std::string values;      // VCONDITION
    std::string createDate;  // CREATE_DATE, "yyyymmdd"
};

// What the server knows of a job besides its array.
struct TJobRecord {
    std::string program;
    std::string company;
    std::string user;
    std::string database;
    std::string kind;
    bool periodic = false;
    int generation = 0;         // 0 work queue, 1 at once, 2 at a set time
    double generationTime = 0;  // date-time (days since 1899-12-30)
    double submitted = 0;       // date-time of acceptance
    std::string computer;       // set for jobs registered for a local run
    bool localRun = false;
    std::string encodedArray;  // the job array, encoded losslessly
};

struct TStoredJob {
    std::string number;
    std::string status;
    TJobRecord record;
};

// One row of the rights table, or the default of a user without one.
struct TRightsRecord {
    std::string rightsCode = "1";
    std::string flag2 = "Y";
    std::string flag3 = "Y";
    std::string field4 = "YYYYYYYY";
    std::string field5;
    std::string field6;
    std::string value2;
    std::string value3;
    std::string limitPrefix;
    std::vector<std::string> limits;
};

// One output of a report run: the job and sub-job it belongs to, its kind ("pdf", "html") and
// its bytes as produced.
struct TReportOutput {
    std::string job;
    std::string subJob;
    std::string kind;
    std::string bytes;
    double created = 0;  // date-time (days since 1899-12-30)
};

// A scheme name is measured as the clients store it: in bytes of the user's code page (GBK for
// 936, where a Chinese character takes two), at most kMaxSchemeNameBytes.
constexpr std::size_t kMaxSchemeNameBytes = 20;
// One scheme's control list and value text may each hold at most this many bytes, so that a
// scheme always fits in one packet of the provider (ProviderRows.h).
constexpr std::size_t kMaxSchemeTextBytes = 1 << 20;
// The suite's code page, that of its users unless the server is told otherwise.
constexpr unsigned int kDefaultSchemeCodePage = 936;

// The bytes of the name in the code page; none when the name is no valid UTF-8 or holds a
// character the code page cannot write.
std::optional<std::size_t> SchemeNameBytes(const std::string& name, unsigned int codePage);

class TAppStore {
public:
    // Opens the database file (creating it) and brings its schema up to date. Scheme names
    // are measured in the users' code page.
    TAppStore(const std::string& path, bool fullSync,
              unsigned int codePage = kDefaultSchemeCodePage);

    // Schemes. Every operation works by the key (name, creator, programme) and only ever on
    // the rows of that creator and programme. The answers are "" on success, else the reason.
    std::vector<TSchemeRecord> LoadSchemes(const std::string& user, const std::string& program);
    std::string InsertScheme(const TSchemeRecord& scheme, bool replace);
    std::string DeleteScheme(const std::string& name, const std::string& user,
                             const std::string& program);
    std::string RenameScheme(const std::string& oldName, const std::string& newName,
                             const std::string& user, const std::string& program);

    // Stores the job and answers its new number: the day "yyyymmdd" of `day`, then a
    // six-digit counter of that day, so numbers sort in the order of acceptance.
    std::string AddJob(const TJobRecord& job, const std::string& day);
    std::optional<TStoredJob> FindJob(const std::string& number);
    std::vector<std::string> JobNumbers();
    // Records the end of a local run; false when the job is unknown.
    bool RecordRun(const std::string& number, const std::string& messages, double finished);
    int RunCount(const std::string& number);
    // Records the end of a local run together with its outputs, all or nothing.
    bool RecordRun(const std::string& number, const std::string& messages, double finished,
                   const std::vector<TReportOutput>& outputs);

    // Outputs of report runs. PutOutputs writes all of them or none; an output of the same
    // job, sub-job and kind replaces the one stored before.
    void PutOutputs(const std::vector<TReportOutput>& outputs);
    std::optional<TReportOutput> FindOutput(const std::string& job, const std::string& subJob,
                                            const std::string& kind) const;
    // Every output of the job, by sub-job and kind.
    std::vector<TReportOutput> ListOutputs(const std::string& job) const;

    // The rights of the user for the program: the exact row, else the user's row for every
    // program ("*"), else the row of every user for the program, else the row for everybody,
    // else the built-in default.
    TRightsRecord FindRights(const std::string& user, const std::string& program);
    void PutRights(const std::string& user, const std::string& program,
                   const TRightsRecord& rights);

    TSqliteDb& Db() { return db_; }

private:
    bool SchemeExists(const std::string& name, const std::string& user, const std::string& program);
    std::string CheckSchemeName(const std::string& name) const;

    void WriteOutputs(const std::vector<TReportOutput>& outputs);

    // Mutable: reading statements need the connection, which reading does not change.
    mutable TSqliteDb db_;
    unsigned int codePage_;
};

}  // namespace kv

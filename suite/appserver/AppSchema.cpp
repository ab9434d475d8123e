#include "suite/appserver/AppSchema.h"

#include <array>

namespace kv {

namespace {

constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS kv_schema("
    " component TEXT PRIMARY KEY, version INTEGER NOT NULL) WITHOUT ROWID;";

// Step 1 of the application server. Never edit a released step: append a new one.
constexpr const char* kAppServerStep1 = R"sql(
CREATE TABLE schemes(
    ncondition TEXT NOT NULL,
    creator TEXT NOT NULL,
    programme TEXT NOT NULL,
    scondition TEXT NOT NULL,
    vcondition TEXT NOT NULL,
    create_date TEXT NOT NULL,
    PRIMARY KEY (creator, programme, ncondition)) WITHOUT ROWID;
CREATE TABLE job_numbers(
    day TEXT PRIMARY KEY,
    last INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE jobs(
    job_no TEXT PRIMARY KEY,
    program TEXT NOT NULL,
    company TEXT NOT NULL,
    user_id TEXT NOT NULL,
    database_name TEXT NOT NULL,
    job_kind TEXT NOT NULL,
    periodic INTEGER NOT NULL,
    gen_mode INTEGER NOT NULL,
    gen_time REAL NOT NULL,
    submitted REAL NOT NULL,
    computer TEXT NOT NULL,
    local_run INTEGER NOT NULL,
    status TEXT NOT NULL,
    job_array BLOB NOT NULL);
CREATE INDEX jobs_by_status ON jobs(status, gen_time);
CREATE TABLE job_runs(
    id INTEGER PRIMARY KEY,
    job_no TEXT NOT NULL REFERENCES jobs(job_no),
    finished REAL NOT NULL,
    messages TEXT NOT NULL);
CREATE TABLE rights(
    user_id TEXT NOT NULL,
    program TEXT NOT NULL,
    rights_code TEXT NOT NULL,
    flag2 TEXT NOT NULL,
    flag3 TEXT NOT NULL,
    field4 TEXT NOT NULL,
    field5 TEXT NOT NULL,
    field6 TEXT NOT NULL,
    value2 TEXT NOT NULL,
    value3 TEXT NOT NULL,
    limit_prefix TEXT NOT NULL,
    limits TEXT NOT NULL,
    PRIMARY KEY (user_id, program)) WITHOUT ROWID;
)sql";

// Step 2: the outputs of report runs (PDF, HTML, ...), one row per job, sub-job and kind.
constexpr const char* kAppServerStep2 = R"sql(
CREATE TABLE outputs(
    job_no TEXT NOT NULL,
    sub_job TEXT NOT NULL,
    kind TEXT NOT NULL,
    bytes BLOB NOT NULL,
    created REAL NOT NULL,
    PRIMARY KEY (job_no, sub_job, kind)) WITHOUT ROWID;
)sql";

// Step 3: the work queue. A job moves queued -> running (claimed by one worker under a lease)
// -> done or failed; a queued job may be cancelled. Jobs stored before this step were
// "waiting", which is "queued" now.
constexpr const char* kAppServerStep3 = R"sql(
ALTER TABLE jobs ADD COLUMN worker TEXT NOT NULL DEFAULT '';
ALTER TABLE jobs ADD COLUMN lease_until REAL NOT NULL DEFAULT 0;
ALTER TABLE jobs ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0;
ALTER TABLE jobs ADD COLUMN started REAL NOT NULL DEFAULT 0;
ALTER TABLE jobs ADD COLUMN finished REAL NOT NULL DEFAULT 0;
ALTER TABLE jobs ADD COLUMN messages TEXT NOT NULL DEFAULT '';
UPDATE jobs SET status = 'queued' WHERE status = 'waiting';
CREATE INDEX jobs_due ON jobs(status, gen_mode, submitted);
CREATE INDEX jobs_by_user ON jobs(user_id, job_no);
)sql";

// Step 4: periodic jobs. One row per run of a periodic job (its run day, times, outcome, the
// run days it stood in for after the server was down, the sub-job of its outputs), and the
// cancellations asked for while a run was in progress.
constexpr const char* kAppServerStep4 = R"sql(
CREATE TABLE periodic_runs(
    job_no TEXT NOT NULL,
    run_no INTEGER NOT NULL,
    run_day TEXT NOT NULL,
    scheduled REAL NOT NULL,
    started REAL NOT NULL,
    finished REAL NOT NULL,
    state TEXT NOT NULL,
    missed INTEGER NOT NULL,
    note TEXT NOT NULL,
    sub_job TEXT NOT NULL,
    PRIMARY KEY (job_no, run_no)) WITHOUT ROWID;
CREATE TABLE periodic_cancels(
    job_no TEXT PRIMARY KEY,
    requested REAL NOT NULL) WITHOUT ROWID;
)sql";

constexpr std::array<const char*, 4> kAppServerSteps = {kAppServerStep1, kAppServerStep2,
                                                        kAppServerStep3, kAppServerStep4};

}  // namespace

int SchemaVersion(TSqliteDb& db, const std::string& component) {
    db.ExecScript(kVersionTable);
    TSqliteStatement read(db, "SELECT version FROM kv_schema WHERE component = ?1");
    read.Bind(1, component);
    return read.Step() ? static_cast<int>(read.ColumnInt(0)) : 0;
}

void ApplyMigrations(TSqliteDb& db, const std::string& component,
                     std::span<const char* const> steps) {
    const auto known = static_cast<int>(steps.size());
    for (;;) {
        // The version table is made inside the write transaction: made outside it, two
        // connections opening a new file at once could each read, then one fail to write.
        TSqliteTransaction transaction(db);
        db.ExecScript(kVersionTable);
        const int version = SchemaVersion(db, component);
        if (version > known)
            throw EDatabaseError("The database \"" + db.Path() + "\" holds version " +
                                 std::to_string(version) + " of \"" + component +
                                 "\", newer than this program (" + std::to_string(known) + ")");
        if (version == known) return;
        db.ExecScript(steps[static_cast<std::size_t>(version)]);
        TSqliteStatement write(db,
                               "INSERT INTO kv_schema(component, version) VALUES (?1, ?2) "
                               "ON CONFLICT(component) DO UPDATE SET version = excluded.version");
        write.Bind(1, component).Bind(2, static_cast<std::int64_t>(version + 1)).Execute();
        transaction.Commit();
    }
}

void ApplyAppServerSchema(TSqliteDb& db) {
    ApplyMigrations(db, "appserver", kAppServerSteps);
}

}  // namespace kv

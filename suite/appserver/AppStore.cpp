/*
 * Stores schemes, jobs, job runs, report outputs and rights in one SQLite connection whose schema
 * is brought up to date when it opens. Each writing method opens its own transaction, checks its
 * preconditions inside it and commits only on success, so a refusal returns before any commit.
 * Scheme operations answer an empty string on success or a reason text. Job numbers come from a
 * per-day counter table. WriteOutputs has no transaction of its own and runs inside the caller's.
 */
#include "suite/appserver/AppStore.h"

#include "platform/core/CodePage.h"
#include "platform/core/Utf8.h"
#include "suite/appserver/AppSchema.h"

namespace kv {

namespace {

// Wraps a name in double quotes for refusal texts.
std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Ends every line, the last included, with '\n', so an empty list gives empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

// Keeps only pieces followed by '\n', matching JoinLines: "a\nb\n" gives "a" and "b". Text after
// the last newline is not kept.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

}  // namespace

// Counts bytes after conversion to the code page, not UTF-8 bytes, so a character's size depends
// on the code page.
std::optional<std::size_t> SchemeNameBytes(const std::string& name, unsigned int codePage) {
    const auto encoded = Utf8ToCodePage(name, codePage);
    if (!encoded) return std::nullopt;
    return encoded->size();
}

TAppStore::TAppStore(const std::string& path, bool fullSync, unsigned int codePage)
    : db_(path, fullSync), codePage_(codePage) {
    // Migrations run on every open; a file already current only has its version read.
    ApplyAppServerSchema(db_);
}

// Checks run in order: valid UTF-8, not blank, encodable, then length. An empty name counts as
// blank, because find_first_not_of finds nothing. In 936 ten Chinese characters take 20 bytes and
// pass, while eleven take 22 and are refused.
std::string TAppStore::CheckSchemeName(const std::string& name) const {
    if (!IsValidUtf8(name)) return "方案名不是有效的 UTF-8 文本";
    if (name.find_first_not_of(" \t") == std::string::npos) return "方案名不可空白";
    const auto bytes = SchemeNameBytes(name, codePage_);
    if (!bytes)
        return "方案名含有代码页 " + std::to_string(codePage_) + " 无法表示的字符: " + Quoted(name);
    if (*bytes > kMaxSchemeNameBytes) return "方案名长度不可大于20: " + Quoted(name);
    return {};
}

std::vector<TSchemeRecord> TAppStore::LoadSchemes(const std::string& user,
                                                  const std::string& program) {
    TSqliteStatement select(db_,
                            "SELECT ncondition, scondition, vcondition, create_date FROM schemes "
                            "WHERE creator = ?1 AND programme = ?2 ORDER BY ncondition");
    select.Bind(1, user).Bind(2, program);
    std::vector<TSchemeRecord> rows;
    while (select.Step())
        rows.push_back({select.ColumnText(0), user, program, select.ColumnText(1),
                        select.ColumnText(2), select.ColumnText(3)});
    return rows;
}

bool TAppStore::SchemeExists(const std::string& name, const std::string& user,
                             const std::string& program) {
    TSqliteStatement select(db_,
                            "SELECT 1 FROM schemes WHERE ncondition = ?1 AND creator = ?2 AND "
                            "programme = ?3");
    select.Bind(1, name).Bind(2, user).Bind(3, program);
    return select.Step();
}

std::string TAppStore::InsertScheme(const TSchemeRecord& scheme, bool replace) {
    // Name, owner and size checks run before the transaction, so a refusal touches nothing.
    if (auto refusal = CheckSchemeName(scheme.name); !refusal.empty()) return refusal;
    if (scheme.creator.empty() || scheme.programme.empty()) return "方案缺少用户或程序代码";
    if (scheme.controls.size() > kMaxSchemeTextBytes || scheme.values.size() > kMaxSchemeTextBytes)
        return "方案内容不可大于" + std::to_string(kMaxSchemeTextBytes) +
               "字节: " + Quoted(scheme.name);
    // The existence check and the write share one transaction, so no other connection can add the
    // same key between them.
    TSqliteTransaction transaction(db_);
    if (!replace && SchemeExists(scheme.name, scheme.creator, scheme.programme))
        return "方案已经存在: " + Quoted(scheme.name);
    // When replace is true and the key exists, the upsert updates the controls, values and date in
    // place, keeping the key.
    TSqliteStatement write(
        db_,
        "INSERT INTO schemes(ncondition, creator, programme, scondition, vcondition, "
        "create_date) VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(creator, programme, "
        "ncondition) DO UPDATE SET scondition = excluded.scondition, vcondition = "
        "excluded.vcondition, create_date = excluded.create_date");
    write.Bind(1, scheme.name).Bind(2, scheme.creator).Bind(3, scheme.programme);
    write.Bind(4, scheme.controls).Bind(5, scheme.values).Bind(6, scheme.createDate);
    write.Execute();
    transaction.Commit();
    return {};
}

std::string TAppStore::DeleteScheme(const std::string& name, const std::string& user,
                                    const std::string& program) {
    TSqliteTransaction transaction(db_);
    TSqliteStatement erase(
        db_, "DELETE FROM schemes WHERE ncondition = ?1 AND creator = ?2 AND programme = ?3");
    erase.Bind(1, name).Bind(2, user).Bind(3, program).Execute();
    // Zero changed rows means no such scheme; it returns without committing.
    if (db_.Changes() == 0) return "方案不存在: " + Quoted(name);
    transaction.Commit();
    return {};
}

std::string TAppStore::RenameScheme(const std::string& oldName, const std::string& newName,
                                    const std::string& user, const std::string& program) {
    // The new name is checked first, even when it equals the old one.
    if (auto refusal = CheckSchemeName(newName); !refusal.empty()) return refusal;
    TSqliteTransaction transaction(db_);
    if (!SchemeExists(oldName, user, program)) return "方案不存在: " + Quoted(oldName);
    // Renaming to the same name succeeds as a no-op once the old scheme is known to exist.
    if (oldName == newName) return {};
    if (SchemeExists(newName, user, program)) return "方案已经存在: " + Quoted(newName);
    TSqliteStatement rename(db_,
                            "UPDATE schemes SET ncondition = ?1 WHERE ncondition = ?2 AND "
                            "creator = ?3 AND programme = ?4");
    rename.Bind(1, newName).Bind(2, oldName).Bind(3, user).Bind(4, program).Execute();
    transaction.Commit();
    return {};
}

std::string TAppStore::AddJob(const TJobRecord& job, const std::string& day) {
    TSqliteTransaction transaction(db_);
    // The first job of a day inserts 1; each later one increments the stored last value. RETURNING
    // gives the new value, so the read and the increment happen in one statement.
    TSqliteStatement count(db_,
                           "INSERT INTO job_numbers(day, last) VALUES (?1, 1) ON CONFLICT(day) "
                           "DO UPDATE SET last = last + 1 RETURNING last");
    count.Bind(1, day);
    if (!count.Step()) db_.Fail("job number");
    const std::int64_t serial = count.ColumnInt(0);
    // Ends the counting statement, stepped only once, before the job row is inserted.
    count.Reset();
    // Raising here leaves the transaction uncommitted, so the incremented counter is not kept.
    if (serial > 999999) throw EDatabaseError("No job number left for the day " + day);
    const std::string digits = std::to_string(serial);
    // Padded to six digits: serial 42 gives the day followed by "000042". The fixed width makes
    // text order equal acceptance order.
    const std::string number = day + std::string(6 - digits.size(), '0') + digits;

    TSqliteStatement insert(
        db_,
        "INSERT INTO jobs(job_no, program, company, user_id, database_name, job_kind, periodic, "
        "gen_mode, gen_time, submitted, computer, local_run, status, job_array) VALUES (?1, ?2, "
        "?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)");
    insert.Bind(1, number).Bind(2, job.program).Bind(3, job.company).Bind(4, job.user);
    insert.Bind(5, job.database).Bind(6, job.kind).Bind(7, std::int64_t{job.periodic});
    insert.Bind(8, std::int64_t{job.generation}).Bind(9, job.generationTime);
    insert.Bind(10, job.submitted).Bind(11, job.computer).Bind(12, std::int64_t{job.localRun});
    // Jobs registered for a local run get status "local"; all others enter the work queue as
    // "queued".
    insert.Bind(13, job.localRun ? "local" : "queued").BindBlob(14, job.encodedArray);
    insert.Execute();
    transaction.Commit();
    return number;
}

std::optional<TStoredJob> TAppStore::FindJob(const std::string& number) {
    TSqliteStatement select(db_,
                            "SELECT program, company, user_id, database_name, job_kind, periodic, "
                            "gen_mode, gen_time, submitted, computer, local_run, status, "
                            "job_array FROM jobs WHERE job_no = ?1");
    select.Bind(1, number);
    if (!select.Step()) return std::nullopt;
    // Status is column 11, read before the record fields.
    TStoredJob stored{number, select.ColumnText(11), {}};
    auto& job = stored.record;
    job.program = select.ColumnText(0);
    job.company = select.ColumnText(1);
    job.user = select.ColumnText(2);
    job.database = select.ColumnText(3);
    job.kind = select.ColumnText(4);
    job.periodic = select.ColumnInt(5) != 0;
    job.generation = static_cast<int>(select.ColumnInt(6));
    job.generationTime = select.ColumnDouble(7);
    job.submitted = select.ColumnDouble(8);
    job.computer = select.ColumnText(9);
    job.localRun = select.ColumnInt(10) != 0;
    job.encodedArray = select.ColumnBlob(12);
    return stored;
}

std::vector<std::string> TAppStore::JobNumbers() {
    // Ordered by job_no, which through the fixed-width numbers means by day, then by serial.
    TSqliteStatement select(db_, "SELECT job_no FROM jobs ORDER BY job_no");
    std::vector<std::string> numbers;
    while (select.Step())
        numbers.push_back(select.ColumnText(0));
    return numbers;
}

bool TAppStore::RecordRun(const std::string& number, const std::string& messages, double finished) {
    // Delegates with no outputs; WriteOutputs then does nothing.
    return RecordRun(number, messages, finished, {});
}

bool TAppStore::RecordRun(const std::string& number, const std::string& messages, double finished,
                          const std::vector<TReportOutput>& outputs) {
    TSqliteTransaction transaction(db_);
    TSqliteStatement status(db_, "UPDATE jobs SET status = 'done' WHERE job_no = ?1");
    status.Bind(1, number).Execute();
    // An unknown job changes no row; it returns false before any run or output is written.
    if (db_.Changes() == 0) return false;
    TSqliteStatement insert(db_,
                            "INSERT INTO job_runs(job_no, finished, messages) VALUES (?1, ?2, ?3)");
    insert.Bind(1, number).Bind(2, finished).Bind(3, messages).Execute();
    WriteOutputs(outputs);
    transaction.Commit();
    return true;
}

// Runs in the caller's transaction. One statement is rebound for each output, and INSERT OR
// REPLACE overwrites a row with the same job, sub-job and kind.
void TAppStore::WriteOutputs(const std::vector<TReportOutput>& outputs) {
    if (outputs.empty()) return;
    TSqliteStatement write(db_,
                           "INSERT OR REPLACE INTO outputs(job_no, sub_job, kind, bytes, created) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto& output : outputs) {
        write.Bind(1, output.job).Bind(2, output.subJob).Bind(3, output.kind);
        write.BindBlob(4, output.bytes).Bind(5, output.created).Execute();
    }
}

void TAppStore::PutOutputs(const std::vector<TReportOutput>& outputs) {
    TSqliteTransaction transaction(db_);
    WriteOutputs(outputs);
    transaction.Commit();
}

namespace {

// The column order must match the SELECT lists of FindOutput and ListOutputs.
TReportOutput ReadOutput(const TSqliteStatement& row) {
    return {row.ColumnText(0), row.ColumnText(1), row.ColumnText(2), row.ColumnBlob(3),
            row.ColumnDouble(4)};
}

}  // namespace

std::optional<TReportOutput> TAppStore::FindOutput(const std::string& job,
                                                   const std::string& subJob,
                                                   const std::string& kind) const {
    TSqliteStatement select(db_,
                            "SELECT job_no, sub_job, kind, bytes, created FROM outputs WHERE "
                            "job_no = ?1 AND sub_job = ?2 AND kind = ?3");
    select.Bind(1, job).Bind(2, subJob).Bind(3, kind);
    if (!select.Step()) return std::nullopt;
    return ReadOutput(select);
}

std::vector<TReportOutput> TAppStore::ListOutputs(const std::string& job) const {
    TSqliteStatement select(db_,
                            "SELECT job_no, sub_job, kind, bytes, created FROM outputs WHERE "
                            "job_no = ?1 ORDER BY sub_job, kind");
    select.Bind(1, job);
    std::vector<TReportOutput> rows;
    while (select.Step())
        rows.push_back(ReadOutput(select));
    return rows;
}

// One job_runs row is added by each successful RecordRun, so this counts recorded runs.
int TAppStore::RunCount(const std::string& number) {
    TSqliteStatement select(db_, "SELECT count(*) FROM job_runs WHERE job_no = ?1");
    select.Bind(1, number);
    return select.Step() ? static_cast<int>(select.ColumnInt(0)) : 0;
}

TRightsRecord TAppStore::FindRights(const std::string& user, const std::string& program) {
    // Each IN matches the exact value or "*". The ORDER BY sorts on comparisons that are 0 when
    // false, so exact values come first, with user preferred over program. For user U and program
    // P, the row (U, *) ranks before (*, P). With no match the struct's defaults are returned.
    TSqliteStatement select(
        db_,
        "SELECT rights_code, flag2, flag3, field4, field5, field6, value2, value3, limit_prefix, "
        "limits FROM rights WHERE user_id IN (?1, '*') AND program IN (?2, '*') "
        "ORDER BY user_id = '*', program = '*' LIMIT 1");
    select.Bind(1, user).Bind(2, program);
    TRightsRecord rights;
    if (!select.Step()) return rights;
    rights.rightsCode = select.ColumnText(0);
    rights.flag2 = select.ColumnText(1);
    rights.flag3 = select.ColumnText(2);
    rights.field4 = select.ColumnText(3);
    rights.field5 = select.ColumnText(4);
    rights.field6 = select.ColumnText(5);
    rights.value2 = select.ColumnText(6);
    rights.value3 = select.ColumnText(7);
    rights.limitPrefix = select.ColumnText(8);
    rights.limits = SplitLines(select.ColumnText(9));
    return rights;
}

void TAppStore::PutRights(const std::string& user, const std::string& program,
                          const TRightsRecord& rights) {
    TSqliteTransaction transaction(db_);
    // INSERT OR REPLACE on the key (user_id, program) replaces any earlier row of that user and
    // program. limits are stored as newline-terminated lines, as SplitLines reads them.
    TSqliteStatement write(
        db_,
        "INSERT OR REPLACE INTO rights(user_id, program, rights_code, flag2, flag3, field4, "
        "field5, field6, value2, value3, limit_prefix, limits) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
        "?7, ?8, ?9, ?10, ?11, ?12)");
    write.Bind(1, user).Bind(2, program).Bind(3, rights.rightsCode).Bind(4, rights.flag2);
    write.Bind(5, rights.flag3).Bind(6, rights.field4).Bind(7, rights.field5);
    write.Bind(8, rights.field6).Bind(9, rights.value2).Bind(10, rights.value3);
    write.Bind(11, rights.limitPrefix).Bind(12, JoinLines(rights.limits)).Execute();
    transaction.Commit();
}

}  // namespace kv

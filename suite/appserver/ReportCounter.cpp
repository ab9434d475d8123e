/*
 * Serves one client session's late-bound calls. The constructor opens the session's own store and
 * registers each named member. Handlers check the named user against the session's binding before
 * reading or changing the store. Failures are kept in lastError_, which ErrorDescript returns.
 * LoadTable fills selection_, which later AS_GetRecords calls hand out in packets. Job calls go
 * through SessionJob, so an unknown job number or another user's job raises before any data is
 * read.
 */
#include "suite/appserver/ReportCounter.h"

#include "platform/core/ComObj.h"
#include "platform/core/ProviderRows.h"
#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/InboxCalls.h"
#include "suite/appserver/JobArray.h"
#include "suite/appserver/NotifyDelivery.h"
#include "suite/appserver/PeriodicRuns.h"
#include "suite/appserver/QueueCalls.h"
#include "suite/appserver/QueueSignal.h"

namespace kv {

namespace {

constexpr const char* kRefused = "ERROR";

// The elements of a key array passed by the client, which must hold at least `count`.
std::vector<std::string> KeyTexts(const Variant& key, int count, const char* what) {
    // Counts elements as high minus low plus one, so bounds 0..1 give 2 and a count of 3 raises.
    // Elements beyond `count` are ignored.
    if (!key.IsArray() || key.DimCount() != 1 || key.HighBound(1) - key.LowBound(1) + 1 < count)
        throw EOleException(std::string(what) + ": 参数应为至少 " + std::to_string(count) +
                            " 个元素的数组");
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(VarToStr(key[key.LowBound(1) + i]));
    return texts;
}

// A one-dimensional array gives each element followed by CRLF, so ["a","b"] becomes "a\r\nb\r\n".
// An array of more dimensions gives "".
std::string JoinMessages(const Variant& messages) {
    if (!messages.IsArray()) return VarToStr(messages);
    std::string text;
    for (int i = messages.LowBound(1); messages.DimCount() == 1 && i <= messages.HighBound(1); ++i)
        text += VarToStr(messages[i]) + "\r\n";
    return text;
}

Variant CountedArray(const std::vector<std::string>& items) {
    // Bounds 0..n with the count first: {"x","y"} gives [2,"x","y"], and an empty list gives [0].
    Variant counted = VarArrayCreate({0, static_cast<int>(items.size())});
    counted[0] = Variant(static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        counted[static_cast<int>(i) + 1] = Variant(items[i]);
    return counted;
}

}  // namespace

TdmReportCounter::TdmReportCounter(const TAppServerOptions& options,
                                   std::optional<TSessionBinding> binding)
    : options_(options),
      store_(std::make_unique<TAppStore>(options.databasePath, options.fullSync, options.codePage)),
      binding_(std::move(binding)) {
    RegisterMembers();
    RegisterSchemeMembers();
    RegisterQueueMembers();
}

double TdmReportCounter::Now() const {
    return options_.now ? options_.now() : kv::Now();
}

// An unbound session allows any user. A bound session with no user yet adopts the first user a
// call names; any later different user is reported to audit, prefixed with the peer when known,
// and refused. For example, after GetPower for u1, a ListJobs for u2 raises.
void TdmReportCounter::RequireSessionUser(const std::string& user, const char* call) {
    if (!binding_) return;
    if (binding_->user.empty()) binding_->user = user;
    if (user == binding_->user) return;
    if (binding_->audit)
        binding_->audit((binding_->peer.empty() ? "" : binding_->peer + " ") + "refused " + call +
                        " for user \"" + user + "\" on a session of user \"" + binding_->user +
                        "\"");
    throw EOleException(std::string(call) + ": 会话属于用户 " + binding_->user + ", 不能代用户 " +
                        user + " 操作");
}

void TdmReportCounter::RegisterMembers() {
    RegisterMethod(
        "GetPower", [this](std::vector<Variant>& args) { return GetPower(args[0]); }, 1, 1);
    RegisterProperty("SQLType", [] { return Variant(0); });
    RegisterProperty("ErrorDescript", [this] { return Variant(lastError_); });
    RegisterMethod(
        "Request", [this](std::vector<Variant>& args) { return Submit(args[0], "", false); }, 1, 1);
    RegisterMethod(
        "Request1",
        [this](std::vector<Variant>& args) {
            // The computer name is optional and is "" when absent. Only this member submits local
            // runs.
            return Submit(args[0], args.size() > 1 ? VarToStr(args[1]) : "", true);
        },
        1, 2);
    RegisterMethod(
        "UpdateStatus1", [this](std::vector<Variant>& args) { return UpdateStatus(args); }, 1, 3);
    RegisterMethod(
        "AS_GetRecords", [this](std::vector<Variant>& args) { return ProviderRecords(args); }, 1,
        7);
    RegisterMethod("AS_GetProviderNames",
                   [](std::vector<Variant>&) { return VarArrayOf({Variant(kSchemeProvider)}); });
}

void TdmReportCounter::RegisterSchemeMembers() {
    RegisterMethod(
        "LoadTable", [this](std::vector<Variant>& args) { return LoadTable(args[0]); }, 1, 1);
    RegisterMethod(
        "InsertConTable", [this](std::vector<Variant>& args) { return InsertConTable(args[0]); }, 1,
        1);
    RegisterMethod(
        "DeleteConTable", [this](std::vector<Variant>& args) { return DeleteConTable(args[0]); }, 1,
        1);
    RegisterMethod(
        "ChangeConName",
        [this](std::vector<Variant>& args) { return ChangeConName(args[0], args[1]); }, 2, 2);
}

Variant TdmReportCounter::GetPower(const Variant& request) {
    // The key is [database, user, program], and only the user and program reach the rights lookup.
    // Answer [1] joins six fields with commas.
    const auto key = KeyTexts(request, 3, "GetPower");
    RequireSessionUser(key[1], "GetPower");
    const TRightsRecord rights = store_->FindRights(key[1], key[2]);
    Variant answer = VarArrayCreate({0, 5});
    answer[0] = Variant(key[1]);
    answer[1] = Variant(rights.rightsCode + "," + rights.flag2 + "," + rights.flag3 + "," +
                        rights.field4 + "," + rights.field5 + "," + rights.field6);
    answer[2] = Variant(rights.value2);
    answer[3] = Variant(rights.value3);
    answer[4] = Variant(rights.limitPrefix);
    answer[5] = CountedArray(rights.limits);
    return answer;
}

Variant TdmReportCounter::Submit(const Variant& job, const std::string& computer, bool localRun) {
    try {
        const double now = Now();
        // The job array is validated before the user check. Any exception, including a refused
        // user, turns into "ERROR" with the reason in lastError_.
        const TJobSummary summary = CheckJobArray(job, now);
        RequireSessionUser(summary.user, localRun ? "Request1" : "Request");
        TJobRecord record{summary.program,
                          summary.company,
                          summary.user,
                          summary.database,
                          summary.kind,
                          summary.periodic,
                          summary.generation,
                          summary.generationTime,
                          now,
                          computer,
                          localRun,
                          EncodeVariant(job)};
        // The store numbers the job under today's "yyyymmdd" prefix and keeps the whole job array
        // encoded.
        const std::string number = store_->AddJob(record, FormatDateTime("yyyymmdd", now));
        lastError_.clear();
        // Only queued jobs wake this process's workers; a local run is reported back later through
        // UpdateStatus1.
        if (!localRun) NotifyJobSubmitted();
        return Variant(number);
    } catch (const std::exception& error) {
        lastError_ = error.what();
        return Variant(kRefused);
    }
}

Variant TdmReportCounter::UpdateStatus(const std::vector<Variant>& args) {
    const std::string number = VarToStr(args[0]);
    const std::string messages = args.size() > 1 ? JoinMessages(args[1]) : "";
    const double when = args.size() > 2 && !VarIsClear(args[2]) ? VarToDateTime(args[2]) : Now();
    // The user check applies only to a job that exists. An unknown number falls through to
    // RecordRun, whose false answer raises.
    if (binding_)
        if (const auto job = store_->FindJob(number))
            RequireSessionUser(job->record.user, "UpdateStatus1");
    if (!store_->RecordRun(number, messages, when)) {
        lastError_ = "作业编号不存在: " + number;
        throw EOleException(lastError_);
    }
    return Variant();
}

Variant TdmReportCounter::LoadTable(const Variant& key) {
    const auto texts = KeyTexts(key, 2, "LoadTable");
    RequireSessionUser(texts[0], "LoadTable");
    TProviderRows rows;
    rows.fields = {"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION", "CREATE_DATE"};
    for (const auto& s : store_->LoadSchemes(texts[0], texts[1]))
        rows.rows.push_back({Variant(s.name), Variant(s.creator), Variant(s.programme),
                             Variant(s.controls), Variant(s.values), Variant(s.createDate)});
    // Replaces the previous selection; AS_GetRecords then hands this one out in packets.
    selection_.SetRows(std::move(rows));
    return Variant();
}

Variant TdmReportCounter::InsertConTable(const Variant& record) {
    const auto texts = KeyTexts(record, 6, "InsertConTable");
    RequireSessionUser(texts[1], "InsertConTable");
    // The optional seventh element asks for replacement only when it is present, neither clear nor
    // null, and true.
    const int replaceIndex = record.LowBound(1) + 6;
    const bool replace = replaceIndex <= record.HighBound(1) && !VarIsClear(record[replaceIndex]) &&
                         !VarIsNull(record[replaceIndex]) && record[replaceIndex].AsBoolean();
    TSchemeRecord scheme{texts[0], texts[1], texts[3], texts[4], texts[5], texts[2]};
    // The answer is "" or the reason, and it also becomes the session's last error.
    return Variant(lastError_ = store_->InsertScheme(scheme, replace));
}

Variant TdmReportCounter::DeleteConTable(const Variant& key) {
    const auto texts = KeyTexts(key, 3, "DeleteConTable");
    RequireSessionUser(texts[1], "DeleteConTable");
    return Variant(lastError_ = store_->DeleteScheme(texts[0], texts[1], texts[2]));
}

Variant TdmReportCounter::ChangeConName(const Variant& oldKey, const Variant& newKey) {
    const auto from = KeyTexts(oldKey, 3, "ChangeConName");
    const auto to = KeyTexts(newKey, 3, "ChangeConName");
    // A scheme only ever changes its name, never its owner or program.
    if (from[1] != to[1] || from[2] != to[2])
        return Variant(lastError_ = "方案只能在同一用户与程序内改名");
    RequireSessionUser(from[1], "ChangeConName");
    return Variant(lastError_ = store_->RenameScheme(from[0], to[0], from[1], from[2]));
}

Variant TdmReportCounter::ProviderRecords(std::vector<Variant>& args) {
    // The provider name is compared without regard to case.
    if (!SameText(VarToStr(args[0]), kSchemeProvider))
        throw EOleException("未知的 Provider: " + VarToStr(args[0]));
    return selection_.GetRecords(args);
}

void TdmReportCounter::RegisterQueueMembers() {
    RegisterMethod(
        "ListJobs", [this](std::vector<Variant>& args) { return ListJobs(VarToStr(args[0])); }, 1,
        1);
    RegisterMethod(
        "ShowJob", [this](std::vector<Variant>& args) { return ShowJob(VarToStr(args[0])); }, 1, 1);
    RegisterMethod(
        "GetJobOutput", [this](std::vector<Variant>& args) { return GetJobOutput(args); }, 3, 3);
    RegisterMethod(
        "CancelJob", [this](std::vector<Variant>& args) { return CancelJob(VarToStr(args[0])); }, 1,
        1);
    // A periodic job's schedule, its runs and its next runs with their conditions.
    RegisterMethod(
        "PeriodicJob",
        [this](std::vector<Variant>& args) {
            const TJobStatus job = SessionJob(VarToStr(args[0]), "PeriodicJob");
            // The optional second argument is read as an integer and defaults to 0.
            return PeriodicJobToVariant(store_->Db(), job,
                                        args.size() > 1 ? args[1].AsInteger() : 0);
        },
        1, 2);
    RegisterMethod(
        "ReadInbox", [this](std::vector<Variant>& args) { return ReadInbox(VarToStr(args[0])); }, 1,
        1);
    RegisterMethod(
        "ClearInbox",
        [this](std::vector<Variant>& args) { return ClearInbox(VarToStr(args[0]), args[1]); }, 2,
        2);
}

TJobStatus TdmReportCounter::SessionJob(const std::string& number, const char* call) {
    // An unknown number sets lastError_ and raises; a known job is then checked against the
    // session's user.
    TJobQueue queue(*store_);
    auto job = queue.Find(number);
    if (!job) throw EOleException(lastError_ = "作业编号不存在: " + number);
    RequireSessionUser(job->user, call);
    return std::move(*job);
}

Variant TdmReportCounter::ListJobs(const std::string& user) {
    RequireSessionUser(user, "ListJobs");
    TJobQueue queue(*store_);
    return JobRowsToVariant(queue.List(user));
}

Variant TdmReportCounter::ShowJob(const std::string& number) {
    return JobDetailToVariant(SessionJob(number, "ShowJob"));
}

Variant TdmReportCounter::GetJobOutput(const std::vector<Variant>& args) {
    const std::string number = VarToStr(args[0]);
    // The returned job is discarded; the call serves only to raise for an unknown job or another
    // user's job.
    SessionJob(number, "GetJobOutput");
    const auto output = store_->FindOutput(number, VarToStr(args[1]), VarToStr(args[2]));
    if (!output)
        throw EOleException(lastError_ = "作业 " + number + " 没有输出 " + VarToStr(args[1]) + " " +
                                         VarToStr(args[2]));
    return Variant(output->bytes);
}

Variant TdmReportCounter::CancelJob(const std::string& number) {
    SessionJob(number, "CancelJob");
    TJobQueue queue(*store_);
    // The answer is "" on success or the reason otherwise, and it is kept as the last error.
    return Variant(lastError_ = queue.Cancel(number, Now()));
}

Variant TdmReportCounter::ReadInbox(const std::string& user) {
    RequireSessionUser(user, "ReadInbox");
    return InboxRowsToVariant(kv::ReadInbox(store_->Db(), user, false));
}

Variant TdmReportCounter::ClearInbox(const std::string& user, const Variant& lastId) {
    RequireSessionUser(user, "ClearInbox");
    std::int64_t last = 0;
    // An id that does not convert to a 64-bit integer is reported with its text as an
    // EOleException.
    try {
        last = lastId.AsInt64();
    } catch (const std::exception&) {
        throw EOleException(lastError_ = "ClearInbox: 消息编号应为整数: " + VarToStr(lastId));
    }
    return Variant(kv::ClearInbox(store_->Db(), user, last));
}

void RegisterReportCounterClass(const TAppServerOptions& options) {
    // Options are captured by value. Each object built here gets no binding, so its session
    // accepts any user.
    RegisterOleClass(kReportCounterProgId, [options] {
        return DispatchPtr(std::make_shared<TdmReportCounter>(options));
    });
}

}  // namespace kv

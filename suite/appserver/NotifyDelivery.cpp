/*
 * Tells the recipients of a finished job and keeps the tables behind that. The schema holds
 * per-user inbox messages and one row per delivery attempt. The call operator opens the store,
 * reads the recipient text from entry 12 of the job's environment array and fills missing
 * contacts. For each way a recipient asks for, it writes an inbox row, sends a text or sends a
 * mail, then records the outcome. The inbox and delivery helpers apply the schema themselves, so
 * callers may use them in any order on any database.
 */
#include "suite/appserver/NotifyDelivery.h"

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "src/runtime/NotifyRecipients.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/DeliveryMail.h"
#include "suite/appserver/DeliveryText.h"
#include "suite/appserver/JobQueue.h"
#include "suite/appserver/SqliteDb.h"

namespace kv {

namespace {

// Every statement uses IF NOT EXISTS, so the script can run before each use without harm. The
// (user, read) index serves the unread-inbox queries, and the job index serves ListDeliveries.
constexpr const char* kNotifySchema = R"(
CREATE TABLE IF NOT EXISTS kv_inbox(
    id INTEGER PRIMARY KEY,
    user TEXT NOT NULL,
    job TEXT NOT NULL,
    program TEXT NOT NULL,
    state TEXT NOT NULL,
    text TEXT NOT NULL,
    created REAL NOT NULL,
    read INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS kv_inbox_by_user ON kv_inbox(user, read);
CREATE TABLE IF NOT EXISTS kv_deliveries(
    id INTEGER PRIMARY KEY,
    job TEXT NOT NULL,
    recipient TEXT NOT NULL,
    way TEXT NOT NULL,
    address TEXT NOT NULL,
    outcome TEXT NOT NULL,
    attempts INTEGER NOT NULL,
    detail TEXT NOT NULL,
    at REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS kv_deliveries_by_job ON kv_deliveries(job);
)";

// Result of one delivery. attempts stays 0 when nothing was tried, as with a missing gateway or
// address.
struct TOutcome {
    std::string outcome;
    int attempts = 0;
    std::string detail;
};

bool Done(const TJobNotice& notice) {
    return notice.state == "done";
}

// One short line that names the report, the job and its outcome.
std::string Summary(const TJobNotice& notice) {
    // Used as the inbox text's start, the whole text message and the mail subject, so all three
    // ways name the job alike.
    return "报表 " + notice.program + " 作业 " + notice.number +
           (Done(notice) ? " 已完成" : " 失败");
}

std::string WhereToOpen(const TNotifyConfig& config, const TJobNotice& notice) {
    // For user u1 and job J1 this gives the kvqueue command line. A second line with the
    // ReportView link follows only when ReportSite is set.
    std::string text = "kvqueue -u " + notice.user + " show " + notice.number;
    if (!config.reportSite.empty())
        text += "\n" + config.reportSite + "/Server/ReportView.aspx?JobNo=" + notice.number;
    return text;
}

std::string MailBody(const TNotifyConfig& config, const TJobNotice& notice) {
    std::string body = Summary(notice) + "\n\n报表: " + notice.program +
                       "\n作业: " + notice.number +
                       "\n结果: " + (Done(notice) ? "完成 (done)" : "失败 (failed)");
    if (!notice.messages.empty()) body += "\n信息: " + notice.messages;
    body += "\n\n查看: " + WhereToOpen(config, notice) + "\n";
    return body;
}

// The recipient's mobile and e-mail from the company's tables when the text lacks them.
void FillContact(TSqliteDb& db, TRecipient& recipient) {
    // Only empty fields are filled, so contacts already in the recipient text win. If both are
    // present, no query runs.
    if (!recipient.mobile.empty() && !recipient.mail.empty()) return;
    const bool portal = recipient.type == kPortalUserType;
    const char* sql = portal ? "SELECT PU003, PU004 FROM KVTPU WHERE PU001 = ?1"
                             : "SELECT MA003, MA004 FROM KVTMA WHERE MA001 = ?1";
    try {
        TSqliteStatement select(db, sql);
        select.Bind(1, recipient.id);
        // No matching row leaves the recipient unchanged, and the later steps then record "no
        // address".
        if (!select.Step()) return;
        if (recipient.mobile.empty()) recipient.mobile = select.ColumnText(0);
        if (recipient.mail.empty()) recipient.mail = select.ColumnText(1);
    } catch (const std::exception&) {
        // A database without the company's tables has no contacts to offer.
    }
}

// Calls attempt until it answers an empty detail; a thrown exception counts as a failed try
// carrying its message. With Attempts=3 and RetryDelayMs=500, three failures sleep twice for 1000
// ms in total. The result is then "failed" with attempts 3 and the last error's text.
TOutcome Try(const TNotifyConfig& config, const std::function<std::string()>& attempt) {
    TOutcome outcome{"failed", 0, ""};
    for (int i = 1; i <= config.attempts; ++i) {
        outcome.attempts = i;
        try {
            outcome.detail = attempt();
        } catch (const std::exception& error) {
            outcome.detail = error.what();
        }
        if (outcome.detail.empty()) {
            outcome.outcome = "sent";
            return outcome;
        }
        // No pause after the last try, so a final failure returns at once.
        if (i < config.attempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(config.retryDelayMs));
    }
    return outcome;
}

void Record(TSqliteDb& db, const TJobNotice& notice, const TRecipient& recipient,
            const std::string& way, const std::string& address, const TOutcome& outcome) {
    // One row per way and recipient, stamped with the current time rather than the job's finish
    // time.
    TSqliteStatement insert(db,
                            "INSERT INTO kv_deliveries(job, recipient, way, address, outcome, "
                            "attempts, detail, at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.Bind(1, notice.number)
        .Bind(2, recipient.id)
        .Bind(3, way)
        .Bind(4, address)
        .Bind(5, outcome.outcome)
        .Bind(6, static_cast<std::int64_t>(outcome.attempts))
        .Bind(7, outcome.detail)
        .Bind(8, Now())
        .Execute();
}

// The report file to attach: the job's first PDF (else any output) when it is small enough.
std::optional<TReportOutput> Attachment(TAppStore& store, const TNotifyConfig& config,
                                        const TJobNotice& notice) {
    std::optional<TReportOutput> chosen;
    // The limit is in bytes: 1024 KiB allows outputs up to 1048576 bytes. With the setting at 0,
    // only empty outputs qualify.
    for (TReportOutput& output : store.ListOutputs(notice.number)) {
        if (static_cast<std::int64_t>(output.bytes.size()) >
            static_cast<std::int64_t>(config.maxAttachmentKiB) * 1024)
            continue;
        // The first fitting output is kept unless a later one is a PDF while the kept one is not.
        // Of several fitting PDFs, the first stays.
        if (!chosen || (output.kind == "pdf" && chosen->kind != "pdf")) chosen = std::move(output);
    }
    return chosen;
}

}  // namespace

void ApplyNotifySchema(TSqliteDb& db) {
    db.ExecScript(kNotifySchema);
}

std::vector<TInboxMessage> ReadInbox(TSqliteDb& db, const std::string& user, bool clear) {
    ApplyNotifySchema(db);
    // The read and the marking commit together, so the marking takes effect only along with the
    // read.
    TSqliteTransaction transaction(db);
    std::vector<TInboxMessage> messages;
    TSqliteStatement select(db,
                            "SELECT job, program, state, text, created, id FROM kv_inbox WHERE "
                            "user = ?1 AND read = 0 ORDER BY id");
    select.Bind(1, user);
    while (select.Step())
        messages.push_back({select.ColumnText(0), select.ColumnText(1), select.ColumnText(2),
                            select.ColumnText(3), select.ColumnDouble(4), select.ColumnInt(5)});
    if (clear) {
        TSqliteStatement mark(db, "UPDATE kv_inbox SET read = 1 WHERE user = ?1 AND read = 0");
        mark.Bind(1, user).Execute();
    }
    transaction.Commit();
    return messages;
}

void AddInboxMessage(TSqliteDb& db, const std::string& user, const TInboxMessage& message) {
    ApplyNotifySchema(db);
    TSqliteStatement insert(db,
                            "INSERT INTO kv_inbox(user, job, program, state, text, created) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.Bind(1, user)
        .Bind(2, message.job)
        .Bind(3, message.program)
        .Bind(4, message.state)
        .Bind(5, message.text)
        .Bind(6, message.created)
        .Execute();
}

// Counts the rows marked by this UPDATE through Changes, which reads the connection's last
// statement, so nothing may run in between.
int ClearInbox(TSqliteDb& db, const std::string& user, std::int64_t lastId) {
    ApplyNotifySchema(db);
    TSqliteStatement mark(db,
                          "UPDATE kv_inbox SET read = 1 WHERE user = ?1 AND read = 0 AND id <= ?2");
    mark.Bind(1, user).Bind(2, lastId).Execute();
    return static_cast<int>(db.Changes());
}

std::vector<TDeliveryRecord> ListDeliveries(TSqliteDb& db, const std::string& job) {
    ApplyNotifySchema(db);
    std::vector<TDeliveryRecord> records;
    TSqliteStatement select(db,
                            "SELECT job, recipient, way, address, outcome, attempts, detail FROM "
                            "kv_deliveries WHERE job = ?1 ORDER BY id");
    select.Bind(1, job);
    while (select.Step())
        records.push_back({select.ColumnText(0), select.ColumnText(1), select.ColumnText(2),
                           select.ColumnText(3), select.ColumnText(4),
                           static_cast<int>(select.ColumnInt(5)), select.ColumnText(6)});
    return records;
}

TNotifyDelivery::TNotifyDelivery(std::string databasePath, TNotifyConfig config)
    : databasePath_(std::move(databasePath)), config_(std::move(config)) {}

void TNotifyDelivery::operator()(const TJobNotice& notice) const {
    try {
        // Each notice opens its own store on the database path, so the object holds no connection
        // between calls.
        TAppStore store(databasePath_, false);
        const auto job = store.FindJob(notice.number);
        if (!job) return;
        // Entry 0 of the decoded job array is the environment. Its upper bound must reach 12
        // before entry 12 can be read; otherwise no one is told.
        const Variant array = DecodeVariant(job->record.encodedArray);
        const Variant& env = array[0];
        if (!env.IsArray() || env.HighBound(1) < 12) return;
        const std::string text = VarToStr(env[12]);
        std::vector<TRecipient> recipients = AllRecipients(text);
        if (recipients.empty()) return;
        TSqliteDb& db = store.Db();
        ApplyNotifySchema(db);
        // The attachment is looked up at most once per notice and only when some mail is actually
        // sent, then shared by every mail recipient.
        std::optional<TReportOutput> attachment;
        bool attachmentRead = false;
        for (TRecipient& recipient : recipients) {
            FillContact(db, recipient);
            if (recipient.WantsMessage()) {
                // The inbox way sends nothing outside the database, so it is recorded as sent
                // after one attempt without going through Try.
                AddInboxMessage(db, recipient.id,
                                {notice.number, notice.program, notice.state,
                                 Summary(notice) + "; " + WhereToOpen(config_, notice), Now()});
                Record(db, notice, recipient, "message", recipient.id, {"sent", 1, ""});
            }
            if (recipient.WantsTextMessage()) {
                TOutcome outcome;
                // A missing gateway or mobile number is recorded with 0 attempts and a reason,
                // rather than skipped, so every requested way leaves a row.
                if (config_.smsGateway.empty())
                    outcome = {"not configured", 0, "no SmsGateway in [Notify]"};
                else if (recipient.mobile.empty())
                    outcome = {"no address", 0, "the recipient has no mobile number"};
                else
                    outcome = Try(config_, [&] {
                        return SendTextMessage(config_.smsGateway, recipient.mobile,
                                               Summary(notice), config_.timeoutSeconds);
                    });
                Record(db, notice, recipient, "text", recipient.mobile, outcome);
            }
            if (recipient.WantsMail()) {
                TOutcome outcome;
                if (config_.smtpServer.empty()) {
                    outcome = {"not configured", 0, "no SmtpServer in [Notify]"};
                } else if (recipient.mail.empty()) {
                    outcome = {"no address", 0, "the recipient has no e-mail address"};
                } else {
                    if (!attachmentRead) {
                        attachment = Attachment(store, config_, notice);
                        attachmentRead = true;
                    }
                    TMailMessage message{recipient.name,
                                         recipient.mail,
                                         Summary(notice),
                                         MailBody(config_, notice),
                                         "",
                                         ""};
                    if (attachment) {
                        // The file name joins the program, the output's sub-job and its kind, for
                        // example P_1.pdf.
                        message.attachmentName =
                            notice.program + "_" + attachment->subJob + "." + attachment->kind;
                        message.attachment = attachment->bytes;
                    }
                    const TMailServer server{config_.smtpServer, config_.smtpFrom, config_.smtpUser,
                                             config_.smtpPassword, config_.timeoutSeconds};
                    // The message and server are built once outside the lambda, so each retry
                    // sends the same mail.
                    outcome = Try(config_, [&] { return SendMail(server, message); });
                }
                Record(db, notice, recipient, "mail", recipient.mail, outcome);
            }
        }
    } catch (const std::exception&) {
        // Telling people never fails the job; what was recorded stays.
    }
}

}  // namespace kv

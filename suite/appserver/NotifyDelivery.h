// NotifyDelivery: the report server telling the recipients of a finished job. It hangs at the
// work queue's observer point (TQueueRunnerOptions::onFinished): for a job whose environment
// entry 12 holds a recipient text (NotifyRecipients.h), each recipient is told, done or failed,
// by the ways his Msg asks for:
//   - a message stored for him in the system (the inbox: kvqueue inbox, kvhost at start-up);
//   - a text message through the HTTP gateway of the configuration (NotifyConfig.h);
//   - an e-mail through the configured SMTP server, the report file attached when it is small.
// A missing mobile number or address is taken from the company's users (KVTMA, Type "1") or
// portal users (KVTPU, Type "5"). Every delivery is recorded in kv_deliveries with its outcome
// ("sent", "failed", "not configured", "no address"); a failing one is tried Attempts times.
// Nothing here ever fails the job: every error ends as a record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "suite/appserver/NotifyConfig.h"

namespace kv {

class TSqliteDb;
struct TJobNotice;

// One stored message of a user's inbox.
struct TInboxMessage {
    std::string job;
    std::string program;
    std::string state;
    std::string text;
    double created = 0;
    std::int64_t id = 0;  // grows with every stored message; ClearInbox clears up to one
};

// One recorded delivery.
struct TDeliveryRecord {
    std::string job;
    std::string recipient;
    std::string way;  // "message", "text", "mail"
    std::string address;
    std::string outcome;
    int attempts = 0;
    std::string detail;
};

// Makes the inbox and delivery tables when they are missing.
void ApplyNotifySchema(TSqliteDb& db);
// Stores a new message for user (message.id is ignored).
void AddInboxMessage(TSqliteDb& db, const std::string& user, const TInboxMessage& message);
// The user's unread messages, oldest first; clear marks them read.
std::vector<TInboxMessage> ReadInbox(TSqliteDb& db, const std::string& user, bool clear);
// Marks the user's unread messages up to lastId read (the ones a reader has shown, not those
// that arrived since); answers how many.
int ClearInbox(TSqliteDb& db, const std::string& user, std::int64_t lastId);
std::vector<TDeliveryRecord> ListDeliveries(TSqliteDb& db, const std::string& job);

class TNotifyDelivery {
public:
    TNotifyDelivery(std::string databasePath, TNotifyConfig config);
    // Tells the recipients of the job of notice; never raises.
    void operator()(const TJobNotice& notice) const;

private:
    std::string databasePath_;
    TNotifyConfig config_;
};

}  // namespace kv

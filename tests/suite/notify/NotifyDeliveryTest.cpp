// The report server telling a finished job's recipients: a job with three recipients goes
// through the work queue, and the system user finds the message in his inbox, the e-mail
// reaches an SMTP sink and the text message a gateway stand-in; deliveries without
// configuration or with a failing gateway are recorded and never fail the job.
#include <gtest/gtest.h>

#include "src/runtime/NotifyRecipients.h"
#include "suite/appserver/DeliveryMail.h"
#include "suite/appserver/NotifyDelivery.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "tests/suite/notify/NotifySinks.h"
#include "tests/suite/queue/QueueFixture.h"

namespace kv {
namespace {

class NotifyDeliveryTest : public TQueueTest {
protected:
    NotifyDeliveryTest() {
        // The company's users and portal users live in the same database.
        TDemoDatabase company(db_);
    }
    std::string SubmitNotified(const std::string& recipients, const std::string& program = "QNOP") {
        Variant job = MakeQueueJob(program);
        job[0][12] = Variant::Wide(recipients);
        return Submit(job);
    }
    void Produce(const TNotifyConfig& config) {
        auto options = Options(1);
        options.onFinished = TNotifyDelivery(db_, config);
        TQueueRunner(options).Drain();
    }
    static TNotifyConfig Quick() {
        TNotifyConfig config;
        config.attempts = 2;
        config.retryDelayMs = 10;
        config.timeoutSeconds = 5;
        config.smtpFrom = "reports@kv.example";
        return config;
    }
    static std::string ThreeRecipients() {
        return BuildRecipientText({
            {"U0101", "王建国", "", "", "1.系统用户", "Y", "N", "N"},
            {"mail01", "李 \"x\"\r\nBcc: evil@example.com", "", "li@example.com", "", "N", "N",
             "Y"},
            {"P0001", "周立波", "", "", "5.Portal用户", "N", "Y", "N"},
        });
    }
};

TEST_F(NotifyDeliveryTest, EachRecipientIsToldTheWayHeAskedFor) {
    test::SmtpSink smtp;
    test::GatewaySink gateway;
    TNotifyConfig config = Quick();
    config.smtpServer = smtp.Url();
    config.smsGateway = gateway.Url();
    config.reportSite = "http://127.0.0.1:8080";
    const std::string number = SubmitNotified(ThreeRecipients());
    Produce(config);
    ASSERT_EQ(Job(number)->state, "done");

    // The system user's inbox, shown once.
    const auto inbox = ReadInbox(store_.Db(), "U0101", true);
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0].job, number);
    EXPECT_NE(inbox[0].text.find("QNOP"), std::string::npos);
    EXPECT_NE(inbox[0].text.find("已完成"), std::string::npos);
    EXPECT_TRUE(ReadInbox(store_.Db(), "U0101", true).empty());

    // The e-mail: to the address only, with no header from the name.
    const auto mails = smtp.Mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].commands, (std::vector<std::string>{"MAIL FROM:<reports@kv.example>",
                                                           "RCPT TO:<li@example.com>"}));
    EXPECT_EQ(mails[0].data.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(mails[0].data.find("To: =?UTF-8?B?"), std::string::npos);
    EXPECT_NE(mails[0].data.find("<li@example.com>\r\n"), std::string::npos);
    EXPECT_NE(mails[0].data.find("Subject: =?UTF-8?B?"), std::string::npos);

    // The text message, to the portal user's mobile from the portal users.
    const auto bodies = gateway.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].rfind("to=13700000001&text=", 0), 0u) << bodies[0];

    const auto records = ListDeliveries(store_.Db(), number);
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records)
        EXPECT_EQ(record.outcome, "sent") << record.way << " " << record.detail;
}

TEST_F(NotifyDeliveryTest, UnconfiguredAndFailingWaysAreRecordedAndTheJobStaysDone) {
    test::GatewaySink failing(503);
    TNotifyConfig config = Quick();
    config.smsGateway = failing.Url();
    const std::string number = SubmitNotified(ThreeRecipients());
    Produce(config);
    EXPECT_EQ(Job(number)->state, "done");
    const auto records = ListDeliveries(store_.Db(), number);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].way, "mail");
    EXPECT_EQ(records[1].outcome, "not configured");
    EXPECT_EQ(records[2].way, "text");
    EXPECT_EQ(records[2].outcome, "failed");
    EXPECT_EQ(records[2].attempts, 2) << "retried";
    EXPECT_EQ(failing.Bodies().size(), 2u);
}

TEST_F(NotifyDeliveryTest, AFailedJobIsToldAsFailedAndNobodyMeansNoDelivery) {
    const std::string failed = SubmitNotified(DefaultRecipientText("U0102"), "QNONE");
    const std::string nobody = SubmitNotified("N");
    Produce(Quick());
    EXPECT_EQ(Job(failed)->state, "failed");
    const auto inbox = ReadInbox(store_.Db(), "U0102", false);
    ASSERT_EQ(inbox.size(), 1u);
    EXPECT_EQ(inbox[0].state, "failed");
    EXPECT_NE(inbox[0].text.find("失败"), std::string::npos);
    EXPECT_TRUE(ListDeliveries(store_.Db(), nobody).empty());
}

TEST(MailHeaders, NamesAndAddressesCannotAddHeaders) {
    EXPECT_TRUE(IsPlainMailAddress("li@example.com"));
    for (const std::string bad :
         {"", "a", "a@", "@b", "a@b@c", "a b@c", "a@b\r\nBcc: x@y", "\"a\"@b", "<a@b>", "a@b,c@d"})
        EXPECT_FALSE(IsPlainMailAddress(bad)) << bad;
    EXPECT_EQ(EncodedHeaderText("plain"), "plain");
    EXPECT_EQ(EncodedHeaderText("a\r\nBcc: x"), "aBcc: x");
    const std::string text =
        MailText({"smtp://x", "r@x", "", "", 5},
                 {"n\r\nX-Evil: 1", "to@x", "s\nX-Evil: 2", "body", "", ""}, "B");
    EXPECT_EQ(text.find("\r\nX-Evil"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nX-Evil"), std::string::npos) << text;
}

}  // namespace
}  // namespace kv

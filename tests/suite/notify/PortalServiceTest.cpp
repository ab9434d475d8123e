// The portal's user service through the web-service library, as the notification dialog
// calls it: the company's portal users, and a status other than "0" for wrong requests.
#include <gtest/gtest.h>

#include <thread>

#include "src/jobs/KvNotify.h"
#include "src/runtime/XmlHelpers.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/portal/PortalAnswer.h"
#include "suite/portal/PortalService.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {
namespace {

class PortalServiceTest : public ::testing::Test {
protected:
    // Fills the company database with the demo users, then runs the service on its own thread for
    // the whole test.
    PortalServiceTest() {
        TDemoDatabase company(db_);
        TPortalServiceConfig config;
        config.database = db_;
        config.port = 0;
        service_ = std::make_unique<TPortalService>(config);
        thread_ = std::thread([this] { service_->Run(); });
    }
    // Stop comes before join, since join returns only once Run has returned on the service thread.
    ~PortalServiceTest() override {
        service_->Stop();
        thread_.join();
    }
    // Only the answer text is returned. An exception from CallWebService propagates into the test.
    std::string Call(const std::string& method, const std::string& request) {
        std::string answer;
        CallWebService(service_->Url(), method, request, answer);
        return answer;
    }
    // dir_ is declared first because db_'s initialiser names a file inside it.
    TTempDir dir_;
    std::string db_ = dir_.File("company.db");
    std::unique_ptr<TPortalService> service_;
    std::thread thread_;
};

TEST_F(PortalServiceTest, AnswersTheCompanysPortalUsers) {
    const std::string answer =
        Call("PORTAL.getAllUser", PortalUserRequest("796", "DAZudo60", "zh_CN"));
    std::string description;
    ASSERT_TRUE(PortalAnswerAccepted(answer, description)) << answer;
    const auto pairs = PortalUserPairs(answer);
    ASSERT_EQ(pairs.size(), 3u) << answer;
    EXPECT_EQ(pairs[0], (TPortalUserPair{"P0001", "周立波"}));
    // The third user's name holds & and quotes, so this checks that they come back decoded from
    // the XML answer.
    EXPECT_EQ(pairs[2].second, "孙海 & \"Sea\"");
}

TEST_F(PortalServiceTest, WrongRequestsGetAStatusOtherThanZero) {
    struct Case {
        std::string method;
        std::string request;
        std::string code;
    };
    // Each case pairs a fault with the code expected in the answer: 1 for an unknown method, 2 for
    // a request that is not XML or lacks its access data, and 3 for an unknown credential.
    const Case cases[] = {
        {"PORTAL.other", PortalUserRequest("796", "DAZudo60", "zh_CN"), "1"},
        {"PORTAL.getAllUser", "not xml", "2"},
        {"PORTAL.getAllUser", "<Request><Access/></Request>", "2"},
        {"PORTAL.getAllUser", PortalUserRequest("796", "NOSUCH", "zh_CN"), "3"},
    };
    for (const Case& c : cases) {
        const std::string answer = Call(c.method, c.request);
        std::string description;
        EXPECT_FALSE(PortalAnswerAccepted(answer, description)) << answer;
        EXPECT_FALSE(description.empty());
        EXPECT_NE(answer.find("code=\"" + c.code + "\""), std::string::npos) << answer;
    }
}

TEST_F(PortalServiceTest, AnotherPathIsRefusedWithAStatusAndATransportFailureRaises) {
    std::string answer;
    std::string url = service_->Url();
    // Replaces the last path segment of the service URL, so ".../x" becomes ".../other".
    url.replace(url.rfind('/'), std::string::npos, "/other");
    // A refused path raises, yet answer is still filled with the code 1 reply.
    EXPECT_THROW(CallWebService(url, "PORTAL.getAllUser", "<r/>", answer), Exception);
    EXPECT_NE(answer.find("code=\"1\""), std::string::npos) << answer;
    // Nothing listens on port 1 of the loopback, so the connection failure itself raises.
    EXPECT_THROW(CallWebService("http://127.0.0.1:1/x", "PORTAL.getAllUser", "<r/>", answer),
                 Exception);
    // A method name holding CRLF raises instead of being sent.
    EXPECT_THROW(CallWebService(service_->Url(), "A\r\nX-Evil: 1", "<r/>", answer), Exception);
}

}  // namespace
}  // namespace kv

// What a client can take from the site: oversized and malformed requests are refused, idle and
// stalled connections end, many clients at once are all served, and the site goes on serving.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/suite/appserver/DaemonProbe.h"
#include "tests/suite/reportweb/ReportWebFixture.h"

namespace kv {
namespace {

class ReportSiteLimitsTest : public ReportWebFixture {
protected:
    // One-second timeouts let idle connections end well within the ten seconds the tests wait. The
    // 1024-byte body limit makes the large bodies below exceed it.
    void Configure(TReportWebConfig& config) override {
        config.threads = 8;
        config.readTimeoutSeconds = 1;
        config.keepAliveTimeoutSeconds = 1;
        config.maxBodyBytes = 1024;
    }

    std::string Request(const std::string& target, const std::string& headers = "") {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers +
               "Connection: close\r\n\r\n";
    }

    // Run after each abuse: the normal page must still answer 200 and carry a stored row.
    void ExpectStillServing() {
        const THttpAnswer answer = Get(port_, ReportAddress(job_));
        EXPECT_EQ(answer.status, 200);
        EXPECT_NE(answer.body.find("RM01-20240101001"), std::string::npos);
    }
};

TEST_F(ReportSiteLimitsTest, OversizedRequestsAreRefused) {
    struct TCase {
        std::string name;
        std::string request;
        int status;
    };
    const std::string page = ReportAddress(job_);
    const std::vector<TCase> cases{
        {"request line of 20 KB", Request(page + "&Pad=" + std::string(20000, 'a')), 414},
        {"header line of 20 KB", Request(page, "X-Pad: " + std::string(20000, 'a') + "\r\n"), 400},
        {"a body on GET",
         "GET " + page + " HTTP/1.1\r\nHost: a\r\nContent-Length: 100000\r\n\r\n" +
             std::string(100000, 'b'),
         413},
        {"a chunked body on POST",
         "POST " + page + " HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n186A0\r\n" +
             std::string(100000, 'b') + "\r\n0\r\n\r\n",
         413},
    };
    for (const TCase& c : cases) {
        const THttpAnswer answer = Exchange(port_, c.request);
        EXPECT_EQ(answer.status, c.status) << c.name;
        EXPECT_EQ(answer.body.find("RM01-20240101001"), std::string::npos) << c.name;
    }
    ExpectStillServing();
}

TEST_F(ReportSiteLimitsTest, MalformedRequestsDoNotHurtTheSite) {
    const std::vector<std::string> requests{
        std::string("\x00\xff\x13garbage\r\n\r\n", 14),
        "GET\r\n\r\n",
        "GET / HTTP/9.9\r\n\r\n",
        "BREW /Server/ReportView.aspx HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /Server/ReportView.aspx?%%%%&&==&Culture=%E4 HTTP/1.1\r\nHost: a\r\n\r\n",
        "GET /Server/ReportView.aspx HTTP/1.1\r\nBroken header line\r\n\r\n",
        "GET " + ReportAddress(job_) + " HTTP/1.1\r\nContent-Length: -5\r\n\r\n",
    };
    for (const std::string& request : requests) {
        const THttpAnswer answer = Exchange(port_, request, 3000);
        // Status 0 means the site closed without any answer, which is accepted like any error
        // status.
        EXPECT_TRUE(answer.status == 0 || answer.status >= 400) << request << answer.status;
    }
    ExpectStillServing();
}

TEST_F(ReportSiteLimitsTest, IdleAndStalledConnectionsEndWhileOthersAreServed) {
    std::vector<std::unique_ptr<TRawConnection>> idle;
    // 24 connections are three times the 8 threads. The page must still be served while they are
    // held open, and the site must close each of them.
    for (int i = 0; i < 24; ++i) {
        idle.push_back(std::make_unique<TRawConnection>(port_));
        // Half of them send the start of a request and stall.
        if (i % 2 == 1) idle.back()->Send("GET /Server/ReportView.aspx?Culture=en&Rep");
    }
    ExpectStillServing();
    for (auto& connection : idle)
        EXPECT_TRUE(connection->ClosedWithin(10000));
    ExpectStillServing();
}

TEST_F(ReportSiteLimitsTest, ManyClientsAtOnceAreAllServed) {
    constexpr int kClients = 200;
    std::atomic<int> served{0};
    std::atomic<int> notFound{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            // Every fourth client asks for the job without stored output and must get 404. That is
            // 50 of the 200 clients; the other 150 must get a page holding the second row.
            const std::string job = i % 4 == 0 ? emptyJob_ : job_;
            const THttpAnswer answer = Get(port_, ReportAddress(job, i % 2 ? "en" : "zh-CHT"));
            if (answer.status == 200 && answer.body.find("RM02-20240102002") != std::string::npos)
                ++served;
            if (answer.status == 404) ++notFound;
        });
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(served, kClients - kClients / 4);
    EXPECT_EQ(notFound, kClients / 4);
    // One log line per request, each naming the target and the status.
    const std::string log = ReadWholeFile(dir_.File("reportweb.log"));
    std::size_t lines = 0;
    // Only served pages are logged with " 200", so counting those lines checks for one log line
    // per served request.
    for (auto at = log.find(" 200\n"); at != std::string::npos; at = log.find(" 200\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, static_cast<std::size_t>(served));
}

}  // namespace
}  // namespace kv

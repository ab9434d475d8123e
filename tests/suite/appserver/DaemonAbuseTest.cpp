// The daemon against clients that misbehave on purpose: lengths announced and never sent,
// frames that would grow many times when decoded, stalled and idle connections, a thousand of
// them at once, and a process out of descriptors. Each stays bounded in memory, time or
// processor, and a well-behaved client is still served.
#include <gtest/gtest.h>

#include <thread>

#include "platform/net/RemoteProtocol.h"
#include "tests/suite/appserver/AppServerFixture.h"
#include "tests/suite/appserver/DaemonProbe.h"

namespace kv {
namespace {

class DaemonAbuseTest : public ::testing::Test {
protected:
    void Start(const std::string& settings = "", rlim_t fileLimit = 0) {
        // No queue workers: what these tests measure (memory, descriptors, time limits) is the
        // connections' alone.
        const std::string config =
            WriteTextFile(dir_.File("appserver.ini"), "[AppServer]\nQueueWorkers=0\n" + settings);
        daemon_ = std::make_unique<TDaemonProcess>(
            dir_.File("company.db"), Log(), dir_.File("port"), TDaemonOptions{config, fileLimit});
    }
    std::string Log() const { return dir_.File("server.log"); }
    TTcpSocket Raw() const { return TTcpSocket::Connect("127.0.0.1", daemon_->Port(), 5000); }
    // A well-behaved client opens a session and gets an answer.
    void ExpectServed() const {
        auto session = ConnectRemote(daemon_->Port());
        EXPECT_EQ(VarToStr(OleCall(session.server, "ErrorDescript")), "");
    }

    TTempDir dir_;
    std::unique_ptr<TDaemonProcess> daemon_;
};

TEST_F(DaemonAbuseTest, AnnouncedLengthsTakeNoMemoryUntilTheirBytesArrive) {
    Start();
    ExpectServed();  // the database and a session are warm before measuring
    const long before = ProcessKiB(daemon_->Pid(), "VmRSS");
    std::vector<TTcpSocket> holders;
    for (int i = 0; i < 32; ++i) {
        holders.push_back(Raw());
        const std::string start = FrameHeader((8u << 20) - 1) + "KV\x01\x02";
        holders.back().SendAll(start.data(), start.size());
    }
    ExpectServed();  // every announcement has been read by now
    const long grown = ProcessKiB(daemon_->Pid(), "VmRSS") - before;
    EXPECT_LT(grown, 48 * 1024) << "KiB taken by 32 announced 8 MiB frames";
    // One of them gives up halfway: only its connection ends, with the reason.
    holders.front().Close();
    ExpectServed();
    EXPECT_NE(ReadWholeFile(Log()).find("closed in the middle of a message"), std::string::npos);
}

TEST_F(DaemonAbuseTest, AFrameOfAMillionEmptyElementsIsRefusedBeforeItGrows) {
    Start();
    TTcpSocket raw = Raw();
    raw.SetTimeout(10000);
    const std::string open =
        EncodeFrame(TFrameKind::Open,
                    VarArrayOf({Variant(kRemoteProtocolVersion), Variant(kReportCounterProgId)}));
    raw.SendAll(open.data(), open.size());
    ASSERT_TRUE(ReadFrame(raw).has_value());
    const long before = ProcessKiB(daemon_->Pid(), "VmHWM");
    // About 2 MiB on the wire, a million variants once decoded.
    const Variant empties = VarArrayCreate({0, (1 << 20) - 8});
    const std::string call = EncodeFrame(
        TFrameKind::Call, VarArrayOf({Variant(1), Variant("GetPower"), VarArrayOf({empties})}));
    ASSERT_LT(call.size(), std::size_t{3} << 20);
    raw.SendAll(call.data(), call.size());
    EXPECT_TRUE(ClosedWithin(raw, 10000));
    const long peak = ProcessKiB(daemon_->Pid(), "VmHWM") - before;
    EXPECT_LT(peak, 24 * 1024) << "KiB of peak memory for a 2 MiB frame";
    EXPECT_NE(ReadWholeFile(Log()).find("memory when decoded"), std::string::npos);
    ExpectServed();
}

TEST_F(DaemonAbuseTest, StalledAndIdleConnectionsAreClosedAtTheirTimeLimits) {
    Start("ReadTimeout=1\nIdleTimeout=2\n");
    TTcpSocket idle = Raw();
    TTcpSocket slow = Raw();
    const std::string header = FrameHeader(64);
    slow.SendAll(header.data(), header.size());
    // A byte every 300 ms keeps the connection busy but never completes the frame.
    bool slowClosed = false;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20 && !slowClosed; ++i) {
        try {
            slow.SendAll("K", 1);
        } catch (const ESocketConnectionError&) {
            slowClosed = true;
        }
        slowClosed = slowClosed || ClosedWithin(slow, 300);
    }
    EXPECT_TRUE(slowClosed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    EXPECT_TRUE(ClosedWithin(idle, 5000));
    ExpectServed();
    const std::string log = ReadWholeFile(Log());
    EXPECT_NE(log.find("no whole frame within 1 s"), std::string::npos) << log;
    EXPECT_NE(log.find("idle for 2 s"), std::string::npos) << log;
}

TEST_F(DaemonAbuseTest, AThousandIdleOrSlowConnectionsDoNotKeepAGoodClientOut) {
    Start();
    std::vector<TTcpSocket> crowd;
    for (int i = 0; i < 1000; ++i) {
        crowd.push_back(Raw());
        if (i % 2 == 1) crowd.back().SendAll("\x10\x00", 2);  // half a header, then nothing
    }
    ExpectServed();
    ExpectServed();
}

TEST_F(DaemonAbuseTest, RunningOutOfDescriptorsPausesAcceptingInsteadOfSpinning) {
    Start("", 40);
    std::vector<TTcpSocket> flood;
    for (int i = 0; i < 60; ++i)
        flood.push_back(Raw());  // the kernel completes them; the daemon cannot take them all
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long before = ProcessCpuTicks(daemon_->Pid());
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long used = ProcessCpuTicks(daemon_->Pid()) - before;
    EXPECT_LT(used, sysconf(_SC_CLK_TCK) / 4) << "ticks used in one second";
    flood.clear();
    ExpectServed();
    EXPECT_NE(ReadWholeFile(Log()).find("accepting paused"), std::string::npos);
}

}  // namespace
}  // namespace kv

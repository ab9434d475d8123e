// Who may talk to the daemon: the installation's secret when the session opens, and one user
// per session.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/suite/appserver/AppServerFixture.h"
#include "tests/suite/appserver/DaemonProbe.h"

namespace kv {
namespace {

// The daemon is started with this secret. The tests also search the log for it to show it is never
// written there.
constexpr const char* kSecret = "7f3a-installation-secret-91c2";

// Each test starts its own daemon. Its configuration has a Secret line with the given value, and
// an empty value starts it without a secret.
class DaemonAccessTest : public ::testing::Test {
protected:
    // The configuration file is written before the daemon is launched, because its path is passed
    // in the options.
    void Start(const std::string& secret) {
        const std::string config =
            WriteTextFile(dir_.File("appserver.ini"), "[AppServer]\nSecret=" + secret + "\n");
        daemon_ = std::make_unique<TDaemonProcess>(dir_.File("company.db"), Log(),
                                                   dir_.File("port"), TDaemonOptions{config});
    }
    std::string Log() const { return dir_.File("server.log"); }
    // The message of the refusal, "" when the session opened.
    std::string OpenRefusal(const std::string& secret) const {
        // The call after connecting makes sure a refusal is caught even if it only shows up on the
        // first call rather than at connect.
        try {
            auto session = ConnectRemote(daemon_->Port(), "", secret);
            OleCall(session.server, "ErrorDescript");
            return "";
        } catch (const Exception& error) {
            return error.Message();
        }
    }

    TTempDir dir_;
    std::unique_ptr<TDaemonProcess> daemon_;
};

// A missing secret, a wrong one and the right one with one extra character are all refused; only
// an exact match opens a session. The log tells a missing secret apart from a wrong one.
TEST_F(DaemonAccessTest, TheInstallationSecretIsCheckedWhenTheSessionOpens) {
    Start(kSecret);
    EXPECT_NE(OpenRefusal("").find("secret"), std::string::npos);
    EXPECT_NE(OpenRefusal("guessed-wrong").find("secret"), std::string::npos);
    EXPECT_NE(OpenRefusal(std::string(kSecret) + "x").find("secret"), std::string::npos);
    EXPECT_EQ(OpenRefusal(kSecret), "");
    // Stopping the daemon first means the log is read only after the daemon has finished writing
    // it.
    daemon_->Signal(SIGTERM);
    const std::string log = ReadWholeFile(Log());
    EXPECT_NE(log.find("refused: no secret"), std::string::npos) << log;
    EXPECT_NE(log.find("refused: wrong secret"), std::string::npos) << log;
    EXPECT_EQ(log.find(kSecret), std::string::npos) << "the secret never reaches the log";
    EXPECT_EQ(log.find("guessed-wrong"), std::string::npos) << "nor does a guess";
}

// With no secret on the daemon, a client that sends one is refused as well: both sides must agree.
TEST_F(DaemonAccessTest, ASecretOnOneSideOnlyIsRefused) {
    Start("");
    EXPECT_EQ(OpenRefusal(""), "");
    EXPECT_NE(OpenRefusal(kSecret).find("secret"), std::string::npos);
}

// No secret is passed here. KV_REGISTRY_FILE points at a registry file whose ClientPath names the
// test directory, and the VelmarC.ini there carries the secret that the connection has to find by
// itself.
TEST_F(DaemonAccessTest, TheConnectionReadsTheSecretFromTheClientConfiguration) {
    Start(kSecret);
    WriteTextFile(dir_.File("VelmarC.ini"),
                  std::string("[Server Information]\nSecret=") + kSecret + "\n");
    const std::string registry = WriteTextFile(
        dir_.File("registry.ini"),
        "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\nClientPath=" + dir_.File("") + "\n");
    setenv("KV_REGISTRY_FILE", registry.c_str(), 1);
    TSocketConnection connection;
    connection.SetAddress("127.0.0.1");
    connection.SetPort(daemon_->Port());
    connection.SetServerName(kReportCounterProgId);
    EXPECT_NO_THROW(OleCall(connection.AppServer(), "ErrorDescript"));
    // This line is reached even if the call threw, because EXPECT_NO_THROW records the failure and
    // continues, so later tests do not inherit the variable.
    unsetenv("KV_REGISTRY_FILE");
}

// The session is bound to U1. Every call that names U2 is refused, whether GetPower, LoadTable or
// a scheme record whose creator is U2, while the same calls for U1 go through.
TEST_F(DaemonAccessTest, ASessionActsForOneUserAndRefusesCallsNamingAnother) {
    Start("");
    auto session = ConnectRemote(daemon_->Port(), "U1");
    const Variant& server = session.server;
    auto key = [](const char* user) { return VarArrayOf({Variant(user), Variant("KPQX07")}); };
    auto power = [](const char* user) {
        return VarArrayOf({Variant("DEMO"), Variant(user), Variant("KPQX07"), Variant("")});
    };
    Variant foreignScheme =
        VarArrayOf({Variant("S"), Variant("U2"), Variant("20240305"), Variant("KPQX07"),
                    Variant(""), Variant(""), Variant(false)});
    EXPECT_NO_THROW(OleCall(server, "GetPower", {power("U1")}));
    EXPECT_THROW(OleCall(server, "GetPower", {power("U2")}), EOleException);
    EXPECT_THROW(OleCall(server, "LoadTable", {key("U2")}), EOleException);
    EXPECT_THROW(OleCall(server, "InsertConTable", {VarRef(foreignScheme)}), EOleException);
    // Request reports its refusal as the string "ERROR" instead of throwing.
    EXPECT_EQ(VarToStr(OleCall(server, "Request", {MakeJob("U2")})), "ERROR");
    EXPECT_NE(VarToStr(OleCall(server, "Request", {MakeJob("U1")})), "ERROR");
    EXPECT_NO_THROW(OleCall(server, "LoadTable", {key("U1")}));

    // A session opened without a user acts for the first user a call names.
    auto unnamed = ConnectRemote(daemon_->Port());
    // The first call binds this unnamed session to U3, so the next call, naming U1, is refused.
    EXPECT_NO_THROW(OleCall(unnamed.server, "LoadTable", {key("U3")}));
    EXPECT_THROW(OleCall(unnamed.server, "LoadTable", {key("U1")}), EOleException);
    daemon_->Signal(SIGTERM);
    const std::string log = ReadWholeFile(Log());
    // The log line quotes both the user the call named and the user the session belongs to.
    EXPECT_NE(log.find("refused GetPower for user \"U2\" on a session of user \"U1\""),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("refused LoadTable for user \"U1\" on a session of user \"U3\""),
              std::string::npos);
}

}  // namespace
}  // namespace kv

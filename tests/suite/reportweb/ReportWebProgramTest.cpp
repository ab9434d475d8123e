// The program kvreportweb as an administrator starts it: settings from its configuration file,
// the port written for whoever starts it, a clean stop on SIGTERM, a clear refusal of a bad
// setting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "tests/suite/appserver/DaemonProbe.h"
#include "tests/suite/reportweb/ReportWebFixture.h"

namespace kv {
namespace {

// Runs kvreportweb with the arguments, standard error into errorFile.
pid_t StartProgram(const std::vector<std::string>& arguments, const std::string& errorFile) {
    const std::string program = std::string(KV_BIN_DIR) + "/kvreportweb";
    // The argv pointers point into program and arguments, which stay alive until execv in the
    // child.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // In the child, standard error goes to the file and the program replaces the process; if execv
    // fails, _exit(127) leaves a nonzero status without running the test process's exit handlers.
    const pid_t pid = fork();
    if (pid == 0) {
        const int error = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (error >= 0) dup2(error, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Returns the raw wait status, decoded by the callers with WIFEXITED and WEXITSTATUS.
int WaitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

int ReadPort(const std::string& portFile) {
    int port = 0;
    // Polls up to 500 times at 10 ms, about five seconds, and returns 0 if no port appears, which
    // the caller's assertion reports together with standard error.
    for (int i = 0; i < 500 && port == 0; ++i) {
        // A fresh stream on each try; a missing or unreadable file leaves port at 0, so the loop
        // tries again.
        std::ifstream(portFile) >> port;
        if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return port;
}

class ReportWebProgramTest : public ReportWebFixture {
protected:
    void SetUp() override {
        ReportWebFixture::SetUp();
        // The jobs and outputs written by the fixture stay in the database for the child process.
        Stop();  // the program serves the same database
    }
};

TEST_F(ReportWebProgramTest, ServesFromItsConfigurationAndStopsCleanly) {
    // Port=0 makes the program pick a free port and report it through --port-file; the log is
    // later read from dir_, so relative names are expected to resolve beside the configuration
    // file.
    const std::string config = WriteTextFile(dir_.File("reportweb.ini"),
                                             "[ReportWeb]\nPort=0\nDatabase=company.db\n"
                                             "LogFile=site.log\nCulture=en\nThreads=2\n");
    const std::string portFile = dir_.File("port");
    const pid_t pid =
        StartProgram({"--config", config, "--port-file", portFile}, dir_.File("stderr"));
    const int port = ReadPort(portFile);
    ASSERT_GT(port, 0) << ReadWholeFile(dir_.File("stderr"));

    EXPECT_EQ(Get(port, ReportAddress(job_)).status, 200);
    const THttpAnswer other = Get(port, "/");
    EXPECT_EQ(other.status, 404);
    // English text is expected because the configuration sets Culture=en.
    EXPECT_NE(other.body.find("Page not found"), std::string::npos);  // the configured culture

    kill(pid, SIGTERM);
    const int status = WaitFor(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string log = ReadWholeFile(dir_.File("site.log"));
    EXPECT_NE(log.find("listening on 127.0.0.1:" + std::to_string(port)), std::string::npos);
    EXPECT_NE(log.find("GET /Server/ReportView.aspx?"), std::string::npos);
    EXPECT_NE(log.find("kvreportweb stopped"), std::string::npos);
}

TEST_F(ReportWebProgramTest, ABadSettingStopsItWithTheReason) {
    struct TCase {
        std::vector<std::string> arguments;
        std::string reason;
    };
    // Each case pairs arguments that must make the program exit nonzero with text its standard
    // error must contain: a missing database, a log folder that does not exist, and a port above
    // 65535.
    const std::vector<TCase> cases{
        {{"--config", "/nonexistent/reportweb.ini", "--database", dir_.File("missing.db")},
         "does not exist"},
        {{"--config", "/nonexistent/reportweb.ini", "--database", dir_.File("company.db"), "--log",
          dir_.File("no/such/folder/site.log")},
         "site.log"},
        {{"--port", "70000"}, "70000"},
    };
    for (const TCase& c : cases) {
        // The error file is truncated by each start, so each check sees only that run's output.
        const int status = WaitFor(StartProgram(c.arguments, dir_.File("stderr")));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << c.reason;
        EXPECT_NE(ReadWholeFile(dir_.File("stderr")).find(c.reason), std::string::npos)
            << ReadWholeFile(dir_.File("stderr"));
    }
}

}  // namespace
}  // namespace kv

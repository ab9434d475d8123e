// The host shell in a real window under a virtual X server that the test starts itself (never
// on a developer's display): kvhost without a script opens the repair-order form in its
// window, real X input (xdotool) reaches it, and what a person does there sends the same job
// as the scripted headless run of the same choices.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/widgetset/qt/XDisplaySession.h"

namespace kv::test {
namespace {

using TJson = nlohmann::ordered_json;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The job's submission times differ from run to run: they are left out of the comparison.
void DropTimes(TJson& value) {
    if (value.is_object() && value.contains("date")) value = "(time)";
    if (value.is_array() || value.is_object())
        for (auto& item : value)
            DropTimes(item);
}

// The job arrays of the run's one call of the server's Request (null when there is none).
TJson SentJob(const std::filesystem::path& transcript) {
    std::ifstream in(transcript);
    TJson job;
    int calls = 0;
    for (std::string line; std::getline(in, line);) {
        const TJson event = TJson::parse(line, nullptr, false);
        if (event.is_discarded() || event.value("event", "") != "appserver" ||
            event.value("call", "") != "Request")
            continue;
        ++calls;
        job = event["args"][0];
        DropTimes(job);
    }
    return calls == 1 ? job : TJson();
}

class QtWindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
        if (FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        dir_ = std::filesystem::temp_directory_path() / ("kvwin-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        const std::string failed = x_.Start((dir_ / "xvfb.log").string());
        ASSERT_TRUE(failed.empty()) << failed;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }

    // Starts kvhost without a script on the display, with its own configuration folder.
    void StartHost(const std::string& name) {
        const std::string kvhost = std::string(KV_BIN_DIR) + "/kvhost";
        ASSERT_TRUE(host_.Start({kvhost, "--config", (dir_ / (name + "-config")).string(),
                                 "--transcript", (dir_ / (name + ".jsonl")).string()},
                                x_.ChildEnvironment(), (dir_ / (name + ".out")).string()));
    }
    // The id of the visible window of that title, once it is there ("" after the time limit
    // or when the host ended).
    std::string AwaitWindow(const std::string& title) {
        for (int i = 0; i < 300; ++i) {
            const std::string id =
                x_.Run("xdotool search --onlyvisible --name '" + title + "' | head -n 1");
            if (!id.empty()) return id;
            if (!host_.Running()) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    // Gives the window the keyboard and sends it the xdotool actions (coordinates are the
    // window's). There is no window manager to activate windows: focus is set directly.
    void Input(const std::string& window, const std::string& actions) {
        x_.Run("xdotool windowfocus --sync " + window + " " + actions);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    std::string HostOutput(const std::string& name) { return ReadFile(dir_ / (name + ".out")); }

    std::filesystem::path dir_;
    TXDisplay x_;
    TChildProcess host_;
};

TEST_F(QtWindowRun, TheFormEndsWithTheUsersCancel) {
    StartHost("cancel");
    const std::string form = AwaitWindow("维修单清单");
    ASSERT_FALSE(form.empty()) << HostOutput("cancel");
    // The form's Cancel button, bottom right as the form lays it out.
    Input(form, "mousemove --window " + form + " 535 649 click 1");
    const bool ended = host_.WaitFor(std::chrono::seconds(20));
    ASSERT_TRUE(ended) << "kvhost did not end after the click on Cancel";
    EXPECT_EQ(host_.ExitCode(), 0);
    const std::string out = HostOutput("cancel");
    EXPECT_NE(out.find("ResultCode 2 (cancelled)"), std::string::npos) << out;
}

// A person fills the first day of the document dates, presses F2 in the repair departments'
// list, marks two departments in the lookup window with Space and takes them with Enter, and
// submits: the job stored is the one of the scripted headless run of the same choices.
TEST_F(QtWindowRun, ThePersonsJobIsTheScriptedRunsJob) {
    StartHost("window");
    const std::string form = AwaitWindow("维修单清单");
    ASSERT_FALSE(form.empty()) << HostOutput("window");
    Input(form, "mousemove --window " + form + " 255 565 click 1 type --delay 20 20240101");
    Input(form, "mousemove --window " + form + " 320 100 click 1 key F2");
    const std::string lookup = AwaitWindow("开窗查询");
    ASSERT_FALSE(lookup.empty()) << HostOutput("window");
    // The rows are sorted by code (QA01, RD01, RD02, RD03, ...): Down goes from the search line
    // into the list on its first row.
    Input(lookup, "key --delay 60 Down Down space Down Down space Return");
    // The submit button, then the box that tells the job's number (it has the form's title).
    Input(form, "mousemove --window " + form + " 440 649 click 1");
    for (int i = 0; i < 100 && host_.Running(); ++i) {
        const std::string ids = x_.Run("xdotool search --onlyvisible --name 维修单清单");
        std::istringstream lines(ids);
        for (std::string id; std::getline(lines, id);)
            if (id != form) Input(id, "key Return");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(host_.WaitFor(std::chrono::seconds(20))) << HostOutput("window");
    const TJson windowJob = SentJob(dir_ / "window.jsonl");
    ASSERT_FALSE(windowJob.is_null()) << ReadFile(dir_ / "window.jsonl");

    const std::filesystem::path script = dir_ / "same.json";
    std::ofstream(script) << R"({"steps": [
        {"do": "type", "control": "sp07.BeginEdit", "text": "20240101"},
        {"do": "answer_lookup", "codes": ["RD01", "RD03"], "table": "CMSME"},
        {"do": "key", "control": "sp01.ListView", "key": "F2"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})";
    TChildProcess headless;
    ASSERT_TRUE(headless.Start(
        {std::string(KV_BIN_DIR) + "/kvhost", "--script", script.string(), "--config",
         (dir_ / "script-config").string(), "--transcript", (dir_ / "script.jsonl").string()},
        x_.ChildEnvironment(), (dir_ / "script.out").string()));
    ASSERT_TRUE(headless.WaitFor(std::chrono::seconds(60)));
    const TJson scriptJob = SentJob(dir_ / "script.jsonl");
    ASSERT_FALSE(scriptJob.is_null()) << ReadFile(dir_ / "script.out");
    EXPECT_EQ(windowJob.dump(), scriptJob.dump());
    EXPECT_NE(windowJob.dump().find("RD03"), std::string::npos) << windowJob.dump();
}

}  // namespace
}  // namespace kv::test

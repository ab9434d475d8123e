// Whole runs of the repair-order report through the host shell on installations of other code
// pages, with the real language library: a traditional interface over the simplified demo
// database (950 / 936), a simplified interface on a traditional system (mode 4) and a
// traditional database under a simplified interface (database mode 1).
#include <fstream>
#include <string>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

using TJson = nlohmann::ordered_json;

struct TInstallation {
    const char* name;  // the configuration folder's name
    const char* sysCodePage;
    const char* uiCodePage;
    const char* dbCodePage;
};

class LanguageRunTest : public HostRunTest {
protected:
    // Runs kvhost with its own configuration folder, whose client configuration has the code
    // pages given, on a system of the given code page.
    static THostRun RunOn(const TInstallation& installation, const std::string& script) {
        const auto config = dir_ / installation.name;
        std::filesystem::create_directories(config);
        std::ofstream(config / "VelmarC.ini")
            << "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n[CodePage]\n"
               "UICodePage="
            << installation.uiCodePage << "\nDBCodePage=" << installation.dbCodePage << "\n";
        const std::string stem = (dir_ / installation.name).string() + "-run";
        std::ofstream(stem + ".json") << script;
        const std::string command = std::string("KV_ACP=") + installation.sysCodePage + " '" +
                                    KV_BIN_DIR "/kvhost' --config '" + config.string() +
                                    "' --transcript '" + stem + ".jsonl' --script '" + stem +
                                    ".json' > '" + stem + ".out' 2>&1";
        THostRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream transcript(stem + ".jsonl");
        for (std::string line; std::getline(transcript, line);)
            run.lines.push_back(TJson::parse(line));
        std::ifstream output(stem + ".out");
        run.output.assign(std::istreambuf_iterator<char>(output), {});
        return run;
    }
    static TJson SentJob(const THostRun& run) {
        const auto calls = run.Calls("Request");
        EXPECT_EQ(calls.size(), 1u) << run.output;
        return calls.empty() ? TJson() : calls[0]["args"][0];
    }
    // The display text sent for condition n (1-based).
    static std::string SentText(const TJson& job, int n) {
        return job[1]["items"][static_cast<std::size_t>(n - 1)][0].get<std::string>();
    }
};

// The user sees and picks traditional texts; the simplified database gets its own characters.
TEST_F(LanguageRunTest, TraditionalInterfaceOverASimplifiedDatabase) {
    const THostRun run = RunOn({"cht", "950", "950", "936"}, R"({"steps": [
        {"do": "answer_lookup", "codes": ["RD01"], "table": "CMSME"},
        {"do": "key", "control": "sp01.ListView", "key": "F2"},
        {"do": "select", "control": "rg05", "item": "客戶編號"},
        {"do": "page", "control": "pgOption", "page": "高級選項"},
        {"do": "select", "control": "cbo08", "item": "已審核"},
        {"do": "select", "control": "cbo09", "item": "轉下站"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const TJson job = SentJob(run);
    EXPECT_EQ(SentText(job, 1), "选择维修部门");
    EXPECT_EQ(SentText(job, 8), "选择审核状态");
    const TJson& values = job[2]["items"];
    EXPECT_EQ(values[0][1][1], "家电维修一部")
        << "the looked-up name goes back as the database has it";
    EXPECT_EQ(values[8], TJson::parse(R"([1, "转下站"])"));
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 1u) << run.output;
    const std::string text = boxes[0]["text"];
    EXPECT_EQ(text.rfind("作業已送出", 0), 0u) << text;
    const std::string caption = boxes[0]["caption"];
    EXPECT_NE(caption.find("維修單清單"), std::string::npos) << caption;
}

// Texts stay simplified; only the title bar of the traditional system shows traditional ones.
TEST_F(LanguageRunTest, SimplifiedInterfaceOnATraditionalSystem) {
    const THostRun run = RunOn({"mode4", "950", "936", "936"}, R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "高级选项"},
        {"do": "select", "control": "cbo09", "item": "转下站"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const TJson job = SentJob(run);
    EXPECT_EQ(SentText(job, 1), "选择维修部门");
    EXPECT_EQ(job[2]["items"][8], TJson::parse(R"([1, "转下站"])"));
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 1u) << run.output;
    const std::string text = boxes[0]["text"];
    EXPECT_EQ(text.rfind("作业已送出", 0), 0u) << text;
}

// The database holds traditional texts: what goes to it (lookup keys, job texts) is converted
// to traditional, what comes from it (lookup answers) to simplified.
TEST_F(LanguageRunTest, TraditionalDatabaseUnderASimplifiedInterface) {
    const THostRun run = RunOn({"mode1", "936", "936", "950"}, R"({"steps": [
        {"do": "type", "control": "sp02.BeginEdit", "text": "维修站"},
        {"do": "answer_lookup", "value": "維修站甲", "table": "RMAMA"},
        {"do": "key", "control": "sp02.BeginEdit", "key": "F2"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto lookups = run.Events("lookup");
    ASSERT_EQ(lookups.size(), 1u) << run.output;
    EXPECT_EQ(lookups[0]["request"][4], "維修站") << "the typed key in the database's characters";
    const TJson job = SentJob(run);
    EXPECT_EQ(SentText(job, 1), "選擇維修部門");
    EXPECT_EQ(job[2]["items"][1], TJson::parse(R"(["\u0004", "維修站甲", ""])"))
        << "the answer shown simplified goes back traditional";
}

}  // namespace
}  // namespace kv::test

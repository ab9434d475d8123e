// The keyboard and the host's commands of the condition form in whole runs of the host shell:
// F1 asks the host for the program's help, Ctrl with the page keys turns the option pages
// round, Enter moves on, Ctrl+Alt+V shows the library file's properties, and the host's
// commands of every mode, through the controller, with names that exist and names that do not.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

using TJson = nlohmann::ordered_json;

constexpr const char* kNamesNoComponent = "主程序指定的元件不存在或无法接收数值!";

class KeysRunTest : public HostRunTest {
protected:
    // The plug-in under another file name: the program code comes from the library's name.
    static std::string PluginNamed(const std::string& fileName) {
        const std::filesystem::path copy = dir_ / fileName;
        if (!std::filesystem::exists(copy))
            std::filesystem::copy_file(KV_BIN_DIR "/KPQX07C.so", copy);
        return copy.string();
    }

    // A host command step: ["host", [mode, [true, [[["", name]...], [["x"]]]]]].
    static std::string Command(int mode, const std::string& name) {
        const TJson entries = TJson::array({TJson::array({"", name})});
        const TJson values = TJson::array({entries, TJson::array({TJson::array({"x"})})});
        const TJson command =
            TJson::array({"host", TJson::array({mode, TJson::array({true, values})})});
        return R"({"do": "command", "command": )" + command.dump() + "}";
    }

    static std::vector<std::string> BoxTexts(const THostRun& run) {
        std::vector<std::string> texts;
        for (const auto& box : run.Events("box"))
            texts.push_back(box["text"].get<std::string>());
        return texts;
    }

    static std::size_t Requests(const THostRun& run) {
        std::size_t count = 0;
        for (const auto& call : run.Events("appserver"))
            if (call["call"] == "Request") ++count;
        return count;
    }

    static std::vector<int> CommandResults(const THostRun& run) {
        std::vector<int> results;
        for (const auto& command : run.Events("command"))
            results.push_back(command["result"].get<int>());
        return results;
    }
};

TEST_F(KeysRunTest, F1AsksTheHostForTheHelpNumberOfTheProgram) {
    struct Case {
        const char* library;
        TJson request;  // null: no help asked for
    };
    const Case cases[] = {
        {"KPQB07C.so", TJson::array({"KPQ", "13070000"})},
        {"KPQR07C.so", TJson::array({"KPQ", "12070000"})},
        {"KPQMR7C.so", TJson::array({"KPQ", "82R70000"})},
        {"KPQAX7C.so", nullptr},
        {"KPQX07C.so", nullptr},
    };
    for (const Case& c : cases) {
        const THostRun run = Run(R"({"steps": [{"do": "key", "key": "F1"}]})",
                                 "-p '" + PluginNamed(c.library) + "'");
        ASSERT_EQ(run.exitCode, 0) << c.library << run.output;
        const auto help = run.Events("help");
        if (c.request.is_null()) {
            EXPECT_TRUE(help.empty()) << c.library;
        } else {
            ASSERT_EQ(help.size(), 1u) << c.library;
            EXPECT_EQ(help[0]["service"], "CallHelp");
            EXPECT_EQ(help[0]["request"], c.request) << c.library;
        }
        EXPECT_TRUE(run.Events("box").empty()) << c.library << ": F1 never fails loudly";
    }
}

// The date quick entry opens on F2 only on the system page, where the print date is: each
// F2 below tells which page the keys turned to (basic, advanced, system, in this order).
TEST_F(KeysRunTest, CtrlWithThePageKeysTurnsThePagesRound) {
    const THostRun run = Run(R"({"steps": [
        {"do": "answer_date", "date": "20240301"},
        {"do": "key", "key": "PageDown", "shift": "ctrl"},
        {"do": "key", "key": "F2"},
        {"do": "key", "key": "PageDown", "shift": "ctrl"},
        {"do": "key", "key": "F2"},
        {"do": "answer_date", "date": "20240302"},
        {"do": "key", "key": "PageDown", "shift": "ctrl"},
        {"do": "key", "key": "PageUp", "shift": "ctrl"},
        {"do": "key", "key": "F2"},
        {"do": "key", "key": "Tab", "shift": "ctrl"},
        {"do": "key", "key": "F2"},
        {"do": "answer_date", "date": "20240303"},
        {"do": "key", "key": "Tab", "shift": "ctrl+shift"},
        {"do": "key", "key": "F2"},
        {"do": "key", "key": "Esc"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> answers;
    for (const auto& date : run.Events("date"))
        answers.push_back(date["answer"].get<std::string>());
    EXPECT_EQ(answers, (std::vector<std::string>{"20240301", "20240302", "20240303"}))
        << "pages: advanced, system, basic (wrapped), system (wrapped back), basic, system";
    EXPECT_TRUE(run.Events("unusedAnswers").empty() ||
                run.Events("unusedAnswers")[0]["dates"] == 0);
}

// The print date is no page-turn control, so Enter on it (the last page) moves the focus on
// and turns no page: F2 then finds no date field.
TEST_F(KeysRunTest, EnterOnTheLastPageMovesTheFocusOn) {
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "answer_date", "date": "20240301"},
        {"do": "key", "control": "edPrintDate", "key": "F2"},
        {"do": "key", "key": "Enter"},
        {"do": "answer_date", "date": "20240302"},
        {"do": "key", "key": "F2"},
        {"do": "key", "key": "Esc"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.Events("date").size(), 1u) << run.output;
    const auto unused = run.Events("unusedAnswers");
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0]["dates"], 1);
}

TEST_F(KeysRunTest, CtrlAltVShowsTheLibraryFilesPropertiesCtrlAltShiftVDoesNot) {
    const THostRun run = Run(R"({"steps": [
        {"do": "modal", "form": "frmFileProperties", "steps": [{"do": "key", "key": "Esc"}]},
        {"do": "key", "key": "V", "shift": "ctrl+alt+shift"},
        {"do": "key", "key": "V", "shift": "ctrl+alt"},
        {"do": "modal", "form": "frmFileProperties", "result": "OK"},
        {"do": "key", "key": "V", "shift": "ctrl+alt+shift"},
        {"do": "key", "key": "Esc"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The nested Esc step ran inside the dialog that Ctrl+Alt+V opened (step 3).
    std::vector<TJson> steps = run.Events("step");
    ASSERT_GE(steps.size(), 4u);
    EXPECT_EQ(steps[3]["do"], "key");
    EXPECT_EQ(steps[3]["key"], "Esc");
    const auto unused = run.Events("unusedAnswers");
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0]["boxesAndForms"], 1) << "the second answer found no dialog";
    EXPECT_TRUE(run.Events("box").empty());
}

TEST_F(KeysRunTest, CommandsThatRunNothingCheckTheNamesOrAreRefused) {
    const std::string script =
        R"({"steps": [)" + Command(0, "edPrintDate") + "," +
        R"({"do": "answer_box", "button": "OK"},)" + Command(0, "edNowhere") + "," +
        R"({"do": "answer_box", "button": "OK"},)" + Command(1, "edNowhere") + "," +
        R"({"do": "answer_box", "button": "OK"},)" + Command(2, "edNowhere") + "," +
        R"({"do": "answer_box", "button": "OK"},)" + Command(3, "edNowhere") + "," +
        R"({"do": "command", "command": ["host", ["abc"]]},
        {"do": "command", "command": ["host", [1, "edPrintDate"]]},
        {"do": "command", "command": ["host", [1, [true, [["edPrintDate"], [["x"]]]]]]},
        {"do": "command", "command": ["host", [2, [true, [[["", 5]], [["x"]]]]]]},
        {"do": "command", "command": ["host", []]},
        {"do": "key", "key": "Esc"}
    ]})";
    const THostRun run = Run(script);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CommandResults(run), std::vector<int>(10, 0)) << "every command returned";
    // The unknown names are refused with a warning before anything runs.
    const std::vector<std::string> texts = BoxTexts(run);
    ASSERT_EQ(texts.size(), 4u) << run.output;
    EXPECT_EQ(texts, std::vector<std::string>(4, kNamesNoComponent));
    for (const auto& box : run.Events("box")) {
        EXPECT_EQ(box["kind"], "mtWarning");
        EXPECT_EQ(box["buttons"], TJson::array({"OK"}));
    }
    EXPECT_EQ(Requests(run), 0u) << "no submission ran";
    const auto result = run.Events("result");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["resultCode"], 2) << "the form stayed open until Esc";
}

// Modes 3 and 4 are the report level's own runs: the designer through the queue manager, the
// direct query with its report file opened; either way the form closes afterwards.
TEST_F(KeysRunTest, ModeThreeOpensTheDesignerModeFourTheQueriedReportThenTheFormCloses) {
    const THostRun design = Run(R"({"steps": [)" + Command(3, "edPrintDate") + "]}");
    ASSERT_EQ(design.exitCode, 0) << design.output;
    const auto asked = design.Events("queueManager");
    ASSERT_EQ(asked.size(), 1u) << design.output;
    EXPECT_EQ(asked[0]["call"], "OpenReport");
    EXPECT_EQ(asked[0]["answer"], 0);
    EXPECT_TRUE(design.Events("box").empty()) << design.output;
    ASSERT_EQ(design.Events("result").size(), 1u);
    EXPECT_TRUE(design.Events("result")[0]["formFreed"].get<bool>());

    const THostRun query = Run(R"({"steps": [)" + Command(4, "edPrintDate") + "]}");
    ASSERT_EQ(query.exitCode, 0) << query.output;
    const auto opened = query.Events("launch");
    ASSERT_EQ(opened.size(), 1u) << query.output;
    EXPECT_EQ(opened[0]["kind"], "open");
    EXPECT_TRUE(opened[0]["target"].get<std::string>().ends_with(".pdf"));
    EXPECT_TRUE(query.Events("box").empty()) << query.output;
    EXPECT_TRUE(query.Events("result")[0]["formFreed"].get<bool>());
}

TEST_F(KeysRunTest, ModeOneSubmitsAndShowsTheResultModeTwoOnlyRecordsIt) {
    struct Case {
        int mode;
        std::size_t boxes;
    };
    for (const Case c : {Case{1, 1}, Case{2, 0}}) {
        const THostRun run = Run(R"({"steps": [{"do": "answer_box", "button": "OK"},)" +
                                 Command(c.mode, "edPrintDate") + "]}");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Requests(run), 1u) << "mode " << c.mode;
        ASSERT_EQ(run.Events("box").size(), c.boxes) << "mode " << c.mode;
        if (c.boxes == 1) {
            EXPECT_EQ(run.Events("box")[0]["kind"], "mtInformation");
            EXPECT_NE(BoxTexts(run)[0].find("作业已送出"), std::string::npos);
        }
        const auto result = run.Events("result");
        ASSERT_EQ(result.size(), 1u);
        EXPECT_EQ(result[0]["resultCode"], 1) << "mode " << c.mode;
        EXPECT_TRUE(result[0]["formFreed"].get<bool>());
        EXPECT_TRUE(run.Events("closing").empty()) << "the submission closed the form";
    }
}

}  // namespace
}  // namespace kv::test

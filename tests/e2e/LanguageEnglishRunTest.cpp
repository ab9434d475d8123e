// The report form in a whole run of the host shell for an English user (client configuration
// with code page 437): pages, items and menus are reached by their English captions, the
// message boxes speak English, and the job carries English condition texts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

// Ideographs, CJK punctuation and full-width forms, as UTF-8 lead bytes E3 to E9 and EF.
bool HasChinese(const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0xE3 && byte <= 0xE9) || byte == 0xEF) return true;
    }
    return false;
}

class EnglishRunTest : public HostRunTest {
protected:
    static void SetUpTestSuite() {
        HostRunTest::SetUpTestSuite();
        std::filesystem::create_directories(dir_ / "config");
        std::ofstream(dir_ / "config" / "VelmarC.ini")
            << "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n\n"
               "[CodePage]\nUICodePage=437\nDBCodePage=936\n";
    }
};

TEST_F(EnglishRunTest, ReportFormPagesAndMessagesAreEnglish) {
    const THostRun run = Run(R"({"steps": [
        {"do": "form_info"},
        {"do": "select", "control": "rg05", "item": "Customer no."},
        {"do": "page", "control": "pgOption", "page": "Advanced Options"},
        {"do": "select", "control": "cbo08", "item": "Not approved"},
        {"do": "select", "control": "cbo09", "item": "Finished"},
        {"do": "page", "control": "pgOption", "page": "System Options"},
        {"do": "check", "control": "chkHTML", "checked": true},
        {"do": "type", "control": "edPrintDate", "text": "20241340"},
        {"do": "answer_box", "button": "OK", "contains": "date"},
        {"do": "click", "control": "btnOk"},
        {"do": "type", "control": "edPrintDate", "text": "20240315"},
        {"do": "page", "control": "pgOption", "page": "Basic Options"},
        {"do": "answer_box", "button": "OK"},
        {"do": "menu", "item": "pmOKExit.Submit and Close"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto info = run.Events("formInfo");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0]["info"][3], "Repair Order List");

    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.output;
    EXPECT_EQ(boxes[0]["kind"], "mtError");
    EXPECT_EQ(boxes[1]["kind"], "mtInformation");
    for (const auto& box : boxes) {
        const std::string text = box["text"];
        EXPECT_FALSE(HasChinese(text)) << text;
        // The form's title: the program's English name, then the company's own name.
        EXPECT_EQ(box["caption"].get<std::string>().rfind("Repair Order List[", 0), 0u)
            << box["caption"];
        EXPECT_TRUE(box["scripted"].get<bool>());
    }

    const auto requests = run.Calls("Request");
    ASSERT_EQ(requests.size(), 1u) << run.output;
    const auto& job = requests[0]["args"][0];
    for (const auto& text : job[1]["items"]) {
        const std::string caption = text[0];
        EXPECT_FALSE(HasChinese(caption)) << caption << " of " << text[1];
    }
    EXPECT_EQ(job[1]["items"][0][0], "Repair department");
    EXPECT_EQ(job[2]["items"][4], nlohmann::ordered_json::parse(R"([2, "Customer no."])"));
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 1);
}

}  // namespace
}  // namespace kv::test
